// End to end: the fixed palette. Every cell of every screen is painted with
// an explicit foreground and background from the PC text screen's sixteen
// colours, so that no theme of the terminal can hide a text.
#include <array>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

namespace {

using namespace e2e::zelto_support;
using e2e::Color;
using e2e::Session;
using e2e::TempDir;

constexpr std::array<std::array<int, 3>, 16> pc = {{
    {0x00, 0x00, 0x00},
    {0xAA, 0x00, 0x00},
    {0x00, 0xAA, 0x00},
    {0xAA, 0x55, 0x00},
    {0x00, 0x00, 0xAA},
    {0xAA, 0x00, 0xAA},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0xFF, 0x55, 0x55},
    {0x55, 0xFF, 0x55},
    {0xFF, 0xFF, 0x55},
    {0x55, 0x55, 0xFF},
    {0xFF, 0x55, 0xFF},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF},
}};
const Color black = Color::rgb(0, 0, 0);
const Color light_grey = Color::rgb(0xAA, 0xAA, 0xAA);

bool in_table(const Color& c) {
    if (c.kind != Color::Kind::rgb) return false;
    for (const auto& p : pc)
        if (c.r == p[0] && c.g == p[1] && c.b == p[2]) return true;
    return false;
}

// A cell whose text may take the colour of its background: blanks, and the
// solid blocks of the big letters and the shadow.
bool may_be_solid(const e2e::Cell& c) { return c.text == " " || c.text.empty() || c.text == "█" || c.text == "■"; }

// Every cell of the picture at (top, left): colours from the table, never
// reversed or bold by the terminal's rules, no text in its background colour.
::testing::AssertionResult painted(const Session& s, int top = 1, int left = 1) {
    for (int r = top; r < top + 25; ++r)
        for (int c = left; c < left + 80; ++c) {
            e2e::Cell cell = s.cell(r, c);
            if (!in_table(cell.fg) || !in_table(cell.bg))
                return ::testing::AssertionFailure() << "(" << r << "," << c << ") " << cell << "\n" << s.dump();
            if (cell.reverse)
                return ::testing::AssertionFailure() << "(" << r << "," << c << ") reversed by the terminal\n"
                                                     << s.dump();
            if (cell.fg == cell.bg && !may_be_solid(cell))
                return ::testing::AssertionFailure()
                       << "(" << r << "," << c << ") text in its background colour " << cell << "\n"
                       << s.dump();
        }
    return ::testing::AssertionSuccess();
}

// One press of Enter; true once the draw has ended (its remaining counter
// written a second time, in yellow, and the cursor parked).
bool fixed_draw(Session& s, e2e::Where where = e2e::Where::current()) {
    std::size_t mark = s.output().size();
    s.type(e2e::key::enter);
    auto done = [mark](const Session& t) {
        std::string out = t.output_since(mark);
        std::size_t first = out.find("\x1b[5;65H");
        return first != std::string::npos && out.find("\x1b[5;65H", first + 1) != std::string::npos &&
               out.ends_with("\x1b[24;79H");
    };
    return s.wait_until(done, 5000, "the end of a draw", where) && settle(s, std::nullopt, where);
}

e2e::Options fixed(const TempDir& dir, std::vector<std::string> extra = {}, int rows = 25, int cols = 80) {
    e2e::Options o = zelto(dir, std::move(extra));
    o.env.push_back({"ZELTO_PALETTE", "fixed"});
    o.rows = rows;
    o.cols = cols;
    return o;
}

TEST(PaletteE2e, EveryScreenIsPaintedFromTheTable) {
    for (bool reverse_video : {false, true}) {
        SCOPED_TRACE(reverse_video ? "/F" : "background codes");
        TempDir dir;
        dir.write("ZELTO.ZLT", names_list(12));
        dir.write("OTHER.ZLT", names_list(3));
        dir.write("ZELTO.DAT", Draw::full(12, 900486).bytes());
        Session s(fixed(dir, reverse_video ? std::vector<std::string>{"/F"} : std::vector<std::string>{}));
        ASSERT_TRUE(at_prompt(s));
        EXPECT_TRUE(painted(s)) << "the title screen";
        ASSERT_TRUE(step(s, e2e::key::enter));
        EXPECT_TRUE(painted(s)) << "the main screen";
        ASSERT_TRUE(fixed_draw(s));
        EXPECT_TRUE(painted(s)) << "a rising name";
        ASSERT_TRUE(step(s, e2e::key::space));
        ASSERT_TRUE(fixed_draw(s));
        EXPECT_TRUE(painted(s)) << "a still name";
        ASSERT_TRUE(step(s, e2e::key::esc));
        EXPECT_TRUE(painted(s)) << "the menu";
        ASSERT_TRUE(step(s, e2e::key::enter, e2e::any_pos));
        EXPECT_TRUE(painted(s)) << "the chooser";
    }
}

TEST(PaletteE2e, PlainTextIsLightGreyOnBlackAndTheBigLettersKeepTheirLook) {
    TempDir dir;
    dir.write("ZELTO.ZLT", "W\r\n");
    Session s(fixed(dir));
    ASSERT_TRUE(settle(s));
    e2e::Cell banner_free = s.cell(19, 10);  // a blank plain cell
    EXPECT_EQ(banner_free.bg, black);
    ASSERT_TRUE(fixed_draw(s));
    // The rising reveal is reverse video: black ink on light grey, the ink
    // painted as blank cells of its colour, never drawn with a block.
    bool ink_seen = false, paper_seen = false;
    for (int c = 5; c <= 16; ++c) {
        e2e::Cell cell = s.cell(10, c);
        EXPECT_EQ(cell.text, " ") << c << "\n" << s.dump();
        if (cell.bg == black) ink_seen = true;
        if (cell.bg == light_grey) paper_seen = true;
        EXPECT_TRUE(cell.bg == black || cell.bg == light_grey) << c << " " << cell;
    }
    EXPECT_TRUE(ink_seen && paper_seen) << s.dump();
}

TEST(PaletteE2e, TheDefaultFollowsColortermAndTheTerminalStyleStaysByteForByte) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(3));
    struct Case {
        std::vector<std::pair<std::string, std::string>> env;
        bool fixed;
    };
    const Case cases[] = {
        {{}, false},
        {{{"COLORTERM", "truecolor"}}, true},
        {{{"COLORTERM", "24bit"}}, true},
        {{{"COLORTERM", "truecolor"}, {"ZELTO_PALETTE", "terminal"}}, false},
        {{{"ZELTO_PALETTE", "fixed"}}, true},
    };
    for (const Case& c : cases) {
        e2e::Options o = zelto(dir);
        for (const auto& e : c.env) o.env.push_back(e);
        Session s(o);
        ASSERT_TRUE(settle(s));
        EXPECT_EQ(s.output().find("38;2;") != std::string::npos, c.fixed);
        EXPECT_EQ(s.output().find("\x1b[46m") != std::string::npos, !c.fixed);  // the plate's terminal style
    }
}

TEST(PaletteE2e, TheMarginsOfALargerTerminalAreBlackAndTheEndGivesTheColoursBack) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(3));
    Session s(fixed(dir, {}, 31, 100));
    ASSERT_TRUE(settle(s, Pos{24 + 3, 79 + 10}));
    EXPECT_TRUE(painted(s, 4, 11));
    for (int r : {1, 3, 29, 31})
        for (int c : {1, 10, 50, 91, 100}) EXPECT_EQ(s.cell(r, c).bg, black) << r << "," << c << "\n" << s.dump();
    ASSERT_TRUE(step(s, e2e::key::esc, Pos{24 + 3, 79 + 10}));
    s.type(e2e::key::esc);
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_TRUE(s.output().ends_with("\x1b[0m")) << e2e::escaped(s.output().substr(s.output().size() - 40));
}

}  // namespace
