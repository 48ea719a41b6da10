// The layer above the input decoder: the key after an Esc is taken when it
// waits, even behind input that brings no key; the mouse's buttons follow
// the reports, however the terminal cut the bytes into reads.
#include <gtest/gtest.h>

#include "tests/support/rig.h"

using namespace zelto;

namespace {

TEST(EscKey, TakesTheKeyBehindAMouseReport) {
    for (bool apart : {false, true}) {
        test_rig::Rig rig;
        rig.con.start_mouse();
        // Delete (an Esc), a click and "H": one read, or each in a read of its own.
        if (apart) {
            rig.host.type("\x7f");
            rig.host.type("\x1b[<0;1;1M\x1b[<0;1;1m");
            rig.host.type("H");
        } else {
            rig.host.type("\x7f\x1b[<0;1;1M\x1b[<0;1;1mH");
        }
        EXPECT_EQ(rig.con.read_key(), Key::up) << apart;
        EXPECT_EQ(rig.con.read_key(), Key::none) << apart;
        EXPECT_EQ(rig.con.mouse_state(), Buttons::left) << apart;  // the click still counts
    }
}

TEST(EscKey, AloneWhenNothingFollows) {
    test_rig::Rig rig;
    rig.con.start_mouse();
    rig.host.type("\x7f");
    rig.host.type("\x1b[<0;1;1M");
    EXPECT_EQ(rig.con.read_key(), Key::esc);
    EXPECT_EQ(rig.con.read_key(), Key::none);
}

// A motion report after a quick click presses nothing: a terminal reports a
// press before a drag, and urxvt names the last button pressed in its motion
// reports after the release. The click still counts once.
TEST(MouseButtons, MotionAfterAQuickClickPressesNothing) {
    test_rig::Rig rig;
    rig.con.start_mouse();
    rig.host.type("\x1b[<0;3;3M\x1b[<0;3;3m\x1b[<32;4;3M");
    EXPECT_EQ(rig.con.mouse_state(), Buttons::left);
    EXPECT_EQ(rig.con.mouse_state(), Buttons::none);
    EXPECT_EQ(rig.con.mouse_state(), Buttons::none);
}

}  // namespace
