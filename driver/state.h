// The program-wide state: one record, all zero at start, read and written
// directly by every part of the program.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace zelto {

using Flag = std::int16_t;  // 1 = true, 0 = false

struct ProgramState {
    std::int32_t name_count;        // names loaded from the list file, 0..75 (list loader)
    std::int32_t remaining;         // draws left in this cycle; -1 only while a press finds the pool empty
    std::int32_t draw_range;        // tokens in the pool at the next draw: upper bound of the pick
    Text<150> pool;                 // draw tokens of the names not yet drawn, ascending
    Text<2> drawn_token;            // token taken by the latest draw
    std::int32_t seed;              // random generator state
    std::int32_t drawn_number;      // number (1..75) of the name shown last; 0 = none since the main screen
    Flag pool_fresh;                // 1 from a pool (re)build until the number grid is redrawn
    Flag scroll_mode;               // 1 = names rise, frame of dots with "さん"; 0 = still, stars, "ちゃん"
    Flag started;                   // 1 once the one-time start-up work has run; cleared by a list change
    Flag mouse_mode;                // option /M: mouse as well as keys, prompts worded for the mouse
    Flag cue_on;                    // option /B: send start and reveal cues to the cue device
    Flag background_codes;          // 1 = background styles as SGR 40-47; 0 (option /F) = reverse video
    std::int32_t units_per_second;  // delay units per clock second; 0 = not yet known
};

inline ProgramState state{};

}  // namespace zelto
