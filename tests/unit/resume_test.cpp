// The resume file: its bytes and its fit check against the list (pure), the
// program reading, saving and deleting ZELTO.DAT in a scratch folder, the
// resume prompt, and the ending.
#include "draw/resume_data.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "app/resume_file.h"
#include "app/roster_file.h"
#include "screens/resume_prompt.h"
#include "tests/support/app_rig.h"
#include "tests/support/bytes.h"
#include "tests/support/files.h"
#include "tests/support/rig.h"
#include "text/sjis.h"

namespace fs = std::filesystem;
using namespace zelto;
using test_bytes::at;
using test_bytes::styled;
using test_files::file_bytes;
using test_files::put_file;

namespace {

// Wipes the row after a prompt or notice. The notice for a file that does not fit is the widest
// text there, 21 full-width characters or 42 columns; either prompt shows 41 columns and then ends
// in blanks.
const std::string blank_42(42, ' ');
// The texts are kept as Shift-JIS bytes, since the output they are compared with is what the
// terminal receives, not UTF-8.
const std::string key_prompt = std::string("★[ESC]...はじめから     ★[ENTER]...続き  "_sj);
const std::string mouse_prompt = std::string("★左ｸﾘｯｸ...続き     ★右ｸﾘｯｸ...はじめから  "_sj);
const std::string ending = std::string(" ◆ お・わ・り ◆ "_sj);

// The whole pool of 75 names: 150 bytes.
std::string full_pool() {
    // Each token is two bytes whatever its number: nine full-width digits give 18 bytes and 10 to
    // 75 give 66 times 2, or 132, together 150. A prefix of 2 * n bytes is therefore the pool of 1
    // to n, which the ending tests use.
    std::string pool = std::string("１２３４５６７８９"_sj);
    for (int n = 10; n <= 75; ++n) pool += std::to_string(n);
    return pool;
}

// The program in a fresh scratch folder, delays in milliseconds.
struct ResumeFile : ::testing::Test {
    // Declared before the program so that the folder exists first and goes last. The tests name
    // ZELTO.DAT without a path, so they rely on this folder being the current one.
    test_files::TempFolder temp{"zelto-resume"};
    test_app::AppRig app;
    Program& p = app.p;
    void SetUp() override { app.use_millisecond_units(); }
};

// ---- the bytes ----

// A draw of these numbers left in the pool.
Draw draw_of(std::vector<int> numbers, std::int32_t seed, bool rising) {
    // Takes the numbers as they are, without checking order or range. Callers pass ascending
    // numbers from 1 to 75, since that is the pool that parse_resume accepts back. Slots past the
    // last number keep the value a fresh Draw has.
    Draw draw;
    for (std::size_t i = 0; i < numbers.size(); ++i) draw.pool[i] = static_cast<std::uint8_t>(numbers[i]);
    draw.remaining = static_cast<std::int32_t>(numbers.size());
    draw.seed = seed;
    draw.reveal_style = rising ? RevealStyle::rising : RevealStyle::still;
    return draw;
}

// Gives an empty list for 0, which stands for a cycle with everything drawn.
std::vector<int> one_to(int n) {
    std::vector<int> v;
    for (int k = 1; k <= n; ++k) v.push_back(k);
    return v;
}

// Compares what the file stores and leaves out the cycle, which is not stored. Only the numbers
// still in the pool count, not the unused slots behind them.
void expect_same_draw(const Draw& a, const Draw& b) {
    EXPECT_EQ(a.remaining, b.remaining);
    // The form of std::equal with four iterators also compares the lengths, so pools of different
    // size are unequal and neither is read past its end.
    EXPECT_TRUE(
        std::equal(pool_numbers(a).begin(), pool_numbers(a).end(), pool_numbers(b).begin(), pool_numbers(b).end()));
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.reveal_style, b.reveal_style);
}

TEST(ResumeData, FiveNamesWithTwoAndFourDrawnGiveTheseBytes) {
    // 1, 3 and 5 left, the rising style: "３", the full-width 1, 3 and 5.
    EXPECT_EQ(format_resume(draw_of({1, 3, 5}, 123456, true)).view(),
              "3\r\n\x82\x50\x82\x52\x82\x54\r\n123456\r\n1\r\n");
    // An empty pool still writes its line, so the seed stays on the third line and the mode on the
    // fourth.
    EXPECT_EQ(format_resume(draw_of({}, 7, false)).view(), "0\r\n\r\n7\r\n0\r\n");
    // The largest file: every line at its longest.
    EXPECT_EQ(format_resume(draw_of(one_to(75), 999999, false)).view(), "75\r\n" + full_pool() + "\r\n999999\r\n0\r\n");
}

// Each number's token: full-width digits below ten, two ASCII digits above.
TEST(ResumeData, EachNumberHasItsToken) {
    for (int k = 1; k <= 75; ++k) {
        std::string bytes(format_resume(draw_of({k}, 1, false)).view());
        EXPECT_EQ(bytes, "1\r\n" + test_bytes::token(k) + "\r\n1\r\n0\r\n") << k;
        // Parsed against a list of 75 names, so that no number in the loop is refused for lying
        // above the list. For 10 the file is "1", "10", "1", "0", one to a line.
        std::optional<Draw> back = parse_resume(bytes, 75);
        ASSERT_TRUE(back) << k;
        EXPECT_EQ(back->pool[0], k);
    }
    // Pins the helper to literal characters at both ends of the full-width range, so the loop
    // above does not rest on the helper alone.
    EXPECT_EQ(test_bytes::token(1), "１"_sj);
    EXPECT_EQ(test_bytes::token(9), "９"_sj);
}

TEST(ResumeData, WhatWasFormattedParsesAsItWas) {
    // Covers a partly drawn pool, an empty one, the full one, and 9 beside 10, where the tokens
    // change from full-width to ASCII digits. Seeds 0 and 999999 are the two ends of the accepted
    // range.
    const Draw draws[] = {
        draw_of({1, 2, 4, 5, 7, 8, 10}, 900486, false),
        draw_of({1, 3, 5}, 123456, true),
        draw_of({}, 0, true),
        draw_of(one_to(75), 999999, false),
        draw_of({9, 10, 75}, 5, true),
    };
    for (const Draw& draw : draws) {
        ResumeBytes bytes = format_resume(draw);
        std::optional<Draw> back = parse_resume(bytes.view(), 75);
        ASSERT_TRUE(back) << bytes.view();
        expect_same_draw(*back, draw);
        EXPECT_EQ(back->cycle, 1) << "the file keeps no cycle";
    }
}

TEST(ResumeData, LinesAreReadAsTheFileReaderReadsThem) {
    // CR, NUL and 0x1A at a line's end are dropped; LF alone ends a line too.
    const std::string bytes = "3\r\n" + std::string("１３５"_sj) + std::string("\n7\0\x1a\r\n1", 7);
    // The string above is given its length, 7, because the NUL inside would otherwise end it. Its
    // seed line is "7", NUL, 0x1A, CR and must read as 7; its last line is "1" with no line end
    // and must read as the rising style.
    std::optional<Draw> draw = parse_resume(bytes, 5);
    ASSERT_TRUE(draw);
    expect_same_draw(*draw, draw_of({1, 3, 5}, 7, true));
}

// One file content and the verdict expected for a list of name_count names. The same table drives
// both the pure parser and the reading from disk, so the two cannot drift apart unnoticed.
struct FitCase {
    const char* what;
    int name_count;
    std::string bytes;
    bool fits;
};

std::vector<FitCase> fit_cases() {
    const std::string pool135 = std::string("１３５"_sj);
    return {
        {"good", 5, "3\r\n" + pool135 + "\r\n123456\r\n1\r\n", true},
        {"good, LF only", 5, "3\n" + pool135 + "\n123456\n0\n", true},
        {"good, no line end after the mode", 5, "3\r\n" + pool135 + "\r\n123456\r\n1", true},
        {"empty pool", 5, "0\r\n\r\n5\r\n0\r\n", true},
        {"every name, 150 bytes", 75, "75\r\n" + full_pool() + "\r\n999999\r\n1\r\n", true},
        {"text after the fourth line", 5, "0\r\n\r\n5\r\n0\r\nmore\r\n", true},
        {"full-width digits in the count", 5, std::string("３"_sj) + "\r\n" + pool135 + "\r\n1\r\n1\r\n", true},
        {"count too small", 5, "2\r\n" + pool135 + "\r\n123456\r\n1\r\n", false},
        {"count too large", 5, "4\r\n" + pool135 + "\r\n123456\r\n1\r\n", false},
        {"count not a number", 5, "three\r\n" + pool135 + "\r\n123456\r\n1\r\n", false},
        {"invalid token", 5, "2\r\n" + std::string("１"_sj) + "AB\r\n1\r\n1\r\n", false},
        {"01 is no token", 5, "1\r\n01\r\n1\r\n1\r\n", false},
        {"09 is no token", 5, "1\r\n09\r\n1\r\n1\r\n", false},
        {"full-width 0 is no token", 5, "1\r\n" + std::string("０"_sj) + "\r\n1\r\n1\r\n", false},
        {"76 is no token", 75, "1\r\n76\r\n1\r\n1\r\n", false},
        {"control bytes", 75, "2\r\n10\x1b[\r\n1\r\n1\r\n", false},
        {"odd length", 5, "1\r\n" + std::string("１"_sj) + "3\r\n1\r\n1\r\n", false},
        {"not ascending", 5, "2\r\n" + std::string("３１"_sj) + "\r\n1\r\n1\r\n", false},
        {"repeated", 5, "2\r\n" + std::string("３３"_sj) + "\r\n1\r\n1\r\n", false},
        {"above name_count", 5, "2\r\n" + std::string("１６"_sj) + "\r\n1\r\n1\r\n", false},
        {"above a shorter list", 2, "3\r\n" + pool135 + "\r\n123456\r\n1\r\n", false},
        {"a pool for an empty list", 0, "1\r\n" + std::string("１"_sj) + "\r\n1\r\n1\r\n", false},
        {"pool of 152 bytes", 75, "76\r\n" + full_pool() + "76\r\n1\r\n1\r\n", false},
        {"seed 999999", 5, "0\r\n\r\n999999\r\n1\r\n", true},
        {"seed 1000000", 5, "0\r\n\r\n1000000\r\n1\r\n", false},
        {"seed negative", 5, "0\r\n\r\n-1\r\n1\r\n", false},
        // A seed or mode line that is missing or no number is 0.
        {"seed missing", 5, "0\r\n\r\n\r\n1\r\n", true},
        {"seed not a number", 5, "3\r\n" + pool135 + "\r\nseed\r\n1\r\n", true},
        {"mode 2", 5, "0\r\n\r\n5\r\n2\r\n", false},
        {"mode not a number", 5, "3\r\n" + pool135 + "\r\n123456\r\nrising\r\n", true},
        {"mode missing", 5, "3\r\n" + pool135 + "\r\n123456\r\n", true},
        {"two lines only", 5, "3\r\n" + pool135 + "\r\n", true},
        {"two lines only, a pool that does not fit", 2, "3\r\n" + pool135 + "\r\n", false},
        {"the count alone", 5, "0\r\n", false},
        {"empty file", 5, "", false},
    };
}

TEST(ResumeData, FitCheckAgainstTheList) {
    for (const FitCase& c : fit_cases()) {
        // EXPECT rather than ASSERT, so one wrong verdict does not hide the cases after it; the
        // name of the case tells them apart.
        EXPECT_EQ(parse_resume(c.bytes, c.name_count).has_value(), c.fits) << c.what;
    }
}

// What the lenient lines read as: the seed 0, and 0, names that appear at once.
TEST(ResumeData, AMissingOrNonNumericSeedOrModeIsZero) {
    const std::string pool135 = std::string("１３５"_sj);
    for (const std::string& bytes : {"3\r\n" + pool135 + "\r\n", "3\r\n" + pool135 + "\r\nx\r\ny\r\n"}) {
        std::optional<Draw> draw = parse_resume(bytes, 5);
        ASSERT_TRUE(draw.has_value()) << bytes;
        EXPECT_EQ(draw->remaining, 3);
        EXPECT_EQ(draw->seed, 0);
        EXPECT_EQ(draw->reveal_style, RevealStyle::still);
    }
}

// ---- the file, read and written by the program ----

TEST_F(ResumeFile, SavedBytesAreTheFormattedDraw) {
    p.load.list.count = 5;
    p.draw = draw_of({1, 3, 5}, 123456, true);
    save_resume_file(p.con, p);
    EXPECT_EQ(file_bytes("ZELTO.DAT"), "3\r\n\x82\x50\x82\x52\x82\x54\r\n123456\r\n1\r\n");

    p.draw = draw_of({}, 7, false);
    save_resume_file(p.con, p);  // replaces the old file
    EXPECT_EQ(file_bytes("ZELTO.DAT"), "0\r\n\r\n7\r\n0\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(ResumeFile, ReadRestoresWhatWasSaved) {
    p.load.list.count = 10;
    p.draw = draw_of({1, 2, 4, 5, 7, 8, 10}, 900486, false);
    save_resume_file(p.con, p);
    p.draw = Draw{};
    p.draw.reveal_style = RevealStyle::rising;
    SavedDrawFile saved = read_resume_file(p.con, p);
    EXPECT_TRUE(saved.present);
    EXPECT_TRUE(saved.fits);
    expect_same_draw(saved.draw, draw_of({1, 2, 4, 5, 7, 8, 10}, 900486, false));
    EXPECT_TRUE(fs::exists("ZELTO.DAT"));  // reading leaves it on disk
}

// The draw of a damaged file is never taken: it reads as a fresh Draw.
TEST_F(ResumeFile, ShortOrDamagedFileGivesNoDraw) {
    p.load.list.count = 75;
    for (const std::string& bytes : {std::string("x7\r\n"), "76\r\n" + std::string(152, '1') + "\r\n12\r\n1\r\n"}) {
        put_file("ZELTO.DAT", bytes);
        SavedDrawFile saved = read_resume_file(p.con, p);
        EXPECT_TRUE(saved.present);
        EXPECT_FALSE(saved.fits);
        expect_same_draw(saved.draw, Draw{});
    }
}

// Only the start of a file is read: a fitting file followed by a long tail
// still fits, four lines that only begin within the bound do not.
TEST_F(ResumeFile, OnlyTheStartOfALongFileIsRead) {
    p.load.list.count = 5;
    put_file("ZELTO.DAT", "3\r\n" + std::string("１３５"_sj) + "\r\n123456\r\n1\r\n" + std::string(100000, 'x'));
    SavedDrawFile tail = read_resume_file(p.con, p);
    EXPECT_TRUE(tail.fits);
    expect_same_draw(tail.draw, draw_of({1, 3, 5}, 123456, true));

    put_file("ZELTO.DAT", std::string(resume_read_limit, '0') + "\r\n\r\n5\r\n1\r\n");
    EXPECT_FALSE(read_resume_file(p.con, p).fits);
}

TEST_F(ResumeFile, FitCheckAgainstTheLoadedList) {
    for (const FitCase& c : fit_cases()) {
        p.load.list.count = c.name_count;
        put_file("ZELTO.DAT", c.bytes);
        SavedDrawFile saved = read_resume_file(p.con, p);
        EXPECT_TRUE(saved.present) << c.what;
        EXPECT_EQ(saved.fits, c.fits) << c.what;
        EXPECT_EQ(file_bytes("ZELTO.DAT"), c.bytes) << c.what;  // checking never changes the file
    }
    fs::remove("ZELTO.DAT");
    SavedDrawFile none = read_resume_file(p.con, p);
    EXPECT_FALSE(none.present);
    EXPECT_FALSE(none.fits);
}

// A saved draw nobody may read (root runs it as nobody: it reads every file).
TEST_F(ResumeFile, ExistingFileThatCannotBeOpenedStops) {
    p.load.list.count = 5;
    put_file("ZELTO.DAT", "0\r\n\r\n5\r\n0\r\n");
    fs::permissions("ZELTO.DAT", fs::perms::none);
    std::optional<std::string> stop = test_files::unprivileged([&] {
        if (access("ZELTO.DAT", R_OK) == 0) return std::string("read anyway");
        int status = test_rig::exit_status([&] { read_resume_file(p.con, p); });
        return std::to_string(status) + " " + app.output();
    });
    ASSERT_TRUE(stop) << "root could not become the user nobody";
    EXPECT_EQ(*stop, "1 " + std::string("ファイルのオープンに異常が有ります。"_sj) + "\r\n\a");
}

// A file that opens but whose reading fails stops too, and is closed first.
TEST_F(ResumeFile, ExistingFileThatCannotBeReadStops) {
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "needs a file whose reading fails";
    fs::create_symlink("/proc/self/mem", "ZELTO.DAT");
    EXPECT_EQ(test_rig::exit_status([&] { read_resume_file(p.con, p); }), 1);
    EXPECT_EQ(app.output(), test_bytes::fatal_bytes("ファイルの読み込みで異常が発生しました。"_sj));
}

// ---- the prompt ----

// A prompt on the fake terminal, delays in milliseconds.
struct Prompt : ::testing::Test {
    test_rig::Rig rig;
    void SetUp() override {
        // One delay unit is 1000 microseconds and 1000 units make a second, so delays come out in
        // whole milliseconds of the fake clock.
        rig.timing.unit_us = 1000;
        rig.timing.units_per_second = 1000;
    }
    // Two things must be set together: the mode flag, which selects the mouse wording, and the
    // started mouse, through which clicks arrive.
    void use_mouse() {
        rig.ui.mouse_mode = true;
        rig.con.start_mouse();
    }
    // Input that comes after the half second of quiet that prompts wait for.
    void later(std::int64_t ms, const std::string& bytes) { rig.host.type_at(ms * 1000, bytes); }
};

TEST_F(ResumeFile, NoFileBlanksThePromptRowAndBeginsAfresh) {
    ASSERT_FALSE(read_resume_file(p.con, p).present);
    EXPECT_FALSE(ask_resume(p.ui, SavedDraw::none));
    EXPECT_EQ(app.output(), at(8, 20) + blank_42);
}

TEST_F(Prompt, PromptBytesInBothWordings) {
    // Input is queued before the call, because ask_resume returns only once a choice has been
    // made.
    later(1000, "\r");
    EXPECT_TRUE(ask_resume(rig.ui, SavedDraw::fits));
    EXPECT_EQ(rig.output(), at(8, 20) + styled("1;33", key_prompt) + at(8, 20) + blank_42);

    use_mouse();
    // Times are absolute on the fake clock, which has already passed 1000 ms in the first prompt.
    // 3000 ms leaves room for the half second of quiet before the second one takes input.
    later(3000, "\r");
    EXPECT_TRUE(ask_resume(rig.ui, SavedDraw::fits));
    EXPECT_EQ(rig.output(), at(8, 20) + styled("1;33", mouse_prompt) + at(8, 20) + blank_42);
}

TEST(PromptChoices, ByKeyAndMouse) {
    struct Step {
        std::int64_t ms;
        std::string bytes;
    };
    struct Case {
        const char* what;
        bool mouse;
        std::vector<Step> input;
        bool resume;
        std::int64_t not_before_ms;  // the choice is made only after this input
    };
    // Clicks are xterm mouse reports: button 0 is left and 2 is right, a final M is the press and
    // m the release. The arrow key ESC [ A must be taken as one key, since its first byte read
    // alone would be Esc and begin afresh. The same holds for click reports in key mode.
    const Case cases[] = {
        {"Enter continues", false, {{1000, "\r"}}, true, 1000},
        {"Esc begins again", false, {{1000, "\x1b"}}, false, 1000},
        {"space is ignored", false, {{1000, " "}, {1200, "\x1b"}}, false, 1200},
        {"other keys are ignored", false, {{1000, "a"}, {1100, "\x1b[A"}, {1200, "\r"}}, true, 1200},
        {"keys count in mouse mode", true, {{1000, "\x1b"}}, false, 1000},
        {"left click continues on release", true, {{1000, "\x1b[<0;41;14M"}, {1400, "\x1b[<0;41;14m"}}, true, 1400},
        {"right click begins again on release",
         true,
         {{1000, "\x1b[<2;41;14M"}, {1600, "\x1b[<2;41;14m"}},
         false,
         1600},
        {"clicks mean nothing in key mode",
         false,
         {{1000, "\x1b[<2;41;14M"}, {1100, "\x1b[<2;41;14m"}, {1300, "\r"}},
         true,
         1300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_rig::Rig rig;  // a fresh terminal and clock for each case
        rig.timing.unit_us = 1000;
        rig.timing.units_per_second = 1000;
        if (c.mouse) {
            rig.ui.mouse_mode = true;
            rig.con.start_mouse();
        }
        for (const Step& s : c.input) rig.host.type_at(s.ms * 1000, s.bytes);
        EXPECT_EQ(ask_resume(rig.ui, SavedDraw::fits), c.resume);
        // The clock counts microseconds. For the left click, pressed at 1000 ms and released at
        // 1400, a return before 1,400,000 would mean that the press had already decided.
        EXPECT_GE(rig.host.now, c.not_before_ms * 1000);
        // The ignored input must have been consumed too, so that nothing is left over for whatever
        // reads the keys next.
        EXPECT_TRUE(rig.host.events.empty());
    }
}

TEST_F(ResumeFile, FileThatDoesNotFitIsNotOfferedAndStaysOnDisk) {
    p.load.list.count = 3;  // the file was written for a longer list
    const std::string bytes = "3\r\n" + std::string("１３５"_sj) + "\r\n123456\r\n1\r\n";
    put_file("ZELTO.DAT", bytes);
    SavedDrawFile saved = read_resume_file(p.con, p);
    ASSERT_TRUE(saved.present);
    ASSERT_FALSE(saved.fits);
    EXPECT_FALSE(ask_resume(p.ui, SavedDraw::unfit));
    std::string out = app.output();
    EXPECT_EQ(out.find(key_prompt), std::string::npos);
    std::string notice = at(8, 20) + "\x1b[1;33m" + std::string("★前回の記録はリストと合わず、はじめから★"_sj);
    EXPECT_NE(out.find(notice), std::string::npos);
    EXPECT_TRUE(out.ends_with(at(8, 20) + blank_42));  // the row is clean again
    EXPECT_EQ(file_bytes("ZELTO.DAT"), bytes);
    // The notice stays a moment, and a key shortens it.
    EXPECT_GE(app.host.now, 2900000);
    std::int64_t start = app.host.now;
    app.host.type_at(start + 200000, "x");
    EXPECT_FALSE(ask_resume(p.ui, SavedDraw::unfit));
    EXPECT_LT(app.host.now, start + 400000);
}

// ---- the ending ----

TEST(Finish, KeepsAPartlyDrawnCycleAndDeletesOtherwise) {
    struct Case {
        const char* what;
        std::int32_t remaining;
        bool file_before;
        bool file_after;
    };
    // The list has 10 names, so remaining 10 means nothing drawn and 0 a finished cycle; neither
    // is worth resuming and an old file goes. Only a value between them, such as 7, leaves a file.
    const Case cases[] = {
        {"nothing drawn", 10, true, false},
        {"everything drawn", 0, true, false},
        {"nothing drawn, no file", 10, false, false},
        {"three drawn", 7, false, true},
        {"three drawn over an old file", 7, true, true},
    };
    // One folder serves all cases, so each case first puts the file in the state it needs instead
    // of inheriting the one before.
    test_files::TempFolder temp("zelto-resume");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_app::AppRig app;
        Program& p = app.p;
        p.load.list.count = 10;
        p.draw = draw_of(one_to(c.remaining), 4711, true);
        if (c.file_before)
            put_file("ZELTO.DAT", "old");
        else
            fs::remove("ZELTO.DAT");
        // finish ends the program instead of returning, so it runs inside exit_status, which hands
        // back the status for the test to check.
        EXPECT_EQ(test_rig::exit_status([&] { finish(p); }), 0);
        EXPECT_EQ(fs::exists("ZELTO.DAT"), c.file_after);
        if (c.file_after) {
            // The seven numbers left are 1 to 7, the first 14 bytes of the full pool. The content
            // also proves that "old" was replaced, not kept.
            EXPECT_EQ(file_bytes("ZELTO.DAT"), "7\r\n" + full_pool().substr(0, 14) + "\r\n4711\r\n1\r\n");
        }
        std::string out = app.output();
        EXPECT_TRUE(out.starts_with(at(3, 32) + styled("1;33", ending) + "\r\n\a"));
        // The banner goes to the user's own screen, below what was there.
        EXPECT_TRUE(out.ends_with("ZELTO version 1.0\r\n"));
    }
}

TEST_F(ResumeFile, FinishInMouseModeEndsTheMouse) {
    app.use_mouse();
    // All three names are still in the pool, so the ending has nothing to save and the test is
    // about the mouse alone.
    p.load.list.count = 3;
    p.draw = draw_of({1, 2, 3}, 0, false);
    EXPECT_EQ(test_rig::exit_status([&] { finish(p); }), 0);
    EXPECT_FALSE(app.host.mouse_reports);
    // The mouse is ended: using it again is a fault.
    EXPECT_EQ(test_rig::exit_status([&] { app.con.mouse_state(); }), 1);
}

TEST_F(ResumeFile, SaveThatCannotCreateTheFileStopsAfterTheEndingText) {
    fs::create_directory("ZELTO.DAT");  // the name is taken by a folder
    p.load.list.count = 10;
    // Seven of ten left is a partly drawn cycle, which makes the ending try to save; with nothing
    // or everything drawn it would not need to create the file.
    p.draw = draw_of(one_to(7), 0, false);
    EXPECT_EQ(test_rig::exit_status([&] { finish(p); }), 1);
    std::string out = app.output();
    EXPECT_NE(out.find(ending), std::string::npos);
    // The version banner is absent because the failed save stops the program after the ending text
    // and before the banner.
    EXPECT_EQ(out.find("ZELTO version"), std::string::npos);
    EXPECT_TRUE(fs::is_directory("ZELTO.DAT"));
}

// The stop from outside uses the same rule as the ending, without ending.
TEST_F(ResumeFile, KeepOrForgetReturnsAfterItsWork) {
    p.load.list.count = 10;
    p.draw = draw_of(one_to(7), 4711, false);
    keep_or_forget_draw(p.con, p);
    EXPECT_EQ(file_bytes("ZELTO.DAT"), "7\r\n" + full_pool().substr(0, 14) + "\r\n4711\r\n0\r\n");
    p.draw.remaining = 0;
    keep_or_forget_draw(p.con, p);
    EXPECT_FALSE(fs::exists("ZELTO.DAT"));
    EXPECT_EQ(app.output(), "") << "nothing is shown";
}

// A draw saved before names were kept whole names its list by the digest of
// the names as the terminal's big letters cut them then: it is still
// offered for the same list, from a narrow terminal's save or a wide one's,
// and the next save writes today's digest. Another list's is not.
TEST_F(ResumeFile, ADrawSavedWhenNamesWereCutIsStillOffered) {
    put_file("class.txt", "長谷川 美咲\nAnna\nBen\n");
    CommandLine command;
    command.list_file = "class.txt";
    p.roster = roster_from(command);
    ASSERT_EQ(read_roster(p.roster, p.load, RosterMessages::english), "");
    const std::string draw = "2\r\n" + std::string("１３"_sj) + "\r\n123456\r\n1\r\n";
    struct Case {
        const char* what;
        std::uint64_t digest;
        bool fits;
    };
    NameList other = p.load.list;
    other.slots[2].assign("Anne");
    const Case cases[] = {
        {"today's digest", p.roster.digest, true},
        {"cut at seven rows", p.roster.cut_digests[0], true},
        {"cut at fourteen rows", p.roster.cut_digests[1], true},
        {"another list", names_digest(other), false},
    };
    EXPECT_NE(p.roster.cut_digests[0], p.roster.digest);
    EXPECT_NE(p.roster.cut_digests[1], p.roster.digest);
    for (const Case& c : cases) {
        put_file("ZELTO.DAT", draw + std::string(format_list_line(p.roster.absolute, c.digest).view()) + "\r\n");
        SavedDrawFile saved = read_resume_file(p.con, p);
        EXPECT_EQ(saved.fits, c.fits) << c.what;
        if (!saved.fits) continue;
        p.draw = saved.draw;
        save_resume_file(p.con, p);
        EXPECT_EQ(file_bytes("ZELTO.DAT"),
                  draw + std::string(format_list_line(p.roster.absolute, p.roster.digest).view()) + "\r\n")
            << c.what;
    }
}

}  // namespace
