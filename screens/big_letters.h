// Big letters for every character: the built-in font's glyphs for ASCII, the
// yen sign and half-width katakana, the bitmap fonts for everything else,
// and a crossed box for a character that no font has. A letter is seven text
// rows of picture cells at one of two resolutions:
//
//   seven     one pixel row a text row, a pixel a block two columns wide:
//             the built-in glyphs as they have always been drawn.
//   fourteen  two pixel rows a text row as half cells (upper, lower, full),
//             a pixel one column wide; a built-in block becomes 2 x 2 pixels
//             (two full cells), so built-in and bitmap letters stand the
//             same height.
//
// Half blocks need a UTF-8 terminal that draws ambiguous characters one
// column wide; elsewhere every letter is drawn at seven rows.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <string_view>

#include "font/outline_font.h"
#include "font/pixel_font.h"
#include "names/letter_measure.h"
#include "names/list_loader.h"
#include "names/name_list.h"
#include "terminal/output.h"
#include "terminal/picture.h"

namespace zelto {

constexpr int letter_text_rows = 7;

// The resolution the terminal can show at best.
PixelRows sharpest_pixel_rows(const Output& out);

// True for the characters the built-in font draws: printable ASCII (the space
// and "{" to "~" as its blank glyph), the yen sign, half-width katakana.
bool built_in_letter(char32_t ch);

// A name's characters, decoded from UTF-8 once: what fitting, drawing and
// the picture of a draw all read. A name holds at most name_capacity bytes,
// so never more characters; one longer is cut there.
struct NameLetters {
    std::array<char32_t, name_capacity> code_points{};
    std::size_t count = 0;

    NameLetters() = default;
    explicit NameLetters(std::string_view name);
    // Not explicit, so that any text of a name can be given where letters
    // are asked: a name reads as its letters.
    template <typename Name>
    requires std::convertible_to<const Name&, std::string_view> NameLetters(const Name& name)
        : NameLetters(std::string_view(name)) {}
    Letters view() const { return {code_points.data(), count}; }
    // The first `n` of them.
    Letters first(int n) const { return view().first(std::min(count, static_cast<std::size_t>(n < 0 ? 0 : n))); }
};

// The resolution a name is drawn at: fourteen rows only where the terminal
// allows them and the name has a character outside the built-in font, so a
// name of built-in characters keeps its seven-row picture on every terminal.
PixelRows name_pixel_rows(const NameLetters& name, PixelRows sharpest);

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

// Text row 1..7 of a letter: exactly columns() cells.
struct LetterRow {
    std::array<PictureCell, 2 * pixel_width_max> cells{};  // a 16-pixel glyph at seven rows
    std::size_t length = 0;
    void push(PictureCell c) { cells[length++] = c; }
    PictureCells view() const { return {cells.data(), length}; }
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
NameFit fit_name(const NameLetters& name, PixelRows sharpest, NameSource source);
// The name in one setting at a resolution (the last setting of a resolution
// stands for those it lacks): how wide, and how many letters fit.
NameFit fit_in(const NameLetters& name, PixelRows rows, LetterSetting setting);

// Text row 1..7 of the fitted picture, from the field's left edge: exactly
// fit.columns cells (at most 72).
constexpr int picture_columns_max = field_columns;
using LetterPicture = std::array<PictureRow, letter_text_rows>;
void picture_rows(const NameLetters& name, const NameFit& fit, LetterPicture& rows);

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
