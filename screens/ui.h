// What every screen is drawn with: the console, the delays, and the options
// that change how screens look and sound.
#pragma once

#include <cstdint>

#include "terminal/console.h"
#include "terminal/timing.h"

namespace zelto {

// Where cue values go (option /B): the sound output, when there is one.
struct CueSender {
    void (*send)(void* context, std::uint16_t value) = nullptr;
    void* context = nullptr;
};

struct Ui {
    Console& con;
    Timing& timing;
    bool mouse_mode = false;  // /M: the mouse as well as the keys, prompts worded for it
    bool cue_on = false;      // /B: cue values at start and in each reveal
    CueSender cues;

    void send_cue(std::uint16_t value) const {
        if (cue_on && cues.send) cues.send(cues.context, value);
    }
};

}  // namespace zelto
