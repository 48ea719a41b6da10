// Big letters for the characters that the built-in font has no picture of
// (kanji, kana, Latin letters with diacritics): 1-bit glyphs taken from
// fonts when the program is built, at two resolutions.
//
//   fourteen  14 pixel rows, two to a text row (half blocks); a pixel is one
//             column wide. Full-width glyphs are 14 x 14; in the condensed
//             face, a 12-pixel font on the same baseline, 12 x 14.
//   seven     7 pixel rows, one to a text row; a pixel is two columns wide,
//             like a block of the built-in font. Full-width glyphs are 8 x 7.
//
// A glyph's width is its advance: the font's own spacing is part of it (a
// full-width glyph keeps at least its last column blank), so glyphs set side
// by side never touch.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zelto {

enum class PixelRows : std::uint8_t { seven = 7, fourteen = 14 };

constexpr int pixel_rows_max = 14;
constexpr int pixel_width_max = 16;

struct PixelGlyph {
    std::uint8_t width = 0;   // advance in pixels
    std::uint8_t height = 0;  // the resolution's rows
    // Row y (0 at the top): bit 15 is pixel x = 0, bit 14 pixel x = 1, ...
    std::array<std::uint16_t, pixel_rows_max> bits{};

    // False outside the glyph's width and height.
    bool pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        return ((bits[static_cast<std::size_t>(y)] >> (pixel_width_max - 1 - x)) & 1U) != 0;
    }
};

// A resolution's faces: the regular glyphs, and at fourteen rows the
// condensed ones of a 12-pixel font, for a name too wide for the regular.
// At seven rows both are the regular glyphs.
enum class PixelFace : std::uint8_t { regular, condensed };

// The glyph of a character at a resolution; false when no font has the
// character (out is then left as it was). Allocates nothing.
bool find_pixel_glyph(char32_t code_point, PixelRows rows, PixelGlyph& out, PixelFace face = PixelFace::regular);

// The box drawn for a character that no font has: a square with a cross in
// it, as wide as a full-width glyph of the face (12 in the condensed one).
PixelGlyph replacement_glyph(PixelRows rows, PixelFace face = PixelFace::regular);

}  // namespace zelto
