#include "app/environment.h"

#include "app/options.h"

namespace zelto {

Environment read_environment(Host& host) {
    Environment e;
    e.encoding = host.environment("ZELTO_ENCODING");
    e.palette = host.environment("ZELTO_PALETTE");
    e.colorterm = host.environment("COLORTERM");
    e.term = host.environment("TERM");
    e.ambiwidth = host.environment("ZELTO_AMBIWIDTH");
    e.escape_delay = host.environment("ZELTO_ESCDELAY");
    e.delay_unit = host.environment("MDELAY");
    e.sound_device = host.environment("ZELTO_SOUND_DEVICE");
    e.speech = host.environment("ZELTO_SPEECH");
    e.screen_session = host.environment("STY");
    e.xterm_version = host.environment("XTERM_VERSION");
    return e;
}

ConsoleSetup console_setup(const Environment& e, const char* locale_charset) {
    ConsoleSetup setup;
    setup.encoding = encoding_from(e.encoding, locale_charset);
    setup.palette = palette_from({e.palette, e.colorterm, e.term});
    const char* forced = e.ambiwidth;
    if (forced != nullptr && (forced[0] == '1' || forced[0] == '2') && forced[1] == 0)
        setup.ambiguous_width = forced[0] - '0';
    setup.escape_delay_ms = escape_delay_from(e.escape_delay, setup.escape_delay_ms);
    setup.in_gnu_screen = e.screen_session != nullptr && *e.screen_session != '\0';
    setup.in_xterm = e.xterm_version != nullptr && *e.xterm_version != '\0' && !setup.in_gnu_screen;
    return setup;
}

}  // namespace zelto
