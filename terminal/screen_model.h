// The screen model: what the program has written to each cell of its 80 x 25
// screen, so that a resize or Ctrl-L can repaint it and tests can read it.
#pragma once

#include <array>
#include <cstdint>

#include "terminal/styles.h"
#include "text/units.h"

namespace zelto {

inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;
// Where the cursor waits, out of the way of the screen's contents.
inline constexpr int parked_row = 24, parked_column = 79;

struct Cell {
    char32_t ch;           // the character; ' ' when blank; 0 in the right half of a two-column one
    std::uint8_t columns;  // 1 or 2; 0 = the right half of a two-column character
    Style style;
    bool shadow;  // a shadow cell: one cell of the style's foreground colour
    // On a terminal that draws a two-column character narrower, it is sent
    // as two one-column pieces ("■" as "██", others padded with a space), and
    // overwriting one column leaves the other piece on the screen: 1 = the
    // left piece of `ch` remains here, 2 = the right piece.
    std::uint8_t remnant;
};

inline constexpr Cell blank_cell{U' ', 1, Style::plain, false, 0};

struct ScreenModel {
    std::array<std::array<Cell, screen_columns>, screen_rows> cells;
    int row = 1, column = 1;  // the program's cursor
    // What the terminal does with two-column characters: on a UTF-8
    // terminal, those it draws one column wide are sent in pieces.
    bool utf8 = false;
    int ambiguous_width = 1;
    // A picture lies over the cells (Output::put_graphic); a clear removes it.
    bool graphic = false;
    int graphic_row = 0, graphic_column = 0;

    ScreenModel() { clear(); }
    void clear();
    // Stores one printable character of 1 or 2 columns at the cursor and
    // moves the cursor on.
    void put(char32_t ch, Columns columns, Style style);
    void put_shadow(Style style);
    // CR LF: the next row, or a scroll at the bottom as the terminal does.
    void new_line();
    const Cell& cell(int r, int c) const;
    // Columns a printable character takes in a line of text on this
    // terminal: its Shift-JIS width, or on a UTF-8 terminal for one without
    // a Shift-JIS form the terminal's own.
    Columns text_columns(char32_t ch) const;
    // True when the character is sent as two one-column pieces.
    bool sent_in_pieces(char32_t ch) const;

private:
    void store(Cell cell, int width);
};

}  // namespace zelto
