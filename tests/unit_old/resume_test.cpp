// The resume file, its fit check against the list, the resume prompt and the
// ending, each test in a fresh temporary folder that is the current folder.
#include "driver/resume.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/state.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/services.h"
#include "tests/fake_host.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using namespace zelto;
using namespace test_support;

namespace {

// 42 columns cover what can be seen on the prompt row: the notice about a list that does not match
// is exactly 42 columns wide, and both prompts hold just spaces from their column 42 on.
const std::string blank_42(42, ' ');
const std::string key_prompt = std::string("★[ESC]...はじめから     ★[ENTER]...続き  "_sj);
const std::string mouse_prompt = std::string("★左ｸﾘｯｸ...続き     ★右ｸﾘｯｸ...はじめから  "_sj);
const std::string ending = std::string(" ◆ お・わ・り ◆ "_sj);

struct Resume : ::testing::Test {
    TempFolder temp{"zelto-resume"};
    void SetUp() override {
        fake::reset();
        state.background_codes = 1;
        delay_factor = 1000;  // a delay unit of 1 ms of fake time
        // 1000 units of 1 ms make one second of fake time. The time limits in the tests below rest
        // on this pair of values.
        state.units_per_second = 1000;
    }
    // Input that comes after the half second of quiet that prompts wait for.
    static void later(std::int64_t ms, const std::string& bytes) { fake::type_at(ms * 1000, bytes); }
};

// ---- the file ----

TEST_F(Resume, SavedBytesFollowTheWorkedExample) {
    // Five names, 2 and 4 drawn, the scrolling style on.
    state.name_count = 5;
    state.remaining = 3;
    // The pool lists the names not yet drawn as two-byte tokens, here full-width 1, 3 and 5, and
    // remaining is their count.
    state.pool.assign("\x82\x50\x82\x52\x82\x54");
    state.seed = 123456;
    state.scroll_mode = 1;
    save_resume_file();
    EXPECT_EQ(file_bytes("ZELTO.DAT"), "3\r\n\x82\x50\x82\x52\x82\x54\r\n123456\r\n1\r\n");

    state.remaining = 0;
    state.pool.clear();
    state.seed = 7;
    state.scroll_mode = 0;
    save_resume_file();  // replaces the old file
    // An empty pool still writes its line, because the file is read by line position: count, pool,
    // seed, mode.
    EXPECT_EQ(file_bytes("ZELTO.DAT"), "0\r\n\r\n7\r\n0\r\n");
}

TEST_F(Resume, LoadRestoresWhatWasSaved) {
    state.name_count = 10;
    state.remaining = 7;
    state.pool.assign("１２４５７８10"_sj);
    state.seed = 900486;
    state.scroll_mode = 0;
    save_resume_file();
    ProgramState saved = state;
    // The memory is wiped and the mode flipped, so matching values below must have come from the
    // file.
    state.remaining = state.seed = 0;
    state.pool.clear();
    state.scroll_mode = 1;
    load_resume_file();
    EXPECT_EQ(state.remaining, saved.remaining);
    EXPECT_EQ(state.pool.view(), saved.pool.view());
    EXPECT_EQ(state.seed, saved.seed);
    EXPECT_EQ(state.scroll_mode, 0);
    EXPECT_TRUE(fs::exists("ZELTO.DAT"));  // reading leaves it on disk
}

TEST_F(Resume, ShortOrDamagedFileLoadsAsZeros) {
    state.pool.assign("１２"_sj);
    state.seed = 55;
    state.scroll_mode = 1;
    // A count that is no number and the missing lines load as 0 and as an empty pool. Loading does
    // not refuse a damaged file; that judgement belongs to resume_file_fits.
    put_file("ZELTO.DAT", "x7\r\n");
    load_resume_file();
    EXPECT_EQ(state.remaining, 0);
    EXPECT_EQ(state.pool.view(), "");
    EXPECT_EQ(state.seed, 0);
    EXPECT_EQ(state.scroll_mode, 0);

    // A pool line over 150 bytes is not stored: the pool keeps what it held.
    state.pool.assign("１２"_sj);
    // 152 bytes is one token more than the 150 of the whole pool. The lines after it are still
    // read into their own fields.
    put_file("ZELTO.DAT", "76\r\n" + std::string(152, '1') + "\r\n12\r\n1\r\n");
    load_resume_file();
    EXPECT_EQ(state.remaining, 76);
    EXPECT_EQ(state.pool.view(), "１２"_sj);
    EXPECT_EQ(state.seed, 12);
}

// The whole pool of 75 names: 150 bytes.
std::string full_pool() {
    // Nine full-width digits and 66 two-digit numbers give 75 tokens of two bytes, so the first n
    // names are the first 2 * n bytes. The tests of the ending cut the pool that way.
    std::string pool = std::string("１２３４５６７８９"_sj);
    for (int n = 10; n <= 75; ++n) pool += std::to_string(n);
    return pool;
}

// A file fits if its count equals the number of tokens, the tokens rise strictly and stay within
// name_count, the seed lies between 0 and 999999 and the mode is 0 or 1. CRLF and plain LF both
// end a line.
TEST_F(Resume, FitCheckAgainstTheLoadedList) {
    struct Case {
        const char* what;
        int name_count;
        std::string bytes;
        bool fits;
    };
    const std::string pool135 = std::string("１３５"_sj);
    // The text 01 has the right length but is not the token for 1, and a full-width 1 followed by
    // an ASCII 3 is three bytes, which cannot be split into pairs. The row for a shorter list has
    // the same bytes as the first row; with name_count 2 its names 3 and 5 lie past the end.
    const Case cases[] = {
        {"good", 5, "3\r\n" + pool135 + "\r\n123456\r\n1\r\n", true},
        {"good, LF only", 5, "3\n" + pool135 + "\n123456\n0\n", true},
        {"empty pool", 5, "0\r\n\r\n5\r\n0\r\n", true},
        {"every name, 150 bytes", 75, "75\r\n" + full_pool() + "\r\n999999\r\n1\r\n", true},
        {"count too small", 5, "2\r\n" + pool135 + "\r\n123456\r\n1\r\n", false},
        {"count too large", 5, "4\r\n" + pool135 + "\r\n123456\r\n1\r\n", false},
        {"count not a number", 5, "three\r\n" + pool135 + "\r\n123456\r\n1\r\n", false},
        {"invalid token", 5, "2\r\n" + std::string("１"_sj) + "AB\r\n1\r\n1\r\n", false},
        {"01 is no token", 5, "1\r\n01\r\n1\r\n1\r\n", false},
        {"odd length", 5, "1\r\n" + std::string("１"_sj) + "3\r\n1\r\n1\r\n", false},
        {"not ascending", 5, "2\r\n" + std::string("３１"_sj) + "\r\n1\r\n1\r\n", false},
        {"repeated", 5, "2\r\n" + std::string("３３"_sj) + "\r\n1\r\n1\r\n", false},
        {"above name_count", 5, "2\r\n" + std::string("１６"_sj) + "\r\n1\r\n1\r\n", false},
        {"above a shorter list", 2, "3\r\n" + pool135 + "\r\n123456\r\n1\r\n", false},
        {"pool of 152 bytes", 75, "76\r\n" + full_pool() + "76\r\n1\r\n1\r\n", false},
        {"seed 999999", 5, "0\r\n\r\n999999\r\n1\r\n", true},
        {"seed 1000000", 5, "0\r\n\r\n1000000\r\n1\r\n", false},
        {"seed negative", 5, "0\r\n\r\n-1\r\n1\r\n", false},
        {"seed missing", 5, "0\r\n\r\n\r\n1\r\n", false},
        {"mode 2", 5, "0\r\n\r\n5\r\n2\r\n", false},
        {"mode missing", 5, "3\r\n" + pool135 + "\r\n123456\r\n", false},
        {"two lines only", 5, "3\r\n" + pool135 + "\r\n", false},
        {"empty file", 5, "", false},
    };
    for (const Case& c : cases) {
        state.name_count = c.name_count;
        put_file("ZELTO.DAT", c.bytes);
        EXPECT_EQ(resume_file_fits(), c.fits) << c.what;
        EXPECT_EQ(file_bytes("ZELTO.DAT"), c.bytes) << c.what;  // checking never changes the file
    }
    fs::remove("ZELTO.DAT");
    EXPECT_FALSE(resume_file_fits());
}

TEST_F(Resume, ExistingFileThatCannotBeOpenedStops) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    state.name_count = 5;
    put_file("ZELTO.DAT", "0\r\n\r\n5\r\n0\r\n");
    fs::permissions("ZELTO.DAT", fs::perms::none);
    // A file that exists but cannot be opened does not count as a missing one: ask_resume ends the
    // program with status 1 instead of returning 0.
    EXPECT_EQ(exit_status([] { ask_resume(); }), 1);
}

// ---- the prompt ----

TEST_F(Resume, NoFileBlanksThePromptRowAndBeginsAfresh) {
    EXPECT_EQ(ask_resume(), 0);
    EXPECT_EQ(fake::take_output(), "\x1b[8;20H" + blank_42);
}

TEST_F(Resume, PromptBytesInBothWordings) {
    state.name_count = 5;
    put_file("ZELTO.DAT", "0\r\n\r\n5\r\n0\r\n");
    later(1000, "\r");
    EXPECT_EQ(ask_resume(), 1);
    EXPECT_EQ(fake::take_output(), "\x1b[8;20H\x1b[1;33m" + key_prompt + "\x1b[0m\x1b[8;20H" + blank_42);

    state.mouse_mode = 1;
    mouse_init();
    // The first prompt has moved the fake clock to 1000 ms or later, so this key needs a time well
    // beyond that and the new half second of quiet. Enter also answers in mouse mode.
    later(3000, "\r");
    EXPECT_EQ(ask_resume(), 1);
    EXPECT_EQ(fake::take_output(), "\x1b[8;20H\x1b[1;33m" + mouse_prompt + "\x1b[0m\x1b[8;20H" + blank_42);
}

TEST_F(Resume, PromptChoicesByKeyAndMouse) {
    struct Step {
        std::int64_t ms;
        std::string bytes;
    };
    struct Case {
        const char* what;
        Flag mouse;
        std::vector<Step> input;
        int choice;
        std::int64_t not_before_ms;  // the choice is made only after this input
    };
    // A click decides on release: pressed at 1000 and released at 1400, it must not answer before
    // 1400. In key mode the mouse reports are read without effect, and the Enter at 1300 decides.
    const Case cases[] = {
        {"Enter continues", 0, {{1000, "\r"}}, 1, 1000},
        {"Esc begins again", 0, {{1000, "\x1b"}}, 0, 1000},
        {"space is ignored", 0, {{1000, " "}, {1200, "\x1b"}}, 0, 1200},
        {"other keys are ignored", 0, {{1000, "a"}, {1100, "\x1b[A"}, {1200, "\r"}}, 1, 1200},
        {"keys count in mouse mode", 1, {{1000, "\x1b"}}, 0, 1000},
        {"left click continues on release", 1, {{1000, "\x1b[<0;41;14M"}, {1400, "\x1b[<0;41;14m"}}, 1, 1400},
        {"right click begins again on release", 1, {{1000, "\x1b[<2;41;14M"}, {1600, "\x1b[<2;41;14m"}}, 0, 1600},
        {"clicks mean nothing in key mode", 0,
         {{1000, "\x1b[<2;41;14M"}, {1100, "\x1b[<2;41;14m"}, {1300, "\r"}}, 1, 1300},
    };
    for (const Case& c : cases) {
        // The clock has to start again for each case, since the input times count from 0.
        fake::reset();
        delay_factor = 1000;
        state.units_per_second = 1000;
        state.name_count = 5;
        state.mouse_mode = c.mouse;
        if (c.mouse) mouse_init();
        put_file("ZELTO.DAT", "0\r\n\r\n5\r\n0\r\n");
        for (const Step& s : c.input) later(s.ms, s.bytes);
        EXPECT_EQ(ask_resume(), c.choice) << c.what;
        EXPECT_GE(fake::host.now_us, c.not_before_ms * 1000) << c.what;
        // Input left waiting would mean that the prompt answered too early, and the rest would
        // reach whatever reads keys next.
        EXPECT_TRUE(fake::host.events.empty()) << c.what;
    }
}

TEST_F(Resume, FileThatDoesNotFitIsNotOfferedAndStaysOnDisk) {
    state.name_count = 3;  // the file was written for a longer list
    const std::string bytes = "3\r\n" + std::string("１３５"_sj) + "\r\n123456\r\n1\r\n";
    put_file("ZELTO.DAT", bytes);
    EXPECT_EQ(ask_resume(), 0);
    std::string out = fake::take_output();
    EXPECT_EQ(out.find(key_prompt), std::string::npos);
    std::string notice = "\x1b[8;20H\x1b[1;33m" + std::string("★前回の記録はリストと合わず、はじめから★"_sj);
    EXPECT_NE(out.find(notice), std::string::npos);
    EXPECT_TRUE(out.ends_with("\x1b[8;20H" + blank_42));  // the row is clean again
    EXPECT_EQ(file_bytes("ZELTO.DAT"), bytes);
    // The notice stays a moment, and a key shortens it.
    EXPECT_GE(fake::host.now_us, 2900000);
    // Setting the clock back to 0 puts the key at 200 ms ahead again. The notice must end before
    // 400 ms, so it takes a key without the half second of quiet that the prompts wait for.
    fake::host.now_us = 0;
    later(200, "x");
    EXPECT_EQ(ask_resume(), 0);
    EXPECT_LT(fake::host.now_us, 400000);
}

// ---- the ending ----

TEST_F(Resume, FinishKeepsAPartlyDrawnCycleAndDeletesOtherwise) {
    struct Case {
        const char* what;
        std::int32_t remaining;
        bool file_before;
        bool file_after;
    };
    // Ten of ten remaining means that nothing was drawn, and 0 means that the cycle is complete.
    // Both leave nothing to continue, so an old file is deleted. With 7 of 10 the file is written.
    const Case cases[] = {
        {"nothing drawn", 10, true, false},
        {"everything drawn", 0, true, false},
        {"nothing drawn, no file", 10, false, false},
        {"three drawn", 7, false, true},
        {"three drawn over an old file", 7, true, true},
    };
    for (const Case& c : cases) {
        fake::reset();
        state.background_codes = 1;
        state.name_count = 10;
        state.remaining = c.remaining;
        state.pool.assign(std::string_view(full_pool()).substr(0, 2 * c.remaining));
        state.seed = 4711;
        state.scroll_mode = 1;
        // This content is no valid resume file, so the byte check below shows that it was replaced
        // as a whole.
        if (c.file_before) put_file("ZELTO.DAT", "old");
        else fs::remove("ZELTO.DAT");
        EXPECT_EQ(exit_status([] { finish(); }), 0) << c.what;
        EXPECT_EQ(fs::exists("ZELTO.DAT"), c.file_after) << c.what;
        if (c.file_after) {
            EXPECT_EQ(file_bytes("ZELTO.DAT"), "7\r\n" + full_pool().substr(0, 14) + "\r\n4711\r\n1\r\n") << c.what;
        }
        std::string out = fake::take_output();
        EXPECT_TRUE(out.starts_with("\x1b[3;32H\x1b[1;33m" + ending + "\x1b[0m\r\n\a")) << c.what;
        EXPECT_TRUE(out.ends_with("\x1b[2J\x1b[10;29HZELTO version 1.0\r\n")) << c.what;
    }
}

TEST_F(Resume, FinishInMouseModeEndsTheMouse) {
    state.mouse_mode = 1;
    mouse_init();
    state.name_count = 3;
    state.remaining = 3;
    EXPECT_EQ(exit_status([] { finish(); }), 0);
    // The mouse is ended: using it again is a fault.
    EXPECT_EQ(exit_status([] { mouse_state(); }), 1);
}

TEST_F(Resume, SaveThatCannotCreateTheFileStopsAfterTheEndingText) {
    fs::create_directory("ZELTO.DAT");  // the name is taken by a folder
    state.name_count = 10;
    // With 7 of 10 names left, finish has to save; with 10 or 0 left it would not write the file.
    state.remaining = 7;
    state.pool.assign(std::string_view(full_pool()).substr(0, 14));
    EXPECT_EQ(exit_status([] { finish(); }), 1);
    // The output shows the order: the ending text comes first, then the save fails and stops the
    // program, so the version line is not reached.
    std::string out = fake::take_output();
    EXPECT_NE(out.find(ending), std::string::npos);
    EXPECT_EQ(out.find("ZELTO version"), std::string::npos);
    EXPECT_TRUE(fs::is_directory("ZELTO.DAT"));
}

}  // namespace
