// The glyph table that tools/gen_pixel_font writes at build time from the
// fonts. One entry per character, in code point order; a width of 0 means
// that no font has the character in that face.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zelto {

struct PixelFontTable {
    std::size_t size;
    const char32_t* code_points;           // ascending
    const std::uint8_t* widths14;          // size entries
    const std::uint16_t* rows14;           // 14 per entry, bit 15 the leftmost pixel
    const std::uint8_t* condensed_widths;  // size entries: the 12-pixel font at 14 rows
    const std::uint16_t* condensed_rows;   // 14 per entry, as rows14
    const std::uint8_t* widths7;           // size entries
    const std::uint8_t* rows7;             // 7 per entry, bit 7 the leftmost pixel
};

extern const PixelFontTable pixel_font_table;

}  // namespace zelto
