// Pictures in the terminal's cells: which protocol the terminal speaks, from
// its answers to the start-up probe, and the encoders that turn a picture of
// a few colours into the bytes of that protocol (sixel, or kitty's graphics
// protocol).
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

enum class GraphicsProtocol : std::uint8_t { none, sixel, kitty };

// What ZELTO_GRAPHICS and the environment ask for.
enum class GraphicsWish : std::uint8_t {
    automatic,  // what the terminal answers
    sixel,      // sixel whatever the terminal answers, given a cell size
    kitty,      // kitty's protocol whatever the terminal answers, given a cell size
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
    bool kitty = false;                   // kitty's graphics query was answered OK
    CellPixels cell;                      // CSI 6 ; height ; width t
    CellPixels window;                    // CSI 4 ; height ; width t, the text area in pixels
    int text_rows = 0, text_columns = 0;  // CSI 8 ; rows ; columns t
};

struct Graphics {
    GraphicsProtocol protocol = GraphicsProtocol::none;
    CellPixels cell;
    bool operator==(const Graphics&) const = default;
};

// The protocol and the cell size in pixels, or none: a terminal that speaks
// neither protocol, or gives no believable cell size, gets no pictures.
// Kitty's protocol where both answer: its colours are exact.
Graphics choose_graphics(GraphicsWish wish, const GraphicsAnswers& answers);

// A picture of up to 16 colours, one palette index a pixel, row by row.
inline constexpr int picture_colours = 16;
using PicturePalette = std::array<Rgb, picture_colours>;

// The kitty graphics query (image kitty_query_id, one pixel, RGB): only a
// terminal that speaks the protocol answers it, before the cursor report.
inline constexpr int kitty_query_id = 31;
inline constexpr std::string_view kitty_query = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
// The one image the program shows, and the bytes that delete it; kitty keeps
// an image over a clear and after the alternate screen is left.
inline constexpr int kitty_image_id = 7;
inline constexpr std::string_view kitty_delete = "\x1b_Ga=d,d=I,i=7,q=2\x1b\\";

// Turns a picture of palette indices into the bytes of a protocol.
class PictureEncoder {
public:
    virtual ~PictureEncoder() = default;
    // False when the encoder cannot be set up.
    virtual bool ready() const = 0;
    // The bytes of the picture (an empty view when it could not be
    // encoded); valid until the next call.
    virtual std::string_view encode(const std::uint8_t* indices, int width, int height,
                                    const PicturePalette& palette) = 0;
};

// Turns pictures into sixel bytes with libsixel. Its buffers are made once,
// for the largest picture it will be given.
class SixelEncoder final : public PictureEncoder {
public:
    SixelEncoder();
    ~SixelEncoder() override;
    SixelEncoder(const SixelEncoder&) = delete;
    SixelEncoder& operator=(const SixelEncoder&) = delete;

    bool ready() const override { return output_ != nullptr && dither_ != nullptr; }
    std::string_view encode(const std::uint8_t* indices, int width, int height, const PicturePalette& palette) override;

private:
    static int take(char* data, int size, void* self);

    ::sixel_output* output_ = nullptr;
    ::sixel_dither* dither_ = nullptr;
    std::vector<char> bytes_;
    std::size_t size_ = 0;
    bool overflow_ = false;
};

// Turns pictures of one size into kitty graphics commands: the RGB pixels,
// deflated by zlib, base64 by OpenSSL's encoder, in chunks, placed at the cursor over the
// cells given without moving it. Its buffers are made once, for that size.
class KittyEncoder final : public PictureEncoder {
public:
    KittyEncoder(int width, int height, int columns, int rows);

    bool ready() const override { return !bytes_.empty(); }
    // A picture of another size than the encoder's is not encoded.
    std::string_view encode(const std::uint8_t* indices, int width, int height, const PicturePalette& palette) override;

private:
    void append(std::string_view text);

    int width_, height_;
    int columns_, rows_;  // the cells the picture covers
    std::vector<unsigned char> rgb_, packed_;
    std::vector<char> bytes_;
    std::size_t size_ = 0;
};

}  // namespace zelto
