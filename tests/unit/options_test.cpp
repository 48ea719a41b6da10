// The DOS-style command-line options, and their taking effect at the first
// pass.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/environment.h"
#include "app/program.h"
#include "terminal/timing.h"
#include "tests/support/app_rig.h"
#include "tests/support/files.h"
#include "tests/support/rig.h"

using namespace zelto;

namespace {

TEST(Options, EveryFormAndSeparator) {
    struct Case {
        std::string tail;
        bool mouse, cue, reverse_video;
        std::int32_t per_second;
    };
    const Case cases[] = {
        {"", false, false, false, 0},
        {"/m /b", true, true, false, 0},
        {"/M,/B", true, true, false, 0},
        {"/MB", true, false, false, 0},
        {std::string("／Ｍ"), false, false, false, 0},
        {"/L", false, false, false, 0},
        {"/Lx", false, false, false, 0},
        {"/L350", false, false, false, 350},
        {"/l" + std::string("１２０"), false, false, false, 120},
        {"/L-5", false, false, false, 0},
        {"/f\t/L20", false, false, true, 20},
        {std::string("/F") + std::string("　") + "/B" + std::string("、") + "/M", true, true, true, 0},
        {"/L7､/b", false, true, false, 7},
        {"/X /L 5", false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        Options o = parse_options(c.tail);
        EXPECT_EQ(o.mouse_mode, c.mouse);
        EXPECT_EQ(o.mouse_starts, c.mouse ? 1 : 0);
        EXPECT_EQ(o.cue_on, c.cue);
        EXPECT_EQ(o.backgrounds, c.reverse_video ? Backgrounds::reverse_video : Backgrounds::codes);
        EXPECT_EQ(o.units_per_second, c.per_second);
    }
    EXPECT_EQ(parse_options("/M /m").mouse_starts, 2) << "the mouse is started for each /M";
}

// The parser receives UTF-8 only: the program converts a Shift-JIS
// terminal's command line first (utf8_from_terminal, in main). The trail
// byte of "う" (0x82 0xA4) is the byte of the half-width "､", a separator;
// converted whole, "う" keeps "/Bう/M" one word, and /M is not seen.
TEST(Options, TrailByteOfATwoByteCharacterIsNoSeparator) {
    const std::string tail = utf8_from_terminal("/B\x82\xA4/M", Encoding::sjis);
    EXPECT_EQ(tail, "/Bう/M");
    Options o = parse_options(tail);
    EXPECT_TRUE(o.cue_on);
    EXPECT_FALSE(o.mouse_mode);
    EXPECT_TRUE(parse_options("/B?､/M").mouse_mode) << "read byte by byte, the trail byte would separate";
}

// A Shift-JIS terminal's command line and MDELAY are read as a UTF-8
// terminal's: converted, with their control bytes still separators.
TEST(Options, AShiftJisTerminalsWordsAndNumbersReadAsUtf8Ones) {
    struct Case {
        std::string sjis, utf8;
    };
    const Case cases[] = {
        {"/M\t/B", "/M\t/B"},
        {"/L20\x01/F", "/L20\x01/F"},
        {"\x82\x54\x82\x52\x82\x51", "５３２"},
        {"/L\x82\x50\x82\x4f\x7f/M", "/L１０\x7f/M"},
        {"\x96\xbc\t\x82", "名\t?"},  // a lead byte before a tab, and one at the end
        {"\x82\n/M", "?\n/M"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8_from_terminal(c.sjis, Encoding::sjis), c.utf8) << c.sjis;
        EXPECT_EQ(utf8_from_terminal(c.utf8, Encoding::utf8), c.utf8) << c.utf8;
    }
    Options o = parse_options(utf8_from_terminal("/M\t/B\x1f/L\x82\x50\x82\x4f", Encoding::sjis));
    EXPECT_TRUE(o.mouse_mode);
    EXPECT_TRUE(o.cue_on);
    EXPECT_EQ(o.units_per_second, 10);
    Timing timing;
    read_delay_factor(timing, utf8_from_terminal("\x82\x56\x82\x4f\x82\x4f", Encoding::sjis).c_str());
    EXPECT_EQ(timing.unit_us, 700);
    read_delay_factor(timing, utf8_from_terminal("\x82\x50\x82\x4f\x82\x4f", Encoding::sjis).c_str());
    EXPECT_EQ(timing.unit_us, 100);
}

// The options take effect at the program's first pass: the pass then stops
// here for want of a list file, with the options applied.
TEST(Options, TakeEffectAtTheFirstPass) {
    test_files::TempFolder temp("zelto-options");
    test_app::AppRig app;
    app.p.timing.units_per_second = 0;  // /L spares the calibration
    app.p.settings.command_tail.assign("/M /B /F /L20");
    EXPECT_EQ(test_rig::exit_status([&] { run(app.p); }), 1);
    EXPECT_TRUE(app.p.ui.mouse_mode);
    EXPECT_TRUE(app.p.ui.cue_on);
    EXPECT_EQ(app.con.out.backgrounds(), Backgrounds::reverse_video);
    EXPECT_EQ(app.p.timing.units_per_second, 20);
    EXPECT_TRUE(app.p.settings.command_tail.empty()) << "options are read once a run";
    EXPECT_EQ(test_rig::exit_status([&] { app.con.mouse_state(); }), -1) << "the mouse was started";
}

}  // namespace
