// Writes the big-letter glyph table (font/pixel_font_table.h) as C++ source,
// from fonts read through FreeType. The build runs it, so the program
// itself reads no font file and does no font work at start.
//
//   gen_pixel_font OUT.cpp [--digests DIGESTS.txt]
//                  --fourteen FONT... --condensed FONT... --seven FONT...
//
// FONT is a path, optionally followed by "@PIXELS" (the size at which to
// render a scalable font; a bitmap font uses its first strike) and by
// ":FIRST-LAST" (hexadecimal code points: the font serves only these). Each
// face asks its fonts in the order given; the first that has a character
// draws it. A character that none of the seven-row fonts has is squeezed
// from its fourteen-row glyph. A bitmap font of a JIS X 0213 plane (charset
// JISX0213.2000-2, JISX0213.2004-1 ...) is read by JIS code, the code
// points of its characters taken from glibc's EUC-JISX0213 converter.
//
// DIGESTS.txt gets a SHA-256 of the glyphs of each face, block by block
// (tests/golden/pixel_font_digests.txt is the committed copy): the table is
// never committed itself, so a font or FreeType package that draws a glyph
// otherwise shows there as a changed line.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include FT_TRUETYPE_TABLES_H
#include <iconv.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The characters in the table: every script a roster of names may hold.
struct Range {
    char32_t first, last;
};
constexpr Range ranges[] = {
    {0x0020, 0x007E},    // ASCII
    {0x00A0, 0x024F},    // Latin-1 Supplement, Latin Extended-A and -B
    {0x0370, 0x052F},    // Greek, Cyrillic
    {0x1E00, 0x1EFF},    // Latin Extended Additional (Vietnamese)
    {0x2000, 0x26FF},    // punctuation, letterlike forms, numbers, arrows, shapes, symbols
    {0x3000, 0x30FF},    // CJK punctuation, hiragana, katakana
    {0x31F0, 0x31FF},    // small katakana for Ainu
    {0x3200, 0x33FF},    // enclosed and compatibility forms
    {0x3400, 0x4DBF},    // CJK Extension A
    {0x4E00, 0x9FFF},    // CJK unified ideographs
    {0xF900, 0xFAFF},    // CJK compatibility ideographs
    {0xFF00, 0xFFEF},    // full-width and half-width forms
    {0x20000, 0x2FFFF},  // the ideographs of plane 2 (𠮷, and those of JIS X 0213 beyond the BMP)
};

// A face: rows, rows above the baseline, the advance of a full-width glyph
// (square in screen columns at fourteen and seven rows), and the row where
// the em square of its bitmap fonts starts. Seven rows keep no row below
// the baseline: an accent over a capital (É, Ö) matters more in a name than
// a descender, and g, p, q, y ride one row higher instead. The condensed
// face puts a 12-pixel font on the baseline of the fourteen-row one, so
// that both can stand in one name.
struct Target {
    int rows;
    int ascent;
    int full_width;
    int em_top;
};
constexpr Target fourteen{14, 12, 14, 0};
constexpr Target condensed{14, 12, 12, 2};
constexpr Target seven{7, 7, 8, 0};

// One pixel per byte, row after row.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> px;

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), px(static_cast<std::size_t>(w * h), 0) {}
    std::uint8_t& at(int x, int y) { return px[static_cast<std::size_t>(y * width + x)]; }
    std::uint8_t at(int x, int y) const { return px[static_cast<std::size_t>(y * width + x)]; }
};

struct Font {
    std::string path;
    FT_Face face = nullptr;
    char32_t first = 0, last = 0x10FFFF;
    int ascent = 0;  // rows above the baseline at the chosen size
    int height = 0;  // rows of the font's cell
    int em = 0;      // pixels of a full-width advance: the cell's height, or the size a scalable font is drawn at
    bool scalable = false;
    int em_top = 0;                                // a scalable font's: the row of its cell where the em square starts
    bool jis = false;                              // indexed by JIS code, not by code point
    std::unordered_map<char32_t, FT_ULong> codes;  // a JIS font's code of each code point
    int drawn = 0;                                 // glyphs the table took from it
};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "gen_pixel_font: %s\n", what.c_str());
    std::exit(1);
}

// The code point of one EUC-JIS-2004 character; 0 when it has none or
// stands for two (a kana with a combining mark).
char32_t euc_code_point(iconv_t cd, std::string_view euc) {
    std::array<char, 3> in{};
    std::copy(euc.begin(), euc.end(), in.begin());
    std::array<unsigned char, 16> out{};
    char* in_at = in.data();
    char* out_at = reinterpret_cast<char*>(out.data());
    std::size_t in_left = euc.size(), out_left = out.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) return 0;
    iconv(cd, nullptr, nullptr, &out_at, &out_left);  // a kana waits there for a mark that may follow
    if (in_left != 0 || out.size() - out_left != 4) return 0;
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

// Every character of a JIS X 0213 plane by code point, with the code that a
// BDF font of the plane gives it: row and cell each plus 0x20.
std::unordered_map<char32_t, FT_ULong> jis_plane_codes(int plane) {
    iconv_t cd = iconv_open("UTF-32LE", "EUC-JISX0213");
    if (cd == reinterpret_cast<iconv_t>(-1)) fail("glibc's EUC-JISX0213 converter is missing");
    std::unordered_map<char32_t, FT_ULong> codes;
    for (int row = 1; row <= 94; ++row) {
        for (int cell = 1; cell <= 94; ++cell) {
            std::string euc;
            if (plane == 2) euc += '\x8F';  // SS3: the second plane
            euc += static_cast<char>(0xA0 + row);
            euc += static_cast<char>(0xA0 + cell);
            if (char32_t cp = euc_code_point(cd, euc); cp != 0)
                codes.emplace(cp, static_cast<FT_ULong>((0x20 + row) << 8 | (0x20 + cell)));
        }
    }
    iconv_close(cd);
    return codes;
}

// A bitmap font whose charset is a plane of JIS X 0213 is read by JIS code.
void read_by_jis_code(Font& font) {
    const char* encoding = nullptr;
    const char* registry = nullptr;
    if (FT_Get_BDF_Charset_ID(font.face, &encoding, &registry) != 0) return;
    std::string_view r(registry), e(encoding);
    if (r != "JISX0213.2000" && r != "JISX0213.2004") return;
    if (e != "1" && e != "2") fail("no plane " + std::string(e) + " in JIS X 0213: " + font.path);
    if (font.face->num_charmaps < 1 || FT_Set_Charmap(font.face, font.face->charmaps[0]) != 0)
        fail("no character map in " + font.path);
    font.jis = true;
    font.codes = jis_plane_codes(e == "1" ? 1 : 2);
}

// Rows of a scalable font's em square above the baseline: its typographic
// ascender (the ideographic em of a CJK font), else its line's ascender.
int em_ascent(FT_Face face, int pixels) {
    double ascender = face->ascender, descender = face->descender;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 != nullptr && os2->sTypoAscender > os2->sTypoDescender) {
        ascender = os2->sTypoAscender;
        descender = os2->sTypoDescender;
    }
    return static_cast<int>(pixels * ascender / (ascender - descender) + 0.5);
}

Font open_font(FT_Library library, const std::string& entry) {
    Font font;
    std::string path = entry;
    if (auto colon = path.rfind(':'); colon != std::string::npos) {
        std::string range = path.substr(colon + 1);
        path.resize(colon);
        auto dash = range.find('-');
        if (dash == std::string::npos) fail("bad code point range in " + entry);
        font.first = static_cast<char32_t>(std::stoul(range.substr(0, dash), nullptr, 16));
        font.last = static_cast<char32_t>(std::stoul(range.substr(dash + 1), nullptr, 16));
    }
    int pixels = 0;
    if (auto at = path.rfind('@'); at != std::string::npos) {
        pixels = std::stoi(path.substr(at + 1));
        path.resize(at);
    }
    font.path = path;
    if (FT_New_Face(library, path.c_str(), 0, &font.face) != 0) fail("cannot open the font " + path);
    if (font.face->num_fixed_sizes > 0 && pixels == 0) {
        if (FT_Select_Size(font.face, 0) != 0) fail("cannot select the bitmap strike of " + path);
    } else {
        if (pixels == 0) fail(path + " has no bitmap strike: give its size as " + path + "@PIXELS");
        if (FT_Set_Pixel_Sizes(font.face, 0, static_cast<FT_UInt>(pixels)) != 0) fail("cannot size " + path);
    }
    // The cell of a scalable font runs from its ascender to its descender,
    // taller than the em, so that accents and descenders are not cut.
    const FT_Size_Metrics& m = font.face->size->metrics;
    font.ascent = static_cast<int>(m.ascender >> 6);
    font.height = static_cast<int>((m.ascender - m.descender) >> 6);
    if (font.height <= 0) fail("no cell height in " + path);
    if (pixels > 0) {
        font.scalable = true;
        font.em = pixels;
        font.em_top = font.ascent - em_ascent(font.face, pixels);
    } else {
        font.em = font.height;
    }
    read_by_jis_code(font);
    return font;
}

// The character in the font's cell: as wide as its advance (wider if its ink
// reaches out of it), as tall as the font's cell. False when the font does
// not have it. An outline is hinted by its own hints (Noto's CFF hints):
// at 12 and 14 pixels they leave 7 to 8 per cent fewer clots of 2 x 2
// pixels (strokes doubled or run together) than FreeType's auto-hinter.
bool render(const Font& font, char32_t cp, Bitmap& cell) {
    if (cp < font.first || cp > font.last) return false;
    FT_ULong code = cp;
    if (font.jis) {
        auto it = font.codes.find(cp);
        if (it == font.codes.end()) return false;
        code = it->second;
    }
    if (FT_Get_Char_Index(font.face, code) == 0) return false;
    if (FT_Load_Char(font.face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
    const FT_GlyphSlot slot = font.face->glyph;
    const FT_Bitmap& b = slot->bitmap;
    if (b.pixel_mode != FT_PIXEL_MODE_MONO) fail("not a 1-bit glyph in " + font.path);
    int advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (advance <= 0) return false;  // combining marks have no place of their own
    int left = std::min(0, slot->bitmap_left);
    int right = std::max(advance, slot->bitmap_left + static_cast<int>(b.width));
    cell = Bitmap(right - left, font.height);
    for (int r = 0; r < static_cast<int>(b.rows); ++r) {
        int y = font.ascent - slot->bitmap_top + r;
        if (y < 0 || y >= font.height) continue;
        for (int c = 0; c < static_cast<int>(b.width); ++c) {
            const unsigned char byte = b.buffer[r * b.pitch + c / 8];
            if (((byte >> (7 - c % 8)) & 1) != 0) cell.at(slot->bitmap_left - left + c, y) = 1;
        }
    }
    return true;
}

// Lines of pixels (rows or columns) squeezed to n by OR-ing neighbours:
// each time the adjacent pair that differs least, so that repeated lines
// (the length of a stroke) go first and strokes keep apart.
std::vector<std::vector<std::uint8_t>> squeeze(std::vector<std::vector<std::uint8_t>> lines, std::size_t n) {
    while (lines.size() > n) {
        std::size_t best = 0;
        int best_cost = -1;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            int cost = 0;
            for (std::size_t k = 0; k < lines[i].size(); ++k) cost += lines[i][k] != lines[i + 1][k];
            if (best_cost < 0 || cost < best_cost) {
                best = i;
                best_cost = cost;
            }
        }
        for (std::size_t k = 0; k < lines[best].size(); ++k) lines[best][k] |= lines[best + 1][k];
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }
    return lines;
}

// The cell of a font fitted to a face: its rows placed on the face's
// baseline (a scalable font's em square on the face's instead, so that its
// kanji stand on the rows of the bitmap fonts' kanji: its rounded baseline
// alone can leave them a row off), moved up or down when that keeps all the
// ink, squeezed when the ink is taller than the rows; its width scaled from
// the font's em to the face's full width, the ink kept clear of the last
// column so that glyphs side by side never touch.
Bitmap fit(const Bitmap& cell, const Font& font, const Target& t, int& width) {
    int ink_top = -1, ink_bottom = -1, ink_left = -1, ink_right = -1;
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x)
            if (cell.at(x, y)) {
                if (ink_top < 0) ink_top = y;
                ink_bottom = y;
                if (ink_left < 0 || x < ink_left) ink_left = x;
                ink_right = std::max(ink_right, x);
            }

    width = (cell.width * t.full_width + font.em / 2) / font.em;
    width = std::clamp(width, 2, t.full_width);
    Bitmap out(width, t.rows);
    if (ink_top < 0) return out;

    // Rows: the cell's rows that land on the resolution's rows.
    std::vector<std::vector<std::uint8_t>> rows;
    int top = 0;  // first row of out that receives rows[0]
    int ink_rows = ink_bottom - ink_top + 1;
    if (ink_rows > t.rows) {
        for (int y = ink_top; y <= ink_bottom; ++y)
            rows.emplace_back(cell.px.begin() + y * cell.width, cell.px.begin() + (y + 1) * cell.width);
        rows = squeeze(rows, static_cast<std::size_t>(t.rows));
    } else {
        // Where the baseline (or the em) puts the ink, then moved the least
        // that keeps it whole; cell row y goes to out row y + shift.
        int shift = font.scalable ? t.em_top - font.em_top : t.ascent - font.ascent;
        int first = ink_top + shift;
        first = std::clamp(first, 0, t.rows - ink_rows);
        for (int y = ink_top; y <= ink_bottom; ++y)
            rows.emplace_back(cell.px.begin() + y * cell.width, cell.px.begin() + (y + 1) * cell.width);
        top = first;
    }

    // Columns of those rows, the ink only.
    std::vector<std::vector<std::uint8_t>> columns;
    for (int x = ink_left; x <= ink_right; ++x) {
        std::vector<std::uint8_t> column;
        for (const auto& row : rows) column.push_back(row[static_cast<std::size_t>(x)]);
        columns.push_back(column);
    }
    int room = width - 1;
    int ink_columns = ink_right - ink_left + 1;
    int left = 0;
    if (ink_columns > room) {
        columns = squeeze(columns, static_cast<std::size_t>(room));
    } else {
        left = std::clamp(ink_left + (width - cell.width) / 2, 0, room - ink_columns);
    }
    for (std::size_t x = 0; x < columns.size(); ++x)
        for (std::size_t y = 0; y < columns[x].size(); ++y)
            if (columns[x][y]) out.at(left + static_cast<int>(x), top + static_cast<int>(y)) = 1;
    return out;
}

// A fourteen-row glyph reduced to seven rows, for the characters that no
// seven-row font has: rows and columns squeezed as in fit(). Averaging 2 x 2
// pixels instead turns every dense kanji into a blot; squeezing keeps the
// outline and most of the strokes apart.
Bitmap halve(const Bitmap& g14, int& width) {
    width = (g14.width * seven.full_width + fourteen.full_width / 2) / fourteen.full_width;
    width = std::clamp(width, 2, seven.full_width);
    Bitmap out(width, seven.rows);
    std::vector<std::vector<std::uint8_t>> rows;
    for (int y = 0; y < g14.height; ++y)
        rows.emplace_back(g14.px.begin() + y * g14.width, g14.px.begin() + (y + 1) * g14.width);
    rows = squeeze(rows, static_cast<std::size_t>(seven.rows));
    std::vector<std::vector<std::uint8_t>> columns;
    for (int x = 0; x + 1 < g14.width; ++x) {  // the last column is the blank one
        std::vector<std::uint8_t> column;
        for (const auto& row : rows) column.push_back(row[static_cast<std::size_t>(x)]);
        columns.push_back(column);
    }
    columns = squeeze(columns, static_cast<std::size_t>(width - 1));
    for (std::size_t x = 0; x < columns.size(); ++x)
        for (std::size_t y = 0; y < columns[x].size(); ++y)
            out.at(static_cast<int>(x), static_cast<int>(y)) = columns[x][y];
    return out;
}

// A glyph as the table holds it: its advance, and its rows with bit 15 the
// leftmost pixel (a width of 0: no font has the character).
struct Glyph {
    int width = 0;
    std::array<std::uint16_t, 14> rows{};
};

Glyph pack(const Bitmap& b, int width) {
    Glyph g;
    g.width = width;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.at(x, y)) g.rows[static_cast<std::size_t>(y)] |= static_cast<std::uint16_t>(0x8000U >> x);
    return g;
}

struct Entry {
    char32_t cp;
    Glyph regular, condensed, seven;
};

bool glyph_at(std::vector<Font>& fonts, char32_t cp, const Target& t, Bitmap& out, int& width) {
    Bitmap cell;
    for (Font& font : fonts) {
        if (!render(font, cp, cell)) continue;
        out = fit(cell, font, t, width);
        ++font.drawn;
        return true;
    }
    return false;
}

void write_table(const std::vector<Entry>& entries, const char* path) {
    std::FILE* f = std::fopen(path, "w");
    if (f == nullptr) fail(std::string("cannot write ") + path);
    std::fprintf(f, "// Made by tools/gen_pixel_font during the build; do not edit.\n");
    std::fprintf(f, "#include \"font/pixel_font_table.h\"\n\nnamespace zelto {\nnamespace {\n\n");
    auto list = [&](const char* type, const char* name, std::size_t count, auto value, const char* format) {
        std::fprintf(f, "const %s %s[%zu] = {\n", type, name, count);
        for (std::size_t i = 0; i < count; ++i) {
            std::fprintf(f, format, value(i));
            std::fputc((i + 1) % 14 == 0 || i + 1 == count ? '\n' : ' ', f);
        }
        std::fprintf(f, "};\n\n");
    };
    auto widths = [&](const char* name, Glyph Entry::*glyph) {
        list(
            "std::uint8_t", name, entries.size(), [&](std::size_t i) { return (entries[i].*glyph).width; }, "%d,");
    };
    auto rows = [&](const char* type, const char* name, Glyph Entry::*glyph, std::size_t n, int shift) {
        list(
            type, name, entries.size() * n,
            [&](std::size_t i) { return unsigned{(entries[i / n].*glyph).rows[i % n]} >> shift; }, "0x%X,");
    };
    list(
        "char32_t", "code_points", entries.size(), [&](std::size_t i) { return static_cast<unsigned>(entries[i].cp); },
        "0x%X,");
    widths("widths14", &Entry::regular);
    widths("condensed_widths", &Entry::condensed);
    widths("widths7", &Entry::seven);
    rows("std::uint16_t", "rows14", &Entry::regular, 14, 0);
    rows("std::uint16_t", "condensed_rows", &Entry::condensed, 14, 0);
    rows("std::uint8_t", "rows7", &Entry::seven, 7, 8);
    std::fprintf(f, "}  // namespace\n\n");
    std::fprintf(f,
                 "const PixelFontTable pixel_font_table = {%zu, code_points, widths14, rows14, condensed_widths, "
                 "condensed_rows, widths7, rows7};\n\n",
                 entries.size());
    std::fprintf(f, "}  // namespace zelto\n");
    if (std::fclose(f) != 0) fail(std::string("cannot write ") + path);
}

// The file name of a font's path.
std::string_view file_name(const Font& font) {
    std::string_view name(font.path);
    name.remove_prefix(name.rfind('/') + 1);
    return name;
}

// For each face and each block of 256 code points that has glyphs of it:
// their count and the SHA-256 of the glyphs one after another, each as its
// code point (4 bytes, little-endian), its width (1 byte) and its rows (2
// bytes each, little-endian, bit 15 the leftmost pixel; 14 rows, or 7).
void write_digests(const std::vector<Entry>& entries, const char* path,
                   const std::array<const std::vector<Font>*, 3>& fonts) {
    std::FILE* f = std::fopen(path, "w");
    if (f == nullptr) fail(std::string("cannot write ") + path);
    std::fprintf(f,
                 "# The glyphs of the big letters, as tools/gen_pixel_font draws them from the\n"
                 "# installed fonts with FreeType while building. tools/check-generated draws them\n"
                 "# anew and compares: a line that changes names a face and a block of 256 code\n"
                 "# points whose glyphs are drawn otherwise (look at them with build/pixel_sheet).\n"
                 "# face, block, glyphs in it, SHA-256 of each glyph's code point (4 bytes), width\n"
                 "# (1 byte) and rows (2 bytes each, 14 or 7 rows), little-endian, in code point order.\n");
    struct Face {
        const char* name;
        Glyph Entry::*glyph;
        std::size_t rows;
    };
    const Face faces[] = {
        {"fourteen", &Entry::regular, 14}, {"condensed", &Entry::condensed, 14}, {"seven", &Entry::seven, 7}};
    for (std::size_t i = 0; i < std::size(faces); ++i) {
        const Face& face = faces[i];
        std::fprintf(f, "# %s from:", face.name);
        const char* separator = " ";
        for (const Font& font : *fonts[i]) {
            std::string_view name = file_name(font);
            std::fprintf(f, "%s%.*s %d", separator, static_cast<int>(name.size()), name.data(), font.drawn);
            separator = ", ";
        }
        std::fprintf(f, "\n");
    }
    for (const Face& face : faces) {
        for (std::size_t at = 0; at < entries.size();) {
            char32_t block = entries[at].cp & ~char32_t{0xFF};
            std::vector<std::uint8_t> bytes;
            int glyphs = 0;
            for (; at < entries.size() && (entries[at].cp & ~char32_t{0xFF}) == block; ++at) {
                const Glyph& g = entries[at].*face.glyph;
                if (g.width == 0) continue;
                ++glyphs;
                for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(entries[at].cp >> (8 * k)));
                bytes.push_back(static_cast<std::uint8_t>(g.width));
                for (std::size_t y = 0; y < face.rows; ++y) {
                    bytes.push_back(static_cast<std::uint8_t>(g.rows[y]));
                    bytes.push_back(static_cast<std::uint8_t>(g.rows[y] >> 8));
                }
            }
            if (glyphs == 0) continue;
            std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
            unsigned int size = 0;
            if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1)
                fail("no SHA-256");
            std::fprintf(f, "%-9s U+%05X..U+%05X %3d ", face.name, static_cast<unsigned>(block),
                         static_cast<unsigned>(block + 0xFF), glyphs);
            for (unsigned int k = 0; k < size; ++k) std::fprintf(f, "%02x", digest[k]);
            std::fprintf(f, "\n");
        }
    }
    if (std::fclose(f) != 0) fail(std::string("cannot write ") + path);
}

// How many glyphs of a face each of its fonts drew.
void report(const char* face, const std::vector<Font>& fonts) {
    std::printf("  %s:", face);
    const char* separator = " ";
    for (const Font& font : fonts) {
        std::string_view name = file_name(font);
        std::printf("%s%.*s %d", separator, static_cast<int>(name.size()), name.data(), font.drawn);
        separator = ", ";
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        fail(
            "usage: gen_pixel_font OUT.cpp [--digests DIGESTS.txt] --fourteen FONT... --condensed FONT... --seven "
            "FONT...");
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) fail("cannot start FreeType");
    std::vector<Font> fonts14, fonts_condensed, fonts7;
    std::vector<Font>* into = nullptr;
    const char* digests = nullptr;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--digests" && i + 1 < argc)
            digests = argv[++i];
        else if (arg == "--fourteen")
            into = &fonts14;
        else if (arg == "--condensed")
            into = &fonts_condensed;
        else if (arg == "--seven")
            into = &fonts7;
        else if (into == nullptr)
            fail("a font before --fourteen, --condensed or --seven: " + arg);
        else
            into->push_back(open_font(library, arg));
    }
    if (fonts14.empty() || fonts_condensed.empty() || fonts7.empty()) fail("fonts for every face are needed");

    std::vector<Entry> entries;
    int reduced = 0;
    for (const Range& range : ranges) {
        for (char32_t cp = range.first; cp <= range.last; ++cp) {
            Entry e{cp, {}, {}, {}};
            Bitmap g14, gc, g7;
            int width = 0;
            if (glyph_at(fonts14, cp, fourteen, g14, width)) e.regular = pack(g14, width);
            if (glyph_at(fonts_condensed, cp, condensed, gc, width)) e.condensed = pack(gc, width);
            if (glyph_at(fonts7, cp, seven, g7, width)) {
                e.seven = pack(g7, width);
            } else if (e.regular.width > 0) {
                g7 = halve(g14, width);
                e.seven = pack(g7, width);
                ++reduced;
            }
            if (e.regular.width > 0 || e.condensed.width > 0 || e.seven.width > 0) entries.push_back(e);
        }
    }
    write_table(entries, argv[1]);
    if (digests != nullptr) write_digests(entries, digests, {&fonts14, &fonts_condensed, &fonts7});
    std::printf("gen_pixel_font: %zu characters, %d of them squeezed from 14 rows for 7; glyphs from\n", entries.size(),
                reduced);
    report("fourteen", fonts14);
    report("condensed", fonts_condensed);
    report("seven", fonts7);
    FT_Done_FreeType(library);
    return 0;
}
