// Fixed-capacity byte strings: storing or appending a text that does not fit
// leaves it unchanged. The texts of the running program live in one (the
// names, what the screens show, the resume file's and the record's lines),
// so that drawing, waiting and saving allocate nothing.
//
// std::string holds a text made outside that loop: the command line and the
// environment before the first screen, the path and the reading of a --list
// file (at start, and when the chooser changes the list), the checks of a
// --record file, --verify and --replay (which run without the screen), the
// texts handed to the speech engines when a draw starts, and a fatal message
// on its way out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/utf8.h"

namespace zelto {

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

// Appends the UTF-8 form of a code point; false when it does not fit.
template <std::size_t Cap>
constexpr bool append_char(Text<Cap>& text, char32_t ch) {
    char bytes[4]{};
    return text.append({bytes, encode_utf8(ch, bytes)});
}

}  // namespace zelto
