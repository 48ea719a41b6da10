#include "screens/big_letters.h"

#include "font/font.h"
#include "text/utf8.h"

namespace zelto {
namespace {

// A built-in glyph's row as drawn: a blank column before a full-size glyph,
// one after every glyph.
void put_built_in_row(LetterRow& out, int glyph, int text_row, bool half_blocks) {
    auto put = [&out](char c) { out.symbols[out.length++] = c; };
    if (!glyph_narrow(glyph)) put('.');
    for (char c : glyph_row(glyph, text_row)) {
        // A block or a dot becomes 2 x 2 pixels: two full cells.
        if (half_blocks && (c == 'X' || c == 'O')) c = 'F';
        put(c);
    }
    put('.');
}

void put_pixel_row(LetterRow& out, const PixelGlyph& g, int text_row) {
    auto put = [&out](char c) { out.symbols[out.length++] = c; };
    if (g.height == static_cast<int>(PixelRows::fourteen)) {
        int top = 2 * (text_row - 1);
        for (int x = 0; x < g.width; ++x) {
            bool upper = g.pixel(x, top), lower = g.pixel(x, top + 1);
            put(upper && lower ? 'F' : upper ? 'T' : lower ? 'B' : '.');
        }
        return;
    }
    for (int x = 0; x < g.width; ++x) {
        char c = g.pixel(x, text_row - 1) ? 'X' : '.';
        put(c);
        put(c);
    }
}

}  // namespace

PixelRows sharpest_pixel_rows(const Output& out) {
    bool half_blocks = out.encoding() == Encoding::utf8 && out.ambiguous_width() == 1;
    return half_blocks ? PixelRows::fourteen : PixelRows::seven;
}

// Every one-byte Shift-JIS character: the ones without a picture ("{" to "~")
// keep the blank glyph they have always had.
// Control characters are built-in too: the blank glyph, as a space is.
bool built_in_letter(char32_t ch) { return ch < 0x80 || glyph_of(ch) != glyph_blank; }

PixelRows name_pixel_rows(std::string_view name, PixelRows sharpest) {
    if (sharpest == PixelRows::seven) return sharpest;
    for (Utf8Reader r(name); !r.done();)
        if (!built_in_letter(r.next())) return PixelRows::fourteen;
    return PixelRows::seven;
}

int BigLetter::columns() const {
    if (glyph != 0) return glyph_width(glyph) + (glyph_narrow(glyph) ? 1 : 2);
    return rows == PixelRows::fourteen ? pixels.width : 2 * pixels.width;
}

BigLetter big_letter(char32_t ch, PixelRows rows) {
    BigLetter letter;
    letter.rows = rows;
    if (built_in_letter(ch)) {
        letter.glyph = glyph_of(ch);
        return letter;
    }
    letter.found = find_pixel_glyph(ch, rows, letter.pixels);
    if (!letter.found) letter.pixels = replacement_glyph(rows);
    return letter;
}

void add_picture_warnings(ListLoad& load, PixelRows sharpest) {
    for (int k = 1; k <= load.list.count; ++k) {
        std::string_view name = load.list.name(k);
        PixelRows rows = name_pixel_rows(name, sharpest);
        int missing = 0;
        Text<32> characters;
        for (Utf8Reader r(name); !r.done();) {
            char32_t ch = r.next();
            if (big_letter(ch, rows).found) continue;
            ++missing;
            Text<4> one;
            append_char(one, ch);
            if (characters.view().find(one.view()) == std::string_view::npos) characters.append(one.view());
        }
        if (missing == 0) continue;
        ListWarning& w = add_warning(load, ListWarning::Kind::undrawable);
        w.count = missing;
        w.name.assign(name);
        w.characters = characters;
    }
}

LetterRow letter_row(const BigLetter& letter, int text_row) {
    LetterRow out;
    if (letter.glyph != 0)
        put_built_in_row(out, letter.glyph, text_row, letter.rows == PixelRows::fourteen);
    else
        put_pixel_row(out, letter.pixels, text_row);
    return out;
}

}  // namespace zelto
