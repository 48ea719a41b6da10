// Delays and the small waits built on them, on the fake clock.
#include "terminal/timing.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/rig.h"

using namespace zelto;

namespace {

struct Delays : ::testing::Test {
    test_rig::Rig rig;
    void SetUp() override { rig.timing.unit_us = 5; }  // a unit of 5 fake microseconds
    // Delay units slept by one call.
    std::int64_t units_of(void (*delay)(Console&, Timing&)) {
        std::int64_t before = rig.host.slept_us;
        delay(rig.con, rig.timing);
        return (rig.host.slept_us - before) / rig.timing.unit_us;
    }
    // Delay units in milliseconds, so that waits read as times.
    void use_millisecond_units() {
        rig.timing.unit_us = 1000;
        rig.timing.units_per_second = 1000;
    }
};

TEST_F(Delays, DelaysAreCountsOfUnits) {
    struct Case {
        std::int32_t per_second;
        std::int64_t twentieth, tenth, half, second, two;
    };
    const Case cases[] = {
        {200, 9, 20, 100, 200, 400}, {15, 0, 1, 5, 15, 30}, {0, 0, 0, 0, 0, 0}, {19, 0, 1, 5, 19, 38}};
    for (const Case& c : cases) {
        rig.timing.units_per_second = c.per_second;
        EXPECT_EQ(units_of(delay_twentieth), c.twentieth) << c.per_second;
        EXPECT_EQ(units_of(delay_tenth), c.tenth) << c.per_second;
        EXPECT_EQ(units_of(delay_half), c.half) << c.per_second;
        EXPECT_EQ(units_of(delay_second), c.second) << c.per_second;
        EXPECT_EQ(units_of(delay_two_seconds), c.two) << c.per_second;
    }
}

// A delay right after another runs to its own deadline from the previous
// one, so time lost between them (drawing, a late wake-up) does not add up;
// after a longer pause it starts afresh from now.
TEST_F(Delays, DelaysKeepTheirBeat) {
    use_millisecond_units();
    delay_units(rig.con, rig.timing, 100);
    EXPECT_EQ(rig.host.now, 100000);
    rig.host.now += 4000;  // 4 ms of work between two delays
    delay_units(rig.con, rig.timing, 100);
    EXPECT_EQ(rig.host.now, 200000);
    rig.host.now += 50000;  // a long pause: the beat is lost
    delay_units(rig.con, rig.timing, 100);
    EXPECT_EQ(rig.host.now, 350000);
}

TEST_F(Delays, CalibrationCountsTheUnitsOfOneClockSecond) {
    rig.timing.unit_us = 532;
    rig.timing.units_per_second = 0;  // not yet known
    rig.host.day_start_s = 100;
    rig.host.now = 400000;  // in the middle of a second
    calibrate_delay(rig.con, rig.timing);
    EXPECT_EQ(rig.timing.units_per_second, 1000000 / 532 + 1);
    EXPECT_LE(rig.host.now, 2500000);
}

TEST(DelayFactor, OnlyAPositiveNumberSetsTheUnit) {
    struct Case {
        const char* mdelay;
        std::int32_t unit_us;
    };
    const Case cases[] = {
        {"100", 100},        {"1", 1},     {nullptr, 532},
        {"", 532},           {"0", 532},   {"-5", 532},
        {"12x", 532},        {" 12", 532}, {"2147483647", 2147483647},
        {"2147483648", 532},
    };
    for (const Case& c : cases) {
        Timing timing;
        read_delay_factor(timing, c.mdelay);
        EXPECT_EQ(timing.unit_us, c.unit_us) << (c.mdelay ? c.mdelay : "(none)");
    }
}

TEST_F(Delays, WaitKeyQuietDrainsUntilHalfASecondWithoutKeys) {
    use_millisecond_units();  // half a second is 500 units
    rig.host.type("abc");
    rig.host.type_at(300000, "x");  // during the first half second
    rig.host.type_at(700000, "y");  // during the second
    wait_key_quiet(rig.con, rig.timing);
    EXPECT_FALSE(rig.con.take_any_key());
    // Each key restarts the half second: quiet from 1.0 s to 1.5 s.
    EXPECT_GE(rig.host.now, 1500000);
    EXPECT_LE(rig.host.now, 1510000);
}

TEST_F(Delays, RightHeldLongTellsShortFromLongPresses) {
    use_millisecond_units();
    rig.con.start_mouse();
    rig.host.type("\x1b[<2;10;10M");
    rig.host.type_at(250000, "\x1b[<2;10;10m");
    EXPECT_EQ(rig.con.mouse_state(), Buttons::right);
    EXPECT_FALSE(right_held_long(rig.con, rig.timing));
    EXPECT_GE(rig.host.now, 300000);
    EXPECT_LT(rig.host.now, 320000);

    test_rig::Rig held;  // a fresh terminal and clock
    held.timing.unit_us = 1000;
    held.timing.units_per_second = 1000;
    held.con.start_mouse();
    held.host.type("\x1b[<2;10;10M");
    held.host.type_at(2000000, "\x1b[<2;10;10m");
    EXPECT_EQ(held.con.mouse_state(), Buttons::right);
    EXPECT_TRUE(right_held_long(held.con, held.timing));
    EXPECT_GE(held.host.now, 1500000);
    EXPECT_LT(held.host.now, 1600000);
}

TEST_F(Delays, NoticePauseEndsAfterItsTimeOrAtAKey) {
    use_millisecond_units();
    pause_for_notice(rig.con, rig.timing, 30, false);
    EXPECT_EQ(rig.host.now, 3000000);

    std::int64_t start = rig.host.now;
    rig.host.type_at(start + 250000, "x");
    rig.host.type_at(start + 260000, "y");
    pause_for_notice(rig.con, rig.timing, 30, false);
    EXPECT_GE(rig.host.now, start + 250000);
    EXPECT_LE(rig.host.now, start + 300000);
    EXPECT_TRUE(rig.con.take_any_key()) << "the pause takes only the key that ended it";
}

TEST_F(Delays, NoticePauseInMouseModeEndsAtAClickOnceReleased) {
    use_millisecond_units();
    rig.con.start_mouse();
    rig.host.type_at(200000, "\x1b[<0;10;10M");
    rig.host.type_at(900000, "\x1b[<0;10;10m");
    pause_for_notice(rig.con, rig.timing, 30, true);
    EXPECT_GE(rig.host.now, 900000);
    EXPECT_LT(rig.host.now, 1000000);
    EXPECT_EQ(rig.con.mouse_state(), Buttons::none);
}

}  // namespace
