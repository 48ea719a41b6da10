#include "terminal/graphics.h"

#include <openssl/evp.h>
#include <sixel.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>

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

GraphicsProtocol protocol_for(GraphicsWish wish, const GraphicsAnswers& answers) {
    switch (wish) {
        case GraphicsWish::off: return GraphicsProtocol::none;
        case GraphicsWish::sixel: return GraphicsProtocol::sixel;
        case GraphicsWish::kitty: return GraphicsProtocol::kitty;
        case GraphicsWish::automatic: break;
    }
    if (answers.kitty) return GraphicsProtocol::kitty;
    if (answers.attributes && answers.sixel) return GraphicsProtocol::sixel;
    return GraphicsProtocol::none;
}

// Kitty takes at most 4096 base64 bytes a command: 3072 bytes of pixels.
constexpr std::size_t kitty_chunk = 3072;
constexpr std::size_t kitty_chunk_text = 4 * kitty_chunk / 3;
// Room for the first command's keys, and for each chunk's own.
constexpr std::size_t kitty_keys_room = 96;
constexpr std::string_view kitty_more = "\x1b_Gm=1;", kitty_last = "\x1b_Gm=0;", kitty_end = "\x1b\\";

}  // namespace

Graphics choose_graphics(GraphicsWish wish, const GraphicsAnswers& answers) {
    GraphicsProtocol protocol = protocol_for(wish, answers);
    CellPixels cell = cell_from(answers);
    if (protocol == GraphicsProtocol::none || !believable(cell)) return {};
    return {protocol, cell};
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

KittyEncoder::KittyEncoder(int width, int height, int columns, int rows)
    : width_(width), height_(height), columns_(columns), rows_(rows) {
    if (width <= 0 || height <= 0) return;
    std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    rgb_.resize(3 * pixels);
    packed_.resize(compressBound(static_cast<uLong>(rgb_.size())));
    std::size_t chunks = (packed_.size() + kitty_chunk - 1) / kitty_chunk;
    // Each chunk: its text, its keys and its end; EVP_EncodeBlock adds a NUL.
    bytes_.resize(kitty_keys_room + chunks * (kitty_chunk_text + kitty_more.size() + kitty_end.size()) + 1);
}

void KittyEncoder::append(std::string_view text) {
    for (char c : text) bytes_[size_++] = c;
}

std::string_view KittyEncoder::encode(const std::uint8_t* indices, int width, int height,
                                      const PicturePalette& palette) {
    if (!ready() || width != width_ || height != height_) return {};
    for (std::size_t i = 0, n = rgb_.size() / 3; i < n; ++i) {
        Rgb c = palette[indices[i] % picture_colours];
        rgb_[3 * i] = c.r;
        rgb_[3 * i + 1] = c.g;
        rgb_[3 * i + 2] = c.b;
    }
    // Deflated (o=z): a picture that is mostly paper packs to a few percent.
    auto packed = static_cast<uLongf>(packed_.size());
    if (compress2(packed_.data(), &packed, rgb_.data(), static_cast<uLong>(rgb_.size()), Z_BEST_SPEED) != Z_OK)
        return {};
    size_ = 0;
    // Transmitted and placed at once, over the cells, the cursor kept where
    // it is, with no answer asked for.
    append("\x1b_Ga=T,f=24,o=z,C=1,q=2,i=");
    auto number = [this](int n) {
        auto [end, error] = std::to_chars(bytes_.data() + size_, bytes_.data() + bytes_.size(), n);
        (void)error;
        size_ = static_cast<std::size_t>(end - bytes_.data());
    };
    number(kitty_image_id);
    append(",s=");
    number(width_);
    append(",v=");
    number(height_);
    append(",c=");
    number(columns_);
    append(",r=");
    number(rows_);
    for (std::size_t at = 0; at < packed; at += kitty_chunk) {
        std::size_t n = std::min(kitty_chunk, packed - at);
        bool last = at + n == packed;
        if (at == 0)
            append(last ? ",m=0;" : ",m=1;");
        else
            append(last ? kitty_last : kitty_more);
        auto* to = reinterpret_cast<unsigned char*>(bytes_.data() + size_);
        size_ += static_cast<std::size_t>(EVP_EncodeBlock(to, packed_.data() + at, static_cast<int>(n)));
        append(kitty_end);
    }
    return {bytes_.data(), size_};
}

}  // namespace zelto
