#include "terminal/screen_model.h"

namespace zelto {
namespace {

// What stays of a two-column character when one of its columns is written
// over: its other piece when it was sent as two pieces, else nothing.
Cell leftover(const ScreenModel& m, const Cell& whole, std::uint8_t piece) {
    if (whole.size != 2 || m.sent_in_pieces == nullptr || !m.sent_in_pieces(whole, m.pieces_context)) return blank_cell;
    Cell c = whole;
    c.remnant = piece;
    return c;
}

}  // namespace

void ScreenModel::clear() {
    for (auto& line : cells) line.fill(blank_cell);
}

void ScreenModel::put(std::string_view character, Style style, bool shadow) {
    int size = static_cast<int>(character.size());
    int width = shadow ? 1 : size;
    if (row < 1 || row > screen_rows) {
        column += width;
        return;
    }
    auto& line = cells[static_cast<std::size_t>(row - 1)];
    for (int k = 0; k < width; ++k) {
        int c = column + k;
        if (c < 1 || c > screen_columns) continue;
        Cell& cell = line[static_cast<std::size_t>(c - 1)];
        // Overwriting half of a two-column character leaves of its other half
        // what the terminal leaves.
        if (cell.size == 0 && c > 1)
            line[static_cast<std::size_t>(c - 2)] = leftover(*this, line[static_cast<std::size_t>(c - 2)], 1);
        if (cell.size == 2 && cell.remnant == 0 && c < screen_columns)
            line[static_cast<std::size_t>(c)] = leftover(*this, cell, 2);
    }
    if (column >= 1 && column <= screen_columns) {
        Cell& cell = line[static_cast<std::size_t>(column - 1)];
        cell.bytes[0] = character[0];
        cell.bytes[1] = size == 2 ? character[1] : '\0';
        cell.size = static_cast<std::uint8_t>(size);
        cell.style = style;
        cell.shadow = shadow;
        cell.remnant = 0;
        if (size == 2 && column < screen_columns)
            line[static_cast<std::size_t>(column)] = Cell{{0, 0}, 0, style, false, 0};
    }
    column += width;
}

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
