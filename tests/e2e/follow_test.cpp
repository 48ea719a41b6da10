// The resume file follows the draw: after every name shown it holds the draw
// as it then stands, so a kill -9 at any moment of a cycle leaves a whole
// file that offers the cycle as it was after the last name shown, or after
// the one before it when the kill came while that name's file was written.
//
// The rounds run several programs side by side, each in a folder of its own,
// with short delays (/L20, MDELAY=1000, the still style), so that 200 kills
// take well under a minute.
#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

#include <signal.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace e2e::zelto_support;
using e2e::Session;
using e2e::TempDir;
using Clock = std::chrono::steady_clock;

constexpr int names = 10;
// The remaining counter written bright on white: the name is shown and the
// program is about to keep the draw on disk.
constexpr std::string_view name_shown = "\x1b[5;60H\x1b[1;47m";

// The draw one press further, a used-up cycle beginning the next with the
// whole list.
Draw after_press(Draw d) {
    if (d.remaining == 0) d = Draw::full(names, d.seed, d.mode);
    d.next();
    return d;
}

// What the folder must hold for a draw: its four lines, or no file once
// every name of the cycle is drawn.
std::optional<std::string> file_for(const Draw& d) {
    if (d.remaining == 0) return std::nullopt;
    return d.bytes();
}

std::optional<std::string> file_in(const TempDir& dir) {
    if (!dir.exists("ZELTO.DAT")) return std::nullopt;
    return dir.read("ZELTO.DAT");
}

std::size_t count_of(std::string_view text, std::string_view what, std::size_t from) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what, from); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

bool has_temporaries(const TempDir& dir) {
    for (const std::string& name : dir.list())
        if (name.starts_with(".zelto-")) return true;
    return false;
}

// One folder and the program running in it, driven a step at a time.
struct Lane {
    enum class Phase { prompt, drawing };
    TempDir dir;
    std::unique_ptr<Session> s;
    Phase phase = Phase::prompt;
    Draw start;            // the draw the file held when the program started
    std::size_t mark = 0;  // the output up to the continue
    Clock::time_point kill_at;
    std::size_t seen = 0;       // output size at the last look
    Clock::time_point changed;  // when the output last grew
};

struct Tally {
    int rounds = 0, at_last_name = 0, one_before = 0, cycle_ends = 0, most_names = 0;
};

// Nothing written for `ms`, and (on the main screen) the cursor parked.
bool quiet_for(const Lane& l, int ms, bool parked) {
    return Clock::now() - l.changed >= std::chrono::milliseconds(ms) &&
           (!parked || l.s->output().ends_with("\x1b[24;79H"));
}

// Starts a program on the file the last round left, or on a new one when
// the last cycle ended (or none ran yet).
void start(Lane& l, std::mt19937& random) {
    std::optional<std::string> now = file_in(l.dir);
    std::optional<Draw> saved = now ? parse_resume(*now, names) : std::nullopt;
    if (!saved) {
        Draw d = Draw::full(names, static_cast<int>(random() % 1000000), 0);
        d.next(static_cast<int>(random() % names));  // anywhere in a cycle, its end too
        l.dir.write("ZELTO.DAT", d.bytes());
        saved = d;
    }
    if (!l.dir.exists("ZELTO.ZLT")) l.dir.write("ZELTO.ZLT", names_list(names));
    l.start = *saved;
    l.s = std::make_unique<Session>(zelto(l.dir));
    l.phase = Lane::Phase::prompt;
    l.seen = 0;
    l.changed = Clock::now();
}

// Checks the file a kill left; false when the round failed.
bool judge(Lane& l, Tally& tally) {
    std::size_t shown = count_of(l.s->output(), name_shown, l.mark);
    std::vector<Draw> after{l.start};
    for (std::size_t i = 0; i < shown; ++i) after.push_back(after_press(after.back()));
    std::optional<std::string> now = file_in(l.dir);
    ++tally.rounds;
    tally.most_names = std::max(tally.most_names, static_cast<int>(shown));
    if (now == file_for(after.back())) {
        ++tally.at_last_name;
        if (!now) ++tally.cycle_ends;
        return true;
    }
    if (shown > 0 && now == file_for(after[shown - 1])) {
        ++tally.one_before;
        return true;
    }
    ADD_FAILURE() << "after " << shown << " names shown from " << l.start << " the folder holds "
                  << (now ? e2e::escaped(*now) : std::string("no file")) << ", expected "
                  << (file_for(after.back()) ? e2e::escaped(*file_for(after.back())) : "no file")
                  << (shown > 0 ? " or that of one name before" : "");
    return false;
}

TEST(FollowE2e, TwoHundredKillsDuringTheDrawLeaveTheDrawAfterTheLastNameShownOrTheOneBefore) {
    constexpr int rounds = 200;
    constexpr int lanes = 6;
    // Long enough for the start, the continue and several names.
    constexpr int longest_kill_ms = 700;
    std::mt19937 random(std::random_device{}());
    std::array<Lane, lanes> lane;
    Tally tally;
    int started = 0;
    auto began = Clock::now();
    for (Lane& l : lane) {
        start(l, random);
        ++started;
    }
    while (tally.rounds < rounds) {
        ASSERT_LT(Clock::now() - began, std::chrono::seconds(90)) << "the rounds do not move on";
        for (Lane& l : lane) {
            if (!l.s) continue;
            l.s->pump(1);
            if (l.s->output().size() != l.seen) {
                l.seen = l.s->output().size();
                l.changed = Clock::now();
            }
            if (l.phase == Lane::Phase::prompt) {
                if (!row_has(*l.s, 8, "[ENTER]...続き") || !quiet_for(l, 30, false)) {
                    ASSERT_LT(Clock::now() - l.changed, std::chrono::seconds(5)) << "no prompt\n" << l.s->dump();
                    continue;
                }
                // The start removed the hidden file of a save the last kill cut short.
                EXPECT_FALSE(has_temporaries(l.dir));
                l.mark = l.s->output().size();
                l.s->type(e2e::key::enter);
                l.kill_at = Clock::now() + std::chrono::microseconds(random() % (longest_kill_ms * 1000));
                l.phase = Lane::Phase::drawing;
                continue;
            }
            if (Clock::now() >= l.kill_at) {
                l.s->kill(SIGKILL);
                ASSERT_EQ(l.s->wait_exit(), 128 + SIGKILL);
                ASSERT_TRUE(judge(l, tally)) << "kill of round " << tally.rounds;
                l.s.reset();
                if (started < rounds) {
                    start(l, random);
                    ++started;
                }
                continue;
            }
            // Waiting for a key: the next press. A press in the pause after
            // a name is drained and does no harm.
            if (quiet_for(l, 40, true)) {
                l.s->type(e2e::key::enter);
                l.changed = Clock::now();
            }
        }
    }
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
    std::printf(
        "%d kills during the draw: %d left the draw after the last name shown (%d of them no file, the cycle "
        "used up), %d the draw one name before; up to %d names shown in a round; %lld ms\n",
        tally.rounds, tally.at_last_name, tally.cycle_ends, tally.one_before, tally.most_names,
        static_cast<long long>(took));
    RecordProperty("at_last_name", tally.at_last_name);
    RecordProperty("one_before", tally.one_before);
    RecordProperty("cycle_ends", tally.cycle_ends);
}

// A kill -9 in the middle of a fresh cycle: the next start offers the rest,
// and the continued draw calls the same names in the same order as the draw
// would have without the kill, to the end of the cycle.
TEST(FollowE2e, AKillMidCycleIsOfferedAtTheNextStartAndGoesOnWithTheSameSequence) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(names));
    std::vector<int> drawn;
    {
        Session s(zelto(dir));
        ASSERT_TRUE(settle(s));
        for (int i = 0; i < 4; ++i) drawn.push_back(draw(s));
        s.kill(SIGKILL);
        EXPECT_EQ(s.wait_exit(), 128 + SIGKILL);
    }
    std::optional<Draw> saved = parse_resume(dir.read("ZELTO.DAT"), names);
    ASSERT_TRUE(saved) << e2e::escaped(dir.read("ZELTO.DAT"));
    // The file is the draw from the seed the clock gave, after exactly the
    // four names shown; that start also gives the rest of the cycle.
    std::optional<Draw> whole_cycle;
    for (int seed = 900429; seed <= 906388 && !whole_cycle; ++seed) {
        Draw d = Draw::full(names, seed);
        if (d.next(4) == drawn && d == *saved) whole_cycle = d;
    }
    ASSERT_TRUE(whole_cycle) << *saved << " does not follow the names drawn";
    const std::vector<int> rest = whole_cycle->next(names - 4);

    Session s(zelto(dir));
    ASSERT_TRUE(at_prompt(s));
    ASSERT_TRUE(step(s, e2e::key::enter));
    std::vector<int> continued;
    for (int i = 0; i < names - 4; ++i) continued.push_back(draw(s));
    EXPECT_EQ(continued, rest);
    // The last name of the cycle takes the file away, as the ending would.
    EXPECT_FALSE(dir.exists("ZELTO.DAT"));
}

}  // namespace
