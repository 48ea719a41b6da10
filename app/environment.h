// Every environment variable the program reads, read in one place, once, at
// start; what they set is decided from here on.
#pragma once

#include <string>
#include <string_view>

#include "platform/host.h"
#include "terminal/console.h"

namespace zelto {

struct Environment {
    const char* encoding = nullptr;        // ZELTO_ENCODING: sjis or utf-8
    const char* palette = nullptr;         // ZELTO_PALETTE: fixed, 256 or terminal
    const char* colorterm = nullptr;       // COLORTERM: truecolor or 24bit gives 24-bit colours
    const char* term = nullptr;            // TERM: a 256-colour terminal gives the cube
    const char* ambiwidth = nullptr;       // ZELTO_AMBIWIDTH: 1 or 2
    const char* escape_delay = nullptr;    // ZELTO_ESCDELAY: milliseconds, 1 to 1000
    const char* delay_unit = nullptr;      // MDELAY: microseconds of a delay unit
    const char* sound_device = nullptr;    // ZELTO_SOUND_DEVICE: the ALSA PCM of the cues
    const char* speech = nullptr;          // ZELTO_SPEECH: open_jtalk, espeak-ng or off
    const char* screen_session = nullptr;  // STY: set by GNU screen in its windows
    const char* xterm_version = nullptr;   // XTERM_VERSION: set by xterm for what runs in it
    const char* graphics = nullptr;        // ZELTO_GRAPHICS: sixel, kitty or off
    const char* tmux = nullptr;            // TMUX: set by tmux in its panes
};

Environment read_environment(Host& host);

// Text of the command line or of the environment, which comes in the
// terminal's encoding, as the UTF-8 the program reads: Shift-JIS is
// converted (its full-width digits are digits then), its control bytes kept
// as they are, so that a tab inside a word still separates options.
std::string utf8_from_terminal(std::string_view text, Encoding encoding);

// What the console is set up with, from the environment and the locale's
// character set.
// Whether the terminal is asked for pictures: ZELTO_GRAPHICS decides; without
// it, not inside GNU screen or tmux (which pass no pictures on) nor on the
// Linux console, which has none.
GraphicsWish graphics_wish(const Environment& environment);

ConsoleSetup console_setup(const Environment& environment, const char* locale_charset);

}  // namespace zelto
