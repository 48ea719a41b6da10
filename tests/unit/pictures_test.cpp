// The names as pictures: which terminals get them, and how large a name is
// drawn in the field.
#include <gtest/gtest.h>

#include <string>

#include "screens/big_letters.h"
#include "screens/name_picture.h"
#include "terminal/graphics.h"
#include "terminal/input_decoder.h"

namespace zelto {
namespace {

// Checks how a terminal's answers and the user's wish become a Graphics choice, and what
// NamePictures then draws with such a choice. The first test feeds hand-made answers to
// choose_graphics; the second feeds raw bytes to an InputDecoder and watches what reaches its
// sink. The picture tests start NamePictures with a protocol and a cell size, then set letters,
// and only then read the fit and scan the coverage for ink. The last test ties the ends of a
// style's palette to that style's colours.
TEST(GraphicsChoice, TheAnswersAndTheWishDecide) {
    GraphicsAnswers sixel_cell{.attributes = true, .sixel = true, .cell = {10, 20}};
    // No cell size is given here, so it has to come from the window: 800 / 80 columns = 10 wide
    // and 500 / 25 rows = 20 high, the same cell as sixel_cell.
    GraphicsAnswers sixel_window{
        .attributes = true, .sixel = true, .window = {800, 500}, .text_rows = 25, .text_columns = 80};
    GraphicsAnswers no_sixel{.attributes = true, .sixel = false, .cell = {10, 20}};
    GraphicsAnswers sixel_only{.attributes = true, .sixel = true};
    // Neither protocol is confirmed here, so the automatic wish gives none; an explicit wish for
    // sixel or kitty needs only this cell size.
    GraphicsAnswers size_only{.cell = {10, 20}};
    GraphicsAnswers zero_cell{.attributes = true, .sixel = true, .cell = {0, 0}};
    GraphicsAnswers huge_cell{.attributes = true, .sixel = true, .cell = {10000, 10000}};
    // One row and one column make the derived cell as large as the window, so the upper limit must
    // hold for a computed cell as well as for a reported one.
    GraphicsAnswers huge_window{
        .attributes = true, .sixel = true, .window = {10000, 10000}, .text_rows = 1, .text_columns = 1};
    GraphicsAnswers no_text_size{.attributes = true, .sixel = true, .window = {800, 500}};
    // The attributes stay unanswered: kitty is chosen on its own answer and a cell size, while
    // sixel needs the attributes too.
    GraphicsAnswers kitty_cell{.kitty = true, .cell = {10, 20}};
    GraphicsAnswers both_cell{.attributes = true, .sixel = true, .kitty = true, .cell = {10, 20}};
    GraphicsAnswers kitty_only{.kitty = true};
    const Graphics none{};
    const Graphics sixel{GraphicsProtocol::sixel, {10, 20}};
    const Graphics kitty{GraphicsProtocol::kitty, {10, 20}};
    struct Case {
        const char* what;
        GraphicsWish wish;
        GraphicsAnswers answers;
        Graphics expected;
    };
    const Case cases[] = {
        {"sixel and its cell", GraphicsWish::automatic, sixel_cell, sixel},
        {"sixel and its window over its cells", GraphicsWish::automatic, sixel_window, sixel},
        {"no feature 4", GraphicsWish::automatic, no_sixel, none},
        {"sixel, nothing else", GraphicsWish::automatic, sixel_only, none},
        {"a size but no attributes", GraphicsWish::automatic, size_only, none},
        {"a cell of 0", GraphicsWish::automatic, zero_cell, none},
        {"a cell of 10,000 pixels", GraphicsWish::automatic, huge_cell, none},
        {"a window of 10,000 pixels in one cell", GraphicsWish::automatic, huge_window, none},
        {"a window without its cells", GraphicsWish::automatic, no_text_size, none},
        {"nothing answered", GraphicsWish::automatic, {}, none},
        {"told off", GraphicsWish::off, sixel_cell, none},
        {"told sixel, a cell size given", GraphicsWish::sixel, size_only, sixel},
        {"told sixel, no cell size", GraphicsWish::sixel, {}, none},
        {"kitty and its cell", GraphicsWish::automatic, kitty_cell, kitty},
        {"kitty and sixel: kitty, exact in colour", GraphicsWish::automatic, both_cell, kitty},
        {"kitty, nothing else", GraphicsWish::automatic, kitty_only, none},
        {"told kitty, sixel answered", GraphicsWish::kitty, sixel_cell, kitty},
        {"told kitty, a cell size given", GraphicsWish::kitty, size_only, kitty},
        {"told kitty, no cell size", GraphicsWish::kitty, {}, none},
        {"told sixel, kitty answered", GraphicsWish::sixel, both_cell, sixel},
        {"told off, kitty answered", GraphicsWish::off, kitty_cell, none},
    };
    for (const Case& c : cases) EXPECT_EQ(choose_graphics(c.wish, c.answers), c.expected) << c.what;
}

// Kitty's answer to the query: only OK for an image counts, and none of it
// is a key.
TEST(GraphicsChoice, KittysAnswerIsReportedOnlyWhenItSaysOK) {
    // The image starts at -1, the value the cases use for no report, so a rejected answer must
    // leave it untouched.
    struct Sink final : InputSink {
        int keys = 0, reports = 0, image = -1;
        void key(Key) override { ++keys; }
        void mouse(const MouseReport&) override {}
        void cursor_report(int, int) override {}
        void terminal_report(const TerminalReport& r) override {
            if (r.kind != TerminalReport::Kind::kitty_graphics) return;
            ++reports;
            image = r.image;
        }
    };
    struct Case {
        const char* what;
        std::string bytes;
        int image;  // -1: no report
    };
    const Case cases[] = {
        {"OK", "\x1b_Gi=31;OK\x1b\\", 31},
        {"OK ended by BEL", "\x1b_Gi=31;OK\a", 31},
        {"more keys", "\x1b_Gp=2,i=31;OK\x1b\\", 31},
        {"another image", "\x1b_Gi=7;OK\x1b\\", 7},
        {"an error", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\", -1},
        {"no image", "\x1b_Gq=1;OK\x1b\\", -1},
        {"not a number", "\x1b_Gi=x1;OK\x1b\\", -1},
        {"no message", "\x1b_Gi=31\x1b\\", -1},
        {"not G", "\x1b_Hi=31;OK\x1b\\", -1},
        {"an OSC", "\x1b]Gi=31;OK\x1b\\", -1},
        {"cut: longer than kept", "\x1b_Gi=31,a=" + std::string(100, 'x') + ";OK\x1b\\", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new decoder for each case, so that bytes held back from a rejected or cut answer
        // cannot leak into the next one.
        InputDecoder decoder(Encoding::utf8);
        Sink sink;
        decoder.feed(c.bytes.data(), static_cast<int>(c.bytes.size()), sink);
        // Holds for the rejected answers too: a malformed or overlong one must be swallowed whole,
        // not spill its bytes as typed keys.
        EXPECT_EQ(sink.keys, 0);
        EXPECT_EQ(sink.reports, c.image < 0 ? 0 : 1);
        EXPECT_EQ(sink.image, c.image);
    }
}

// The ink's extent in the field: the picture of the letters.
struct Ink {
    // The starting values lie outside any picture, so the first inked pixel replaces all four.
    // Without ink, right stays -1, which the caller checks before it uses the other edges.
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    // Both edges are inked pixels, hence the + 1: ink from 3 to 7 is 5 wide.
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

Ink ink_of(const NamePictures& p) {
    Ink ink;
    // Only coverage above 127 counts as ink, so the faint pixels of a smoothed edge do not widen
    // the box.
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (p.coverage(x, y) > 127) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

TEST(NamePicture, NamesOfOneToTwelveKanjiFillTheFieldsHeightUntilTheyMustNarrow) {
    NamePictures pictures;
    ASSERT_TRUE(pictures.start({GraphicsProtocol::sixel, {10, 20}}));
    ASSERT_TRUE(pictures.on());
    // With cells of 10 by 20 pixels, this is 72 columns by 7 rows.
    ASSERT_EQ(pictures.width(), 720);
    ASSERT_EQ(pictures.height(), 140);
    // The em: the size the field's height gives, and the width it leaves
    // each kanji (a full-width advance is one em).
    constexpr int full_size = 140 * 84 / 100;
    std::string name;
    // Starting at the full size, 140 * 84 / 100 = 117, makes the first comparison an upper limit
    // for a single kanji.
    int previous_size = full_size;
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        name += "藤";
        pictures.set_letters(NameLetters(name).view());
        const LineFit& fit = pictures.fit();
        Ink ink = ink_of(pictures);
        ASSERT_GE(ink.right, 0) << "no ink";
        // Never wider than the field, and never cut at its edge.
        EXPECT_LE(fit.width, pictures.width());
        // The outermost pixel columns must stay blank: ink in one of them could mean a stroke cut
        // off there.
        EXPECT_LT(ink.right, pictures.width() - 1);
        EXPECT_GT(ink.left, 0);
        // A short name at the full size; a long one as large as still fits,
        // never larger than the one before.
        int expected = std::min(full_size, pictures.width() * 100 / (100 * n + 6));
        // Six kanji still get the full size, as 72000 / 606 = 118 is above 117; seven give 72000 /
        // 706 = 101 and twelve 72000 / 1206 = 59. The 6 in the divisor leaves 0.06 em beyond the
        // advances, and the tolerance of 2 pixels allows for rounding.
        EXPECT_NEAR(fit.size, expected, 2);
        EXPECT_LE(fit.size, previous_size);
        previous_size = fit.size;
        // Inside the field's height, and nearly as tall as the em.
        EXPECT_GT(ink.top, 0);
        EXPECT_LT(ink.bottom, pictures.height() - 1);
        // At size 117 the ink must be at least 93 pixels high, at size 59 at least 47.
        EXPECT_GE(ink.height(), fit.size * 80 / 100);
    }
}

TEST(NamePicture, AFontThatCannotBeReadGivesNoPictures) {
    NamePictures pictures;
    // Two ways to fail: the first path cannot be opened, the second opens but yields no bytes.
    const char* missing[] = {"/nonexistent/font.ttc", "/dev/null"};
    EXPECT_FALSE(pictures.start({GraphicsProtocol::sixel, {10, 20}}, missing));
    EXPECT_FALSE(pictures.on());
}

TEST(NamePicture, ThePaletteRunsFromThePaperToTheInkOfTheStyle) {
    for (Style style : {Style::reverse, Style::bright_on_white, Style::bright_on_green}) {
        Colours c = style_colours(style, Backgrounds::codes);
        // Takes the same background setting as style_colours above; with different ones the two
        // ends need not match.
        PicturePalette palette = picture_palette(style, Backgrounds::codes);
        EXPECT_EQ(palette.front(), c.background);
        EXPECT_EQ(palette.back(), c.foreground);
    }
}

}  // namespace
}  // namespace zelto
