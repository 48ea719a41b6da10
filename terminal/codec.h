// The one codec of the program: Shift-JIS, its columns, UTF-8 in both
// directions, and the widths in which a terminal draws each character.
//
// The program's text is Shift-JIS throughout. UI texts are written in the
// source as UTF-8 literals and turned into Shift-JIS at compile time ("名前"_sj);
// lists and the command line arrive as UTF-8 and are converted when read;
// output to a UTF-8 terminal is converted character by character through a
// table made at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace zelto {

// ------------------------------------------------------------- Shift-JIS

// Lead byte of a two-byte Shift-JIS character.
constexpr bool is_lead_byte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || b >= 0xE0; }
// Second byte of a two-byte Shift-JIS character.
constexpr bool is_trail_byte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Length in bytes of the character at the front of `s` (1 or 2; 0 when empty):
// two bytes only when the first is a lead byte and a second byte is there.
constexpr std::size_t char_length(std::string_view s) {
    if (s.empty()) return 0;
    return (is_lead_byte(static_cast<unsigned char>(s[0])) && s.size() >= 2) ? 2 : 1;
}

// Display columns of a Shift-JIS text: two for a two-byte character, one for
// anything else (ESC 0xFE, the shadow cell, counts as one).
constexpr int display_width(std::string_view s) {
    int w = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '\x1b' && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xFE) {
            w += 1;
            i += 2;
            continue;
        }
        std::size_t n = char_length(s.substr(i));
        w += static_cast<int>(n);
        i += n;
    }
    return w;
}

// -------------------------------------------------- compile-time literals

namespace sjis_detail {

struct Pair {
    std::uint32_t code_point;
    std::uint16_t sjis;
};

inline constexpr Pair table[] = {
#include "terminal/sjis_table.inc"
};

// The Shift-JIS code of a code point of the table; 0 when it has none.
constexpr std::uint16_t two_byte_code(std::uint32_t cp) {
    std::size_t lo = 0, hi = std::size(table);
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (table[mid].code_point < cp)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == std::size(table) || table[lo].code_point != cp) return 0;
    return table[lo].sjis;
}

// Decodes one UTF-8 character at s[i]; advances i.
consteval std::uint32_t next_code_point(const char* s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    std::uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
    ++i;
    for (int k = 0; k < extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
    return cp;
}

// Appends the Shift-JIS form of one code point; returns the bytes written.
consteval std::size_t encode(std::uint32_t cp, char* out) {
    if (cp < 0x80) {
        if (out) out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp >= 0xFF61 && cp <= 0xFF9F) {  // half-width katakana
        if (out) out[0] = static_cast<char>(cp - 0xFF61 + 0xA1);
        return 1;
    }
    std::uint16_t code = two_byte_code(cp);
    if (code == 0) throw "character has no Shift-JIS form";  // stops the build
    if (out) {
        out[0] = static_cast<char>(code >> 8);
        out[1] = static_cast<char>(code & 0xFF);
    }
    return 2;
}

template <std::size_t N>
struct Utf8 {
    char s[N]{};
    consteval Utf8(const char (&a)[N]) {
        for (std::size_t i = 0; i < N; ++i) s[i] = a[i];
    }
};

template <Utf8 L>
consteval std::size_t sjis_size() {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < sizeof L.s;) n += encode(next_code_point(L.s, i), nullptr);
    return n;
}

template <std::size_t N>
struct Bytes {
    char b[N ? N : 1]{};
};

template <Utf8 L>
consteval Bytes<sjis_size<L>()> convert() {
    Bytes<sjis_size<L>()> out{};
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < sizeof L.s;) n += encode(next_code_point(L.s, i), out.b + n);
    return out;
}

template <Utf8 L>
inline constexpr auto converted = convert<L>();

}  // namespace sjis_detail

// "名前"_sj is the Shift-JIS form of a UTF-8 literal, made at compile time.
template <sjis_detail::Utf8 L>
constexpr std::string_view operator""_sj() {
    return {sjis_detail::converted<L>.b, sjis_detail::sjis_size<L>()};
}

// ------------------------------------------------------ UTF-8 to Shift-JIS

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// What a pass over the lines of a file has seen.
struct Utf8Survey {
    bool byte_order_mark = false;  // the first line starts with EF BB BF
    bool well_formed = true;       // every byte so far belongs to a well-formed UTF-8 character
    bool long_character = false;   // at least one character of three or four bytes
};

// Adds one line to the survey. `first`: the file's first line. `cut`: the
// line reader dropped bytes at the end of this line, so an unfinished last
// character is not held against it.
void survey_utf8_line(Utf8Survey& survey, std::string_view line, bool first, bool cut);

// A byte-order mark, or well-formed throughout with at least one character of
// three or more bytes. Two-byte characters alone do not count: pairs of
// half-width katakana in Shift-JIS ("ﾂｱ" is C2 B1) are well-formed two-byte
// UTF-8, while every Japanese character in UTF-8 takes three bytes.
bool looks_utf8(const Utf8Survey& survey);

// Converts UTF-8 into Shift-JIS at out[0..capacity) and returns the bytes
// written. Characters without a Shift-JIS form and malformed bytes are left
// out and set `lost`. Conversion stops before the first character that does
// not fit; then `cut` is set. Half-width katakana become their one-byte codes.
std::size_t utf8_to_sjis(std::string_view in, char* out, std::size_t capacity, bool& lost, bool& cut);

// The same into a text; false when the input did not fit whole.
template <std::size_t N>
bool utf8_to_sjis(std::string_view in, Text<N>& out, bool& lost) {
    bool cut = false;
    out.length = static_cast<std::uint16_t>(utf8_to_sjis(in, out.bytes.data(), N, lost, cut));
    return !cut;
}

// Text from a UTF-8 terminal's side (the command line), in Shift-JIS: a
// character with no Shift-JIS form becomes "?".
Text<1024> utf8_text_to_sjis(std::string_view text);

// True when the bytes are well-formed UTF-8 throughout.
bool is_utf8(std::string_view text);

// ------------------------------------------------------ Shift-JIS to UTF-8

enum class Encoding : std::uint8_t { sjis, utf8 };

// Chooses the terminal's encoding: ZELTO_ENCODING (sjis or utf-8) wins over
// the locale's character set; Shift-JIS charsets give sjis, all else utf8.
Encoding encoding_from(const char* zelto_encoding, const char* locale_charset);

// What one Shift-JIS character becomes on a UTF-8 terminal, padding included.
struct Utf8Glyph {
    char bytes[8];
    std::uint8_t size;
    // A character the terminal draws one column wide is padded to the two
    // columns of its Shift-JIS form: the bytes of its first column; 0 = a
    // character drawn two columns wide as it is.
    std::uint8_t left_size;
};

// The UTF-8 form of one Shift-JIS character (1 or 2 bytes) on a terminal
// that draws East Asian ambiguous characters `ambiguous_width` (1 or 2)
// columns wide. "■" on a narrow terminal is "██", any other character drawn
// one column wide gets a space after it, a byte that stands for no character
// is "?" and a pair that stands for none "？".
Utf8Glyph utf8_glyph(std::string_view sjis_character, int ambiguous_width);

// Shift-JIS text as plain UTF-8 (no padding): for files and standard output.
// A character with no form becomes "?"; stops before a character that does
// not fit. Returns the bytes written.
std::size_t sjis_to_utf8(std::string_view in, char* out, std::size_t capacity);
template <std::size_t N>
Text<N> sjis_text_to_utf8(std::string_view in) {
    Text<N> out;
    out.length = static_cast<std::uint16_t>(sjis_to_utf8(in, out.bytes.data(), N));
    return out;
}

// The code point of a two-byte Shift-JIS character; 0 when it has none.
std::uint32_t sjis_code_point(unsigned char lead, unsigned char trail);

}  // namespace zelto
