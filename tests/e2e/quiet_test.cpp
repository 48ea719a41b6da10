// End to end: an idle Zelto sleeps. A waiting screen does not wake up by
// itself, and it still answers a key, a resize or a stop from outside.
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

namespace {

using namespace e2e::zelto_support;
using e2e::Session;
using e2e::TempDir;

// The process's wake-ups so far: the times it gave up the processor to wait.
long wake_ups(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(24));
    return -1;
}

TEST(QuietE2e, TheIdleMainScreenDoesNotWakeUp) {
    for (bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "mouse" : "keys");
        // A folder each: a draw leaves its resume file, which the next start would offer.
        TempDir dir;
        dir.write("ZELTO.ZLT", names_list(10));
        Session s(zelto(dir, mouse ? std::vector<std::string>{"/M"} : std::vector<std::string>{}));
        ASSERT_TRUE(settle(s));
        pass_time(s, 700);  // past the keys' quiet half second
        long before = wake_ups(s.pid());
        ASSERT_GE(before, 0);
        pass_time(s, 2000);
        EXPECT_EQ(wake_ups(s.pid()), before);
        // Asleep, not stuck: a key is answered.
        EXPECT_NE(draw(s), 0);
    }
}

TEST(QuietE2e, ALoneEscOpensTheMenu) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(10));
    Session s(zelto(dir));
    ASSERT_TRUE(settle(s));
    s.type(e2e::key::esc);
    EXPECT_TRUE(s.wait_until(menu_shown, 5000, "the menu"));
}

TEST(QuietE2e, ACursorKeySplitOverTwoWritesIsOneKey) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(10));
    dir.write("OTHER.ZLT", names_list(3));
    Session s(zelto(dir));
    ASSERT_TRUE(settle(s));
    ASSERT_TRUE(step(s, e2e::key::esc));
    ASSERT_TRUE(menu_shown(s));
    ASSERT_TRUE(step(s, e2e::key::enter, e2e::any_pos));
    // The chooser: which row is highlighted first depends on the folder's order.
    auto highlighted = [](const Session& t) {
        for (int row = 4; row <= 5; ++row)
            if (t.cell(row, 9).bg == e2e::Color::palette(e2e::ansi::yellow)) return row;
        return 0;
    };
    ASSERT_EQ(highlighted(s), 4) << s.dump();
    s.type("\x1b");
    pass_time(s, 5);
    s.type("[B");
    ASSERT_TRUE(s.wait_until([&](const Session& t) { return highlighted(t) == 5; }, 5000, "the selection moved down"));
    ASSERT_TRUE(settle(s, e2e::any_pos));
    // Not an Esc and a "[B": the chooser is still open.
    EXPECT_TRUE(row_has(s, 2, "ｶｰｿﾙを上下し､ENTER")) << s.dump();
}

// A stop or a resize wakes the sleeping screen; the bound only tells a
// wake-up from a sleep that waits for input (the real latency is a figure
// of bench/run).
TEST(QuietE2e, AResizeAndAStopWakeTheIdleScreen) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(10));
    Session s(zelto(dir));
    ASSERT_TRUE(settle(s));
    pass_time(s, 700);
    std::size_t mark = s.output().size();
    auto start = std::chrono::steady_clock::now();
    s.resize(30, 90);
    ASSERT_TRUE(s.wait_output("\x1b[0m\x1b[2J", mark, 1000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ASSERT_TRUE(settle(s, Pos{24 + 2, 79 + 5}));
    start = std::chrono::steady_clock::now();
    s.kill(SIGTERM);
    EXPECT_EQ(s.wait_exit(1000), 128 + SIGTERM);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace
