#include "terminal/graphics.h"

#include <sixel.h>

namespace zelto {
namespace {

bool believable(CellPixels c) {
    return c.width >= smallest_cell.width && c.width <= largest_cell.width && c.height >= smallest_cell.height &&
           c.height <= largest_cell.height;
}

// The cell size: told directly, or the text area in pixels over its cells.
CellPixels cell_from(const GraphicsAnswers& a) {
    if (a.cell.width > 0 || a.cell.height > 0) return a.cell;
    if (a.text_rows <= 0 || a.text_columns <= 0) return {};
    return {a.window.width / a.text_columns, a.window.height / a.text_rows};
}

// Sixel bytes, for the largest field a believable cell makes; a picture of
// anti-aliased text takes well under a byte a pixel.
constexpr std::size_t sixel_capacity = std::size_t{4} << 20;

}  // namespace

Graphics choose_graphics(GraphicsWish wish, const GraphicsAnswers& answers) {
    if (wish == GraphicsWish::off) return {};
    bool sixel = wish == GraphicsWish::sixel || (answers.attributes && answers.sixel);
    CellPixels cell = cell_from(answers);
    if (!sixel || !believable(cell)) return {};
    return {GraphicsProtocol::sixel, cell};
}

SixelEncoder::SixelEncoder() {
    if (sixel_output_new(&output_, &SixelEncoder::take, this, nullptr) != SIXEL_OK) {
        output_ = nullptr;
        return;
    }
    sixel_output_set_encode_policy(output_, SIXEL_ENCODEPOLICY_FAST);
    if (sixel_dither_new(&dither_, picture_colours, nullptr) != SIXEL_OK) {
        dither_ = nullptr;
        return;
    }
    sixel_dither_set_pixelformat(dither_, SIXEL_PIXELFORMAT_PAL8);
    bytes_.resize(sixel_capacity);
}

SixelEncoder::~SixelEncoder() {
    if (dither_ != nullptr) sixel_dither_unref(dither_);
    if (output_ != nullptr) sixel_output_unref(output_);
}

int SixelEncoder::take(char* data, int size, void* self) {
    auto& e = *static_cast<SixelEncoder*>(self);
    auto n = static_cast<std::size_t>(size);
    if (size < 0 || e.size_ + n > e.bytes_.size()) {
        e.overflow_ = true;
        return size;
    }
    for (std::size_t i = 0; i < n; ++i) e.bytes_[e.size_ + i] = data[i];
    e.size_ += n;
    return size;
}

std::string_view SixelEncoder::encode(const std::uint8_t* indices, int width, int height,
                                      const PicturePalette& palette) {
    if (!ready() || width <= 0 || height <= 0) return {};
    std::array<unsigned char, 3 * picture_colours> rgb{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        rgb[3 * i] = palette[i].r;
        rgb[3 * i + 1] = palette[i].g;
        rgb[3 * i + 2] = palette[i].b;
    }
    sixel_dither_set_palette(dither_, rgb.data());
    size_ = 0;
    overflow_ = false;
    // libsixel reads the pixels only; its interface wants them writable.
    auto* pixels = const_cast<unsigned char*>(indices);
    if (sixel_encode(pixels, width, height, 8, dither_, output_) != SIXEL_OK || overflow_) return {};
    return {bytes_.data(), size_};
}

}  // namespace zelto
