/*
 * Gathers the environment's variables as raw C strings and works out the console's setup from
 * them. console_setup settles the encoding first, since the text of the escape delay is converted
 * with it, and asks graphics_wish about pictures. A variable that is unset or not understood
 * leaves a default or an automatic choice in force.
 */
#include "app/environment.h"

#include "app/options.h"
#include "text/sjis.h"

#include <string_view>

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
    e.graphics = host.environment("ZELTO_GRAPHICS");
    e.tmux = host.environment("TMUX");
    return e;
}

std::string utf8_from_terminal(std::string_view text, Encoding encoding) {
    if (encoding != Encoding::sjis) return std::string(text);
    // A Shift-JIS character is at most three bytes of UTF-8 a byte.
    std::string out(3 * text.size(), '\0');
    // Control bytes are no bytes of a two-byte character, and stay as they
    // are: a tab still separates words.
    std::size_t written = sjis_to_utf8(text, out.data(), out.size());
    out.resize(written);
    return out;
}

namespace {

// A variable set to nothing counts as unset, so "TMUX=" does not pass for a tmux pane.
bool set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

// An exact "off", "sixel" or "kitty" wins even inside tmux; another value is passed over and the
// terminal is judged. TERM is looked at too because it travels over ssh, where STY and TMUX
// usually do not.
GraphicsWish graphics_wish(const Environment& e) {
    std::string_view told = e.graphics != nullptr ? e.graphics : "";
    if (told == "off") return GraphicsWish::off;
    if (told == "sixel") return GraphicsWish::sixel;
    if (told == "kitty") return GraphicsWish::kitty;
    std::string_view term = e.term != nullptr ? e.term : "";
    bool multiplexed = set(e.screen_session) || set(e.tmux) || term.starts_with("screen") || term.starts_with("tmux");
    if (multiplexed || term == "linux") return GraphicsWish::off;
    return GraphicsWish::automatic;
}

ConsoleSetup console_setup(const Environment& e, const char* locale_charset) {
    ConsoleSetup setup;
    setup.encoding = encoding_from(e.encoding, locale_charset);
    setup.palette = palette_from({e.palette, e.colorterm, e.term});
    const char* forced = e.ambiwidth;
    // The second character is read only after the first proved to be '1' or '2', so an empty
    // string is not read past its end. "2" gives 2; "12" leaves the default.
    if (forced != nullptr && (forced[0] == '1' || forced[0] == '2') && forced[1] == 0)
        setup.ambiguous_width = forced[0] - '0';
    if (e.escape_delay != nullptr)
        setup.escape_delay_ms =
            escape_delay_from(utf8_from_terminal(e.escape_delay, setup.encoding).c_str(), setup.escape_delay_ms);
    setup.in_gnu_screen = e.screen_session != nullptr && *e.screen_session != '\0';
    setup.graphics = graphics_wish(e);
    // Windows of GNU screen inherit XTERM_VERSION from the xterm it was started in, so the
    // variable says nothing about the terminal there.
    setup.in_xterm = e.xterm_version != nullptr && *e.xterm_version != '\0' && !setup.in_gnu_screen;
    return setup;
}

}  // namespace zelto
