// The environment's values: ZELTO_ENCODING, ZELTO_PALETTE, COLORTERM,
// ZELTO_AMBIWIDTH, ZELTO_ESCDELAY, MDELAY and a locale name, separated by
// NUL bytes in the input; the first byte's bits say which are unset. Each
// value is read by its own function and by the whole console set-up, and
// must come out in its range, or as the default when it is not recognised.
#include <strings.h>

#include <array>
#include <cstring>
#include <string>

#include "app/environment.h"
#include "app/options.h"
#include "platform/locale_name.h"
#include "terminal/encoding.h"
#include "terminal/styles.h"
#include "terminal/timing.h"
#include "tests/fuzz/fuzz_check.h"
#include "text/utf8.h"

namespace {

enum Value { encoding, palette, colorterm, ambiwidth, escape_delay, delay_unit, locale, value_count };

bool named(const char* value, const char* name) { return value != nullptr && strcasecmp(value, name) == 0; }

// What a number in the environment may be: digits, half-width or full-width,
// after an optional minus. True when `value` is one, with its value (or
// `huge` when it has more than 10 digits).
bool number_text(const char* value, long long& n) {
    std::string_view v = value;
    if (v.starts_with("-") || v.starts_with("－")) v.remove_prefix(v[0] == '-' ? 1 : 3);
    bool minus = std::string_view(value) != v;
    n = 0;
    int digits = 0;
    while (!v.empty()) {
        int d;
        if (v[0] >= '0' && v[0] <= '9') {
            d = v[0] - '0';
            v.remove_prefix(1);
        } else if (v.size() >= 3 && v.substr(0, 2) == "\xEF\xBC" && v[2] >= '\x90' && v[2] <= '\x99') {
            d = v[2] - '\x90';
            v.remove_prefix(3);
        } else {
            return false;
        }
        if (n < 100000000000LL) n = n * 10 + d;
        ++digits;
    }
    if (minus) n = -n;
    return digits > 0;
}

// 1 to 1000 when the value is such a number; the fallback otherwise.
int expected_delay(const char* value, int fallback) {
    long long n = 0;
    if (value == nullptr || !number_text(value, n) || n < 1 || n > 1000) return fallback;
    return static_cast<int>(n);
}

zelto::Encoding expected_encoding(const char* forced, const char* charset) {
    if (named(forced, "sjis") || named(forced, "shift_jis")) return zelto::Encoding::sjis;
    if (named(forced, "utf-8") || named(forced, "utf8")) return zelto::Encoding::utf8;
    for (const char* name : {"SJIS", "SHIFT_JIS", "SHIFT-JIS", "CP932", "WINDOWS-31J", "MS932"})
        if (named(charset, name)) return zelto::Encoding::sjis;
    return zelto::Encoding::utf8;
}

// TERM is not among the values read here: a choice it leaves open is open.
zelto::PaletteChoice expected_palette(const char* forced, const char* colorterm) {
    if (named(forced, "fixed")) return {zelto::Palette::fixed, true};
    if (named(forced, "256")) return {zelto::Palette::cube, true};
    if (named(forced, "terminal")) return {zelto::Palette::terminal, true};
    if (named(colorterm, "truecolor") || named(colorterm, "24bit")) return {zelto::Palette::fixed, true};
    return {zelto::Palette::terminal, false};
}

bool same_choice(zelto::PaletteChoice a, zelto::PaletteChoice b) {
    return a.palette == b.palette && a.settled == b.settled;
}

void check_charset(const char* locale_name) {
    zelto::CharsetName buffer;
    const char* charset = zelto::charset_of(locale_name, buffer);
    const char* dot = locale_name != nullptr ? std::strchr(locale_name, '.') : nullptr;
    std::string_view part = dot != nullptr ? std::string_view(dot + 1) : std::string_view();
    part = part.substr(0, part.find('@'));
    if (part.empty()) {
        FUZZ_CHECK(charset == nullptr);
        return;
    }
    FUZZ_CHECK(charset == buffer.bytes);
    std::string_view got = charset;
    FUZZ_CHECK(got.size() <= 63);
    FUZZ_CHECK(got == part.substr(0, 63));
}

bool is_control_byte(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

std::string controls_of(std::string_view text) {
    std::string out;
    for (char c : text)
        if (is_control_byte(c)) out += c;
    return out;
}

// The terminal's text as the program reads it: UTF-8 as it is; Shift-JIS as
// well-formed UTF-8 that keeps the control bytes in their order, its
// full-width digits ("０" is 0x82 0x4F) the UTF-8 ones ("０" is EF BC 90).
void check_terminal_text(std::string_view text) {
    FUZZ_CHECK(zelto::utf8_from_terminal(text, zelto::Encoding::utf8) == text);
    std::string read = zelto::utf8_from_terminal(text, zelto::Encoding::sjis);
    FUZZ_CHECK(zelto::is_utf8(read));
    FUZZ_CHECK(controls_of(read) == controls_of(text));
    std::string sjis_digits, utf8_digits;
    for (char c : text) {
        if (c < '0' || c > '9') continue;
        sjis_digits += {'\x82', static_cast<char>(0x4F + (c - '0'))};
        utf8_digits += {'\xEF', '\xBC', static_cast<char>(0x90 + (c - '0'))};
    }
    FUZZ_CHECK(zelto::utf8_from_terminal(sjis_digits, zelto::Encoding::sjis) == utf8_digits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    unsigned unset = data[0];
    std::string_view rest = fuzz::bytes_of(data + 1, size - 1);
    std::array<std::string, value_count> text;
    std::array<const char*, value_count> value{};
    for (int i = 0; i < value_count; ++i) {
        std::size_t end = rest.find('\0');
        text[i] = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        value[i] = (unset >> i & 1) != 0 ? nullptr : text[i].c_str();
    }

    int delay = zelto::escape_delay_from(value[escape_delay], zelto::default_escape_delay_ms);
    FUZZ_CHECK(delay >= 1 && delay <= 1000);
    FUZZ_CHECK(delay == expected_delay(value[escape_delay], zelto::default_escape_delay_ms));
    FUZZ_CHECK(zelto::escape_delay_from(value[escape_delay], -7) == expected_delay(value[escape_delay], -7));

    FUZZ_CHECK(same_choice(zelto::palette_from({value[palette], value[colorterm], nullptr}),
                           expected_palette(value[palette], value[colorterm])));

    check_charset(value[locale]);
    zelto::CharsetName buffer;
    const char* charset = zelto::charset_of(value[locale], buffer);
    zelto::Encoding enc = zelto::encoding_from(value[encoding], charset);
    FUZZ_CHECK(enc == expected_encoding(value[encoding], charset));

    zelto::Timing timing;
    zelto::read_delay_factor(timing, value[delay_unit]);
    long long unit = 0;
    bool number = value[delay_unit] != nullptr && number_text(value[delay_unit], unit);
    FUZZ_CHECK(timing.unit_us > 0);
    FUZZ_CHECK(timing.unit_us == (number && unit > 0 && unit <= 2147483647 ? unit : zelto::Timing{}.unit_us));

    zelto::Environment e;
    e.encoding = value[encoding];
    e.palette = value[palette];
    e.colorterm = value[colorterm];
    e.ambiwidth = value[ambiwidth];
    e.escape_delay = value[escape_delay];
    e.delay_unit = value[delay_unit];
    zelto::ConsoleSetup setup = zelto::console_setup(e, charset);
    FUZZ_CHECK(setup.encoding == enc);
    FUZZ_CHECK(same_choice(setup.palette, expected_palette(value[palette], value[colorterm])));
    // In the terminal's encoding: Shift-JIS full-width digits count too.
    std::string escape_delay_read =
        value[escape_delay] != nullptr ? zelto::utf8_from_terminal(value[escape_delay], enc) : "";
    FUZZ_CHECK(setup.escape_delay_ms ==
               expected_delay(value[escape_delay] != nullptr ? escape_delay_read.c_str() : nullptr,
                              zelto::default_escape_delay_ms));
    if (enc == zelto::Encoding::utf8) FUZZ_CHECK(setup.escape_delay_ms == delay);
    if (value[delay_unit] != nullptr) check_terminal_text(value[delay_unit]);
    std::string_view width = value[ambiwidth] != nullptr ? value[ambiwidth] : "";
    FUZZ_CHECK(setup.ambiguous_width == (width == "1" ? 1 : width == "2" ? 2 : 0));
    return 0;
}
