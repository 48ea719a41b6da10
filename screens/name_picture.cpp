/*
 * Draws the name once as coverage values, then turns them into a coloured picture for each step of
 * the reveal. The order is start, set_letters for each name, then show or encode for each step.
 * Without an encoder the later calls do nothing, so callers ask on() to know whether pictures are
 * in use.
 */
#include "screens/name_picture.h"

#include <algorithm>

#include "screens/layout.h"

namespace zelto {

PicturePalette picture_palette(Style style, Backgrounds backgrounds) {
    Colours c = style_colours(style, backgrounds);
    PicturePalette palette{};
    // Blends in whole numbers, rounded to the nearest: from paper 0 to ink 255, level 5 of 15
    // gives (1275 + 7) / 15 = 85.
    auto mix = [](std::uint8_t paper, std::uint8_t ink, int level) {
        return static_cast<std::uint8_t>(
            (paper * (picture_colours - 1 - level) + ink * level + (picture_colours - 1) / 2) / (picture_colours - 1));
    };
    for (int level = 0; level < picture_colours; ++level)
        palette[static_cast<std::size_t>(level)] = {mix(c.background.r, c.foreground.r, level),
                                                    mix(c.background.g, c.foreground.g, level),
                                                    mix(c.background.b, c.foreground.b, level)};
    return palette;
}

bool NamePictures::start(Graphics graphics, std::span<const char* const> fonts) {
    // Dropped first, so a start that fails leaves pictures off. True does not mean they are on,
    // only that no font failed to open.
    encoder_.reset();
    if (graphics.protocol == GraphicsProtocol::none) return true;
    if (!font_.is_open() && !font_.open(fonts)) return false;
    cell_ = graphics.cell;
    width_ = layout::field_width.value * cell_.width;
    height_ = layout::field_rows * cell_.height;
    std::unique_ptr<PictureEncoder> encoder;
    if (graphics.protocol == GraphicsProtocol::kitty)
        encoder = std::make_unique<KittyEncoder>(width_, height_, layout::field_width.value, layout::field_rows);
    else
        encoder = std::make_unique<SixelEncoder>();
    if (!encoder->ready()) return true;  // no encoder: block letters, as on any other terminal
    auto pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    // A restart also wipes the drawn letters; set_letters must run again before they show.
    coverage_.assign(pixels, 0);
    indices_.assign(pixels, 0);
    encoder_ = std::move(encoder);
    return true;
}

void NamePictures::set_letters(Letters letters) {
    if (!on()) return;
    fit_ = font_.fit_line(letters, width_, height_);
    font_.draw_line(letters, fit_, {coverage_.data(), width_, height_});
}

void NamePictures::show(Output& out, Style style, int rows) {
    if (!on()) return;
    out.put_graphic(layout::field_top, layout::field_left, layout::field_rows, layout::field_width.value,
                    encode(style, out.backgrounds(), rows));
}

std::string_view NamePictures::encode(Style style, Backgrounds backgrounds, int rows) {
    if (!on()) return {};
    int shown = std::clamp(rows, 0, layout::field_rows) * cell_.height;
    auto w = static_cast<std::size_t>(width_);
    // With cells 20 pixels high and `rows` 2, the upper 100 of 140 pixel lines are paper and the
    // first 40 lines of the letters fill the rest, so the name rises as `rows` grows.
    auto paper_rows = static_cast<std::size_t>(height_ - shown);
    std::fill_n(indices_.begin(), paper_rows * w, std::uint8_t{0});
    const std::uint8_t* from = coverage_.data();
    std::uint8_t* to = indices_.data() + paper_rows * w;
    // Scales 0..255 to 0..15 with rounding: 128 gives (1920 + 127) / 255 = 8, and 255 gives 15.
    for (std::size_t i = 0, n = static_cast<std::size_t>(shown) * w; i < n; ++i)
        to[i] = static_cast<std::uint8_t>((from[i] * (picture_colours - 1) + 127) / 255);
    return encoder_->encode(indices_.data(), width_, height_, picture_palette(style, backgrounds));
}

}  // namespace zelto
