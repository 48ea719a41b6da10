// Pictures in the terminal's cells: which protocol the terminal speaks, from
// its answers to the start-up probe, and the encoder that turns a picture of
// a few colours into the bytes of that protocol.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "terminal/styles.h"

struct sixel_output;  // libsixel's, kept out of the program's headers
struct sixel_dither;

namespace zelto {

enum class GraphicsProtocol : std::uint8_t { none, sixel };

// What ZELTO_GRAPHICS and the environment ask for.
enum class GraphicsWish : std::uint8_t {
    automatic,  // what the terminal answers
    sixel,      // sixel whatever the terminal answers, given a cell size
    off,        // block letters
};

struct CellPixels {
    int width = 0, height = 0;
    bool operator==(const CellPixels&) const = default;
};

// Cell sizes outside these are a terminal's mistake: no pictures.
inline constexpr CellPixels smallest_cell{4, 8};
inline constexpr CellPixels largest_cell{48, 96};

// What the terminal said in answer to the probe; 0 where it said nothing.
struct GraphicsAnswers {
    bool attributes = false;              // a primary device attributes answer came
    bool sixel = false;                   // ... and it lists feature 4
    CellPixels cell;                      // CSI 6 ; height ; width t
    CellPixels window;                    // CSI 4 ; height ; width t, the text area in pixels
    int text_rows = 0, text_columns = 0;  // CSI 8 ; rows ; columns t
};

struct Graphics {
    GraphicsProtocol protocol = GraphicsProtocol::none;
    CellPixels cell;
    bool operator==(const Graphics&) const = default;
};

// The protocol and the cell size in pixels, or none: a terminal with no
// sixel feature, or no believable cell size, gets no pictures.
Graphics choose_graphics(GraphicsWish wish, const GraphicsAnswers& answers);

// A picture of up to 16 colours, one palette index a pixel, row by row.
inline constexpr int picture_colours = 16;
using PicturePalette = std::array<Rgb, picture_colours>;

// Turns pictures into sixel bytes with libsixel. Its buffers are made once,
// for the largest picture it will be given.
class SixelEncoder {
public:
    SixelEncoder();
    ~SixelEncoder();
    SixelEncoder(const SixelEncoder&) = delete;
    SixelEncoder& operator=(const SixelEncoder&) = delete;

    // False when libsixel cannot be set up.
    bool ready() const { return output_ != nullptr && dither_ != nullptr; }
    // The bytes of the picture (an empty view when it could not be
    // encoded); valid until the next call.
    std::string_view encode(const std::uint8_t* indices, int width, int height, const PicturePalette& palette);

private:
    static int take(char* data, int size, void* self);

    ::sixel_output* output_ = nullptr;
    ::sixel_dither* dither_ = nullptr;
    std::vector<char> bytes_;
    std::size_t size_ = 0;
    bool overflow_ = false;
};

}  // namespace zelto
