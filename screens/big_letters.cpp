#include "screens/big_letters.h"

#include <algorithm>
#include <span>

#include "font/font.h"
#include "text/utf8.h"

namespace zelto {
namespace {

// A built-in glyph's row as drawn: a blank column before a full-size glyph,
// one after every glyph.
void put_built_in_row(LetterRow& out, int glyph, int text_row, bool half_blocks) {
    if (!glyph_narrow(glyph)) out.push(PictureCell::paper);
    for (PictureCell c : glyph_row(glyph, text_row)) {
        // A block or a dot becomes 2 x 2 pixels: two full cells.
        if (half_blocks && (c == PictureCell::block || c == PictureCell::dot)) c = PictureCell::full;
        out.push(c);
    }
    out.push(PictureCell::paper);
}

void put_pixel_row(LetterRow& out, const PixelGlyph& g, int text_row) {
    if (g.height == static_cast<int>(PixelRows::fourteen)) {
        int top = 2 * (text_row - 1);
        for (int x = 0; x < g.width; ++x) {
            bool upper = g.pixel(x, top), lower = g.pixel(x, top + 1);
            out.push(upper && lower ? PictureCell::full
                     : upper        ? PictureCell::upper
                     : lower        ? PictureCell::lower
                                    : PictureCell::paper);
        }
        return;
    }
    for (int x = 0; x < g.width; ++x) {
        PictureCell c = g.pixel(x, text_row - 1) ? PictureCell::block : PictureCell::paper;
        out.push(c);
        out.push(c);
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

NameLetters::NameLetters(std::string_view name) {
    for (Utf8Reader r(name); !r.done() && count < code_points.size();) code_points[count++] = r.next();
}

PixelRows name_pixel_rows(const NameLetters& name, PixelRows sharpest) {
    if (sharpest == PixelRows::seven) return sharpest;
    for (char32_t ch : name.view())
        if (!built_in_letter(ch)) return PixelRows::fourteen;
    return PixelRows::seven;
}

int BigLetter::columns() const {
    if (glyph != 0) return glyph_width(glyph) + (glyph_narrow(glyph) ? 1 : 2);
    return rows == PixelRows::fourteen ? pixels.width : 2 * pixels.width;
}

BigLetter big_letter(char32_t ch, PixelRows rows, PixelFace face) {
    BigLetter letter;
    letter.rows = rows;
    letter.face = face;
    if (built_in_letter(ch)) {
        letter.glyph = glyph_of(ch);
        return letter;
    }
    letter.found = find_pixel_glyph(ch, rows, letter.pixels, face);
    if (!letter.found) letter.pixels = replacement_glyph(rows, face);
    return letter;
}

namespace {

// One setting of the letters at a resolution. Ink columns are merged in
// groups, `groups` giving how many go into each column of the picture, over
// and over from a letter's first ink column: merging keeps every stroke,
// where dropping columns would lose the thin ones.
struct Setting {
    LetterSetting setting;
    PixelFace face;
    std::array<std::uint8_t, 5> groups;
    std::uint8_t group_count;
    std::uint8_t gap;    // blank columns between two letters
    std::uint8_t blank;  // columns of a letter without ink (a blank between words), gaps aside
};

// A blank between words is about a third of a kanji: gap, blank, gap.
constexpr Setting settings14[] = {
    {LetterSetting::cells, PixelFace::regular, {1}, 1, 0, 0},
    {LetterSetting::ink, PixelFace::regular, {1}, 1, 1, 3},
    {LetterSetting::condensed, PixelFace::condensed, {1}, 1, 1, 2},
    {LetterSetting::narrow, PixelFace::condensed, {1, 1, 1, 1, 2}, 5, 1, 1},
    {LetterSetting::narrower, PixelFace::condensed, {1, 2}, 2, 1, 1},
    {LetterSetting::narrowest, PixelFace::condensed, {2}, 1, 1, 0},
};
// Seven rows draw a pixel two columns wide: alternately two and one, then one.
constexpr Setting settings7[] = {
    {LetterSetting::cells, PixelFace::regular, {1}, 1, 0, 0},
    {LetterSetting::ink, PixelFace::regular, {1}, 1, 2, 1},
    {LetterSetting::condensed, PixelFace::regular, {1, 1, 2}, 3, 1, 2},
    {LetterSetting::narrow, PixelFace::regular, {2}, 1, 1, 0},
};

std::span<const Setting> settings_of(PixelRows rows) {
    if (rows == PixelRows::fourteen) return settings14;
    return settings7;
}

const Setting& setting_of(PixelRows rows, LetterSetting setting) {
    std::span<const Setting> all = settings_of(rows);
    for (const Setting& s : all)
        if (s.setting == setting) return s;
    return all.back();
}

// A cell's ink at fourteen rows: bit 0 the upper half, bit 1 the lower.
int half_cells(PictureCell c) {
    return c == PictureCell::full ? 3 : c == PictureCell::upper ? 1 : c == PictureCell::lower ? 2 : 0;
}
PictureCell half_cell_of(int bits) {
    constexpr PictureCell cells[] = {PictureCell::paper, PictureCell::upper, PictureCell::lower, PictureCell::full};
    return cells[bits & 3];
}

// One letter in a setting: seven rows of `width` cells.
struct SetLetter {
    std::array<LetterRow, letter_text_rows> rows{};
    int width = 0;
};

void set_letter(SetLetter& out, char32_t ch, PixelRows rows, const Setting& s) {
    BigLetter letter = big_letter(ch, rows, s.face);
    std::array<LetterRow, letter_text_rows> raw{};
    for (int r = 0; r < letter_text_rows; ++r) raw[static_cast<std::size_t>(r)] = letter_row(letter, r + 1);
    out = SetLetter{};
    if (s.setting == LetterSetting::cells) {
        out.rows = raw;
        out.width = static_cast<int>(raw[0].length);
        return;
    }
    int first = -1, last = -1;
    for (const LetterRow& row : raw)
        for (std::size_t x = 0; x < row.length; ++x)
            if (is_ink(row.cells[x])) {
                if (first < 0 || static_cast<int>(x) < first) first = static_cast<int>(x);
                last = std::max(last, static_cast<int>(x));
            }
    if (first < 0) {  // a blank, or a control character drawn as one
        out.width = s.blank;
        for (LetterRow& row : out.rows) {
            for (int x = 0; x < s.blank; ++x) row.push(PictureCell::paper);
        }
        return;
    }
    bool merged = s.group_count > 1 || s.groups[0] > 1;
    std::size_t group = 0;
    for (int x = first; x <= last;) {
        int n = std::min<int>(s.groups[group], last + 1 - x);
        group = (group + 1) % s.group_count;
        for (std::size_t r = 0; r < raw.size(); ++r) {
            const LetterRow& in = raw[r];
            PictureCell cell = in.cells[static_cast<std::size_t>(x)];
            if (merged && rows == PixelRows::fourteen) {
                int bits = 0;
                for (int k = 0; k < n; ++k) bits |= half_cells(in.cells[static_cast<std::size_t>(x + k)]);
                cell = half_cell_of(bits);
            } else if (merged) {
                // Seven rows: a two-column block no longer lines up, so ink
                // becomes single full cells; the maker's mark does not survive.
                bool ink = false;
                for (int k = 0; k < n; ++k) {
                    PictureCell c = in.cells[static_cast<std::size_t>(x + k)];
                    ink = ink || c == PictureCell::block || c == PictureCell::dot || c == PictureCell::full;
                }
                cell = ink ? PictureCell::full : PictureCell::paper;
            }
            out.rows[r].push(cell);
        }
        x += n;
        ++out.width;
    }
}

// The picture's width with the first `letters` characters of the name, and
// how many fit the field.
struct Measured {
    int columns = 0;
    int letters = 0;
    int length = 0;
};

Measured measure_name(const NameLetters& name, PixelRows rows, const Setting& s) {
    Measured m;
    SetLetter letter;
    bool fits = true;
    for (char32_t ch : name.view()) {
        set_letter(letter, ch, rows, s);
        ++m.length;
        int columns = m.columns + (m.letters > 0 ? s.gap : 0) + letter.width;
        if (!fits || columns > picture_columns_max) {
            fits = false;
            continue;
        }
        m.columns = columns;
        ++m.letters;
    }
    return m;
}

}  // namespace

NameFit fit_in(const NameLetters& name, PixelRows rows, LetterSetting setting) {
    const Setting& s = setting_of(rows, setting);
    Measured m = measure_name(name, rows, s);
    return {.rows = rows, .setting = s.setting, .columns = m.columns, .letters = m.letters, .length = m.length};
}

NameFit fit_name(const NameLetters& name, PixelRows sharpest, NameSource source) {
    NameFit fit;
    PixelRows rows = name_pixel_rows(name, sharpest);
    for (const Setting& s : settings_of(rows)) {
        if (s.setting == LetterSetting::cells && source == NameSource::roster) continue;
        fit = fit_in(name, rows, s.setting);
        if (!fit.cut()) break;
    }
    return fit;
}

void picture_rows(const NameLetters& name, const NameFit& fit, LetterPicture& rows) {
    for (PictureRow& row : rows) row.clear();
    const Setting& s = setting_of(fit.rows, fit.setting);
    SetLetter letter;
    int drawn = 0;
    for (char32_t ch : name.first(fit.letters)) {
        set_letter(letter, ch, fit.rows, s);
        for (std::size_t y = 0; y < rows.size(); ++y) {
            PictureRow& row = rows[y];
            if (drawn > 0)
                for (int g = 0; g < s.gap; ++g) row.push(PictureCell::paper);
            for (PictureCell c : letter.rows[y].view()) row.push(c);
        }
        ++drawn;
    }
}

namespace {

// The cut the loader already reported for the name, if any.
ListWarning* cut_of(ListLoad& load, int number) {
    for (int i = 0; i < load.warning_count; ++i) {
        ListWarning& w = load.warnings[static_cast<std::size_t>(i)];
        if (w.kind == ListWarning::Kind::cut_name && w.number == number) return &w;
    }
    return nullptr;
}

// Even the narrowest picture is too wide: the name is cut there, and the
// warning shows it whole, the bar where the picture ends. A name the slot
// cut already has its warning: that one now says where the picture ends,
// and what the slot cut follows what the picture leaves out.
void warn_picture_cut(ListLoad& load, int number, const NameLetters& name, const NameFit& fit) {
    ListWarning* earlier = cut_of(load, number);
    ListWarning w;
    w.kind = ListWarning::Kind::cut_name;
    w.number = number;
    Letters all = name.view();
    auto shown = static_cast<std::size_t>(fit.letters);
    for (char32_t ch : all.first(shown)) append_char(w.name, ch);
    append_char(w.character, all[shown]);
    for (char32_t ch : all.subspan(shown + 1)) append_char(w.rest, ch);
    if (earlier != nullptr) {
        w.rest.append(earlier->character.view());
        w.rest.append(earlier->rest.view());
        *earlier = w;
        return;
    }
    add_warning(load, ListWarning::Kind::cut_name) = w;
}

}  // namespace

void add_picture_warnings(ListLoad& load, PixelRows sharpest) {
    for (int k = 1; k <= load.list.count; ++k) {
        std::string_view name = load.list.name(k);
        NameLetters letters(name);
        NameFit fit = fit_name(letters, sharpest, load.list.source);
        if (fit.cut()) warn_picture_cut(load, k, letters, fit);
        PixelRows rows = fit.rows;
        int missing = 0;
        Text<32> characters;
        for (char32_t ch : letters.view()) {
            if (big_letter(ch, rows).found) continue;
            ++missing;
            Text<4> one;
            append_char(one, ch);
            if (characters.view().find(one.view()) == std::string_view::npos) characters.append(one.view());
        }
        if (missing == 0) continue;
        ListWarning& w = add_warning(load, ListWarning::Kind::undrawable);
        w.count = missing;
        w.number = k;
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
