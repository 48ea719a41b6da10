// End to end: the same picture on every terminal. Which terminals get the
// program's own colours (the start-up probe's colour query), the alternate
// screen and the user's own screen after the end, the size notice at every
// narrow width, and the mouse as urxvt and GNU screen report it.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

namespace {

using namespace e2e::zelto_support;
using e2e::Button;
using e2e::Session;
using e2e::TempDir;

std::size_t count_of(const std::string& s, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
    return n;
}

// ------------------------------------------------------------ the palette

TEST(ColourProbeE2e, ATerminalThatAnswersTheColourQueryGetsTheCube) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(3));
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> env;
        bool answers;
        bool query;       // the colour query is sent
        const char* own;  // the parameters of the plate's own colours; "" for the terminal's
    };
    const Case cases[] = {
        {"a plain xterm that answers", {{"TERM", "xterm"}}, true, true, "38;5;"},
        {"a terminal without a palette", {{"TERM", "xterm"}}, false, true, ""},
        {"a 256-colour TERM", {{"TERM", "xterm-256color"}}, false, false, "38;5;"},
        {"inside GNU screen", {{"TERM", "screen"}}, false, false, "38;5;"},
        {"24-bit colour", {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}}, true, false, "38;2;"},
        {"the terminal's palette asked for", {{"TERM", "xterm"}, {"ZELTO_PALETTE", "terminal"}}, true, false, ""},
        {"the cube asked for", {{"ZELTO_PALETTE", "256"}}, false, false, "38;5;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::Options o = zelto(dir);
        for (const auto& e : c.env) o.env.push_back(e);
        o.answer_colours = c.answers;
        Session s(o);
        ASSERT_TRUE(settle(s));
        const std::string& out = s.output();
        std::size_t query = out.find("\x1b]4;16;?\a");
        EXPECT_EQ(query != std::string::npos, c.query) << e2e::escaped(out.substr(0, 60));
        // The query goes before the one position request; nothing else is waited for.
        if (c.query) {
            EXPECT_LT(query, out.find("\x1b[6n"));
        }
        EXPECT_EQ(count_of(out, "\x1b[6n"), 1u);
        if (*c.own) {
            EXPECT_NE(out.find(c.own), std::string::npos);
            EXPECT_EQ(out.find("\x1b[46m"), std::string::npos);
            // Every cell of the title plate is painted: no default colour left.
            for (int col = 1; col <= 80; ++col) {
                EXPECT_NE(s.cell(17, col).bg, e2e::Color::plain()) << col << "\n" << s.dump();
                EXPECT_NE(s.cell(17, col).fg, e2e::Color::plain()) << col;
            }
        } else {
            EXPECT_EQ(out.find("38;5;"), std::string::npos);
            EXPECT_EQ(out.find("38;2;"), std::string::npos);
            EXPECT_NE(out.find("\x1b[46m"), std::string::npos);  // the plate's terminal style
        }
    }
}

// The cube's cells come from the PC's colours: the still style's big
// letters are painted blanks of the ink, the plate's shadow too.
TEST(ColourProbeE2e, InTheCubeTheBigLettersAndTheShadowArePaintedCells) {
    TempDir dir;
    dir.write("ZELTO.ZLT", "W\r\n");
    e2e::Options o = zelto(dir);
    o.env.push_back({"TERM", "xterm-256color"});
    Session s(o);
    ASSERT_TRUE(settle(s));
    ASSERT_TRUE(step(s, e2e::key::space));
    ASSERT_TRUE(step(s, e2e::key::enter));
    ASSERT_TRUE(s.wait_quiet(300));
    int ink = 0;
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            e2e::Cell cell = s.cell(r, c);
            EXPECT_NE(cell.text, "█") << r << "," << c;
            EXPECT_NE(cell.text, "■") << r << "," << c;
            EXPECT_EQ(cell.bg.kind, e2e::Color::Kind::indexed) << r << "," << c << "\n" << s.dump();
            if (cell.text == " " && cell.bg != e2e::Color::palette(16)) ++ink;
        }
    EXPECT_GT(ink, 20) << s.dump();
}

// At 14 pixel rows in the cube a half cell is drawn as its paper half in the
// paper's colour on a background of ink, so that no font's short half block
// leaves a seam at the row boundary: every cell of the big letters has the
// still style's paper (green) or its ink (bright white) as its background,
// and a half block is always paper on ink.
TEST(ColourProbeE2e, InTheCubeHalfCellsHaveTheirInkAsTheBackground) {
    TempDir dir;
    dir.write("ZELTO.ZLT", "A山田\r\n");
    e2e::Options o = zelto(dir);
    o.env.insert(o.env.end(), {{"TERM", "xterm-256color"}, {"ZELTO_ENCODING", "utf-8"}, {"ZELTO_AMBIWIDTH", "1"}});
    Session s(o);
    ASSERT_TRUE(settle(s));
    ASSERT_TRUE(step(s, e2e::key::space));  // the still style: bright white on green
    ASSERT_TRUE(step(s, e2e::key::enter));
    ASSERT_TRUE(s.wait_quiet(300));
    const e2e::Color paper = e2e::Color::palette(34), ink = e2e::Color::palette(231);
    int halves = 0;
    for (int r = 10; r <= 16; ++r)
        for (int c = 5; c <= 76; ++c) {
            e2e::Cell cell = s.cell(r, c);
            EXPECT_TRUE(cell.bg == paper || cell.bg == ink) << r << "," << c << " " << cell << "\n" << s.dump();
            if (cell.text != "▀" && cell.text != "▄") continue;
            ++halves;
            EXPECT_EQ(cell.bg, ink) << r << "," << c;
            EXPECT_EQ(cell.fg, paper) << r << "," << c;
        }
    EXPECT_GT(halves, 10) << s.dump();
}

// ----------------------------------------------------- the alternate screen

TEST(AlternateScreenE2e, TheUserScreenComesBackOnEveryWayOut) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int signal;  // 0: the ending; -1: a fatal stop (a list that is a folder)
        int status;
    };
    const Case cases[] = {
        {"the ending", {}, 0, 0},
        {"a hang-up", {}, SIGHUP, 128 + SIGHUP},
        {"a terminate", {}, SIGTERM, 128 + SIGTERM},
        {"a crash", {}, SIGSEGV, 128 + SIGSEGV},
        {"a fatal stop", {}, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("ZELTO.ZLT", names_list(3));
        Session s(zelto(dir, c.args));
        // What the shell had on the screen before.
        s.inject("$ zelto\r\n");
        ASSERT_TRUE(settle(s));
        EXPECT_FALSE(s.cursor_visible()) << "the cursor stands on the screens";
        ASSERT_TRUE(step(s, e2e::key::enter));
        if (c.signal == 0) {
            ASSERT_TRUE(step(s, e2e::key::esc));
            s.type(e2e::key::esc);
        } else if (c.signal == -1) {
            // The ending cannot save the draw: ZELTO.DAT, kept after each
            // name, has become a folder.
            ASSERT_TRUE(step(s, e2e::key::enter));
            ::unlink(dir.file("ZELTO.DAT").c_str());
            ASSERT_EQ(::mkdir(dir.file("ZELTO.DAT").c_str(), 0755), 0);
            ASSERT_TRUE(step(s, e2e::key::esc));
            s.type(e2e::key::esc);
        } else {
            s.kill(c.signal);
        }
        EXPECT_EQ(s.wait_exit(), c.status);
        const std::string& out = s.output();
        EXPECT_LT(out.find("\x1b[?1049h"), out.find("\x1b[2J"));  // before the first picture
        EXPECT_GT(out.rfind("\x1b[?1049l"), out.rfind("\x1b[?1049h"));
        EXPECT_TRUE(s.cursor_visible()) << "the cursor is back";
        // Cleared before it is left: a multiplexer without an alternate
        // screen keeps no picture under the shell's prompt.
        std::size_t left = out.rfind("\x1b[?1049l");
        EXPECT_NE(out.rfind("\x1b[2J\x1b[?25h", left), std::string::npos);
        // The shell's line is back where it was, the picture gone.
        s.expect_text(1, 1, "$ zelto");
        EXPECT_EQ(s.find("あと"), std::nullopt) << s.dump();
        if (c.signal == 0) s.expect_text(2, 1, std::string(banner));
        if (c.signal == -1) {
            EXPECT_TRUE(s.find("ZELTO.DAT").has_value()) << "the message\n" << s.dump();
        }
    }
}

// --------------------------------------------------------- the size notice

TEST(SizeNoticeE2e, AtEveryWidthFrom20ItShowsTheSizeOnACleanScreen) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(12));
    Session s(zelto(dir));
    ASSERT_TRUE(settle(s));
    for (int cols = 79; cols >= 20; --cols) {
        int rows = cols % 3 == 0 ? 30 : cols % 3 == 1 ? 24 : 7;
        SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
        std::string now = std::to_string(cols) + " x " + std::to_string(rows);
        std::size_t mark = s.output().size();
        s.resize(rows, cols);
        ASSERT_TRUE(s.wait_until([&](const Session& t) { return t.output().size() > mark && t.find(now).has_value(); },
                                 5000, "the notice with the size"));
        ASSERT_TRUE(s.wait_quiet(50, 5000, e2e::any_pos));
        std::string all;
        int written = 0;
        for (int r = 1; r <= rows; ++r) {
            std::string line = s.row_text(r);
            if (line.find_first_not_of(' ') == std::string::npos) continue;
            ++written;
            all += line.substr(line.find_first_not_of(' ')) + "|";
        }
        EXPECT_LE(written, 3) << s.dump();  // the notice alone: nothing of the old picture
        EXPECT_NE(all.find("80 x 24"), std::string::npos) << all;
        EXPECT_NE(all.find("Zelto needs"), std::string::npos) << all;
    }
    ASSERT_TRUE(s.wait_quiet(50, 5000, e2e::any_pos));
    std::size_t mark = s.output().size();
    s.resize(25, 80);
    ASSERT_TRUE(s.wait_until([&](const Session& t) { return t.output().size() > mark; }, 5000, "the repaint"));
    ASSERT_TRUE(settle(s));
    EXPECT_TRUE(s.find("さん").has_value()) << s.dump();
}

// ----------------------------------------------------------------- the mouse

// urxvt names, in every motion report after a release, the last button
// pressed: after a long right press opened the menu, the pointer's moves
// must not hold the right button down, or the menu takes no click.
TEST(MouseFaultsE2e, UrxvtMotionAfterALongRightPressLeavesTheMenuItsClicks) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(12));
    Session s(zelto(dir, {"/M"}));
    ASSERT_TRUE(settle(s));
    s.press(Button::right, 12, 40);
    ASSERT_TRUE(s.wait_text(10, 10, " ◆ ◆ ◆"));
    ASSERT_TRUE(settle(s));
    s.release(Button::right, 12, 40);
    pass_time(s, 60);
    // urxvt's motion reports, the right button named though it is up.
    s.type("\x1b[<34;30;20M\x1b[<34;31;20M");
    pass_time(s, 60);
    // A left click on the left of the bottom line: the ending.
    s.press(Button::left, 20, 10);
    pass_time(s, 60);
    s.release(Button::left, 20, 10);
    EXPECT_EQ(s.wait_exit(3000), 0) << s.dump();
    EXPECT_TRUE(s.find(banner)) << s.dump();
}

}  // namespace

// The program run inside GNU screen, in a folder of its own. screen's
// backend outlives the front end that the session kills: it is told to
// quit, before its folder goes.
constexpr const char* screen_binary = "/usr/bin/screen";

struct InGnuScreen {
    TempDir dir;
    e2e::Options options;
    explicit InGnuScreen(std::vector<std::string> zelto_args) {
        dir.write("ZELTO.ZLT", names_list(12));
        dir.write("screenrc", "startup_message off\n");
        options.program = screen_binary;
        options.args = {"-c", dir.file("screenrc"), "-S", "zelto-looks", "-q", ZELTO_BINARY};
        for (auto& a : zelto_args) options.args.push_back(std::move(a));
        options.cwd = dir.path();
        options.env = {{"MDELAY", "1000"}, {"SCREENDIR", dir.file("sockets")}};
    }
    ~InGnuScreen() {
        std::string quit =
            "SCREENDIR='" + dir.file("sockets") + "' " + screen_binary + " -S zelto-looks -X quit >/dev/null 2>&1";
        int ignored = std::system(quit.c_str());
        (void)ignored;
    }
};

// GNU screen, while a mouse mode is on, holds a lone Esc until the terminal
// sends it something more: the program has to make the terminal send.
TEST(MouseFaultsE2e, InGnuScreenTheFirstEscOpensTheMenu) {
    if (::access(screen_binary, X_OK) != 0) GTEST_SKIP() << "GNU screen is not installed";
    InGnuScreen in_screen({"/L20", "/M"});
    Session s(in_screen.options);
    ASSERT_TRUE(s.wait_until([](const Session& t) { return row_has(t, 18, "さん"); }, 10000, "the main screen"));
    // The program asks the terminal for its status now and then: the output
    // never goes quiet. The parked cursor says the main screen waits.
    ASSERT_TRUE(s.wait_until([](const Session& t) { return t.cursor() == Pos{24, 79}; }, 5000, "the parked cursor"));
    s.type(e2e::key::esc);
    EXPECT_TRUE(s.wait_text(10, 10, " ◆ ◆ ◆", 3000));
}

// GNU screen with its default settings has no alternate screen: the program
// clears the screen before it leaves it, so the shell's prompt after the end
// is not written over the picture.
TEST(AlternateScreenE2e, InGnuScreenWithoutAnAlternateScreenNoPictureStays) {
    if (::access(screen_binary, X_OK) != 0) GTEST_SKIP() << "GNU screen is not installed";
    InGnuScreen in_screen({});
    // A shell's line after the program, and time to read the screen.
    std::vector<std::string> run = {"/bin/sh", "-c", std::string("'") + ZELTO_BINARY + "' /L20; echo AFTER; sleep 30"};
    in_screen.options.args.resize(in_screen.options.args.size() - 1);  // the program, now run by the shell
    in_screen.options.args.insert(in_screen.options.args.end(), run.begin(), run.end());
    Session s(in_screen.options);
    ASSERT_TRUE(s.wait_until([](const Session& t) { return row_has(t, 18, "さん"); }, 10000, "the main screen"));
    ASSERT_TRUE(s.wait_quiet(300, 5000, e2e::any_pos));
    s.type(e2e::key::esc);
    ASSERT_TRUE(s.wait_text(10, 10, " ◆ ◆ ◆", 3000));
    s.type(e2e::key::esc);
    ASSERT_TRUE(s.wait_until([](const Session& t) { return t.find("AFTER").has_value(); }, 5000, "the shell's line"));
    EXPECT_TRUE(s.find(banner).has_value()) << s.dump();
    EXPECT_EQ(s.find("さん"), std::nullopt) << s.dump();
    EXPECT_EQ(s.find("********"), std::nullopt) << "the title plate\n" << s.dump();
}

// Inside GNU screen (TERM=screen) in a 256-colour terminal, the picture is
// the cube's, and every cell of the terminal is painted: screen clears to
// the outer terminal's own background, whatever colour is set.
TEST(ColourProbeE2e, InsideGnuScreenEveryCellIsPaintedInTheCube) {
    if (::access(screen_binary, X_OK) != 0) GTEST_SKIP() << "GNU screen is not installed";
    InGnuScreen in_screen({"/L20"});
    // screen names no screen.rxvt-unicode-256color terminal: inside, TERM is "screen".
    in_screen.options.env.push_back({"TERM", "rxvt-unicode-256color"});
    in_screen.options.rows = 30;
    in_screen.options.cols = 100;
    in_screen.options.park = {26, 89};  // the picture sits centred
    Session s(in_screen.options);
    ASSERT_TRUE(s.wait_until([](const Session& t) { return row_has(t, 20, "さん"); }, 10000, "the main screen"));
    ASSERT_TRUE(s.wait_quiet(300));
    for (int r = 1; r <= 30; ++r)
        for (int c = 1; c <= 100; ++c)
            ASSERT_EQ(s.cell(r, c).bg.kind, e2e::Color::Kind::indexed) << r << "," << c << "\n" << s.dump();
    EXPECT_EQ(s.cell(30, 100).bg, e2e::Color::palette(16));  // outside the picture: the PC's black
}
