#include "app/big_letter_measure.h"

#include "font/font.h"

namespace zelto {
namespace {

// A built-in glyph takes its width and a blank column on each side of a
// full-size glyph, one after a narrow one.
bool built_in(char32_t ch) { return ch == U' ' || glyph_of(ch) != glyph_blank; }
int built_in_columns(char32_t ch) {
    int glyph = glyph_of(ch);
    return glyph_narrow(glyph) ? glyph_width(glyph) + 1 : glyph_width(glyph) + 2;
}

}  // namespace

int BigLetterMeasure::columns(char32_t ch) const {
    if (built_in(ch)) return built_in_columns(ch);
    PixelGlyph glyph;
    if (!find_pixel_glyph(ch, rows_, glyph)) glyph = replacement_glyph(rows_);
    int pixel_columns = rows_ == PixelRows::seven ? 2 : 1;
    return glyph.width * pixel_columns;
}

bool BigLetterMeasure::drawable(char32_t ch) const {
    PixelGlyph glyph;
    return built_in(ch) || find_pixel_glyph(ch, rows_, glyph);
}

}  // namespace zelto
