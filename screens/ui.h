// What every screen is drawn with: the console, the delays, and the options
// that change how screens look and sound.
#pragma once

#include <cstdint>

#include "terminal/console.h"
#include "terminal/timing.h"

namespace zelto {

// Where cue values go (option /B): the sound output, when there is one.
class CuePlayer {
public:
    virtual void play(std::uint16_t value) = 0;

protected:
    ~CuePlayer() = default;
};

class NamePictures;

struct Ui {
    Console& con;
    Timing& timing;
    bool mouse_mode = false;  // /M: the mouse as well as the keys, prompts worded for it
    bool cue_on = false;      // /B: cue values at start and in each reveal
    bool clicker = false;     // --clicker: the keys of presentation remotes
    CuePlayer* cues = nullptr;
    NamePictures* pictures = nullptr;  // the names as pictures, where the terminal shows them

    void send_cue(std::uint16_t value) const {
        if (cue_on && cues != nullptr) cues->play(value);
    }
};

// One key for a screen; Key::none when nothing was typed. Every screen reads
// its keys here, so Ctrl-L repaints a garbled display wherever it is typed
// (and is then ignored like any key without a use).
Key read_key(Ui& ui);
// Waits until a key is typed or (in mouse mode) a button is pressed and let
// go again; the key or click is used up.
void wait_for_key_or_click(Ui& ui);

}  // namespace zelto
