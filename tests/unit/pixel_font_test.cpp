// The bitmap glyphs of the big letters: names as pictures at both
// resolutions (golden, looked at once by eye), letters that must not be
// mistaken for each other, a roster whose every character has ink, names
// that fit the field, characters that no font has, and the shape rules of
// every glyph in the table.

#include "font/pixel_font.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "font/pixel_font_table.h"
#include "tests/support/golden.h"

namespace zelto {
namespace {

constexpr PixelRows resolutions[] = {PixelRows::fourteen, PixelRows::seven};

int rows_of(PixelRows rows) { return static_cast<int>(rows); }
std::string suffix(PixelRows rows) { return rows == PixelRows::fourteen ? "14" : "7"; }

// Screen columns of one pixel: a half block at 14 rows, a "■" at 7.
int columns_per_pixel(PixelRows rows) { return rows == PixelRows::fourteen ? 1 : 2; }

// Full-width advance in pixels.
int full_width(PixelRows rows) { return rows == PixelRows::fourteen ? 14 : 8; }

PixelGlyph glyph(char32_t cp, PixelRows rows) {
    PixelGlyph g;
    EXPECT_TRUE(find_pixel_glyph(cp, rows, g))
        << "U+" << std::hex << static_cast<unsigned>(cp) << " at " << suffix(rows) << " rows";
    return g;
}

// A name's pixels, "#" or ".", one line per pixel row, glyphs side by side
// by their advances; a missing character as the replacement box.
std::string picture(std::u32string_view name, PixelRows rows) {
    std::vector<std::string> lines(static_cast<std::size_t>(rows_of(rows)));
    for (char32_t cp : name) {
        PixelGlyph g;
        if (!find_pixel_glyph(cp, rows, g)) g = replacement_glyph(rows);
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
        for (PixelRows rows : resolutions) {
            std::string name = std::string("pixel/") + c.file + "-" + suffix(rows) + ".txt";
            std::string seen = picture(c.name, rows);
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
    constexpr int field_columns = 72;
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
// font drawn from has it, and does not draw it as 高.
TEST(PixelFont, TheTallVariantOfTakaHasAGlyphOfItsOwn) {
    for (PixelRows rows : resolutions) {
        PixelGlyph tall = glyph(U'髙', rows), taka = glyph(U'高', rows);
        EXPECT_EQ(tall.width, taka.width) << suffix(rows) << " rows";
        EXPECT_GE(pixels_apart(tall, taka), rows == PixelRows::fourteen ? 6 : 2) << suffix(rows) << " rows";
    }
}

TEST(PixelFont, CharactersNoFontHasAreReportedMissing) {
    // A private-use character of plane 16, a noncharacter, a private-use
    // character of the BMP, a character past Unicode, a code point before
    // the first in the table.
    for (char32_t cp : {char32_t{0x10FFFD}, char32_t{0xFFFF}, char32_t{0xE000}, char32_t{0x110000}, char32_t{0}}) {
        for (PixelRows rows : resolutions) {
            PixelGlyph out;
            out.width = 99;
            EXPECT_FALSE(find_pixel_glyph(cp, rows, out)) << std::hex << static_cast<unsigned>(cp);
            EXPECT_EQ(out.width, 99) << "a failed lookup leaves the glyph as it was";
        }
    }
}

TEST(PixelFont, TheReplacementBoxIsFullWidthAndLooksLikeNoLetter) {
    for (PixelRows rows : resolutions) {
        SCOPED_TRACE(suffix(rows) + " rows");
        PixelGlyph box = replacement_glyph(rows);
        EXPECT_EQ(box.height, rows_of(rows));
        EXPECT_EQ(box.width, full_width(rows));
        for (char32_t look_alike : std::u32string_view(U"口ロ回田□"))
            EXPECT_GE(pixels_apart(box, glyph(look_alike, rows)), 4) << static_cast<unsigned>(look_alike);
        for (int y = 0; y < box.height; ++y) EXPECT_FALSE(box.pixel(box.width - 1, y)) << "the gap column";
    }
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
// blank so that letters set side by side never touch, and a glyph at both
// resolutions for every character that has one at 14 rows.
TEST(PixelFont, EveryGlyphKeepsItsBoxAndItsGap) {
    const PixelFontTable& t = pixel_font_table;
    ASSERT_GT(t.size, 15000u);  // JIS X 0208 alone has 6879 characters
    for (std::size_t i = 0; i < t.size; ++i) {
        char32_t cp = t.code_points[i];
        if (i > 0) {
            ASSERT_LT(t.code_points[i - 1], cp) << "the lookup needs ascending code points";
        }
        for (PixelRows rows : resolutions) {
            PixelGlyph g;
            if (!find_pixel_glyph(cp, rows, g)) {
                ASSERT_EQ(rows, PixelRows::fourteen) << "a glyph at 14 rows always has one at 7";
                continue;
            }
            SCOPED_TRACE("U+" + std::to_string(static_cast<unsigned>(cp)) + " at " + suffix(rows) + " rows");
            ASSERT_EQ(g.height, rows_of(rows));
            ASSERT_GE(g.width, 2);
            ASSERT_LE(g.width, full_width(rows));
            for (int y = 0; y < pixel_rows_max; ++y) {
                std::uint16_t outside = static_cast<std::uint16_t>(0xFFFFu >> (g.width - 1));
                if (y >= g.height) outside = 0xFFFF;
                ASSERT_EQ(g.bits[static_cast<std::size_t>(y)] & outside, 0) << "row " << y;
            }
        }
    }
}

}  // namespace
}  // namespace zelto
