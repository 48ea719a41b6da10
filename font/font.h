// The built-in big-letter font: 154 glyphs of 7 rows, each row a row of
// picture cells, one a column: blocks (always two columns), dots (the same),
// blanks, and the maker's mark. Glyph 1 is the blank glyph that stands in
// for every character the font has no picture of.
#pragma once

#include <cstdint>

#include "terminal/picture.h"

namespace zelto {

constexpr int glyph_count = 154;
constexpr int glyph_blank = 1;  // 7 rows of 10 blank columns
constexpr int glyph_rows = 7;
constexpr int glyph_full_width = 10;   // columns of a full-size row
constexpr int glyph_narrow_width = 5;  // columns of a narrow row

// Glyph index 1..154 of a Shift-JIS character code: the byte of a one-byte
// character, lead x 256 + trail of a two-byte one. Characters outside the
// font give 1.
std::uint16_t glyph_index(std::uint16_t code);

// Glyph index of a Unicode character: ASCII, the yen sign (the JIS glyph of
// 0x5C) and the half-width katakana have pictures; everything else gives 1.
std::uint16_t glyph_of(char32_t code_point);

// Row 1..7 of a glyph's picture: exactly glyph_width(glyph) cells. A glyph
// outside 1..154 reads as the blank glyph; a row outside 1..7 reads as paper
// of the glyph's own width.
PictureCells glyph_row(int glyph, int row);

// True for the narrow glyphs: 64 ("_"), 153 ("ﾞ") and 154 ("ﾟ").
bool glyph_narrow(int glyph);

// glyph_narrow_width or glyph_full_width.
int glyph_width(int glyph);

}  // namespace zelto
