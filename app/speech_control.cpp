#include "app/speech_control.h"

#include "text/width.h"

namespace zelto {
namespace {

constexpr std::string_view no_speech_notice = " ★ 音声なし ★ ";
// How often the idle screen looks at a voice still being made.
constexpr std::int64_t look_us = 20000;

bool speaking(const RunContext& run) {
    return run.speech != nullptr && run.settings.speech != platform::SpeechSetting::off;
}

// "No speech" for 3 s, once a list: the draw goes on silently.
void say_no_speech(RunContext& run, Voices& voices, MainNotice& notice) {
    voices.due = 0;
    if (voices.no_speech_said) return;
    voices.no_speech_said = true;
    show_main_notice(run.ui, notice, no_speech_notice);
}

// Plays name n's voice when it is ready; false while it is still being made.
bool play_voice(RunContext& run, Voices& voices, MainNotice& notice, int n) {
    switch (run.speech->state(n)) {
        case platform::VoiceState::waiting: return false;
        case platform::VoiceState::ready: run.sound->speak(run.speech->clip(n)); break;
        case platform::VoiceState::failed: say_no_speech(run, voices, notice); break;
    }
    voices.due = 0;
    return true;
}

}  // namespace

void start_speech(RunContext& run, Voices& voices, const NameList& list) {
    if (!speaking(run)) return;
    hush_speech(run.sound, voices);
    voices.no_speech_said = false;
    // The engines get text as the screen shows it: no control character,
    // no escape sequence, no broken byte.
    static std::array<std::string, platform::ClipStore::slots> texts;
    for (int k = 1; k <= list.count; ++k) {
        std::string_view said = list.reading(k).empty() ? list.name(k) : list.reading(k);
        texts[static_cast<std::size_t>(k)] = std::string(printable<name_capacity>(said).view());
    }
    run.speech->start(texts, list.count, run.settings.speech);
}

void hush_speech(platform::SoundCues* sound, Voices& voices) {
    voices.due = 0;
    if (sound != nullptr) sound->hush();
}

void say_shown_name(RunContext& run, Voices& voices, MainNotice& notice, int n) {
    if (!speaking(run)) return;
    if (run.sound == nullptr || !run.sound->is_open()) {
        say_no_speech(run, voices, notice);
        return;
    }
    if (play_voice(run, voices, notice, n)) return;
    run.speech->want(n);
    voices.due = n;
}

std::int64_t voice_look_time(Console& con, const Voices& voices) {
    return voices.due == 0 ? 0 : con.now_us() + look_us;
}

void look_at_voice(RunContext& run, Voices& voices, MainNotice& notice) {
    if (voices.due != 0) play_voice(run, voices, notice, voices.due);
}

void stop_speech(RunContext& run, Voices& voices) {
    if (run.speech == nullptr) return;
    hush_speech(run.sound, voices);
    run.speech->stop();
}

}  // namespace zelto
