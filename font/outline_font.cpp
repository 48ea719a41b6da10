#include "font/outline_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>

namespace zelto {
namespace {

constexpr std::array<const char*, 3> font_files = {
    ZELTO_FONT_DIR "/opentype/noto/NotoSansCJK-Bold.ttc",     // fonts-noto-cjk
    ZELTO_FONT_DIR "/opentype/noto/NotoSansCJK-Regular.ttc",  // fonts-noto-cjk
    ZELTO_FONT_DIR "/opentype/ipafont-gothic/ipag.ttf",       // fonts-ipafont-gothic
};

// The em takes this share of the box's height (in 1/100): room above and
// below for accents and descenders, which CJK fonts keep inside the em.
constexpr int em_share = 84;
// The em box's top is this far above the baseline (in 1/100 of the em),
// in Noto Sans CJK and IPA Gothic alike.
constexpr int em_ascent = 88;
// A gap before the first letter, in 1/100 of the em, as the block letters
// keep a blank column there.
constexpr int lead_gap = 6;

}  // namespace

std::span<const char* const> outline_font_files() { return font_files; }

OutlineFont::~OutlineFont() {
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
}

bool OutlineFont::open(std::span<const char* const> files) {
    if (library_ == nullptr && FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        return false;
    }
    for (const char* file : files) {
        FT_Face face = nullptr;
        if (FT_New_Face(library_, file, 0, &face) != 0) continue;
        if (FT_IS_SCALABLE(face) && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
            face_ = face;
            return true;
        }
        FT_Done_Face(face);
    }
    return false;
}

bool OutlineFont::set_size(int size) {
    if (size == size_) return true;
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size)) != 0) return false;
    size_ = size;
    return true;
}

int OutlineFont::line_width(Letters text, int size) {
    if (!set_size(size)) return 0;
    FT_Pos pen = size * lead_gap * 64 / 100;
    for (char32_t ch : text) {
        FT_UInt glyph = FT_Get_Char_Index(face_, ch);
        if (FT_Load_Glyph(face_, glyph, FT_LOAD_TARGET_LIGHT) != 0) continue;
        pen += face_->glyph->advance.x;
    }
    return static_cast<int>((pen + 63) / 64);
}

LineFit OutlineFont::fit_line(Letters text, int box_width, int box_height) {
    if (face_ == nullptr || box_width <= 0 || box_height <= 0) return {};
    int size = box_height * em_share / 100;
    int width = line_width(text, size);
    // Scaled down to the box's width, then a pixel smaller at a time while
    // rounding leaves it a little too wide.
    if (width > box_width) {
        size = static_cast<int>(static_cast<long>(size) * box_width / width);
        width = line_width(text, size);
        while (size > 1 && width > box_width) width = line_width(text, --size);
    }
    if (size < 1 || width > box_width) return {};
    return {size, width, 0};
}

void OutlineFont::draw_line(Letters text, const LineFit& fit, CoverageImage box) {
    std::fill_n(box.pixels, static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height), 0);
    if (face_ == nullptr || fit.size < 1 || !set_size(fit.size)) return;
    int top = (box.height - fit.size) / 2;
    int baseline = top + fit.size * em_ascent / 100;
    FT_Pos pen = (fit.left * 64) + fit.size * lead_gap * 64 / 100;
    for (char32_t ch : text) {
        FT_UInt glyph = FT_Get_Char_Index(face_, ch);
        if (FT_Load_Glyph(face_, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) continue;
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        int x0 = static_cast<int>(pen / 64) + slot->bitmap_left;
        int y0 = baseline - slot->bitmap_top;
        for (int y = 0; y < static_cast<int>(bitmap.rows); ++y) {
            int by = y0 + y;
            if (by < 0 || by >= box.height) continue;
            const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            std::uint8_t* row = box.pixels + static_cast<std::ptrdiff_t>(by) * box.width;
            for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
                int bx = x0 + x;
                if (bx < 0 || bx >= box.width) continue;
                row[bx] = std::max(row[bx], source[x]);
            }
        }
        pen += slot->advance.x;
    }
}

}  // namespace zelto
