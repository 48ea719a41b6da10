// A quiet process: a delay is one sleep to its deadline, a chain of delays
// keeps its beat, and a screen that waits for the user asks the host for no
// timeout at all.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/program.h"
#include "screens/chooser.h"
#include "screens/menu.h"
#include "screens/resume_prompt.h"
#include "tests/support/rig.h"

using namespace zelto;
using test_rig::Rig;

namespace {

struct Quiet : ::testing::Test {
    Rig rig;
    void SetUp() override {
        rig.timing.unit_us = 1000;
        rig.timing.units_per_second = 1000;  // a unit of 1 ms
    }
};

TEST_F(Quiet, EachDelayIsOneSleepToItsDeadline) {
    struct Case {
        const char* what;
        void (*delay)(Console&, Timing&);
        std::int64_t length_us;
    };
    const Case cases[] = {
        {"twentieth", delay_twentieth, 49000},  // (1000 - 1) / 20 units
        {"tenth", delay_tenth, 100000},
        {"second", delay_second, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.host.now += 50000;  // a pause before: the beat starts afresh
        std::int64_t start = rig.host.now;
        int sleeps = rig.host.sleeps;
        c.delay(rig.con, rig.timing);
        EXPECT_EQ(rig.host.sleeps - sleeps, 1);
        EXPECT_EQ(rig.host.now, start + c.length_us);
    }
}

TEST_F(Quiet, DelaysInARowKeepTheBeatAfterALateWakeUp) {
    rig.timing.units_per_second = 100;  // a tenth: 10 units of 1 ms
    std::int64_t start = rig.host.now;
    delay_tenth(rig.con, rig.timing);
    rig.host.now += 4000;  // woke 4 ms late
    delay_tenth(rig.con, rig.timing);
    delay_tenth(rig.con, rig.timing);
    // The late wake-up is taken out of the next delay: no drift.
    EXPECT_EQ(rig.host.now, start + 3 * 10000);
}

// Half a second is five tenths, each truncated on its own, in one sleep.
TEST_F(Quiet, AHalfSecondIsFiveTenthsInOneSleep) {
    for (std::int32_t per_second : {20, 15, 1000}) {
        rig.timing.units_per_second = per_second;
        int sleeps = rig.host.sleeps;
        std::int64_t from = rig.host.now;
        delay_half(rig.con, rig.timing);
        EXPECT_EQ(rig.host.sleeps - sleeps, 1) << per_second;
        EXPECT_EQ(rig.host.now - from, 5 * (per_second / 10) * rig.timing.unit_us) << per_second;
    }
}

// Every read that could wait, while the screen waits for the user, waits
// without a deadline: nothing wakes the process until input comes.
bool waits_without_timeout(const FakeHost& host) {
    return !host.read_deadlines.empty() && host.read_deadlines.back() == no_deadline;
}

TEST_F(Quiet, WaitingScreensAskForNoTimeout) {
    struct Case {
        const char* what;
        bool mouse;
        void (*screen)(Ui&);
    };
    const Case cases[] = {
        {"menu", false, [](Ui& ui) { change_or_end_menu(ui); }},
        {"menu with the mouse", true, [](Ui& ui) { change_or_end_menu(ui); }},
        {"resume prompt", false, [](Ui& ui) { ask_resume(ui, SavedDraw::fits); }},
        {"resume prompt with the mouse", true, [](Ui& ui) { ask_resume(ui, SavedDraw::fits); }},
        {"chooser", true,
         [](Ui& ui) {
             ListChoices choices;
             choices.count = 1;
             choices.names[0].assign("ZELTO");
             run_chooser(ui, choices);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.timing.units_per_second = 20;
        r.ui.mouse_mode = c.mouse;
        if (c.mouse) r.con.start_mouse();
        // Nothing is typed: the screen waits until the fake host gives up.
        EXPECT_THROW(c.screen(r.ui), FakeHost::Timeout);
        EXPECT_TRUE(waits_without_timeout(r.host));
        // The timed waits before it (the keys' quiet half second) were
        // sleeps, not reads with a timeout.
        EXPECT_TRUE(std::all_of(r.host.read_deadlines.begin(), r.host.read_deadlines.end(),
                                [](std::int64_t d) { return d == no_deadline; }));
    }
}

TEST_F(Quiet, TheMainLoopWaitsWithoutTimeout) {
    for (bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "mouse" : "keys");
        Rig r;
        auto program = std::make_unique<Program>(r.con);
        program->ui.mouse_mode = mouse;
        if (mouse) r.con.start_mouse();
        EXPECT_EQ(poll_action(*program), Action::idle);
        EXPECT_THROW(r.con.wait_for_input(), FakeHost::Timeout);
        EXPECT_TRUE(waits_without_timeout(r.host));
    }
}

TEST_F(Quiet, ALoneEscIsDecidedAfterTheEscapeDelay) {
    rig.con.escape_delay_ms = 10;
    rig.host.type("\x1b");
    std::int64_t start = rig.host.now;
    EXPECT_EQ(rig.con.read_key(), Key::esc);
    EXPECT_EQ(rig.host.now, start + 10000);
}

TEST_F(Quiet, ASequenceSplitWithinTheEscapeDelayIsOneKey) {
    rig.con.escape_delay_ms = 10;
    rig.host.type("\x1b");
    rig.host.type_at(rig.host.now + 5000, "[A");
    EXPECT_EQ(rig.con.read_key(), Key::up);
    EXPECT_EQ(rig.con.read_key(), Key::none);
}

TEST_F(Quiet, ASequenceSplitPastTheEscapeDelayIsEscAndKeys) {
    rig.con.escape_delay_ms = 10;
    rig.host.type("\x1b");
    rig.host.type_at(rig.host.now + 20000, "x");
    EXPECT_EQ(rig.con.read_key(), Key::esc);
}

TEST(EscapeDelay, TheSettingIsTakenWithinItsRange) {
    const std::pair<const char*, int> cases[] = {
        {nullptr, 10}, {"1", 1}, {"1000", 1000}, {"0", 10}, {"1001", 10}, {"-5", 10}, {"x", 10}, {"", 10}, {"25", 25},
    };
    for (auto [value, ms] : cases) EXPECT_EQ(escape_delay_from(value, 10), ms) << (value ? value : "(unset)");
}

}  // namespace
