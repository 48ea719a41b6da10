// What the command line and the environment set, once, at start.
#pragma once

#include <optional>
#include <string>

#include "app/options.h"
#include "draw/fingerprint.h"
#include "platform/sound.h"
#include "text/fixed_text.h"

namespace zelto {

struct Settings {
    Text<3072> command_tail;                // UTF-8: the DOS-style words, consumed by the first pass
    Options options;                        // what they said
    std::string record_file;                // --record FILE; empty = none
    bool fair = false;                      // --fair: the room's number before each cycle's first name
    std::optional<RoomNumber> room_number;  // --room-number N: that number, for every cycle
    const char* sound_device = nullptr;     // ZELTO_SOUND_DEVICE
    platform::SpeechSetting speech = platform::SpeechSetting::off;  // --say, and ZELTO_SPEECH
};

}  // namespace zelto
