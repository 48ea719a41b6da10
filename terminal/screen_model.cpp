/*
 * Keeps a cell-by-cell copy of the screen, from which Output can repaint it. Characters and
 * shadows share one store step, which first mends any two-column character it cuts in half, then
 * writes the cell and advances the cursor.
 */
#include "terminal/screen_model.h"

#include "text/width.h"

namespace zelto {

Columns ScreenModel::text_columns(char32_t ch) const {
    return utf8 ? utf8_text_columns(ch, ambiguous_width) : columns_of(ch);
}

// True for "■" where the terminal draws it one column wide: overwriting one half leaves the other
// visible.
bool ScreenModel::sent_in_pieces(char32_t ch) const {
    return utf8 && text_columns(ch) == Columns{2} && terminal_columns(ch, ambiguous_width) < Columns{2};
}

void ScreenModel::clear() {
    for (auto& line : cells) line.fill(blank_cell);
    // Without this a repaint would send the old picture again.
    graphic = false;
}

void ScreenModel::store(Cell cell, int width) {
    if (row < 1 || row > screen_rows) {
        column += width;
        return;
    }
    auto& line = cells[static_cast<std::size_t>(row - 1)];
    // What stays of a two-column character when one of its columns is
    // written over: its other piece when it was sent as two pieces.
    auto leftover = [this](const Cell& whole, std::uint8_t piece) {
        if (whole.columns != 2 || !sent_in_pieces(whole.ch)) return blank_cell;
        Cell c = whole;
        c.remnant = piece;
        return c;
    };
    for (int k = 0; k < width; ++k) {
        int c = column + k;
        if (c < 1 || c > screen_columns) continue;
        Cell& here = line[static_cast<std::size_t>(c - 1)];
        if (here.columns == 0 && c > 1)
            line[static_cast<std::size_t>(c - 2)] = leftover(line[static_cast<std::size_t>(c - 2)], 1);
        // A remnant also has columns 2. When one wide character replaces another, k = 0 leaves
        // piece 2 in the next cell; without the remnant test, k = 1 would spill it into a third.
        if (here.columns == 2 && here.remnant == 0 && c < screen_columns)
            line[static_cast<std::size_t>(c)] = leftover(here, 2);
    }
    if (column >= 1 && column <= screen_columns) {
        line[static_cast<std::size_t>(column - 1)] = cell;
        // Zero columns mark a right half, which a repaint skips.
        if (width == 2 && column < screen_columns)
            line[static_cast<std::size_t>(column)] = Cell{0, 0, cell.style, false, 0};
    }
    // There is no wrap: after column 80 comes 81, where cells are dropped.
    column += width;
}

void ScreenModel::put(char32_t ch, Columns columns, Style style) {
    store(Cell{ch, static_cast<std::uint8_t>(columns.value), style, false, 0}, columns.value);
}

void ScreenModel::put_shadow(Style style) { store(Cell{U' ', 1, style, true, 0}, 1); }

void ScreenModel::new_line() {
    if (row < screen_rows) {
        ++row;
    } else {
        for (std::size_t r = 0; r + 1 < cells.size(); ++r) cells[r] = cells[r + 1];
        cells.back().fill(blank_cell);
    }
    column = 1;
}

const Cell& ScreenModel::cell(int r, int c) const {
    if (r < 1 || r > screen_rows || c < 1 || c > screen_columns) return blank_cell;
    return cells[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
}

}  // namespace zelto
