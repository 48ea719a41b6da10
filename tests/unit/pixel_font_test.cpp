// The bitmap glyphs of the big letters: names as pictures at both
// resolutions (golden, looked at once by eye), letters that must not be
// mistaken for each other, a roster whose every character has ink, every
// kanji of JIS X 0213 and of Windows-31J in every face, the condensed face
// on the regular one's rows, names that fit the field, characters that no
// font has, and the shape rules of every glyph in the table.

#include "font/pixel_font.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "font/pixel_font_table.h"
#include "names/name_rules.h"
#include "tests/support/golden.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace zelto {
namespace {

constexpr PixelRows resolutions[] = {PixelRows::fourteen, PixelRows::seven};

// Every face a name can be drawn in, with the ending of its golden files.
struct Face {
    PixelRows rows;
    PixelFace face;
    const char* name;
    const char* file;
};
constexpr Face faces[] = {
    {PixelRows::fourteen, PixelFace::regular, "14 rows", "14"},
    {PixelRows::fourteen, PixelFace::condensed, "condensed 14 rows", "14c"},
    {PixelRows::seven, PixelFace::regular, "7 rows", "7"},
};

int rows_of(PixelRows rows) { return static_cast<int>(rows); }
std::string suffix(PixelRows rows) { return rows == PixelRows::fourteen ? "14" : "7"; }

// Screen columns of one pixel: a half block at 14 rows, a "■" at 7.
int columns_per_pixel(PixelRows rows) { return rows == PixelRows::fourteen ? 1 : 2; }

// Full-width advance in pixels.
int full_width(PixelRows rows) { return rows == PixelRows::fourteen ? 14 : 8; }
int full_width(const Face& f) {
    return f.rows == PixelRows::fourteen && f.face == PixelFace::condensed ? 12 : full_width(f.rows);
}

PixelGlyph glyph(char32_t cp, PixelRows rows) {
    PixelGlyph g;
    EXPECT_TRUE(find_pixel_glyph(cp, rows, g))
        << "U+" << std::hex << static_cast<unsigned>(cp) << " at " << suffix(rows) << " rows";
    return g;
}

// A name's pixels, "#" or ".", one line per pixel row, glyphs side by side
// by their advances; a missing character as the replacement box.
std::string picture(std::u32string_view name, PixelRows rows, PixelFace face = PixelFace::regular) {
    std::vector<std::string> lines(static_cast<std::size_t>(rows_of(rows)));
    for (char32_t cp : name) {
        PixelGlyph g;
        if (!find_pixel_glyph(cp, rows, g, face)) g = replacement_glyph(rows, face);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) lines[static_cast<std::size_t>(y)] += g.pixel(x, y) ? '#' : '.';
    }
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

int ink(const PixelGlyph& g) {
    int n = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) n += g.pixel(x, y);
    return n;
}

// The first and the last row with ink; {-1, -1} for a blank glyph.
std::pair<int, int> ink_rows(const PixelGlyph& g) {
    std::pair<int, int> rows{-1, -1};
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            if (!g.pixel(x, y)) continue;
            if (rows.first < 0) rows.first = y;
            rows.second = y;
            break;
        }
    }
    return rows;
}

std::string hex(char32_t cp) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
    return text;
}

int pixels_apart(const PixelGlyph& a, const PixelGlyph& b) {
    int n = 0;
    for (int y = 0; y < pixel_rows_max; ++y)
        for (int x = 0; x < pixel_width_max; ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST(PixelFont, NamesAsPictures) {
    struct Case {
        std::u32string_view name;
        const char* file;
    };
    constexpr Case cases[] = {
        {U"佐藤", "sato"},
        {U"伊藤", "ito"},
        {U"渡辺", "watanabe"},
        {U"渡部", "watabe"},
        {U"やまだ", "yamada"},
        {U"José Müller", "jose_muller"},
        {U"長谷川翔", "hasegawa_sho"},
        // Kanji that efont lacks: from Noto Sans CJK (髙, 𠮷), and one from
        // each plane of the JIS X 0213 fonts (𥔎, 𦚰), which are read by JIS code.
        {U"髙橋", "takahashi_tall"},
        {U"𠮷田", "yoshida_tsuchi"},
        {U"山𥔎", "yamazaki_tatsu"},
        {U"𦚰", "jisx0213_plane2"},
    };
    for (const auto& c : cases) {
        for (const Face& f : faces) {
            std::string name = std::string("pixel/") + c.file + "-" + f.file + ".txt";
            std::string seen = picture(c.name, f.rows, f.face);
            EXPECT_EQ(seen, test_golden::expect(name, seen)) << name;
        }
    }
}

TEST(PixelFont, LookAlikeKanjiStayApart) {
    struct Pair {
        char32_t a, b;
    };
    // One radical or one side apart: 佐 伊 (the right side), 辺 部, 藤 籐,
    // 斎 齋 (the same reading, different characters), 崎 﨑.
    constexpr Pair pairs[] = {{U'佐', U'伊'}, {U'辺', U'部'}, {U'藤', U'籐'}, {U'斎', U'齋'}, {U'崎', U'﨑'}};
    for (PixelRows rows : resolutions) {
        int enough = rows == PixelRows::fourteen ? 12 : 4;
        for (const auto& p : pairs)
            EXPECT_GE(pixels_apart(glyph(p.a, rows), glyph(p.b, rows)), enough)
                << "U+" << std::hex << static_cast<unsigned>(p.a) << " U+" << static_cast<unsigned>(p.b) << " at "
                << suffix(rows) << " rows";
    }
}

TEST(PixelFont, EveryCharacterOfACommonRosterHasInk) {
    constexpr std::u32string_view roster[] = {
        U"佐藤",   U"鈴木", U"高橋",   U"田中",   U"伊藤", U"渡辺", U"山本",     U"中村",   U"小林", U"加藤",
        U"吉田",   U"山田", U"佐々木", U"山口",   U"松本", U"井上", U"木村",     U"林",     U"斎藤", U"清水",
        U"長谷川", U"太郎", U"花子",   U"翔太",   U"結衣", U"陽菜", U"大翔",     U"蓮",     U"葵",   U"美咲",
        U"山﨑",   U"齋藤", U"ゆうと", U"ヒナタ", U"ｻｸﾗ",  U"Zoë",  U"Ångström", U"Łukasz",
    };
    for (auto name : roster) {
        for (char32_t cp : name) {
            for (PixelRows rows : resolutions) {
                PixelGlyph g = glyph(cp, rows);
                SCOPED_TRACE("U+" + std::to_string(static_cast<unsigned>(cp)) + " at " + suffix(rows) + " rows");
                EXPECT_EQ(g.height, rows_of(rows));
                EXPECT_GE(ink(g), 4);
            }
        }
    }
}

TEST(PixelFont, FullWidthCharactersAreSquareAndLatinLettersNarrower) {
    for (PixelRows rows : resolutions) {
        SCOPED_TRACE(suffix(rows) + " rows");
        for (char32_t cp : std::u32string_view(U"藤あアＡ々〇")) EXPECT_EQ(glyph(cp, rows).width, full_width(rows));
        for (char32_t cp : std::u32string_view(U"éüÅł")) {
            EXPECT_LT(glyph(cp, rows).width, full_width(rows));
            EXPECT_GE(glyph(cp, rows).width, full_width(rows) / 2);
        }
    }
}

TEST(PixelFont, FourKanjiFitTheField) {
    constexpr int gap_columns = 2;  // more room between letters than the fonts' own, and still they fit
    for (std::u32string_view name :
         {std::u32string_view(U"山田太郎"), std::u32string_view(U"長谷川翔"), std::u32string_view(U"齋藤陽菜")}) {
        for (PixelRows rows : resolutions) {
            int columns = 0;
            for (char32_t cp : name) columns += glyph(cp, rows).width * columns_per_pixel(rows) + gap_columns;
            EXPECT_LE(columns - gap_columns, field_columns) << suffix(rows) << " rows";
        }
    }
}

// 髙 (U+9AD9, the variant of 高 in many family names) is in neither efont
// nor JIS X 0213, only among the IBM extensions of Windows-31J: the last
// font of each face draws it, and not as 高.
TEST(PixelFont, TheTallVariantOfTakaHasAGlyphOfItsOwn) {
    for (const Face& f : faces) {
        PixelGlyph tall, taka;
        ASSERT_TRUE(find_pixel_glyph(U'髙', f.rows, tall, f.face)) << f.name;
        ASSERT_TRUE(find_pixel_glyph(U'高', f.rows, taka, f.face)) << f.name;
        EXPECT_EQ(tall.width, taka.width) << f.name;
        EXPECT_GE(pixels_apart(tall, taka), f.rows == PixelRows::fourteen ? 6 : 2) << f.name;
    }
}

// The kanji that a roster may hold in either encoding it is read in: those
// of JIS X 0213, both planes (tests/data/jisx0213_kanji.txt, made by
// tools/gen_jis_kanji.py), and the two-byte kanji of Windows-31J as the
// program's own Shift-JIS table decodes them.
bool is_ideograph(char32_t cp) {
    return (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0x20000 && cp <= 0x3FFFF);
}

std::vector<char32_t> jis_x0213_kanji() {
    std::ifstream in(std::string(ZELTO_SOURCE_DIR) + "/tests/data/jisx0213_kanji.txt");
    EXPECT_TRUE(in) << "tests/data/jisx0213_kanji.txt";
    std::vector<char32_t> kanji;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::string_view row(line);
        row.remove_prefix(std::min(row.size(), row.find(' ') + 1));  // "plane-row "
        for (Utf8Reader r(row); !r.done();) kanji.push_back(r.next());
    }
    return kanji;
}

struct CodeRange {
    unsigned first, last;
};

std::vector<char32_t> windows31j_kanji(std::initializer_list<CodeRange> ranges) {
    std::vector<char32_t> kanji;
    for (CodeRange range : ranges) {
        for (unsigned code = range.first; code <= range.last; ++code) {
            auto lead = static_cast<unsigned char>(code >> 8), trail = static_cast<unsigned char>(code & 0xFF);
            if (!is_trail_byte(trail)) continue;
            if (char32_t cp = sjis_pair_code_point(lead, trail); is_ideograph(cp)) kanji.push_back(cp);
        }
    }
    return kanji;
}

TEST(PixelFont, EveryKanjiOfJisAndOfWindows31JHasAGlyphInEveryFace) {
    struct Source {
        const char* name;
        std::vector<char32_t> kanji;
        std::size_t count;
    };
    const Source sources[] = {
        {"JIS X 0213", jis_x0213_kanji(), 10051},
        {"JIS X 0208 (Shift-JIS 889F-EAA4)", windows31j_kanji({{0x889F, 0x9FFC}, {0xE040, 0xEAA4}}), 6355},
        {"NEC-selected IBM extensions (ED40-EEFC)", windows31j_kanji({{0xED40, 0xEEFC}}), 360},
        {"IBM extensions (FA40-FC4B)", windows31j_kanji({{0xFA40, 0xFC4B}}), 360},
    };
    for (const Source& source : sources) {
        EXPECT_EQ(source.kanji.size(), source.count) << source.name;
        for (const Face& f : faces) {
            int missing = 0;
            std::string some;
            for (char32_t cp : source.kanji) {
                PixelGlyph g;
                if (find_pixel_glyph(cp, f.rows, g, f.face) && ink(g) >= 4) continue;
                if (++missing <= 10) some += hex(cp) + " ";
            }
            EXPECT_EQ(missing, 0) << source.name << " at " << f.name << ": " << some;
        }
    }
}

// The condensed face: full-width glyphs 12 wide with the last column blank,
// drawn within the rows of the regular glyph, on the same baseline (letters
// that sit on it end on the same row in both faces).
TEST(PixelFont, CondensedGlyphsAreTwelveWideWithinTheRegularRows) {
    // Kanji from efont, from the JIS X 0213 fonts and from Noto; kana.
    for (char32_t cp : std::u32string_view(U"藤橋𠮷𡈽髙德あアヲ")) {
        SCOPED_TRACE(hex(cp));
        PixelGlyph regular = glyph(cp, PixelRows::fourteen), condensed;
        ASSERT_TRUE(find_pixel_glyph(cp, PixelRows::fourteen, condensed, PixelFace::condensed));
        EXPECT_EQ(condensed.height, 14);
        EXPECT_EQ(condensed.width, 12);
        EXPECT_GE(ink(condensed), 8);
        for (int y = 0; y < condensed.height; ++y) EXPECT_FALSE(condensed.pixel(11, y)) << "the gap column";
        auto [top, bottom] = ink_rows(condensed);
        auto [regular_top, regular_bottom] = ink_rows(regular);
        EXPECT_GE(top, regular_top);
        EXPECT_LE(bottom, regular_bottom);
    }
    for (char32_t cp : std::u32string_view(U"xAéÅ1")) {
        SCOPED_TRACE(hex(cp));
        PixelGlyph regular = glyph(cp, PixelRows::fourteen), condensed;
        ASSERT_TRUE(find_pixel_glyph(cp, PixelRows::fourteen, condensed, PixelFace::condensed));
        EXPECT_LT(condensed.width, 12);
        EXPECT_EQ(ink_rows(condensed).second, ink_rows(regular).second) << "the baseline";
    }
}

TEST(PixelFont, CharactersNoFontHasAreReportedMissing) {
    // A private-use character of plane 16, a noncharacter, a private-use
    // character of the BMP, a character past Unicode, a code point before
    // the first in the table.
    for (char32_t cp : {char32_t{0x10FFFD}, char32_t{0xFFFF}, char32_t{0xE000}, char32_t{0x110000}, char32_t{0}}) {
        for (const Face& f : faces) {
            PixelGlyph out;
            out.width = 99;
            EXPECT_FALSE(find_pixel_glyph(cp, f.rows, out, f.face)) << hex(cp) << " at " << f.name;
            EXPECT_EQ(out.width, 99) << "a failed lookup leaves the glyph as it was";
        }
    }
}

TEST(PixelFont, TheReplacementBoxIsFullWidthAndLooksLikeNoLetter) {
    for (const Face& f : faces) {
        SCOPED_TRACE(f.name);
        PixelGlyph box = replacement_glyph(f.rows, f.face);
        EXPECT_EQ(box.height, rows_of(f.rows));
        EXPECT_EQ(box.width, full_width(f));
        for (char32_t look_alike : std::u32string_view(U"口ロ回田□")) {
            PixelGlyph letter;
            ASSERT_TRUE(find_pixel_glyph(look_alike, f.rows, letter, f.face));
            EXPECT_GE(pixels_apart(box, letter), 4) << hex(look_alike);
        }
        for (int y = 0; y < box.height; ++y) EXPECT_FALSE(box.pixel(box.width - 1, y)) << "the gap column";
    }
    // The condensed box stands within the rows of the regular one, as the
    // condensed glyphs do.
    auto [top, bottom] = ink_rows(replacement_glyph(PixelRows::fourteen, PixelFace::condensed));
    auto [regular_top, regular_bottom] = ink_rows(replacement_glyph(PixelRows::fourteen));
    EXPECT_GE(top, regular_top);
    EXPECT_LE(bottom, regular_bottom);
    EXPECT_EQ(picture(U"\U0010FFFD", PixelRows::seven),
              "#######.\n"
              "##...##.\n"
              "#.#.#.#.\n"
              "#..#..#.\n"
              "#.#.#.#.\n"
              "##...##.\n"
              "#######.\n");
}

// Every glyph of the table: within its width and rows, the last column
// blank so that letters set side by side never touch, a glyph at both
// resolutions and in the condensed face for every character that has one
// at 14 rows, and at 7 rows the condensed face the regular one.
TEST(PixelFont, EveryGlyphKeepsItsBoxAndItsGap) {
    const PixelFontTable& t = pixel_font_table;
    ASSERT_GT(t.size, 15000u);  // JIS X 0208 alone has 6879 characters
    for (std::size_t i = 0; i < t.size; ++i) {
        char32_t cp = t.code_points[i];
        if (i > 0) {
            ASSERT_LT(t.code_points[i - 1], cp) << "the lookup needs ascending code points";
        }
        PixelGlyph regular14;
        bool has14 = find_pixel_glyph(cp, PixelRows::fourteen, regular14);
        for (const Face& f : faces) {
            PixelGlyph g;
            if (!find_pixel_glyph(cp, f.rows, g, f.face)) {
                ASSERT_EQ(f.rows, PixelRows::fourteen) << "a glyph at 14 rows always has one at 7";
                ASSERT_FALSE(has14) << hex(cp) << ": a glyph at 14 rows has a condensed one";
                continue;
            }
            SCOPED_TRACE(hex(cp) + " at " + f.name);
            ASSERT_EQ(g.height, rows_of(f.rows));
            ASSERT_GE(g.width, 2);
            ASSERT_LE(g.width, full_width(f));
            for (int y = 0; y < pixel_rows_max; ++y) {
                std::uint16_t outside = static_cast<std::uint16_t>(0xFFFFu >> (g.width - 1));
                if (y >= g.height) outside = 0xFFFF;
                ASSERT_EQ(g.bits[static_cast<std::size_t>(y)] & outside, 0) << "row " << y;
            }
        }
        PixelGlyph regular7, condensed7;
        ASSERT_TRUE(find_pixel_glyph(cp, PixelRows::seven, regular7));
        ASSERT_TRUE(find_pixel_glyph(cp, PixelRows::seven, condensed7, PixelFace::condensed));
        ASSERT_EQ(condensed7.width, regular7.width) << hex(cp);
        ASSERT_EQ(condensed7.bits, regular7.bits) << hex(cp);
    }
}

}  // namespace
}  // namespace zelto
