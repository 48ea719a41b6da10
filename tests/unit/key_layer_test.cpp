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

// A drag report after a quick click says the button is down again: the
// click's release, still waiting for a poll to see the press, gives way.
TEST(MouseButtons, DragAfterAQuickClickIsHeld) {
    test_rig::Rig rig;
    rig.con.start_mouse();
    rig.host.type("\x1b[<0;3;3M\x1b[<0;3;3m\x1b[<32;4;3M");
    EXPECT_TRUE(rig.con.left_down());
    EXPECT_TRUE(rig.con.left_down());
    EXPECT_TRUE(rig.con.left_down());
    rig.host.type("\x1b[<0;4;3m");
    EXPECT_FALSE(rig.con.left_down());
    // The same for the right button, and for a press whose release the
    // terminal reported the old way (button code 3).
    rig.host.type("\x1b[<2;3;3M\x1b[M#  \x1b[<34;4;3M");
    EXPECT_TRUE(rig.con.right_down());
    EXPECT_TRUE(rig.con.right_down());
    rig.host.type("\x1b[<2;4;3m");
    EXPECT_FALSE(rig.con.right_down());
}

}  // namespace
