// Shift-JIS (code page 932), the encoding of the files and terminals the
// program grew up with. Text is Unicode inside the program; Shift-JIS is met
// only at the edges: reading a Shift-JIS file, writing to a Shift-JIS
// terminal. The table from code points is constexpr, so a text can be
// checked for a Shift-JIS form, or turned into one ("名前"_sj), at compile
// time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "text/utf8.h"

namespace zelto {

// Lead byte of a two-byte character.
constexpr bool is_lead_byte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || b >= 0xE0; }
// Second byte of a two-byte character.
constexpr bool is_trail_byte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Bytes of the character at the front of `s` (1 or 2; 0 when empty): two only
// when the first is a lead byte and a second byte is there.
constexpr std::size_t sjis_char_length(std::string_view s) {
    if (s.empty()) return 0;
    return (is_lead_byte(static_cast<unsigned char>(s[0])) && s.size() >= 2) ? 2 : 1;
}

namespace sjis_detail {

struct Pair {
    std::uint32_t code_point;
    std::uint16_t sjis;
};

inline constexpr Pair table[] = {
#include "text/sjis_table.inc"
};

constexpr std::uint16_t two_byte_code(char32_t cp) {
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

}  // namespace sjis_detail

// The Shift-JIS code of a code point: below 0x100 for a one-byte character
// (ASCII, half-width katakana, and the yen sign and overline, the JIS glyphs
// of 0x5C and 0x7E), lead x 256 + trail for a two-byte one; 0 when there is
// none (control characters included).
constexpr std::uint16_t sjis_code(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<std::uint16_t>(cp);
    if (cp >= 0xFF61 && cp <= 0xFF9F) return static_cast<std::uint16_t>(cp - 0xFF61 + 0xA1);
    if (cp == 0x00A5) return 0x5C;
    if (cp == 0x203E) return 0x7E;
    if (cp < 0x80) return 0;
    return sjis_detail::two_byte_code(cp);
}

// Bytes of a code point's Shift-JIS form: 1 or 2, or 0 when it has none.
constexpr int sjis_length(char32_t cp) {
    std::uint16_t code = sjis_code(cp);
    return code == 0 ? 0 : code < 0x100 ? 1 : 2;
}

// Writes the Shift-JIS form (at most 2 bytes); returns its length, 0 when none.
constexpr std::size_t encode_sjis(char32_t cp, char* out) {
    std::uint16_t code = sjis_code(cp);
    if (code == 0) return 0;
    if (code < 0x100) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
    return 2;
}

// The code point of a two-byte character; 0 when the pair stands for none.
char32_t sjis_pair_code_point(unsigned char lead, unsigned char trail);
// The code point of a one-byte character; 0 for a byte that stands for none
// (0x80, 0xA0, the lead bytes alone). Control bytes are themselves.
constexpr char32_t sjis_byte_code_point(unsigned char b) {
    if (b < 0x80) return b;
    if (b >= 0xA1 && b <= 0xDF) return 0xFF61u + (b - 0xA1u);
    return 0;
}

// ---- reading the bytes of a file or a terminal

// How the bytes met at an edge are written.
enum class TextEncoding : std::uint8_t { shift_jis, utf8 };

// What stands for bytes in error, the same in every reader: a pair of
// Shift-JIS bytes that stands for no character is one character, U+FFFD, as
// its writer meant one; any other byte that forms no character (0x80, 0xA0,
// 0xFD to 0xFF or NUL in Shift-JIS, a lead byte without a valid second
// byte, a byte of malformed UTF-8) is SUB, the control character that stands
// in for a character in error, and the byte after it is read on its own.
// Text output shows SUB as "?", as any control character; the big letters
// draw it as the blank glyph.
inline constexpr char32_t pair_in_error = U'\uFFFD';
inline constexpr char32_t byte_in_error = U'\x1a';

enum class CharStatus : std::uint8_t {
    whole,       // a character of the encoding
    in_error,    // bytes that form none: the code point stands in for them
    unfinished,  // a correct start that the text ends inside (read as a byte in error)
};

struct TextChar {
    char32_t code_point;
    std::uint8_t length;  // bytes taken: 1 to 4
    CharStatus status;
};

// The character at the front of `s` (not empty), bytes in error replaced as
// above. Control characters are themselves.
inline TextChar decode_char(std::string_view s, TextEncoding encoding) {
    if (encoding == TextEncoding::utf8) {
        Utf8Char c = decode_utf8(s);
        if (c.status == Utf8Status::whole) return {c.code_point, c.length, CharStatus::whole};
        return {byte_in_error, 1, c.status == Utf8Status::unfinished ? CharStatus::unfinished : CharStatus::in_error};
    }
    auto first = static_cast<unsigned char>(s[0]);
    if (is_lead_byte(first)) {
        if (s.size() < 2) return {byte_in_error, 1, CharStatus::unfinished};
        auto trail = static_cast<unsigned char>(s[1]);
        if (!is_trail_byte(trail)) return {byte_in_error, 1, CharStatus::in_error};
        char32_t cp = sjis_pair_code_point(first, trail);
        return cp != 0 ? TextChar{cp, 2, CharStatus::whole} : TextChar{pair_in_error, 2, CharStatus::in_error};
    }
    char32_t cp = sjis_byte_code_point(first);
    return cp != 0 ? TextChar{cp, 1, CharStatus::whole} : TextChar{byte_in_error, 1, CharStatus::in_error};
}

// Shift-JIS text that a user typed or a file system names, as UTF-8, into
// out[0..capacity): the characters decode_char reads, control characters
// included, but bytes in error as a stand-in of their width, "?" for a byte
// and "？" for a pair, so that the text gains no control character it did
// not have. Stops before a character that does not fit. Returns the bytes
// written.
std::size_t sjis_to_utf8(std::string_view sjis, char* out, std::size_t capacity);

// ---- compile-time conversion of UTF-8 literals

namespace sjis_detail {

template <std::size_t N>
struct Literal {
    char s[N]{};
    consteval Literal(const char (&a)[N]) {
        for (std::size_t i = 0; i < N; ++i) s[i] = a[i];
    }
};

consteval std::size_t encode_or_stop(char32_t cp, char* out) {
    char bytes[2]{};
    std::size_t n = encode_sjis(cp, bytes);
    if (n == 0) throw "character has no Shift-JIS form";  // stops the build
    if (out)
        for (std::size_t i = 0; i < n; ++i) out[i] = bytes[i];
    return n;
}

template <Literal L>
consteval std::size_t converted_size() {
    std::size_t n = 0;
    for (Utf8Reader r({L.s, sizeof L.s - 1}); !r.done();) n += encode_or_stop(r.next(), nullptr);
    return n;
}

template <std::size_t N>
struct Bytes {
    char b[N ? N : 1]{};
};

template <Literal L>
consteval Bytes<converted_size<L>()> convert() {
    Bytes<converted_size<L>()> out{};
    std::size_t n = 0;
    for (Utf8Reader r({L.s, sizeof L.s - 1}); !r.done();) n += encode_or_stop(r.next(), out.b + n);
    return out;
}

template <Literal L>
inline constexpr auto converted = convert<L>();

}  // namespace sjis_detail

// "名前"_sj: the Shift-JIS bytes of a UTF-8 literal, made at compile time (the
// build stops on a character without a Shift-JIS form). For bytes that must
// be exact at an edge: what a Shift-JIS file or terminal holds.
template <sjis_detail::Literal L>
constexpr std::string_view operator""_sj() {
    return {sjis_detail::converted<L>.b, sjis_detail::converted_size<L>()};
}

// True when every character of UTF-8 text has a Shift-JIS form: a UI text
// that a Shift-JIS terminal can show exactly.
constexpr bool sjis_safe(std::string_view utf8) {
    for (Utf8Reader r(utf8); !r.done();)
        if (sjis_code(r.next()) == 0) return false;
    return is_utf8(utf8);
}

}  // namespace zelto
