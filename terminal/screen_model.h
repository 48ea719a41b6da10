// The screen model: what the program has written to each cell of its 80 x 25
// screen, so that a resize or Ctrl-L can repaint it and tests can read it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "terminal/styles.h"

namespace zelto {

inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;

struct Cell {
    char bytes[2];      // the Shift-JIS character (one or two bytes); ' ' when blank
    std::uint8_t size;  // bytes used: 1 or 2; 0 = right half of a two-column character
    Style style;
    bool shadow;  // a shadow cell (ESC 0xFE)
    // On a terminal that draws ambiguous characters one column wide, a
    // two-column character is sent as two one-column pieces ("■" as "██"),
    // and overwriting one column leaves the other piece on the screen:
    // 1 = the left piece of `bytes` remains here, 2 = the right piece.
    std::uint8_t remnant;
};

inline constexpr Cell blank_cell{{' ', 0}, 1, Style::plain, false, 0};

struct ScreenModel {
    std::array<std::array<Cell, screen_columns>, screen_rows> cells;
    int row = 1, column = 1;  // the program's cursor
    // True when a two-column character is sent as two one-column pieces.
    bool (*sent_in_pieces)(const Cell& cell, const void* context) = nullptr;
    const void* pieces_context = nullptr;

    ScreenModel() { clear(); }
    void clear();
    // Stores one character at the cursor and moves the cursor on.
    void put(std::string_view character, Style style, bool shadow);
    // CR LF: the next row, or a scroll at the bottom as the terminal does.
    void new_line();
    const Cell& cell(int r, int c) const;
};

}  // namespace zelto
