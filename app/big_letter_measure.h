// How wide the big letters are, for the loader of a --list file: the
// built-in font's glyphs for the characters it has pictures of, the bitmap
// fonts' glyphs at the chosen resolution for every other one, and the
// replacement box for a character that no font has.
#pragma once

#include "font/pixel_font.h"
#include "names/letter_measure.h"

namespace zelto {

class BigLetterMeasure final : public LetterMeasure {
public:
    explicit BigLetterMeasure(PixelRows rows) : rows_(rows) {}
    int columns(char32_t ch) const override;
    bool drawable(char32_t ch) const override;

private:
    PixelRows rows_;
};

}  // namespace zelto
