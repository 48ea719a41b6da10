// The command-line options.
//
// The tail is split into words at any run of separators (bytes 0x20 and
// below, ",", "､", and the full-width space, "、" and "，"); a word's first
// two characters are its option code, in upper or lower case, the rest its
// value. Other words are ignored without a message.
#pragma once

#include <cstdint>
#include <string_view>

#include "terminal/styles.h"

namespace zelto {

struct Options {
    bool mouse_mode = false;                       // /M: the mouse as well as the keys
    int mouse_starts = 0;                          // how often /M was given: the mouse is started each time
    bool cue_on = false;                           // /B: cue values to the sound output
    Backgrounds backgrounds = Backgrounds::codes;  // /F: background colours as reverse video
    std::int32_t units_per_second = 0;             // /Ln: delay units per second; 0 = calibrate
};

// ZELTO_ESCDELAY: milliseconds a lone Esc waits for the rest of a sequence,
// 1 to 1000; anything else keeps `fallback`.
int escape_delay_from(const char* value, int fallback);

// `tail` is UTF-8 text: the words after the program's name, joined by spaces.
Options parse_options(std::string_view tail);

}  // namespace zelto
