// Rows of picture cells as text, one symbol a column, as the golden
// pictures are written:
//   X  a column of a block "■"   O  a column of a dot "●"
//   F  a full cell "█"   T  its upper half "▀"   B  its lower half "▄"
//   .  paper             o R V  the maker's mark
#pragma once

#include <string>
#include <string_view>

#include "terminal/picture.h"

namespace test_picture {

inline char symbol(zelto::PictureCell c) {
    using zelto::PictureCell;
    switch (c) {
        case PictureCell::paper: return '.';
        case PictureCell::block: return 'X';
        case PictureCell::dot: return 'O';
        case PictureCell::full: return 'F';
        case PictureCell::upper: return 'T';
        case PictureCell::lower: return 'B';
        case PictureCell::mark_o: return 'o';
        case PictureCell::mark_r: return 'R';
        case PictureCell::mark_v: return 'V';
    }
    return '?';
}

inline std::string text(zelto::PictureCells row) {
    std::string out;
    for (zelto::PictureCell c : row) out += symbol(c);
    return out;
}

// The cells of a row written as text; an unknown symbol is paper.
inline zelto::PictureRow cells(std::string_view text) {
    using zelto::PictureCell;
    zelto::PictureRow row;
    for (char ch : text) {
        PictureCell c = PictureCell::paper;
        for (PictureCell k : {PictureCell::block, PictureCell::dot, PictureCell::full, PictureCell::upper,
                              PictureCell::lower, PictureCell::mark_o, PictureCell::mark_r, PictureCell::mark_v})
            if (symbol(k) == ch) c = k;
        row.push(c);
    }
    return row;
}

}  // namespace test_picture
