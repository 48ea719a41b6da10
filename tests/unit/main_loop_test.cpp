// The main loop's look at the keys and the mouse of the main screen
// (poll_action).
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/program.h"
#include "tests/support/app_rig.h"
#include "tests/support/rig.h"

using namespace zelto;

namespace {

// googletest builds a new fixture for each test, and p refers to the program inside its rig, so
// bytes typed through app.host reach poll_action(p). SetUp prepares this rig alone: a second rig
// made in a test needs its own calls, as held does below.
struct Poll : ::testing::Test {
    test_app::AppRig app;
    Program& p = app.p;
    void SetUp() override { app.use_millisecond_units(); }
};

TEST_F(Poll, KeysGiveTheLoopsActions) {
    const std::pair<const char*, Action> cases[] = {
        {"\r", Action::advance},   {"\x1b", Action::menu},      {"q", Action::handled},
        {"a", Action::absent},     {"r", Action::room},         {"R", Action::room},
        {"\x03", Action::handled}, {"\x1b[A", Action::handled}, {"", Action::idle},
    };
    for (auto [bytes, action] : cases) {
        test_app::AppRig fresh;
        fresh.host.type(bytes);
        EXPECT_EQ(poll_action(fresh.p), action) << bytes;
        // One poll must take the whole sequence: the three bytes of \x1b[A give handled, not the
        // menu of a lone \x1b, and leave nothing queued.
        EXPECT_TRUE(fresh.host.events.empty()) << bytes;
    }
}

TEST_F(Poll, SpaceTogglesTheStyle) {
    p.draw.reveal_style = zelto::RevealStyle::rising;
    app.host.type(" ");
    EXPECT_EQ(poll_action(p), Action::handled);
    EXPECT_EQ(p.draw.reveal_style, zelto::RevealStyle::still);
}

TEST_F(Poll, MouseButtonsCountOnlyInMouseMode) {
    // An SGR mouse report: button 0 at column 5, row 5. A final M is a press, a final m a release.
    app.host.type("\x1b[<0;5;5M");
    EXPECT_EQ(poll_action(p), Action::idle);  // key mode: the mouse is not looked at

    test_app::AppRig mouse;
    mouse.use_mouse();
    mouse.host.type("\x1b[<0;5;5M");
    EXPECT_EQ(poll_action(mouse.p), Action::advance);
}

TEST_F(Poll, QuickClickInOneReadAdvances) {
    app.use_mouse();
    app.host.type("\x1b[<0;41;14M\x1b[<0;41;14m");
    Action action = Action::idle;
    // Idle results are polled past, at most five times, so a click that is never recognised fails
    // the test instead of looping.
    for (int i = 0; i < 5 && action == Action::idle; ++i) action = poll_action(p);
    EXPECT_EQ(action, Action::advance);
}

// The right button: held for a second and a half it opens the menu, a
// shorter press toggles the style.
TEST_F(Poll, RightButtonHeldOpensTheMenuAndAShortPressToggles) {
    app.use_mouse();
    p.draw.reveal_style = zelto::RevealStyle::rising;
    app.host.type("\x1b[<2;41;14M");
    app.host.type_at(250000, "\x1b[<2;41;14m");
    EXPECT_EQ(poll_action(p), Action::handled);
    EXPECT_EQ(p.draw.reveal_style, zelto::RevealStyle::still);
    EXPECT_LT(app.host.now, 320000);

    test_app::AppRig held;
    held.use_millisecond_units();
    held.use_mouse();
    held.p.draw.reveal_style = zelto::RevealStyle::rising;
    held.host.type("\x1b[<2;41;14M");
    held.host.type_at(2000000, "\x1b[<2;41;14m");
    EXPECT_EQ(poll_action(held.p), Action::menu);
    EXPECT_EQ(held.p.draw.reveal_style, zelto::RevealStyle::rising) << "a long press does not toggle";
    // The release is queued for 2000000 microseconds, yet the menu must come between 1500000 and
    // 1600000: the time held decides, not the release.
    EXPECT_GE(held.host.now, 1500000);
    EXPECT_LT(held.host.now, 1600000);
}

}  // namespace
