// The fitted name drawn as a picture over the big-letter field, on the
// terminals that show pictures: the same letters as the big letters (a cut
// name cut at the same letter), from an outline font, in the ink and paper
// of the reveal's style, exactly over the field's 7 rows and 72 columns.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "font/outline_font.h"
#include "terminal/graphics.h"
#include "terminal/output.h"

namespace zelto {

class NamePictures {
public:
    // Opens the font and makes the buffers for the field at the terminal's
    // cell size; false when the font cannot be read (block letters then).
    bool start(Graphics graphics, std::span<const char* const> fonts = outline_font_files());
    bool on() const { return encoder_ != nullptr; }

    // The field in pixels.
    int width() const { return width_; }
    int height() const { return height_; }

    // Draws the letters once, for the reveal's steps to show.
    void set_letters(Letters letters);
    const LineFit& fit() const { return fit_; }
    // Coverage of the drawn letters, 0 to 255, row by row.
    std::uint8_t coverage(int x, int y) const {
        return coverage_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    }

    // The top `rows` text rows of the picture in the bottom `rows` rows of
    // the field, the rest paper; sent over the field's cells.
    void show(Output& out, Style style, int rows);
    // The bytes of that picture, valid until the next.
    std::string_view encode(Style style, Backgrounds backgrounds, int rows);

private:
    CellPixels cell_;
    int width_ = 0, height_ = 0;
    OutlineFont font_;
    std::vector<std::uint8_t> coverage_, indices_;
    std::unique_ptr<PictureEncoder> encoder_;
    LineFit fit_;
};

// The colours of a picture in a style: paper at 0, ink at 15, the shades of
// the letters' edges between.
PicturePalette picture_palette(Style style, Backgrounds backgrounds);

}  // namespace zelto
