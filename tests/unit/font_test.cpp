// The big-letter font: the shape rules of every glyph, the pictures that are
// fixed, the character codes that lead to each glyph, and that no two legible
// glyphs come close enough to be mistaken for each other.

#include "font/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/picture_text.h"

namespace zelto {
namespace {

// A glyph row as the pictures are written in the font's source.
std::string row_of(int glyph, int row) { return test_picture::text(glyph_row(glyph, row)); }

std::array<std::string, glyph_rows> picture_of(int glyph) {
    std::array<std::string, glyph_rows> rows;
    for (int r = 1; r <= glyph_rows; ++r) rows[r - 1] = row_of(glyph, r);
    return rows;
}

bool row_blank(const std::string& row) { return row.find_first_not_of('.') == std::string::npos; }

bool glyph_blank_everywhere(int glyph) {
    for (const auto& row : picture_of(glyph))
        if (!row_blank(row)) return false;
    return true;
}

// Rows (1..7) with anything drawn in them.
std::pair<int, int> inked_rows(int glyph) {
    int first = 0, last = 0;
    auto rows = picture_of(glyph);
    for (int r = 1; r <= glyph_rows; ++r) {
        if (row_blank(rows[r - 1])) continue;
        if (first == 0) first = r;
        last = r;
    }
    return {first, last};
}

TEST(Font, EveryRowIsItsWidthAndUsesOnlyTheNotation) {
    for (int g = 1; g <= glyph_count; ++g) {
        int width = glyph_narrow(g) ? 5 : 10;
        EXPECT_EQ(glyph_width(g), width) << "glyph " << g;
        for (int r = 1; r <= glyph_rows; ++r) {
            std::string row = row_of(g, r);
            SCOPED_TRACE("glyph " + std::to_string(g) + " row " + std::to_string(r));
            ASSERT_EQ(static_cast<int>(row.size()), width);
            for (std::size_t i = 0; i < row.size(); ++i) {
                char c = row[i];
                bool mark = c == 'o' || c == 'R' || c == 'V';
                EXPECT_TRUE(c == '.' || c == 'X' || c == 'O' || (mark && (g == 17 || g == 96))) << "symbol " << c;
                // A block and a dot are two columns each, never one.
                if (c == 'X' || c == 'O') {
                    ASSERT_LT(i + 1, row.size()) << "half a block at the row's end";
                    EXPECT_EQ(row[i + 1], c);
                    ++i;
                }
            }
        }
    }
}

TEST(GlyphIndex, CharacterCodes) {
    struct Case {
        std::uint16_t code;
        std::uint16_t glyph;
    };
    constexpr Case cases[] = {
        {0x00, 1},   {0x1B, 1},   {0x20, 1},  // controls and the space
        {0x21, 2},   {'0', 17},   {'A', 34},   {'_', 64},   {0x60, 65},  {'a', 66},
        {'z', 91},   {0x7B, 1},   {0x7C, 1},   {0x7D, 1},   {0x7E, 1},   {0x7F, 1},
        {0x80, 1},   {0xA0, 1},   {0xA1, 92},  {0xA5, 96},  {0xB1, 108}, {0xDD, 152},
        {0xDE, 153}, {0xDF, 154}, {0x81, 1},   {0x9F, 1},   {0xE0, 1},   {0xFF, 1},  // lone lead bytes
        {0x8140, 1}, {0x8150, 1}, {0x82A0, 1}, {0xFFFF, 1},                          // two-byte characters
    };
    for (const auto& c : cases) EXPECT_EQ(glyph_index(c.code), c.glyph) << "code " << std::hex << c.code;
}

TEST(GlyphIndex, UnicodeCharactersMeetTheirGlyphs) {
    struct Case {
        char32_t ch;
        std::uint16_t glyph;
    };
    constexpr Case cases[] = {
        {U'!', 2},   {U'A', 34},  {U'z', 91}, {U'｡', 92},  {U'ｱ', 108}, {U'ﾝ', 152},
        {U'ﾞ', 153}, {U'ﾟ', 154}, {U'¥', 61}, {U'\\', 61}, {U' ', 1},   {U'\x1b', 1},
        {U'~', 1},   {U'あ', 1},  {U'Ａ', 1}, {U'■', 1},   {U'😀', 1},
    };
    for (const auto& c : cases) EXPECT_EQ(glyph_of(c.ch), c.glyph) << "U+" << std::hex << std::uint32_t(c.ch);
}

TEST(GlyphIndex, EveryCodeHasAGlyphAndTwoByteCodesAreBlank) {
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        auto g = glyph_index(static_cast<std::uint16_t>(c));
        ASSERT_GE(g, 1) << c;
        ASSERT_LE(g, glyph_count) << c;
        if (c >= 0x100) {
            ASSERT_EQ(g, 1) << c;
        }
    }
}

TEST(Font, GlyphsOutsideTheTableAndRowsOutsideTheGlyphReadBlank) {
    for (int g : {0, -1, 155, 1000}) {
        EXPECT_FALSE(glyph_narrow(g));
        for (int r = 1; r <= glyph_rows; ++r) EXPECT_EQ(row_of(g, r), row_of(1, r));
    }
    EXPECT_EQ(row_of(34, 0), "..........");
    EXPECT_EQ(row_of(34, 8), "..........");
    EXPECT_EQ(row_of(153, -3), ".....");  // narrow stays narrow
    EXPECT_EQ(row_of(153, 8), ".....");
}

struct Drawn {
    int glyph;
    std::array<const char*, glyph_rows> rows;
};

// The glyphs whose pictures are fixed.
const Drawn drawn[] = {
    {34, {"...XXXX...", "..XX..XX..", ".XX....XX.", "XX......XX", "XXXXXXXXXX", "XX......XX", "XX......XX"}},
    {6, {".XX....XX.", "XXXX..XX..", ".XX..XX...", "....XX....", "...XX..XX.", "..XX..XXXX", ".XX....XX."}},
    {17, {"...XXXX...", ".XX....XX.", "XX......XX", "XX.oRVo.XX", "XX......XX", ".XX....XX.", "...XXXX..."}},
    {11, {"..........", "XX......XX", "..XX..XX..", "....XX....", "..XX..XX..", "XX......XX", ".........."}},
    {16, {"..........", "....OO....", "..........", "XXXXXXXXXX", "..........", "....OO....", ".........."}},
    {61, {"XX......XX", "..XX..XX..", ".XXXXXXXX.", "....XX....", ".XXXXXXXX.", "....XX....", "....XX...."}},
    {96, {"..........", "..........", "..........", "....OO....", "..........", "..........", "...oRVo..."}},
    {93, {"..........", "....XX....", ".XX.XX.XX.", "...XXXX...", ".XX.XX.XX.", "....XX....", ".........."}},
    {94, {".......XX.", "......XX..", ".....XX...", "....XX....", "...XX.....", "..XX......", ".XX......."}},
    {108, {"XXXXXXXXXX", "........XX", "....XX.XX.", "....XXXX..", "...XX.....", "..XX......", ".XX......."}},
    {153, {"XX.XX", "XX.XX", ".....", ".....", ".....", ".....", "....."}},
    {154, {".XX..", "XX.XX", "..XX.", ".....", ".....", ".....", "....."}},
    {1, {"..........", "..........", "..........", "..........", "..........", "..........", ".........."}},
    {64, {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {65, {"..........", "..........", "..........", "..........", "..........", "..........", ".........."}},
};

TEST(Font, FixedGlyphsAreExactlyAsDrawn) {
    for (const auto& d : drawn) {
        auto rows = picture_of(d.glyph);
        for (int r = 0; r < glyph_rows; ++r) EXPECT_EQ(rows[r], d.rows[r]) << "glyph " << d.glyph << " row " << r + 1;
    }
}

TEST(Font, NoTwoGlyphsAreAlikeExceptTheBlankOnes) {
    std::set<std::array<std::string, glyph_rows>> seen;
    for (int g = 2; g <= glyph_count; ++g) {
        if (g == 64 || g == 65) {
            EXPECT_TRUE(glyph_blank_everywhere(g)) << "glyph " << g;
            continue;
        }
        EXPECT_FALSE(glyph_blank_everywhere(g)) << "glyph " << g << " has no picture";
        EXPECT_TRUE(seen.insert(picture_of(g)).second) << "glyph " << g << " repeats an earlier one";
    }
}

TEST(Font, DotsAreCirclesOnlyInPeriodColonMiddleDotAndDivision) {
    for (int g = 1; g <= glyph_count; ++g) {
        bool has_circle = false;
        for (const auto& row : picture_of(g)) has_circle |= row.find('O') != std::string::npos;
        bool allowed = g == glyph_index('.') || g == glyph_index(':') || g == glyph_index('/') || g == 96;
        EXPECT_EQ(has_circle, allowed) << "glyph " << g;
    }
}

TEST(Font, CapitalsAndDigitsFillTheBoxFromTopToBottom) {
    for (char c : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
        auto [first, last] = inked_rows(glyph_index(static_cast<unsigned char>(c)));
        EXPECT_EQ(first, 1) << c;
        EXPECT_EQ(last, 7) << c;
    }
}

// The body of every lower-case letter rests on row 6; only the five with a
// descender reach row 7, so that they stand out below the line.
TEST(Font, LowerCaseBodiesAscendersAndDescenders) {
    struct Case {
        std::string_view letters;
        int first_row, last_row;
    };
    constexpr Case cases[] = {
        {"bdfhikl", 1, 6},  // ascenders and the dot of "i" from the top row
        {"t", 2, 6},        // shorter than the other ascenders
        {"j", 1, 7},       {"gpqy", 3, 7}, {"acemnorsuvwxz", 3, 6},
    };
    std::string covered;
    for (const auto& c : cases)
        for (char ch : c.letters) {
            covered += ch;
            auto [first, last] = inked_rows(glyph_index(static_cast<unsigned char>(ch)));
            EXPECT_EQ(first, c.first_row) << ch;
            EXPECT_EQ(last, c.last_row) << ch;
        }
    EXPECT_EQ(covered.size(), 26u);
}

TEST(Font, IdeographicCommaIsAShortStrokeLowAtTheLeft) {
    auto rows = picture_of(glyph_of(U'､'));
    auto [first, last] = inked_rows(glyph_of(U'､'));
    EXPECT_GE(first, 5);
    EXPECT_EQ(last, 7);
    for (const auto& row : rows) EXPECT_TRUE(row_blank(row.substr(6))) << row;  // nothing right of the middle
    EXPECT_NE(rows, picture_of(glyph_index(',')));
}

TEST(Font, SmallKanaAreLowerAndShorterThanTheirFullForms) {
    constexpr char32_t pairs[][2] = {
        {U'ｧ', U'ｱ'}, {U'ｨ', U'ｲ'}, {U'ｩ', U'ｳ'}, {U'ｪ', U'ｴ'}, {U'ｫ', U'ｵ'},
        {U'ｬ', U'ﾔ'}, {U'ｭ', U'ﾕ'}, {U'ｮ', U'ﾖ'}, {U'ｯ', U'ﾂ'},
    };
    for (const auto& p : pairs) {
        int small = glyph_of(p[0]), full = glyph_of(p[1]);
        auto [small_first, small_last] = inked_rows(small);
        auto [full_first, full_last] = inked_rows(full);
        EXPECT_GE(small_first, 3) << "glyph " << small;
        EXPECT_LE(small_first, 4) << "glyph " << small;
        EXPECT_EQ(small_last, 7) << "glyph " << small;
        EXPECT_LT(small_last - small_first, full_last - full_first) << "glyph " << small << " against " << full;
    }
}

// How far apart two pictures of the same width are, in blocks: the display
// columns, over all 7 rows, whose symbols differ ("X", "O", ".", or a mark
// letter), divided by 2 since a block is 2 columns. A block moved by half a
// block (one column) thus counts 1; a block moved by a whole block counts 2.
// With a shift, picture b is first moved down by that many rows (up if
// negative), blank rows coming in at the edge; the rows pushed out count as
// differing wherever they have ink.
double distance_in_blocks(int a, int b, int shift = 0) {
    auto pa = picture_of(a), pb = picture_of(b);
    const std::string blank(pa[0].size(), '.');
    int columns = 0;
    for (int r = 0; r < glyph_rows; ++r) {
        int from = r - shift;
        const std::string& row_b = from >= 0 && from < glyph_rows ? pb[from] : blank;
        for (std::size_t c = 0; c < pa[r].size(); ++c) columns += pa[r][c] != row_b[c];
    }
    for (int from = 0; from < glyph_rows; ++from) {
        int to = from + shift;
        if (to >= 0 && to < glyph_rows) continue;
        for (char ch : pb[from]) columns += ch != '.';
    }
    return columns / 2.0;
}

// The least distance of two pictures set at any height: a lower-case letter
// that is a capital moved down (as "p" could be "P") reads as that capital
// once a name's line no longer shows where it stands.
double shape_distance_in_blocks(int a, int b) {
    double least = distance_in_blocks(a, b);
    for (int shift = -3; shift <= 3; ++shift) least = std::min(least, distance_in_blocks(a, b, shift));
    return least;
}

// "115 ｸ" for a failure message; the character in UTF-8.
std::string glyph_label(int glyph) {
    unsigned code = glyph <= 91 ? static_cast<unsigned>(glyph + 31) : static_cast<unsigned>(glyph + 69);
    std::string out = std::to_string(glyph) + " ";
    if (code < 0x80) return out + static_cast<char>(code);
    unsigned cp = 0xFF61 + (code - 0xA1);  // half-width katakana block
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
    return out;
}

// Letters, digits and katakana ("ｦ".."ﾝ", with "ｰ" and the small kana).
std::vector<int> legible_glyphs() {
    std::vector<int> out;
    for (char c : std::string_view("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
        out.push_back(glyph_index(static_cast<unsigned char>(c)));
    for (std::uint16_t code = 0xA6; code <= 0xDD; ++code) out.push_back(glyph_index(code));
    return out;
}

constexpr double least_distance = 3.0;  // blocks

struct Excepted {
    int a, b;
    const char* reason;
};

// Pairs allowed to come closer than least_distance. None is needed: every
// pair that prints alike (l/1/I, O/0, ｼ/ﾂ, ｿ/ﾝ, ｸ/ﾀ...) is drawn apart.
constexpr std::array<Excepted, 0> excepted{};

const Excepted* exception_for(int a, int b) {
    for (const auto& e : excepted)
        if ((e.a == a && e.b == b) || (e.a == b && e.b == a)) return &e;
    return nullptr;
}

// Every pair of letters, digits and kana, each pair at the heights it is
// drawn and at any other; an excepted pair that has come apart fails too, so
// that the table stays as short as the font allows.
TEST(Font, LettersDigitsAndKanaDifferInAtLeastThreeBlocks) {
    const auto glyphs = legible_glyphs();
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        for (std::size_t j = i + 1; j < glyphs.size(); ++j) {
            int a = glyphs[i], b = glyphs[j];
            double d = shape_distance_in_blocks(a, b);
            if (const Excepted* e = exception_for(a, b))
                EXPECT_LT(d, least_distance) << glyph_label(a) << " and " << glyph_label(b) << " differ in " << d
                                             << " blocks and need no exception (" << e->reason << ")";
            else
                EXPECT_GE(d, least_distance)
                    << glyph_label(a) << " and " << glyph_label(b) << " differ in " << d << " blocks";
        }
}

TEST(Font, DistanceCountsColumnsAndHalfBlockShiftsAsOneBlock) {
    EXPECT_EQ(distance_in_blocks(108, 108), 0.0);
    // "ｱ" against "｣": 4 blocks more in the top bar; row 2 a block moved by a
    // whole block (2); row 3 a block moved by half a block (1) and one more
    // block (1); row 4 one more block (1).
    EXPECT_EQ(distance_in_blocks(108, 94), 9.0);
    // "0" against "A": the four mark letters in row 4 count 2 of the 15.
    EXPECT_EQ(distance_in_blocks(17, 34), 15.0);
}

TEST(Font, ShiftedDistanceMovesThePictureAndCountsWhatFallsOut) {
    // "ｰ" is one full bar in row 4: moved down a row, rows 4 and 5 differ in
    // 5 blocks each; moved out of the box, its bar counts where it left and
    // again as fallen out.
    EXPECT_EQ(distance_in_blocks(107, 107, 1), 10.0);
    EXPECT_EQ(distance_in_blocks(107, 107, -1), 10.0);
    EXPECT_EQ(distance_in_blocks(107, 107, 4), 10.0);
    EXPECT_EQ(shape_distance_in_blocks(107, 107), 0.0);
}

TEST(Font, SoundMarksStayInTheTopThreeRows) {
    for (int g : {153, 154}) EXPECT_LE(inked_rows(g).second, 3) << "glyph " << g;
}

}  // namespace
}  // namespace zelto
