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

// One character's big letter at a resolution, in one of its faces.
struct BigLetter {
    PixelRows rows = PixelRows::seven;
    PixelFace face = PixelFace::regular;
    int glyph = 0;      // the built-in glyph's index; 0 for a bitmap letter
    PixelGlyph pixels;  // the bitmap letter (or the crossed box)
    bool found = true;  // false: no font has the character, pixels is the box

    // Columns in the field, the letter's spacing included.
    int columns() const;
};

// Allocates nothing.
BigLetter big_letter(char32_t ch, PixelRows rows, PixelFace face = PixelFace::regular);

// Text row 1..7 of a letter: exactly columns() symbols.
struct LetterRow {
    std::array<char, 2 * pixel_width_max> symbols{};  // a 16-pixel glyph at seven rows
    std::size_t length = 0;
    std::string_view view() const { return {symbols.data(), length}; }
};
LetterRow letter_row(const BigLetter& letter, int text_row);

// How a name's letters are set in the field, from the widest picture to
// the narrowest. A name is drawn in the first setting that fits the field's
// 72 columns; one too wide even in the last is cut there.
enum class LetterSetting : std::uint8_t {
    cells,      // each letter in its cell, as the built-in font has always been set: ZELTO.ZLT names
    ink,        // each letter its ink and a gap; a narrow blank between words
    condensed,  // fourteen rows: the 12-pixel face; seven: pixel columns alternately two and one wide
    narrow,     // fourteen: the 12-pixel face, five columns of six; seven: one column a pixel
    narrower,   // fourteen: the 12-pixel face, two columns of three
    narrowest,  // fourteen: the 12-pixel face, one column of two
};

struct NameFit {
    PixelRows rows = PixelRows::seven;
    LetterSetting setting = LetterSetting::cells;
    int columns = 0;  // the picture's width
    int letters = 0;  // the name's characters drawn: all of them unless the name is cut
    int length = 0;   // the name's characters
    bool cut() const { return letters < length; }
};

// The largest picture of the name that fits the field. Allocates nothing.
NameFit fit_name(std::string_view name, PixelRows sharpest, NameSource source);
// The name in one setting at a resolution (the last setting of a resolution
// stands for those it lacks): how wide, and how many letters fit.
NameFit fit_in(std::string_view name, PixelRows rows, LetterSetting setting);

// Text row 1..7 of the fitted picture, from the field's left edge: exactly
// fit.columns symbols (at most 72).
constexpr int picture_columns_max = 72;  // the field
struct PictureRow {
    std::array<char, picture_columns_max> symbols{};
    std::size_t length = 0;
    std::string_view view() const { return {symbols.data(), length}; }
};
void picture_rows(std::string_view name, const NameFit& fit, std::array<PictureRow, letter_text_rows>& rows);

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
