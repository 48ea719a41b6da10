// Names drawn from an outline font through FreeType, anti-aliased, for the
// terminals that show pictures: one line of text in a box of pixels, as
// large as the box's height allows and smaller where the line is long.
// The font is read at run time, and only when pictures are used.
#pragma once

#include <cstdint>
#include <span>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace zelto {

// The fonts asked in turn: Noto Sans CJK (face 0 is the Japanese one), bold
// then regular, then IPA Gothic.
std::span<const char* const> outline_font_files();

// A line's characters, as code points.
using Letters = std::span<const char32_t>;

// Pixels of coverage, 0 (paper) to 255 (ink), row by row.
struct CoverageImage {
    std::uint8_t* pixels = nullptr;
    int width = 0, height = 0;
};

// Where a line is set in its box: the font's size in pixels (its em), the
// line's width from the pen's start, and that start.
struct LineFit {
    int size = 0;
    int width = 0;
    int left = 0;
};

class OutlineFont {
public:
    OutlineFont() = default;
    ~OutlineFont();
    OutlineFont(const OutlineFont&) = delete;
    OutlineFont& operator=(const OutlineFont&) = delete;

    // Opens the first of the files that FreeType reads; false when none.
    bool open(std::span<const char* const> files);
    bool is_open() const { return face_ != nullptr; }

    // The largest size at which the line fits the box, the em
    // filling most of the box's height; 0 when nothing fits.
    LineFit fit_line(Letters text, int box_width, int box_height);
    // The line drawn into the box at that fit, the box cleared first.
    void draw_line(Letters text, const LineFit& fit, CoverageImage box);

private:
    // The line's advance in pixels at a size, the gap at its start included.
    int line_width(Letters text, int size);
    bool set_size(int size);

    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    int size_ = 0;
};

}  // namespace zelto
