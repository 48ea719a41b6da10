// Delays, waits and the command-line options.
#include <gtest/gtest.h>

#include "driver/run.h"
#include "driver/state.h"
#include "driver/timing.h"
#include "platform/input.h"
#include "platform/services.h"
#include "tests/fake_host.h"

using namespace zelto;

namespace {

// Each test starts from the fake host's fresh state with short delay units, so slept time can be
// counted in whole units.
struct Driver : ::testing::Test {
    void SetUp() override {
        // The reset puts delay_factor back to 532, so the unit of 5 has to be set after it.
        fake::reset();
        delay_factor = 5;  // a unit of 5 fake microseconds
    }
    std::int64_t units_of(void (*delay)()) {
        std::int64_t before = fake::host.slept_us;
        delay();
        return (fake::host.slept_us - before) / 5;
    }
};

TEST_F(Driver, DelaysAreCountsOfUnits) {
    struct Case {
        std::int32_t per_second;
        std::int64_t twentieth, tenth, half, second, two;
    };
    // The small rates show the truncation. A half is five truncated tenths: 19 a second gives a
    // tenth of 1, hence a half of 5 and not 9. A rate of 0 sleeps not at all.
    const Case cases[] = {{200, 9, 20, 100, 200, 400}, {15, 0, 1, 5, 15, 30}, {0, 0, 0, 0, 0, 0}, {19, 0, 1, 5, 19, 38}};
    for (const Case& c : cases) {
        state.units_per_second = c.per_second;
        EXPECT_EQ(units_of(delay_twentieth), c.twentieth) << c.per_second;
        EXPECT_EQ(units_of(delay_tenth), c.tenth) << c.per_second;
        EXPECT_EQ(units_of(delay_half), c.half) << c.per_second;
        EXPECT_EQ(units_of(delay_second), c.second) << c.per_second;
        EXPECT_EQ(units_of(delay_two_seconds), c.two) << c.per_second;
    }
}

TEST_F(Driver, CalibrationCountsTheUnitsOfOneClockSecond) {
    delay_factor = 532;                  // 532 us a unit
    fake::host.day_start_s = 100;
    fake::host.now_us = 400000;          // in the middle of a second
    calibrate_delay();
    // Counting has to begin at a change of second, here at 1.0 s and not at 0.4 s. From there 1879
    // units take 999628 us, so the 1880th is the one that reaches the next change.
    EXPECT_EQ(state.units_per_second, 1000000 / 532 + 1);
    EXPECT_LE(fake::host.now_us, 2500000);
}

TEST_F(Driver, WaitKeyQuietDrainsUntilHalfASecondWithoutKeys) {
    state.units_per_second = 1000;
    delay_factor = 1000;             // a unit of 1 ms: half a second is 500 ms
    fake::type("abc");
    // Keys are looked for only when a half second is over: x is taken at 0.5 s and y at 1.0 s. A
    // wait restarted at the moment of y would end at 1.2 s.
    fake::type_at(300000, "x");     // during the first half second
    fake::type_at(700000, "y");     // during the second
    wait_key_quiet();
    EXPECT_FALSE(poll_key());
    // Each key restarts the half second: quiet from 1.0 s to 1.5 s.
    EXPECT_GE(fake::host.now_us, 1500000);
    EXPECT_LE(fake::host.now_us, 1510000);
}

TEST_F(Driver, RightHeldLongTellsShortFromLongPresses) {
    delay_factor = 1000;  // 1 ms units
    state.units_per_second = 1000;
    mouse_init();
    fake::type("\x1b[<2;10;10M");
    fake::type_at(250000, "\x1b[<2;10;10m");
    EXPECT_TRUE(right_down());
    EXPECT_FALSE(right_held_long());
    EXPECT_GE(fake::host.now_us, 300000);
    EXPECT_LT(fake::host.now_us, 320000);

    // Only the clock and the script are wound back. A full reset would also undo the 1 ms unit and
    // the rate set above.
    fake::host.now_us = 0;
    fake::host.events.clear();
    fake::type("\x1b[<2;10;10M");
    fake::type_at(2000000, "\x1b[<2;10;10m");
    EXPECT_TRUE(right_down());
    EXPECT_TRUE(right_held_long());
    EXPECT_GE(fake::host.now_us, 1500000);
    EXPECT_LT(fake::host.now_us, 1600000);
}

struct OptionCase {
    std::string tail;
    Flag mouse, cue, background;
    std::int32_t per_second;
};

TEST_F(Driver, OptionsInEveryFormAndSeparator) {
    // Only the first letter after the slash counts, so /MB sets the mouse alone. A full-width
    // slash starts no option, yet full-width digits are read as a number. The number must follow
    // /L directly. Separators include the full-width space and comma and the one-byte comma 0xA4.
    const OptionCase cases[] = {
        {"", 0, 0, 1, 0},
        {"/m /b", 1, 1, 1, 0},
        {"/M,/B", 1, 1, 1, 0},
        {"/MB", 1, 0, 1, 0},
        {std::string("／Ｍ"_sj), 0, 0, 1, 0},
        {"/L", 0, 0, 1, 0},
        {"/Lx", 0, 0, 1, 0},
        {"/L350", 0, 0, 1, 350},
        {"/l" + std::string("１２０"_sj), 0, 0, 1, 120},
        {"/L-5", 0, 0, 1, 0},
        {"/f\t/L20", 0, 0, 0, 20},
        {std::string("/F"_sj) + std::string("　"_sj) + "/B" + std::string("、"_sj) + "/M", 1, 1, 0, 0},
        {std::string("/L7") + "\xa4" + "/b", 0, 1, 1, 7},
        {"/X /L 5", 0, 0, 1, 0},
    };
    for (const OptionCase& c : cases) {
        fake::reset();
        set_command_tail(c.tail);
        parse_options();
        EXPECT_EQ(state.mouse_mode, c.mouse) << c.tail;
        EXPECT_EQ(state.cue_on, c.cue) << c.tail;
        EXPECT_EQ(state.background_codes, c.background) << c.tail;
        EXPECT_EQ(state.units_per_second, c.per_second) << c.tail;
        EXPECT_EQ(fake::host.mouse_reports, c.mouse == 1) << c.tail;
    }
}

// The literal is split because a hex escape takes in every hex digit after it, so \x2c2 would be
// one escape.
TEST_F(Driver, TrailByteOfATwoByteCharacterIsNoSeparator) {
    // 0x8144 has trail byte 0x44; 0x8A2C has trail byte 0x2C (a comma).
    set_command_tail("/L1\x8a\x2c" "2");
    parse_options();
    EXPECT_EQ(state.units_per_second, 0);  // one word "/L1?2": not a number
}

TEST_F(Driver, KeysGiveTheLoopsActions) {
    // Escape alone means back, but the same byte at the head of an arrow key's sequence must not.
    const std::pair<const char*, int> cases[] = {{"\r", 1}, {"\x1b", -1}, {"a", 0}, {"\x03", 0}, {"\x1b[A", 0}};
    for (auto [bytes, action] : cases) {
        fake::reset();
        fake::type(bytes);
        EXPECT_EQ(poll_action(), action) << bytes;
    }
}

TEST_F(Driver, MouseButtonsCountOnlyInMouseMode) {
    fake::type("\x1b[<0;5;5M");
    EXPECT_EQ(poll_action(), 0);  // key mode: the mouse is not looked at
    fake::reset();
    state.mouse_mode = 1;
    mouse_init();
    fake::type("\x1b[<0;5;5M");
    EXPECT_EQ(poll_action(), 1);
}

}  // namespace

namespace {
TEST_F(Driver, QuickClickInOneReadAdvances) {
    state.mouse_mode = 1;
    mouse_init();
    fake::type("\x1b[<0;41;14M\x1b[<0;41;14m");
    int action = 0;
    // The action may come a few polls after the bytes were read, so up to five are allowed.
    for (int i = 0; i < 5 && action == 0; ++i) action = poll_action();
    EXPECT_EQ(action, 1);
}
}  // namespace
