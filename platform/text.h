// Fixed-capacity Shift-JIS byte strings and the compile-time conversion of
// UTF-8 source literals into Shift-JIS, so that every UI text stays readable
// in the source while the program emits the exact Shift-JIS bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zelto {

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

// A text of at most Cap bytes. Storing or appending a text that does not fit
// leaves the buffer unchanged and reports false.
template <std::size_t Cap>
struct Text {
    std::array<char, Cap> bytes{};
    std::uint16_t length = 0;

    constexpr std::string_view view() const { return {bytes.data(), length}; }
    constexpr bool empty() const { return length == 0; }
    constexpr void clear() { length = 0; }
    constexpr bool assign(std::string_view s) {
        if (s.size() > Cap) return false;
        for (std::size_t i = 0; i < s.size(); ++i) bytes[i] = s[i];
        length = static_cast<std::uint16_t>(s.size());
        return true;
    }
    constexpr bool append(std::string_view s) {
        if (s.size() > Cap - length) return false;
        for (std::size_t i = 0; i < s.size(); ++i) bytes[length + i] = s[i];
        length = static_cast<std::uint16_t>(length + s.size());
        return true;
    }
    // Removes the first n bytes (n <= length).
    constexpr void drop_front(std::size_t n) {
        for (std::size_t i = n; i < length; ++i) bytes[i - n] = bytes[i];
        length = static_cast<std::uint16_t>(length - n);
    }
};

namespace sjis_detail {

struct Pair {
    std::uint32_t code_point;
    std::uint16_t sjis;
};

inline constexpr Pair table[] = {
#include "sjis_table.inc"
};

consteval std::uint16_t two_byte_code(std::uint32_t cp) {
    std::size_t lo = 0, hi = std::size(table);
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (table[mid].code_point < cp) lo = mid + 1;
        else hi = mid;
    }
    if (lo == std::size(table) || table[lo].code_point != cp)
        throw "character has no Shift-JIS form";  // stops the build
    return table[lo].sjis;
}

// Decodes one UTF-8 character at s[i]; advances i.
consteval std::uint32_t next_code_point(const char* s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    std::uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    ++i;
    for (int k = 0; k < extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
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

}  // namespace zelto
