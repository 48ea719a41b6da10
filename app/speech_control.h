// --say in the program: the list's voices made in the background once it
// loads, each played as its name shows; a draw or a way out hushes it. No
// step of the draw ever waits for speech.
#pragma once

#include <cstdint>

#include "app/main_notice.h"
#include "app/run_context.h"
#include "names/name_list.h"

namespace zelto {

// The name shown whose voice is not ready yet, and whether the list's
// "no speech" was said.
struct Voices {
    int due = 0;  // 0 = none
    bool no_speech_said = false;
};

// Begins synthesising the names of the list just loaded: each one's reading
// when it has one, its name otherwise.
void start_speech(RunContext& run, Voices& voices, const NameList& list);
// Ends the voice that sounds (a new draw, a way out).
void hush_speech(platform::SoundCues* sound, Voices& voices);
// Plays name n's voice, or has it played as soon as it is ready.
void say_shown_name(RunContext& run, Voices& voices, MainNotice& notice, int n);
// While the main screen waits: the time to look at a voice not ready yet
// (0 = none), and the look, which plays it or says that there is none.
std::int64_t voice_look_time(Console& con, const Voices& voices);
void look_at_voice(RunContext& run, Voices& voices, MainNotice& notice);
// Ends the background work and any engine that runs.
void stop_speech(RunContext& run, Voices& voices);

}  // namespace zelto
