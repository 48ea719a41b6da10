// The list chooser and what the program does with its choice, each test in a
// fresh temporary folder that is the current folder while it runs.
#include "screens/chooser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/list_change.h"
#include "app/program.h"
#include "app/resume_file.h"
#include "screens/chooser.h"
#include "tests/support/app_rig.h"
#include "tests/support/bytes.h"
#include "tests/support/files.h"
#include "tests/support/list_rig.h"
#include "tests/support/rig.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace fs = std::filesystem;
using namespace zelto;
using test_bytes::at;
using test_bytes::styled;
using test_files::file_bytes;
using test_files::put_file;

namespace {

using namespace list_rig;

// ---- list chooser ----

using Chooser = Folder;

TEST_F(Chooser, BoxChoicesAndWayBackWriteExactBytes) {
    put_file("ZELTO.ZLT", "old\r\n");
    script(host(), {"\x1b"});
    choose();
    const std::string edge = styled("1;46", "・－－－－－－－－－－・"_sj);
    const std::string bar = styled("1;46", "｜"_sj);
    std::string expected = at(1, 1) + edge + "\r\n";
    for (int i = 0; i < 22; ++i) expected += bar + std::string(20, ' ') + bar + "\r\n";
    expected += edge + at(2, 3) + styled("1;47", " ｶｰｿﾙを上下し､ENTER "_sj) + at(24, 79);
    expected += at(4, 9) + styled("33", "ZELTO") + at(4, 9) + styled("1;43", "ZELTO");
    expected += "\a" + at(2, 3) + styled("1;33", " ★もとにもどるよ★ "_sj) + at(24, 79);
    EXPECT_EQ(app->output(), expected);
    EXPECT_EQ(file_bytes("ZELTO.DAT"), saved_draw());
    EXPECT_EQ(last_change, ListChange::kept);
    EXPECT_EQ(p().draw.remaining, 7);
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "old\r\n");
}

TEST_F(Chooser, MouseWordingAndAPointerThatFollowsTheKeys) {
    fresh(true);
    put_file("ZELTO.ZLT", "old\r\n");
    put_file("B.ZLT", "b\r\n");
    script(host(), {down, "\x1b"});
    choose();
    EXPECT_NE(app->output().find(styled("1;47", " ﾏｳｽを上下し､左ｸﾘｯｸ "_sj)), std::string::npos);
    EXPECT_EQ(app->con.pointer(), (CellPos{5, 20}));  // on the second choice's row
}

TEST_F(Chooser, MoreThanTwentyFilesListTheFirstTwentyFound) {
    put_file("ZELTO.ZLT", "old\r\n");
    for (int i = 1; i <= 22; ++i) {
        std::string name = "L" + std::to_string(100 + i);
        put_file(name + ".ZLT", name + "\r\n");
    }
    std::vector<std::string> input(25, down);
    input.push_back("\r");
    script(host(), input);
    choose();
    std::set<std::string> shown;
    for (int row = 4; row <= 23; ++row) {
        std::string name = shown_at(row);
        EXPECT_TRUE(fs::exists(name + ".ZLT")) << row << ": " << name;
        shown.insert(name);
    }
    EXPECT_EQ(shown.size(), 20u);
    // The selection stopped at the twentieth choice, which was copied.
    EXPECT_EQ(cell(23, 9).style, Style::bright_on_yellow);
    EXPECT_EQ(cell(22, 9).style, Style::yellow);
    std::string last = shown_at(23);
    if (last != "ZELTO") {
        EXPECT_EQ(file_bytes("ZELTO.ZLT"), last + "\r\n");
    }
    EXPECT_EQ(last_change, ListChange::new_list);
    EXPECT_EQ(p().draw.remaining, 0);
}

TEST_F(Chooser, TheListItselfIsNotCopiedButTheDrawIsThrownAway) {
    put_file("ZELTO.ZLT", "old\r\n");
    put_file("ZELTO.DAT", saved_draw());
    ino_t before = inode_of("ZELTO.ZLT");
    // A single choice: up and down keep it highlighted, in every key form.
    script(host(), {up, down, "\x0b", "\x0a", "\x1e", "\x1f", "\r"});
    choose();
    EXPECT_EQ(shown_at(4), "ZELTO");
    EXPECT_EQ(cell(4, 9).style, Style::bright_on_yellow);
    EXPECT_EQ(shown_at(5), "");
    EXPECT_EQ(inode_of("ZELTO.ZLT"), before);  // not replaced by a copy of itself
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "old\r\n");
    EXPECT_FALSE(fs::exists("ZELTO.DAT"));
    EXPECT_EQ(last_change, ListChange::new_list);
    EXPECT_EQ(p().draw.remaining, 0);
    EXPECT_NE(app->output().find("\a" + at(2, 3) + styled("1;42", " ★ちょっとまって★ "_sj)), std::string::npos);
}

TEST_F(Chooser, LowerCaseListIsCopiedByItsRealName) {
    put_file("ZELTO.ZLT", "old\r\n");
    put_file("party.zlt", "new\r\n");
    fs::last_write_time("party.zlt", fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    auto when = fs::last_write_time("party.zlt");
    // Find where the search put it, then select it with the keys.
    script(host(), {"\x1b"});
    choose();
    int row = row_showing("party");
    ASSERT_NE(row, 0);
    fresh(false);
    std::vector<std::string> input(static_cast<std::size_t>(row - 4), down);
    input.push_back("\r");
    script(host(), input);
    choose();
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "new\r\n");
    EXPECT_EQ(fs::last_write_time("ZELTO.ZLT"), when);
    EXPECT_TRUE(fs::exists("party.zlt"));
    EXPECT_FALSE(fs::exists("ZELTO.DAT"));
    EXPECT_EQ(last_change, ListChange::new_list);
}

TEST_F(Chooser, FileNamesNeverDriveTheTerminal) {
    put_file("ZELTO.ZLT", "old\r\n");
    put_file("bad\x1b[2J.zlt", "bad\r\n");  // control bytes: not offered at all
    put_file("ok\x82.zlt", "ok\r\n");       // a cut two-byte character: shown with a stand-in
    script(host(), {"\x1b"});
    choose();
    std::string out = app->output();
    EXPECT_EQ(out.find("bad"), std::string::npos);
    EXPECT_EQ(out.find("ok\x82"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
    int row = row_showing("ok?");
    ASSERT_NE(row, 0);
    EXPECT_EQ(row_showing("ZELTO") + row, 4 + 5);  // exactly the two others are listed

    fresh(false);
    std::vector<std::string> input(static_cast<std::size_t>(row - 4), down);
    input.push_back("\r");
    script(host(), input);
    choose();
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "ok\r\n");  // copied from the real name
}

TEST(ChooserText, VisibleTextKeepsTheTerminalSafe) {
    struct Case {
        const char* what;
        std::string text;
        int width;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", "PARTY", 12, "PARTY"},
        {"control bytes", "a\x1b[2J\x7f", 12, "a?[2J?"},
        {"a broken character at the end", "ok\x82", 12, "ok?"},
        {"a byte that starts no character",
         "a\x81\x1b"
         "b",
         12, "a??b"},
        {"a whole two-column character", "ｱ名", 12, "ｱ名"},
        {"cut at the width", "ABCDEFGHIJKLMN", 12, "ABCDEFGHIJKL"},
        {"a two-column character never split by the width", "ABCDEFGHIJK名", 12, "ABCDEFGHIJK"},
        {"a character without a Shift-JIS form", "José", 12, "José"},
    };
    for (const Case& c : cases) EXPECT_EQ(visible_text(c.text, zelto::Columns{c.width}).view(), c.shown) << c.what;
}

TEST_F(Chooser, NoListFileAtAllOnlyGoesBack) {
    script(host(), {down, up, "\r", "\x1b"});
    choose();
    for (int row = 4; row <= 23; ++row) EXPECT_EQ(shown_at(row), "") << row;
    EXPECT_EQ(file_bytes("ZELTO.DAT"), saved_draw());
    EXPECT_EQ(last_change, ListChange::kept);
    EXPECT_EQ(p().draw.remaining, 7);
    EXPECT_FALSE(fs::exists("ZELTO.ZLT"));

    fs::remove("ZELTO.DAT");
    fresh(true);
    script(host(), {press(10, 4), release(10, 4), point(10, 5), right_press(10, 5), right_release(10, 5)});
    choose();
    EXPECT_TRUE(host().events.empty());
    EXPECT_EQ(file_bytes("ZELTO.DAT"), saved_draw());
    EXPECT_EQ(last_change, ListChange::kept);
}

TEST_F(Chooser, PointingSelectsOnlyRowsThatHoldAChoice) {
    put_file("ZELTO.ZLT", "old\r\n");
    put_file("B.ZLT", "b\r\n");
    put_file("C.ZLT", "c\r\n");
    // Rows 3, 24 and 7 (below the last choice) change nothing.
    fresh(true);
    script(host(),
           {point(10, 3), point(10, 24), point(10, 7), point(70, 25), right_press(10, 7), right_release(10, 7)});
    choose();
    EXPECT_EQ(cell(4, 9).style, Style::bright_on_yellow);
    EXPECT_EQ(cell(5, 9).style, Style::yellow);
    EXPECT_EQ(cell(6, 9).style, Style::yellow);
    EXPECT_EQ(file_bytes("ZELTO.DAT"), saved_draw());

    // Pointing at row 6 anywhere across selects the third choice; the left
    // button chooses it only when it is released.
    std::string third = shown_at(6);
    fresh(true);
    script(host(), {point(70, 6), press(70, 6), "", "", "", release(70, 6)});
    choose();
    EXPECT_GE(host().now, 1500000);
    EXPECT_EQ(cell(6, 9).style, Style::bright_on_yellow);
    if (third != "ZELTO") {
        EXPECT_EQ(file_bytes("ZELTO.ZLT"), file_bytes(third + ".ZLT"));
    }
    EXPECT_EQ(last_change, ListChange::new_list);
    EXPECT_FALSE(fs::exists("ZELTO.DAT"));
}

TEST_F(Chooser, FailedCopyKeepsTheListAndTheDraw) {
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "needs a file whose reading fails";
    put_file("ZELTO.ZLT", "old\r\n");
    put_file("ZELTO.DAT", "older draw\r\n");
    // A regular file that opens but cannot be read: the copy fails midway.
    fs::create_symlink("/proc/self/mem", "BROKEN.ZLT");
    script(host(), {"\x1b"});
    choose();
    int row = row_showing("BROKEN");
    ASSERT_NE(row, 0);

    fresh(false);
    put_file("ZELTO.DAT", "older draw\r\n");
    std::vector<std::string> input(static_cast<std::size_t>(row - 4), down);
    input.push_back("\r");
    script(host(), input);
    choose();
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "old\r\n");
    EXPECT_EQ(file_bytes("ZELTO.DAT"), saved_draw());  // the current draw, saved as on the way back
    EXPECT_EQ(last_change, ListChange::kept);
    EXPECT_EQ(p().draw.remaining, 7);
    std::string out = app->output();
    EXPECT_NE(out.find(at(2, 3) + styled("1;41", " ★コピーできない★ "_sj)), std::string::npos);
    // The file service's message, on the middle row of the menu box.
    EXPECT_EQ(cell(13, 26).style, Style::bright_on_red);
    EXPECT_NE(cell(13, 26).ch, U' ');
    for (const auto& e : fs::directory_iterator(".")) {
        EXPECT_NE(e.path().filename().string()[0], '.') << "a temporary file was left";
    }
}

// A copy that fails where the draw cannot be saved either (a folder stands
// at ZELTO.DAT): no stop; the draw is held in memory for the next prompt,
// and the message area says it is not on disk.
TEST_F(Chooser, FailedCopyWhereTheDrawCannotBeSavedHoldsItInMemory) {
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "needs a file whose reading fails";
    put_file("ZELTO.ZLT", "old\r\n");
    fs::create_directory("ZELTO.DAT");
    fs::create_symlink("/proc/self/mem", "BROKEN.ZLT");  // listed first, by name
    script(host(), {"\r"});
    choose();
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "old\r\n");
    EXPECT_TRUE(fs::is_directory("ZELTO.DAT"));
    EXPECT_TRUE(p().draw_held);
    EXPECT_EQ(last_change, ListChange::kept);
    EXPECT_EQ(p().draw.remaining, 7);
    EXPECT_EQ(p().draw.seed, 900486);
    std::string out = app->output();
    EXPECT_NE(out.find(at(2, 3) + styled("1;41", " ★コピーできない★ "_sj)), std::string::npos);
    EXPECT_NE(out.find(at(14, 26) + styled("1;41", " ★ 続きの記録を保存できません ★ "_sj)), std::string::npos);
}

}  // namespace
