// The resume file: its bytes and its fit check against the list (pure), the
// program reading, saving and deleting ZELTO.DAT in a scratch folder, the
// resume prompt, and the ending.
#include "draw/resume_data.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "screens/resume_prompt.h"
#include "terminal/codec.h"
#include "tests/support/app_rig.h"
#include "tests/support/bytes.h"
#include "tests/support/files.h"
#include "tests/support/rig.h"

namespace fs = std::filesystem;
using namespace zelto;
using test_bytes::at;
using test_bytes::styled;
using test_files::file_bytes;
using test_files::put_file;

namespace {

const std::string blank_42(42, ' ');
const std::string key_prompt = std::string("★[ESC]...はじめから     ★[ENTER]...続き  "_sj);
const std::string mouse_prompt = std::string("★左ｸﾘｯｸ...続き     ★右ｸﾘｯｸ...はじめから  "_sj);
const std::string ending = std::string(" ◆ お・わ・り ◆ "_sj);

// The whole pool of 75 names: 150 bytes.
std::string full_pool() {
    std::string pool = std::string("１２３４５６７８９"_sj);
    for (int n = 10; n <= 75; ++n) pool += std::to_string(n);
    return pool;
}

// The program in a fresh scratch folder, delays in milliseconds.
struct ResumeFile : ::testing::Test {
    test_files::TempFolder temp{"zelto-resume"};
    test_app::AppRig app;
    Program& p = app.p;
    void SetUp() override { app.use_millisecond_units(); }
};

// ---- the bytes ----

TEST(ResumeData, FormatFollowsTheWorkedExample) {
    // Five names, 2 and 4 drawn, the scrolling style on.
    Draw draw;
    draw.remaining = 3;
    draw.pool.assign("\x82\x50\x82\x52\x82\x54");
    draw.seed = 123456;
    draw.scroll_mode = true;
    EXPECT_EQ(format_resume(draw).view(), "3\r\n\x82\x50\x82\x52\x82\x54\r\n123456\r\n1\r\n");
    Draw empty;
    empty.seed = 7;
    EXPECT_EQ(format_resume(empty).view(), "0\r\n\r\n7\r\n0\r\n");
    // The largest file: every line at its longest.
    Draw full;
    full.remaining = 75;
    full.pool.assign(full_pool());
    full.seed = 999999;
    EXPECT_EQ(format_resume(full).view(), "75\r\n" + full_pool() + "\r\n999999\r\n0\r\n");
}

TEST(ResumeData, SplitReadsLinesAsTheFileReaderDoes) {
    const std::string bytes("3\r\nAB\n7\0\x1a\r\n1", 12);  // the lines point into it
    ResumeLines lines = split_resume(bytes);
    ASSERT_EQ(lines.count, 4);
    EXPECT_EQ(lines.lines[0], "3");
    EXPECT_EQ(lines.lines[1], "AB");
    EXPECT_EQ(lines.lines[2], "7");
    EXPECT_EQ(lines.lines[3], "1");
    EXPECT_FALSE(lines.extra);
    EXPECT_FALSE(split_resume("0\r\n\r\n5\r\n0\r\n\r\n\r\n").extra) << "empty lines after the fourth";
    EXPECT_TRUE(split_resume("0\r\n\r\n5\r\n0\r\nmore\r\n").extra);
    EXPECT_EQ(split_resume("3\r\n").count, 1);
    EXPECT_EQ(split_resume("").count, 0);
}

TEST(ResumeData, WhatWasFormattedResumesAsItWas) {
    Draw draw;
    draw.remaining = 7;
    draw.pool.assign("１２４５７８10"_sj);
    draw.seed = 900486;
    draw.scroll_mode = false;
    ResumeBytes bytes = format_resume(draw);
    ResumeLines lines = split_resume(bytes.view());
    ASSERT_TRUE(resume_fits(lines, 10));
    Draw back = resumed_draw(lines);
    EXPECT_EQ(back.remaining, 7);
    EXPECT_EQ(back.pool.view(), draw.pool.view());
    EXPECT_EQ(back.seed, 900486);
    EXPECT_FALSE(back.scroll_mode);
}

TEST(ResumeData, DamagedLinesResumeAsZeros) {
    Draw zeros = resumed_draw(split_resume("x7\r\n"));
    EXPECT_EQ(zeros.remaining, 0);
    EXPECT_EQ(zeros.pool.view(), "");
    EXPECT_EQ(zeros.seed, 0);
    EXPECT_FALSE(zeros.scroll_mode);

    // A pool line over 150 bytes is not stored, not even in part.
    Draw long_pool = resumed_draw(split_resume("76\r\n" + std::string(152, '1') + "\r\n12\r\n1\r\n"));
    EXPECT_EQ(long_pool.remaining, 76);
    EXPECT_EQ(long_pool.pool.view(), "");
    EXPECT_EQ(long_pool.seed, 12);
    EXPECT_TRUE(long_pool.scroll_mode);
}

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
}

TEST(ResumeData, FitCheckAgainstTheList) {
    for (const FitCase& c : fit_cases()) {
        EXPECT_EQ(resume_fits(split_resume(c.bytes), c.name_count), c.fits) << c.what;
    }
}

// What follows the fourth line is not looked at, as it never was.
TEST(ResumeData, TextAfterTheFourthLineIsNotLookedAt) {
    ResumeLines lines = split_resume("0\r\n\r\n5\r\n0\r\nmore\r\n");
    EXPECT_TRUE(lines.extra);
    EXPECT_TRUE(resume_fits(lines, 5));
}

// ---- the file, read and written by the program ----

TEST_F(ResumeFile, SavedBytesFollowTheWorkedExample) {
    p.load.list.count = 5;
    p.draw.remaining = 3;
    p.draw.pool.assign("\x82\x50\x82\x52\x82\x54");
    p.draw.seed = 123456;
    p.draw.scroll_mode = true;
    save_resume_file(p);
    EXPECT_EQ(file_bytes("ZELTO.DAT"), "3\r\n\x82\x50\x82\x52\x82\x54\r\n123456\r\n1\r\n");

    p.draw.remaining = 0;
    p.draw.pool.clear();
    p.draw.seed = 7;
    p.draw.scroll_mode = false;
    save_resume_file(p);  // replaces the old file
    EXPECT_EQ(file_bytes("ZELTO.DAT"), "0\r\n\r\n7\r\n0\r\n");
}

TEST_F(ResumeFile, ReadRestoresWhatWasSaved) {
    p.load.list.count = 10;
    p.draw.remaining = 7;
    p.draw.pool.assign("１２４５７８10"_sj);
    p.draw.seed = 900486;
    p.draw.scroll_mode = false;
    save_resume_file(p);
    p.draw = Draw{};
    p.draw.scroll_mode = true;
    SavedDrawFile saved = read_resume_file(p);
    EXPECT_TRUE(saved.present);
    EXPECT_TRUE(saved.fits);
    EXPECT_EQ(saved.draw.remaining, 7);
    EXPECT_EQ(saved.draw.pool.view(), "１２４５７８10"_sj);
    EXPECT_EQ(saved.draw.seed, 900486);
    EXPECT_FALSE(saved.draw.scroll_mode);
    EXPECT_TRUE(fs::exists("ZELTO.DAT"));  // reading leaves it on disk
}

// The draw of a damaged file is never taken: it reads as a fresh Draw.
TEST_F(ResumeFile, ShortOrDamagedFileGivesNoDraw) {
    p.load.list.count = 75;
    for (const std::string& bytes : {std::string("x7\r\n"), "76\r\n" + std::string(152, '1') + "\r\n12\r\n1\r\n"}) {
        put_file("ZELTO.DAT", bytes);
        SavedDrawFile saved = read_resume_file(p);
        EXPECT_TRUE(saved.present);
        EXPECT_FALSE(saved.fits);
        EXPECT_EQ(saved.draw.remaining, 0);
        EXPECT_EQ(saved.draw.pool.view(), "");
        EXPECT_EQ(saved.draw.seed, 0);
        EXPECT_FALSE(saved.draw.scroll_mode);
    }
}

TEST_F(ResumeFile, FitCheckAgainstTheLoadedList) {
    for (const FitCase& c : fit_cases()) {
        p.load.list.count = c.name_count;
        put_file("ZELTO.DAT", c.bytes);
        SavedDrawFile saved = read_resume_file(p);
        EXPECT_TRUE(saved.present) << c.what;
        EXPECT_EQ(saved.fits, c.fits) << c.what;
        EXPECT_EQ(file_bytes("ZELTO.DAT"), c.bytes) << c.what;  // checking never changes the file
    }
    fs::remove("ZELTO.DAT");
    SavedDrawFile none = read_resume_file(p);
    EXPECT_FALSE(none.present);
    EXPECT_FALSE(none.fits);
}

TEST_F(ResumeFile, ExistingFileThatCannotBeOpenedStops) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    p.load.list.count = 5;
    put_file("ZELTO.DAT", "0\r\n\r\n5\r\n0\r\n");
    fs::permissions("ZELTO.DAT", fs::perms::none);
    EXPECT_EQ(test_rig::exit_status([&] { read_resume_file(p); }), 1);
}

// A file that opens but whose reading fails stops too, and is closed first.
TEST_F(ResumeFile, ExistingFileThatCannotBeReadStops) {
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "needs a file whose reading fails";
    fs::create_symlink("/proc/self/mem", "ZELTO.DAT");
    EXPECT_EQ(test_rig::exit_status([&] { read_resume_file(p); }), 1);
    EXPECT_EQ(app.output(), test_bytes::fatal_bytes("ファイルの読み込みで異常が発生しました。"_sj));
}

// ---- the prompt ----

// A prompt on the fake terminal, delays in milliseconds.
struct Prompt : ::testing::Test {
    test_rig::Rig rig;
    void SetUp() override {
        rig.timing.unit_us = 1000;
        rig.timing.units_per_second = 1000;
    }
    void use_mouse() {
        rig.ui.mouse_mode = true;
        rig.con.start_mouse();
    }
    // Input that comes after the half second of quiet that prompts wait for.
    void later(std::int64_t ms, const std::string& bytes) { rig.host.type_at(ms * 1000, bytes); }
};

TEST_F(ResumeFile, NoFileBlanksThePromptRowAndBeginsAfresh) {
    ASSERT_FALSE(read_resume_file(p).present);
    EXPECT_FALSE(ask_resume(p.ui, SavedDraw::none));
    EXPECT_EQ(app.output(), at(8, 20) + blank_42);
}

TEST_F(Prompt, PromptBytesInBothWordings) {
    later(1000, "\r");
    EXPECT_TRUE(ask_resume(rig.ui, SavedDraw::fits));
    EXPECT_EQ(rig.output(), at(8, 20) + styled("1;33", key_prompt) + at(8, 20) + blank_42);

    use_mouse();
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
        EXPECT_GE(rig.host.now, c.not_before_ms * 1000);
        EXPECT_TRUE(rig.host.events.empty());
    }
}

TEST_F(ResumeFile, FileThatDoesNotFitIsNotOfferedAndStaysOnDisk) {
    p.load.list.count = 3;  // the file was written for a longer list
    const std::string bytes = "3\r\n" + std::string("１３５"_sj) + "\r\n123456\r\n1\r\n";
    put_file("ZELTO.DAT", bytes);
    SavedDrawFile saved = read_resume_file(p);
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
    const Case cases[] = {
        {"nothing drawn", 10, true, false},
        {"everything drawn", 0, true, false},
        {"nothing drawn, no file", 10, false, false},
        {"three drawn", 7, false, true},
        {"three drawn over an old file", 7, true, true},
    };
    test_files::TempFolder temp("zelto-resume");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_app::AppRig app;
        Program& p = app.p;
        p.load.list.count = 10;
        p.draw.remaining = c.remaining;
        p.draw.pool.assign(std::string_view(full_pool()).substr(0, 2 * static_cast<std::size_t>(c.remaining)));
        p.draw.seed = 4711;
        p.draw.scroll_mode = true;
        if (c.file_before)
            put_file("ZELTO.DAT", "old");
        else
            fs::remove("ZELTO.DAT");
        EXPECT_EQ(test_rig::exit_status([&] { finish(p); }), 0);
        EXPECT_EQ(fs::exists("ZELTO.DAT"), c.file_after);
        if (c.file_after) {
            EXPECT_EQ(file_bytes("ZELTO.DAT"), "7\r\n" + full_pool().substr(0, 14) + "\r\n4711\r\n1\r\n");
        }
        std::string out = app.output();
        EXPECT_TRUE(out.starts_with(at(3, 32) + styled("1;33", ending) + "\r\n\a"));
        EXPECT_TRUE(out.ends_with("\x1b[2J" + at(10, 29) + "ZELTO version 1.0\r\n"));
    }
}

TEST_F(ResumeFile, FinishInMouseModeEndsTheMouse) {
    app.use_mouse();
    p.load.list.count = 3;
    p.draw.remaining = 3;
    EXPECT_EQ(test_rig::exit_status([&] { finish(p); }), 0);
    EXPECT_FALSE(app.host.mouse_reports);
    // The mouse is ended: using it again is a fault.
    EXPECT_EQ(test_rig::exit_status([&] { app.con.mouse_state(); }), 1);
}

TEST_F(ResumeFile, SaveThatCannotCreateTheFileStopsAfterTheEndingText) {
    fs::create_directory("ZELTO.DAT");  // the name is taken by a folder
    p.load.list.count = 10;
    p.draw.remaining = 7;
    p.draw.pool.assign(std::string_view(full_pool()).substr(0, 14));
    EXPECT_EQ(test_rig::exit_status([&] { finish(p); }), 1);
    std::string out = app.output();
    EXPECT_NE(out.find(ending), std::string::npos);
    EXPECT_EQ(out.find("ZELTO version"), std::string::npos);
    EXPECT_TRUE(fs::is_directory("ZELTO.DAT"));
}

// The stop from outside uses the same rule as the ending, without ending.
TEST_F(ResumeFile, KeepOrForgetReturnsAfterItsWork) {
    p.load.list.count = 10;
    p.draw.remaining = 7;
    p.draw.pool.assign(std::string_view(full_pool()).substr(0, 14));
    p.draw.seed = 4711;
    keep_or_forget_draw(p);
    EXPECT_EQ(file_bytes("ZELTO.DAT"), "7\r\n" + full_pool().substr(0, 14) + "\r\n4711\r\n0\r\n");
    p.draw.remaining = 0;
    keep_or_forget_draw(p);
    EXPECT_FALSE(fs::exists("ZELTO.DAT"));
    EXPECT_EQ(app.output(), "") << "nothing is shown";
}

}  // namespace
