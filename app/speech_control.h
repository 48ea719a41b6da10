// --say in the program: the list's voices made in the background once it
// loads, each played as its name shows; a draw or a way out hushes it. No
// step of the draw ever waits for speech.
#pragma once

#include "app/program.h"

namespace zelto {

// Begins synthesising the names of the list just loaded: each one's reading
// when it has one, its name otherwise.
void start_speech(Program& p);
// Ends the voice that sounds (a new draw, a way out).
void hush_speech(Program& p);
// Plays name n's voice, or has it played as soon as it is ready.
void say_shown_name(Program& p, int n);
// While the main screen waits: the time to look at a voice not ready yet
// (0 = none), and the look, which plays it or says that there is none.
std::int64_t voice_look_time(Program& p);
void look_at_voice(Program& p);
// Ends the background work and any engine that runs.
void stop_speech(Program& p);

}  // namespace zelto
