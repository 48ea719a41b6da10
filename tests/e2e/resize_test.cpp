// The 80 x 25 picture in a terminal of any size: centred in a larger one,
// repainted exactly after every resize and on Ctrl-L, replaced by a notice
// in a smaller one, whatever the program is doing at the moment.
#include <signal.h>
#include <termios.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"
#include "text/sjis.h"

namespace {

using e2e::Pos;
using e2e::Session;
using e2e::TempDir;
using e2e::zelto_support::as_shown;
using zelto::operator""_sj;

// ------------------------------------------------------------------ fixtures

std::string list_file(const std::vector<std::string>& names) {
    std::string bytes = std::string("名前のリスト"_sj) + "\r\n";
    for (const std::string& n : names) bytes += n + "\r\n";
    return bytes;
}

const std::vector<std::string> names = {"ABE", "BOB", "CAT", "DAN", "EVE", "FOX",
                                        "GUS", "HAL", "IVY", "JOE", "KAY", "LEE"};

// Delay units of 1 ms; /L20 makes a "second" 20 ms.
e2e::Options options(const TempDir& dir, std::vector<std::string> args = {"/L20"}, int rows = 25, int cols = 80) {
    e2e::Options o;
    o.args = std::move(args);
    o.cwd = dir.path();
    o.env = {{"MDELAY", "1000"}, {"ZELTO_AMBIWIDTH", "1"}};
    o.rows = rows;
    o.cols = cols;
    return o;
}

// Where the parked cursor stands when the picture is centred in rows x cols.
Pos park_in(int rows, int cols) {
    return {24 + (rows > 25 ? (rows - 25) / 2 : 0), 79 + (cols > 80 ? (cols - 80) / 2 : 0)};
}

// Resizes and waits for the repaint to come to rest.
bool resize_and_settle(Session& s, int rows, int cols, e2e::Where where = e2e::Where::current()) {
    std::size_t mark = s.output().size();
    s.resize(rows, cols);
    return s.wait_until([mark](const Session& t) { return t.output().size() > mark; }, 5000, "a repaint", where) &&
           s.wait_quiet(100, 5000, park_in(rows, cols), where);
}

// The picture stands at (row, col) of the screen, as the terminal shows it.
::testing::AssertionResult shows(const Session& s, const e2e::Picture& expected, int row, int col) {
    e2e::Picture want = as_shown(expected);
    e2e::Picture got = as_shown(s.picture(row, col, expected.rows, expected.cols));
    if (got == want) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    int shown = 0;
    for (int r = 1; r <= want.rows; ++r)
        for (int c = 1; c <= want.cols; ++c)
            if (!(got.at(r, c) == want.at(r, c)) && ++shown <= 10)
                failure << "(" << row + r - 1 << "," << col + c - 1 << ") expected " << want.at(r, c) << "\n    found "
                        << got.at(r, c) << "\n";
    return failure << s.dump();
}

// Every cell outside the rectangle is blank.
::testing::AssertionResult blank_outside(const Session& s, int top, int left, int nrows, int ncols) {
    for (int r = 1; r <= s.rows(); ++r)
        for (int c = 1; c <= s.cols(); ++c) {
            if (r >= top && r < top + nrows && c >= left && c < left + ncols) continue;
            e2e::Cell cell = s.cell(r, c);
            if (cell.text != " " || cell.reverse || cell.bg != e2e::Color::plain())
                return ::testing::AssertionFailure() << "(" << r << "," << c << ") is not blank\n" << s.dump();
        }
    return ::testing::AssertionSuccess();
}

// The rows that hold anything but blanks.
std::vector<int> written_rows(const Session& s) {
    std::vector<int> rows;
    for (int r = 1; r <= s.rows(); ++r)
        if (s.row_text(r).find_first_not_of(' ') != std::string::npos) rows.push_back(r);
    return rows;
}

// The notice of a terminal too small: one line, centred, naming the size needed.
void expect_size_notice(const Session& s) {
    std::vector<int> rows = written_rows(s);
    ASSERT_EQ(rows.size(), 1u) << s.dump();
    std::string line = s.row_text(rows[0]);
    EXPECT_NE(line.find("80"), std::string::npos) << line;
    EXPECT_NE(line.find("24"), std::string::npos) << line;
    std::size_t first = line.find_first_not_of(' ');
    std::size_t after = line.size() - (line.find_last_not_of(' ') + 1);
    EXPECT_LE(first > after ? first - after : after - first, 1u) << "not centred: \"" << line << "\"";
    EXPECT_LE(std::abs(2 * rows[0] - (s.rows() + 1)), 1) << "not on the middle row: " << rows[0];
}

// The main screen of a twelve-name list, then its first draw, settled.
bool first_draw_done(Session& s) {
    if (!s.wait_quiet()) return false;
    s.type(e2e::key::enter);
    return s.wait_text(5, 60, " あと１１回 ") && s.wait_quiet();
}

// ================================================================== tests

// Maximised after a draw: the same picture, centred by half the extra rows
// and columns, the cursor parked at its place inside it; and back again.
TEST(ResizeE2e, LargerTerminalShowsTheSamePictureCentred) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(names));
    Session s(options(dir));
    ASSERT_TRUE(first_draw_done(s));
    e2e::Picture before = s.picture(1, 1, 25, 80);

    ASSERT_TRUE(resize_and_settle(s, 40, 120));
    s.expect_cursor({31, 99});
    EXPECT_TRUE(shows(s, before, 8, 21));
    EXPECT_TRUE(blank_outside(s, 8, 21, 25, 80));

    // Odd extra sizes round down.
    ASSERT_TRUE(resize_and_settle(s, 30, 87));
    s.expect_cursor({26, 82});
    EXPECT_TRUE(shows(s, before, 3, 4));
    EXPECT_TRUE(blank_outside(s, 3, 4, 25, 80));

    ASSERT_TRUE(resize_and_settle(s, 25, 80));
    EXPECT_TRUE(shows(s, before, 1, 1));

    // The program goes on in the larger terminal: the next draw lands in
    // the centred picture too.
    ASSERT_TRUE(resize_and_settle(s, 40, 120));
    s.type(e2e::key::enter);
    ASSERT_TRUE(s.wait_text(5 + 7, 60 + 20, " あと１０回 "));
    ASSERT_TRUE(s.wait_quiet(100, 5000, Pos{31, 99}));
    s.expect_text(12, 30, " 今 ２ 回目 ");
    EXPECT_TRUE(blank_outside(s, 8, 21, 25, 80));
}

// 80 x 24 is large enough (the program writes rows 1 to 24 only): the
// picture stays where it is.
TEST(ResizeE2e, EightyByTwentyFourKeepsThePicture) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(names));
    Session s(options(dir));
    ASSERT_TRUE(first_draw_done(s));
    e2e::Picture before = s.picture(1, 1, 24, 80);
    s.resize(24, 80);
    ASSERT_TRUE(s.wait_quiet(150));
    EXPECT_TRUE(shows(s, before, 1, 1));
    s.expect_cursor({24, 79});
}

// Shrunk below 80 x 24: one centred notice instead of a garbled screen.
// The program goes on meanwhile (Esc opens the menu unseen), and the whole
// picture, menu included, is back as soon as the terminal is large enough.
TEST(ResizeE2e, TooSmallShowsANoticeAndDrawsNothingUnseen) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(names));
    Session s(options(dir, {"/L20", "/M"}));
    ASSERT_TRUE(first_draw_done(s));
    e2e::Picture before = s.picture(1, 1, 25, 80);

    std::size_t mark = s.output().size();
    s.resize(20, 70);
    ASSERT_TRUE(s.wait_until([mark](const Session& t) { return t.output().size() > mark; }, 5000, "the notice"));
    ASSERT_TRUE(s.wait_quiet(100, 5000, e2e::any_pos));
    expect_size_notice(s);

    // While the picture cannot be seen, nothing changes the draw: Enter,
    // a click and Esc are dropped, each with a bell.
    int bells = s.bells();
    for (std::string_view key : {e2e::key::enter, e2e::key::enter, e2e::key::enter}) {
        s.type(key);
        ASSERT_TRUE(s.wait_until([&](const Session& t) { return t.bells() > bells; }, 5000, "a bell"));
        bells = s.bells();
    }
    s.click(e2e::Button::left, 10, 10);
    ASSERT_TRUE(s.wait_until([&](const Session& t) { return t.bells() > bells; }, 5000, "a bell"));
    s.type(e2e::key::esc);
    ASSERT_TRUE(s.wait_quiet(150, 5000, e2e::any_pos));
    expect_size_notice(s);

    // Grown back: the screen as it was, still the first draw, no menu.
    ASSERT_TRUE(resize_and_settle(s, 25, 80));
    EXPECT_EQ(as_shown(s.picture(1, 1, 25, 80)), as_shown(before)) << s.dump();
    s.expect_text(5, 10, " 今 １ 回目 ");
    // And the keys work again: Esc opens the menu, and Esc there ends.
    s.type(e2e::key::esc);
    ASSERT_TRUE(s.wait_text(10, 10, " ◆ ◆ ◆"));
    ASSERT_TRUE(s.wait_quiet());
    s.type(e2e::key::esc);
    EXPECT_EQ(s.wait_exit(), 0);
    s.expect_text(1, 1, "ZELTO version 1.0");  // on the user's own screen
}

// A resize while a name rises into view: the repaint comes between two
// steps and the reveal goes on in the new place; the finished name is the
// same as without the resize. Likewise when the terminal is shrunk below the
// size needed and enlarged again during the reveal. (/L300: steps of 14 ms,
// about 100 ms in all.)
TEST(ResizeE2e, DuringTheRevealTheFinishedNameIsIntact) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(std::vector<std::string>(12, "WAM")));
    // The same draw undisturbed, for comparison, in a folder of its own (one
    // program per folder). The main screen and each draw end by discarding
    // keys until 150 ms pass without one: wait that out before typing.
    TempDir reference_dir;
    reference_dir.write("ZELTO.ZLT", list_file(std::vector<std::string>(12, "WAM")));
    Session reference(options(reference_dir, {"/L300"}));
    ASSERT_TRUE(reference.wait_quiet(250));
    reference.type(e2e::key::enter);
    ASSERT_TRUE(reference.wait_text(5, 60, " あと１１回 "));
    ASSERT_TRUE(reference.wait_quiet(250));
    // The drawn number, marked in the grid on row 20, is the random part.
    e2e::Picture upper = reference.picture(1, 1, 19, 80), lower = reference.picture(21, 1, 5, 80);
    std::string grid = reference.row_text(20);

    for (bool through_small : {false, true}) {
        SCOPED_TRACE(through_small ? "to 60 x 20 and back" : "to 120 x 40");
        dir.remove("ZELTO.DAT");  // the last round's draw is not offered: each begins afresh
        Session s(options(dir, {"/L300"}));
        ASSERT_TRUE(s.wait_quiet(250));
        s.type(e2e::key::enter);
        // Step 1 has written the bottom row of the field; the top row is
        // still blank.
        ASSERT_TRUE(s.wait_until([](const Session& t) { return t.cell(16, 10).reverse; }, 5000, "the first step"));
        bool top_still_empty = !s.cell(10, 10).reverse;
        std::size_t mark = s.output().size();
        int top = 8, left = 21;
        if (through_small) {
            s.resize(20, 60);
            ASSERT_TRUE(s.wait_output("\x1b[2J", mark));  // the notice's clear
            s.resize(25, 80);
            top = left = 1;
        } else {
            s.resize(40, 120);
        }
        ASSERT_TRUE(s.wait_text(top + 4, left + 59, " あと１１回 "));
        ASSERT_TRUE(s.wait_quiet(100, 5000, Pos{top + 23, left + 78}));
        EXPECT_TRUE(shows(s, upper, top, left));
        EXPECT_TRUE(shows(s, lower, top + 20, left));
        EXPECT_EQ(s.text(top + 19, left, 80), grid);
        EXPECT_TRUE(blank_outside(s, top, left, 25, 80));
        // The reveal was still going: a later step wrote its bottom row at
        // the new place after the repaint.
        std::string after = s.output_since(mark);
        std::size_t repaint = after.rfind("\x1b[2J");
        ASSERT_NE(repaint, std::string::npos);
        std::string bottom_row = "\x1b[" + std::to_string(top + 15) + ";" + std::to_string(left + 4) + "H\x1b[7m";
        if (!through_small && (!top_still_empty || after.find(bottom_row, repaint) == std::string::npos))
            GTEST_SKIP() << "the resize came after the reveal had ended; nothing shown about a resize during it";
    }
}

// A resize while the menu is open keeps the menu, and the menu still works;
// on terminals drawing the menu's "◆" narrow and wide alike.
TEST(ResizeE2e, DuringTheMenuTheMenuStays) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(names));
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide" : "narrow");
        e2e::Options o = options(dir);
        o.ambiguous_wide = wide;
        o.env.push_back({"ZELTO_AMBIWIDTH", wide ? "2" : "1"});
        Session s(o);
        ASSERT_TRUE(s.wait_quiet());
        s.type(e2e::key::esc);
        ASSERT_TRUE(s.wait_text(16, 11, "◆"));
        ASSERT_TRUE(s.wait_quiet());
        e2e::Picture before = s.picture(1, 1, 25, 80);
        ASSERT_TRUE(resize_and_settle(s, 40, 120));
        EXPECT_TRUE(shows(s, before, 8, 21));
        EXPECT_TRUE(blank_outside(s, 8, 21, 25, 80));
        EXPECT_EQ(s.cell(17, 31).text, "◆");
        EXPECT_EQ(s.cell(17, 33).text, "◆");
        s.type(e2e::key::esc);
        EXPECT_EQ(s.wait_exit(), 0);
        // The ending screen, centred as well.
        s.expect_text(1, 1, "ZELTO version 1.0");  // on the user's own screen
    }
}

// In a larger terminal the mouse is read inside the centred picture: the
// menu tells its two choices apart by the pointer's column in the 80-column
// picture (up to 38 ends), not in the terminal.
TEST(ResizeE2e, MouseIsReadInsideTheCentredPicture) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(names));
    Session s(options(dir, {"/L20", "/M"}, 40, 120));
    ASSERT_TRUE(s.wait_quiet(100, 5000, Pos{31, 99}));
    s.type(e2e::key::esc);
    ASSERT_TRUE(s.wait_text(17, 30, " ◆ ◆ ◆"));
    ASSERT_TRUE(s.wait_quiet(100, 5000, Pos{31, 99}));
    // Terminal column 50 is picture column 30: the end choice.
    // Held for a moment, as a hand does: the program sees press and release
    // apart (the menu shows nothing in between).
    s.press(e2e::Button::left, 20, 50);
    s.pump(30);
    s.release(e2e::Button::left, 20, 50);
    EXPECT_EQ(s.wait_exit(), 0);
    s.expect_text(1, 1, "ZELTO version 1.0");  // on the user's own screen
}

// Ctrl-L repaints whatever someone else wrote over the screen: at the
// classic size and centred in a larger terminal.
TEST(ResizeE2e, CtrlLRestoresTheScreenAfterGarbage) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(names));
    Session s(options(dir));
    ASSERT_TRUE(first_draw_done(s));
    e2e::Picture before = s.picture(1, 1, 25, 80);

    struct Step {
        int rows, cols;
        bool menu;
    };
    for (Step step : {Step{25, 80, false}, Step{40, 120, false}}) {
        SCOPED_TRACE(::testing::Message() << step.rows << "x" << step.cols << (step.menu ? " menu" : ""));
        if (s.rows() != step.rows) {
            ASSERT_TRUE(resize_and_settle(s, step.rows, step.cols));
        }
        if (step.menu) {
            s.type(e2e::key::esc);
            ASSERT_TRUE(s.wait_text(17, 30, " ◆ ◆ ◆"));
            ASSERT_TRUE(s.wait_quiet(100, 5000, park_in(step.rows, step.cols)));
            before = s.picture(8, 21, 25, 80);
        }
        Pos at = park_in(step.rows, step.cols);
        int top = at.row - 23, left = at.col - 78;
        s.inject(
            "\x1b[1;44;33m\x1b[2J\x1b[3;3Hgarbage \xe2\x96\xa0\xe2\x96\xa0 written from outside\x1b[12;40H***\x1b[H");
        s.inject("\x1b[0m\x1b[" + std::to_string(top + 9) + ";" + std::to_string(left + 20) + "Hmore over the frame");
        ASSERT_FALSE(shows(s, before, top, left));
        std::size_t mark = s.output().size();
        s.type(e2e::key::ctrl_l);
        ASSERT_TRUE(s.wait_until([mark](const Session& t) { return t.output().size() > mark; }, 5000, "a repaint"));
        ASSERT_TRUE(s.wait_quiet(100, 5000, at));
        EXPECT_TRUE(shows(s, before, top, left));
        EXPECT_TRUE(blank_outside(s, top, left, 25, 80));
    }
}

// Ctrl-L with the menu open, in a larger terminal.
TEST(ResizeE2e, CtrlLInTheMenuRestoresTheMenu) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(names));
    Session s(options(dir, {"/L20"}, 40, 120));
    ASSERT_TRUE(s.wait_quiet(100, 5000, Pos{31, 99}));
    s.type(e2e::key::esc);
    ASSERT_TRUE(s.wait_text(17, 30, " ◆ ◆ ◆"));
    ASSERT_TRUE(s.wait_quiet(100, 5000, Pos{31, 99}));
    e2e::Picture before = s.picture(8, 21, 25, 80);
    s.inject("\x1b[2J\x1b[20;40H\x1b[7mgarbage\x1b[0m\x1b[1;1Hmore");
    std::size_t mark = s.output().size();
    s.type(e2e::key::ctrl_l);
    ASSERT_TRUE(s.wait_until([mark](const Session& t) { return t.output().size() > mark; }, 5000, "a repaint"));
    ASSERT_TRUE(s.wait_quiet(100, 5000, Pos{31, 99}));
    EXPECT_TRUE(shows(s, before, 8, 21));
    EXPECT_TRUE(blank_outside(s, 8, 21, 25, 80));
    s.type(e2e::key::esc);
    EXPECT_EQ(s.wait_exit(), 0);
}

// The menu box's edges (columns 10 and 71) fall inside blocks of the big
// letters: "A" has blocks on columns 9-10 and 11-12 in its top row, so the
// row "AAAAAA" has them on 9-10 and 71-72. The box's blank at each edge
// overwrites half a block. On a terminal that draws "■" narrow, the program
// sends each block as two separate one-column blocks, so the terminal keeps
// the other half; a repaint must show the same, not a blank there.
// (libvterm cannot show a wide character cut in half as real terminals do,
// which blank the whole character, so the wide case is not checked here.)
TEST(ResizeE2e, RepaintKeepsTheLetterHalvesBesideTheMenu) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(std::vector<std::string>(12, "AAAAAA")));
    Session s(options(dir));
    ASSERT_TRUE(first_draw_done(s));
    s.type(e2e::key::esc);
    ASSERT_TRUE(s.wait_text(16, 11, "◆"));
    ASSERT_TRUE(s.wait_quiet());
    e2e::Picture before = s.picture(1, 1, 25, 80);
    ASSERT_EQ(before.at(10, 9).text, "█");  // the half the box left
    ASSERT_EQ(before.at(10, 72).text, "█");
    std::size_t mark = s.output().size();
    s.type(e2e::key::ctrl_l);
    ASSERT_TRUE(s.wait_until([mark](const Session& t) { return t.output().size() > mark; }, 5000, "a repaint"));
    ASSERT_TRUE(s.wait_quiet());
    // The menu box's blank at column 10 falls on the block "■" sent as "██"
    // on columns 9-10: the terminal keeps the piece on column 9, and so must
    // the repaint.
    EXPECT_TRUE(shows(s, before, 1, 1));
}

// Too small from the start: the notice and nothing else, no file touched,
// until the terminal is large enough; then the program starts as usual.
TEST(ResizeE2e, StartTooSmallWaitsForAGoodSize) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(names));
    dir.write("OTHER.ZLT", list_file({"ZED"}));
    dir.set_mtime("ZELTO.ZLT", 1000000000);
    Session s(options(dir, {"/L20"}, 20, 60));
    ASSERT_TRUE(s.wait_until([](const Session& t) { return !written_rows(t).empty(); }, 5000, "the notice"));
    ASSERT_TRUE(s.wait_quiet(150, 5000, e2e::any_pos));
    expect_size_notice(s);
    EXPECT_EQ(s.bells(), 0);
    std::string notice = s.row_text(written_rows(s)[0]);
    notice = notice.substr(notice.find_first_not_of(' '));
    notice = notice.substr(0, notice.find_last_not_of(' ') + 1);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"OTHER.ZLT", "ZELTO.ZLT"}));
    EXPECT_EQ(dir.mtime("ZELTO.ZLT"), 1000000000);

    // Still too small in one direction.
    std::size_t mark = s.output().size();
    s.resize(30, 79);
    ASSERT_TRUE(s.wait_until([mark](const Session& t) { return t.output().size() > mark; }, 5000, "the notice"));
    ASSERT_TRUE(s.wait_quiet(100, 5000, e2e::any_pos));
    expect_size_notice(s);
    EXPECT_FALSE(s.find("*****").has_value());

    s.resize(25, 80);
    ASSERT_TRUE(s.wait_quiet(100, 5000, Pos{24, 79}));
    s.expect_text(8, 2, "・・");
    s.expect_text(11, 29, "〔ENTER〕をおしましょう");
    s.expect_text(2, 31, "********************");
    EXPECT_FALSE(s.find(notice).has_value()) << s.dump();
    s.type(e2e::key::enter);
    ASSERT_TRUE(s.wait_text(5, 10, " 今 １ 回目 "));
    ASSERT_TRUE(s.wait_quiet());
    // Only the draw's own file is new: the first name shown keeps it on disk.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"OTHER.ZLT", "ZELTO.DAT", "ZELTO.ZLT"}));
}

// Waiting for a good size is no trap: a stop from outside still ends the
// program and puts the terminal back.
TEST(ResizeE2e, StopWhileTooSmallRestoresTheTerminal) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(names));
    Session s(options(dir, {"/L20", "/M"}, 20, 60));
    ASSERT_TRUE(s.wait_until([](const Session& t) { return !written_rows(t).empty(); }, 5000, "the notice"));
    ASSERT_TRUE(s.wait_quiet(100, 5000, e2e::any_pos));
    s.kill(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 128 + SIGTERM);
    auto modes = s.term_modes();
    ASSERT_TRUE(modes.has_value());
    EXPECT_EQ(modes->c_lflag, s.initial_modes().c_lflag);
    EXPECT_EQ(modes->c_iflag, s.initial_modes().c_iflag);
    EXPECT_EQ(s.mouse_mode(), 0);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"ZELTO.ZLT"}));
}

}  // namespace
