// Big letters for every character: the built-in font's glyphs for ASCII, the
// yen sign and half-width katakana, the bitmap fonts for everything else,
// and a crossed box for a character that no font has. A letter is seven text
// rows of Output::put_picture symbols at one of two resolutions:
//
//   seven     one pixel row a text row, a pixel a block "XX" two columns
//             wide: the built-in glyphs as they have always been drawn.
//   fourteen  two pixel rows a text row as half blocks ("T", "B", "F"), a
//             pixel one column wide; a built-in block becomes 2 x 2 pixels
//             ("FF"), so built-in and bitmap letters stand the same height.
//
// Half blocks need a UTF-8 terminal that draws ambiguous characters one
// column wide; elsewhere every letter is drawn at seven rows.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "font/pixel_font.h"
#include "names/letter_measure.h"
#include "names/list_loader.h"
#include "terminal/output.h"

namespace zelto {

constexpr int letter_text_rows = 7;

// The resolution the terminal can show at best.
PixelRows sharpest_pixel_rows(const Output& out);

// True for the characters the built-in font draws: printable ASCII (the space
// and "{" to "~" as its blank glyph), the yen sign, half-width katakana.
bool built_in_letter(char32_t ch);

// The resolution a name is drawn at: fourteen rows only where the terminal
// allows them and the name has a character outside the built-in font, so a
// name of built-in characters keeps its seven-row picture on every terminal.
PixelRows name_pixel_rows(std::string_view name, PixelRows sharpest);

// One character's big letter at a resolution.
struct BigLetter {
    PixelRows rows = PixelRows::seven;
    int glyph = 0;      // the built-in glyph's index; 0 for a bitmap letter
    PixelGlyph pixels;  // the bitmap letter (or the crossed box)
    bool found = true;  // false: no font has the character, pixels is the box

    // Columns in the field, the letter's spacing included.
    int columns() const;
};

// Allocates nothing.
BigLetter big_letter(char32_t ch, PixelRows rows);

// Text row 1..7 of a letter: exactly columns() symbols.
struct LetterRow {
    std::array<char, 2 * pixel_width_max> symbols{};  // a 16-pixel glyph at seven rows
    std::size_t length = 0;
    std::string_view view() const { return {symbols.data(), length}; }
};
LetterRow letter_row(const BigLetter& letter, int text_row);

// The warnings of the names' pictures, after the loader's own: for each
// name the characters that no font has (kept, drawn as boxes), and a cut
// where even the narrowest picture of the name is wider than the field.
void add_picture_warnings(ListLoad& load, PixelRows sharpest);

// Each character's columns at a resolution as letters were set before names
// were fitted to the field: what the digest of a draw saved then needs.
class BigLetterMeasure final : public LetterMeasure {
public:
    explicit BigLetterMeasure(PixelRows rows) : rows_(rows) {}
    int columns(char32_t ch) const override { return big_letter(ch, rows_).columns(); }

private:
    PixelRows rows_;
};

}  // namespace zelto
