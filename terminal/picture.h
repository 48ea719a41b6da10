// A picture made of text cells, as the big letters are: one kind of cell a
// column. The fonts and screens above say which kind each column is; only
// Output turns the kinds into characters, colours and bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "terminal/screen_model.h"

namespace zelto {

enum class PictureCell : std::uint8_t {
    paper,   // a blank column
    block,   // one column of a filled block "■": a block is always two columns
    dot,     // one column of a filled circle "●": a dot is always two columns
    full,    // a full cell "█"
    upper,   // its upper half "▀"
    lower,   // its lower half "▄"
    mark_o,  // the maker's mark, drawn as the letters "o", "R", "V"
    mark_r,
    mark_v,
};

// Anything but paper shows the picture's ink (the mark too).
constexpr bool is_ink(PictureCell c) { return c != PictureCell::paper; }

using PictureCells = std::span<const PictureCell>;

// A row of a picture, at most a screen row wide.
struct PictureRow {
    std::array<PictureCell, screen_columns> cells{};
    std::size_t length = 0;

    void push(PictureCell c) {
        if (length < cells.size()) cells[length++] = c;
    }
    void clear() { length = 0; }
    PictureCells view() const { return {cells.data(), length}; }
};

}  // namespace zelto
