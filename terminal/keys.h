// Keys as the terminal sends them and as the program acts on them.
#pragma once

#include <cstdint>

namespace zelto {

// One typed key. A printable ASCII character is its own value (' ' to '~',
// see `char_key`); every other key has a name. The input decoder delivers
// these; `Console::read_key` then applies the rules of an Esc before another
// key.
enum class Key : std::uint8_t {
    none,   // nothing typed
    enter,  // 13
    esc,    // the Esc byte on its own, Delete (127) and NUL: it takes the key right after it
    del,    // the Delete key's own sequence: Esc, but alone
    up,     // cursor up, or the single codes 30 and 11
    down,   // cursor down, or 31 and 10
    left,   // cursor left
    right,  // cursor right
    home,   // the editing keys
    end,
    insert,
    page_up,
    page_down,
    f1,  // the function keys
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    unnamed,  // a whole escape sequence of no key named here
    ctrl_l,   // 12: the screens repaint on it
    other,    // any other control byte or non-ASCII character
    space = ' ',
    wide_0 = 0x80,  // the full-width digits "０".."９", typed with an input method on
    wide_9 = 0x89,
};

constexpr Key char_key(char c) { return static_cast<Key>(c); }
constexpr bool is_char_key(Key key) { return key >= Key::space && static_cast<std::uint8_t>(key) <= '~'; }
// The character of a printable key, 0 for every other key.
constexpr char key_char(Key key) { return is_char_key(key) ? static_cast<char>(key) : '\0'; }
constexpr bool is_wide_digit_key(Key key) { return key >= Key::wide_0 && key <= Key::wide_9; }
// 0..9 for a digit key, half-width or full-width; -1 for every other key.
constexpr int key_digit(Key key) {
    if (is_wide_digit_key(key)) return static_cast<int>(key) - static_cast<int>(Key::wide_0);
    char c = key_char(key);
    return c >= '0' && c <= '9' ? c - '0' : -1;
}
// The key after an Esc: the character of a PC keypad's scan code ("H" up,
// "P" down; "K", "M" and "S".."W" mean nothing here), or anything else,
// which leaves the Esc and is swallowed.
Key key_after_esc(Key next);

}  // namespace zelto
