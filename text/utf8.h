// UTF-8, the program's text inside: well-formed characters only (RFC 3629:
// no overlong forms, no surrogates, nothing above U+10FFFF).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zelto {

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

enum class Utf8Status : std::uint8_t {
    whole,       // a well-formed character
    malformed,   // a byte that starts no character here (its length is 1)
    unfinished,  // a correct start that the text ends inside
};

struct Utf8Char {
    char32_t code_point;  // U+FFFD unless whole
    std::uint8_t length;  // bytes taken: the character's, or 1 for a bad byte
    Utf8Status status;
};

// The character at the front of `s` (not empty).
constexpr Utf8Char decode_utf8(std::string_view s) {
    auto b = static_cast<unsigned char>(s[0]);
    if (b < 0x80) return {b, 1, Utf8Status::whole};
    std::uint8_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    char32_t cp;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        cp = b & 0x0Fu;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        cp = b & 0x07u;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return {0xFFFD, 1, Utf8Status::malformed};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= s.size()) return {0xFFFD, 1, Utf8Status::unfinished};
        auto c = static_cast<unsigned char>(s[i]);
        bool ok = i == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
        if (!ok) return {0xFFFD, 1, Utf8Status::malformed};
        cp = (cp << 6) | (c & 0x3Fu);
    }
    return {cp, length, Utf8Status::whole};
}

// Writes the UTF-8 form of a code point (at most 4 bytes); returns its length.
constexpr std::size_t encode_utf8(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// True when the bytes are well-formed UTF-8 throughout.
constexpr bool is_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        Utf8Char c = decode_utf8(text.substr(i));
        if (c.status != Utf8Status::whole) return false;
        i += c.length;
    }
    return true;
}

// Walks the characters of well-formed UTF-8 text; a bad byte reads as U+FFFD.
class Utf8Reader {
public:
    constexpr explicit Utf8Reader(std::string_view text) : text_(text) {}
    constexpr bool done() const { return text_.empty(); }
    constexpr char32_t next() {
        Utf8Char c = decode_utf8(text_);
        text_.remove_prefix(c.length);
        return c.code_point;
    }
    constexpr std::string_view rest() const { return text_; }

private:
    std::string_view text_;
};

}  // namespace zelto
