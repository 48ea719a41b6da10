// What lasts the whole run, whatever list is in use: the
// terminal, the delays, the settings, the devices, the names' pictures.
#pragma once

#include <cstdint>
#include <optional>

#include "app/settings.h"
#include "platform/sound.h"
#include "screens/fair_screen.h"
#include "screens/name_picture.h"
#include "screens/ui.h"
#include "terminal/console.h"
#include "terminal/timing.h"

namespace zelto {

// The sound output as the screens play cues on it.
struct SoundCuePlayer final : CuePlayer {
    platform::SoundCues* sound = nullptr;
    void play(std::uint16_t value) override { sound->play(value); }
};

struct RunContext {
    explicit RunContext(Console& console) : con(console), ui{console, timing} {}
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    Console& con;
    Timing timing;
    Ui ui;
    Settings settings;
    platform::SoundCues* sound = nullptr;  // the sound output for /B; none in the tests
    SoundCuePlayer cue_player;
    NamePictures pictures;               // the names as pictures, where the terminal shows them
    platform::Speech* speech = nullptr;  // --say: the names' voices; none without it
    // With --record or --fair: the last pledge revealed in this run, whatever
    // list it was made for, for the title screen and the end.
    std::optional<ShownReveal> last_reveal;
};

}  // namespace zelto
