#include "app/speech_control.h"

#include "screens/layout.h"
#include "screens/notice.h"
#include "text/width.h"

namespace zelto {
namespace {

constexpr std::string_view no_speech_notice = " ★ 音声なし ★ ";
constexpr std::int64_t notice_us = 3000000;
// How often the idle screen looks at a voice still being made.
constexpr std::int64_t look_us = 20000;

bool speaking(const Program& p) { return p.speech != nullptr && p.settings.speech != platform::SpeechSetting::off; }

// "No speech" for 3 s, once a list: the draw goes on silently.
void say_no_speech(Program& p) {
    p.voice_due = 0;
    if (p.no_speech_said) return;
    p.no_speech_said = true;
    show_notice(p.ui, layout::notice_row, Style::bright_on_red, no_speech_notice);
    p.notice_until = p.con.now_us() + notice_us;
}

// Plays name n's voice when it is ready; false while it is still being made.
bool play_voice(Program& p, int n) {
    switch (p.speech->state(n)) {
        case platform::VoiceState::waiting: return false;
        case platform::VoiceState::ready: p.sound->speak(p.speech->clip(n)); break;
        case platform::VoiceState::failed: say_no_speech(p); break;
    }
    p.voice_due = 0;
    return true;
}

}  // namespace

void start_speech(Program& p) {
    if (!speaking(p)) return;
    hush_speech(p);
    p.voice_due = 0;
    p.no_speech_said = false;
    // The engines get text as the screen shows it: no control character,
    // no escape sequence, no broken byte.
    static std::array<std::string, platform::ClipStore::slots> texts;
    const NameList& list = p.load.list;
    for (int k = 1; k <= list.count; ++k) {
        std::string_view said = list.reading(k).empty() ? list.name(k) : list.reading(k);
        texts[static_cast<std::size_t>(k)] = std::string(printable<name_capacity>(said).view());
    }
    p.speech->start(texts, list.count, p.settings.speech);
}

void hush_speech(Program& p) {
    p.voice_due = 0;
    if (p.sound != nullptr) p.sound->hush();
}

void say_shown_name(Program& p, int n) {
    if (!speaking(p)) return;
    if (p.sound == nullptr || !p.sound->is_open()) {
        say_no_speech(p);
        return;
    }
    if (play_voice(p, n)) return;
    p.speech->want(n);
    p.voice_due = n;
}

std::int64_t voice_look_time(Program& p) { return p.voice_due == 0 ? 0 : p.con.now_us() + look_us; }

void look_at_voice(Program& p) {
    if (p.voice_due != 0) play_voice(p, p.voice_due);
}

void stop_speech(Program& p) {
    if (p.speech == nullptr) return;
    hush_speech(p);
    p.speech->stop();
}

}  // namespace zelto
