// The console after the process was stopped and continued: the host puts its
// modes back once, and the screen is painted again from the console's model,
// wherever the program waits.
#include <gtest/gtest.h>

#include <string>

#include "screens/title.h"
#include "tests/support/rig.h"

namespace {

using test_rig::Rig;

// The bytes of a full repaint of what the rig shows now.
std::string repaint_of(Rig& rig) {
    rig.con.out.repaint();
    return rig.output();
}

TEST(ConsoleContinue, PutsTheModesBackOnceAndRepaintsAtEveryKindOfWait) {
    struct Case {
        const char* wait;
        void (*act)(Rig&);
    };
    const Case cases[] = {
        {"a wait for input", [](Rig& rig) { rig.con.wait_for_input(rig.host.now + 1000); }},
        {"a wait without a deadline",
         [](Rig& rig) {
             rig.host.type_at(rig.host.now + 5000, "x");
             rig.con.wait_for_input();
         }},
        {"a sleep", [](Rig& rig) { rig.con.sleep_until(rig.host.now + 1000); }},
        {"a look for a key", [](Rig& rig) { (void)rig.con.read_key(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        Rig rig;
        zelto::paint_title(rig.ui, zelto::RevealStyle::rising);
        rig.output();
        std::string expected = repaint_of(rig);
        ASSERT_FALSE(expected.empty());

        rig.host.continued = true;
        c.act(rig);
        EXPECT_EQ(rig.host.resumes, 1);
        EXPECT_FALSE(rig.host.continued);
        EXPECT_EQ(rig.output(), expected);

        // Taken once: the next wait neither resumes nor repaints.
        rig.con.wait_for_input(rig.host.now + 1000);
        EXPECT_EQ(rig.host.resumes, 1);
        EXPECT_EQ(rig.output(), "");
    }
}

// Continued in the background, where the terminal is the shell's: nothing
// is drawn over the shell's screen.
TEST(ConsoleContinue, InTheBackgroundNothingIsRepainted) {
    Rig rig;
    zelto::paint_title(rig.ui, zelto::RevealStyle::rising);
    rig.output();
    rig.host.in_foreground = false;
    rig.host.continued = true;
    rig.con.wait_for_input(rig.host.now + 1000);
    EXPECT_EQ(rig.host.resumes, 1);
    EXPECT_EQ(rig.output(), "");
}

}  // namespace
