#include "font/pixel_font.h"

#include <algorithm>
#include <cstddef>

#include "font/pixel_font_table.h"

namespace zelto {
namespace {

constexpr std::size_t rows14 = 14;
constexpr std::size_t rows7 = 7;

// A square with a cross, unlike any letter (a plain square would read as 口
// or ロ): side pixels square from row top, the last column of the advance
// left blank.
constexpr std::array<std::uint16_t, pixel_rows_max> crossed_box(int side, int top) {
    std::array<std::uint16_t, pixel_rows_max> bits{};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            bool edge = x == 0 || y == 0 || x == side - 1 || y == side - 1;
            bool cross = x == y || x == side - 1 - y;
            if (edge || cross) bits[static_cast<std::size_t>(top + y)] |= static_cast<std::uint16_t>(0x8000U >> x);
        }
    }
    return bits;
}

constexpr auto box14 = crossed_box(13, 0);
// The condensed box ends on the regular one's last row and starts where the
// 12-pixel kanji start, two rows lower than the 14-pixel ones.
constexpr auto box14_condensed = crossed_box(11, 2);
constexpr auto box7 = crossed_box(7, 0);

}  // namespace

bool find_pixel_glyph(char32_t code_point, PixelRows rows, PixelGlyph& out, PixelFace face) {
    const PixelFontTable& t = pixel_font_table;
    const char32_t* end = t.code_points + t.size;
    const char32_t* at = std::lower_bound(t.code_points, end, code_point);
    if (at == end || *at != code_point) return false;
    auto i = static_cast<std::size_t>(at - t.code_points);

    PixelGlyph g;
    g.height = static_cast<std::uint8_t>(rows);
    if (rows == PixelRows::fourteen) {
        bool condensed = face == PixelFace::condensed;
        const std::uint16_t* bits = condensed ? t.condensed_rows : t.rows14;
        g.width = condensed ? t.condensed_widths[i] : t.widths14[i];
        for (std::size_t y = 0; y < rows14; ++y) g.bits[y] = bits[i * rows14 + y];
    } else {
        g.width = t.widths7[i];
        for (std::size_t y = 0; y < rows7; ++y) g.bits[y] = static_cast<std::uint16_t>(t.rows7[i * rows7 + y] << 8);
    }
    if (g.width == 0) return false;
    out = g;
    return true;
}

PixelGlyph replacement_glyph(PixelRows rows, PixelFace face) {
    PixelGlyph g;
    g.height = static_cast<std::uint8_t>(rows);
    if (rows == PixelRows::fourteen && face == PixelFace::condensed) {
        g.width = 12;
        g.bits = box14_condensed;
    } else if (rows == PixelRows::fourteen) {
        g.width = 14;
        g.bits = box14;
    } else {
        g.width = 8;
        g.bits = box7;
    }
    return g;
}

}  // namespace zelto
