// Every environment variable the program reads, read in one place, once, at
// start; what they set is decided from here on.
#pragma once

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
};

Environment read_environment(Host& host);

// What the console is set up with, from the environment and the locale's
// character set.
ConsoleSetup console_setup(const Environment& environment, const char* locale_charset);

}  // namespace zelto
