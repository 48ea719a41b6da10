// Many kills at random moments of a save: the resume file is always whole,
// the old bytes or the new ones, and a cut-short temporary file is gone at
// the next start.
//
// Each round continues a saved draw, draws one name (which the file then
// holds), switches the style, so that the ending has new bytes to save, ends
// through the menu and is killed 0 to 20 ms after the Esc that ends. The rounds are kept short
// (/L20, MDELAY=1000, the still style, waits of tens of milliseconds) so that
// 200 of them take well under a minute.
#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

namespace {

using namespace e2e::zelto_support;
using e2e::Session;
using e2e::TempDir;
using Clock = std::chrono::steady_clock;

// The program waits for input: nothing written for `ms` and the cursor parked.
// Longer than the key drains of these runs (10 ms) and the pause after a
// draw (20 ms) with its drain.
bool quiet(Session& s, int ms, e2e::Where where = e2e::Where::current()) {
    return s.wait_quiet(ms, 5000, e2e::any_pos, where);
}

bool shows(Session& s, int row, std::string_view text, e2e::Where where = e2e::Where::current()) {
    return s.wait_until([&](const Session& t) { return row_has(t, row, text); }, 5000, text, where);
}

// Reads the output for `us` microseconds.
void spin(Session& s, long us) {
    auto until = Clock::now() + std::chrono::microseconds(us);
    while (Clock::now() < until) s.pump(0);
}

bool is_temporary(std::string_view name) { return name.starts_with(".zelto-") && name.ends_with(".tmp"); }

int count_temporaries(const TempDir& dir) {
    int n = 0;
    for (const std::string& name : dir.list()) {
        if (is_temporary(name))
            ++n;
        else
            EXPECT_TRUE(name == "ZELTO.ZLT" || name == "ZELTO.DAT") << e2e::escaped(name);
    }
    return n;
}

TEST(KillRoundsE2e, TwoHundredKillsWhileTheEndingSavesLeaveTheOldOrTheNewFileWhole) {
    constexpr int rounds = 200;
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(10));
    std::mt19937 random(std::random_device{}());
    int old_kept = 0, new_written = 0, leftovers = 0, ended_before_kill = 0;
    Draw current = Draw::full(10, 900486, 0);
    auto began = Clock::now();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (current.remaining <= 1) current = Draw::full(10, static_cast<int>(random() % 1000000), 0);
        current.mode = 0;
        dir.write("ZELTO.DAT", current.bytes());
        Draw shown = current;
        int expected = shown.next();
        Draw next = shown;  // what the ending saves: the style switched after the name
        next.mode = 1;
        long delay_us = static_cast<long>(random() % 20001);
        SCOPED_TRACE("kill " + std::to_string(delay_us) + " us after the Esc, from " + e2e::escaped(current.bytes()));

        Session s(zelto(dir));
        ASSERT_TRUE(shows(s, 8, "[ENTER]...続き"));
        ASSERT_TRUE(quiet(s, 30));
        // The start removed what the last kill left behind.
        EXPECT_EQ(count_temporaries(dir), 0);
        s.type(e2e::key::enter);
        ASSERT_TRUE(shows(s, 18, "ちゃん"));
        ASSERT_TRUE(quiet(s, 30));
        ASSERT_EQ(draw(s), expected);
        ASSERT_TRUE(quiet(s, 50));
        ASSERT_EQ(dir.read("ZELTO.DAT"), shown.bytes());  // the name shown is kept at once
        s.type(e2e::key::space);
        ASSERT_TRUE(shows(s, 18, "さん"));
        ASSERT_TRUE(quiet(s, 30));
        s.type(e2e::key::esc);
        ASSERT_TRUE(shows(s, 13, "...おわり"));
        ASSERT_TRUE(quiet(s, 30));
        s.type(e2e::key::esc);
        spin(s, delay_us);
        if (!s.running()) ++ended_before_kill;
        s.kill(SIGKILL);
        int status = s.wait_exit();
        EXPECT_TRUE(status == 128 + SIGKILL || status == 0) << status;

        ASSERT_TRUE(dir.exists("ZELTO.DAT")) << "a partly drawn cycle is never deleted";
        std::string now = dir.read("ZELTO.DAT");
        if (now == next.bytes()) {
            ++new_written;
        } else {
            ASSERT_EQ(now, shown.bytes()) << "neither the old file nor the new one: " << e2e::escaped(now);
            ++old_kept;
        }
        current = shown;
        leftovers += count_temporaries(dir);
    }
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
    std::printf(
        "%d kills while saving: %d left the old file, %d the new one (%d runs had ended before the kill), "
        "%d hidden temporaries left for the next start; %lld ms\n",
        rounds, old_kept, new_written, ended_before_kill, leftovers, static_cast<long long>(took));
    RecordProperty("old_kept", old_kept);
    RecordProperty("new_written", new_written);
    RecordProperty("ended_before_kill", ended_before_kill);
    RecordProperty("leftover_temporaries", leftovers);
}

}  // namespace
