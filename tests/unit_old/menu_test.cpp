// The change-or-end menu and the list chooser, each test in a fresh temporary
// folder that is the current folder while it runs.
#include "lists/menu.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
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

// Replacing a file by renaming another over it changes the inode even when the bytes are equal, so
// this tells an untouched list from a rewritten one.
ino_t inode_of(const std::string& name) {
    struct stat st {};
    stat(name.c_str(), &st);
    return st.st_ino;
}

// These build SGR mouse reports: button, column and row, counted from 1, with a final M for a
// press and m for a release.
std::string press(int column, int row) { return "\x1b[<0;" + std::to_string(column) + ";" + std::to_string(row) + "M"; }
std::string release(int column, int row) { return "\x1b[<0;" + std::to_string(column) + ";" + std::to_string(row) + "m"; }
// Button code 2 is the right button.
std::string right_press(int column, int row) { return "\x1b[<2;" + std::to_string(column) + ";" + std::to_string(row) + "M"; }
std::string right_release(int column, int row) { return "\x1b[<2;" + std::to_string(column) + ";" + std::to_string(row) + "m"; }
// Code 35 is the motion flag 32 plus 3 for no button held, so this moves the pointer without
// clicking.
std::string point(int column, int row) { return "\x1b[<35;" + std::to_string(column) + ";" + std::to_string(row) + "M"; }

const std::string down = "\x1b[B";
const std::string up = "\x1b[A";

// Shared by the menu and the chooser tests through the aliases Menu and Chooser. Tests call
// fresh_state again when they need mouse mode or a second run in the same folder; it resets the
// host and the draw but leaves the files alone.
struct Folder : ::testing::Test {
    TempFolder temp{"zelto-menu"};
    void SetUp() override { fresh_state(0); }
    // A draw of ten names with three drawn, and the fake terminal's clock.
    static void fresh_state(Flag mouse) {
        fake::reset();
        state.background_codes = 1;
        delay_factor = 1000;  // a delay unit of 1 ms of fake time
        state.units_per_second = 1000;
        state.started = 1;
        state.name_count = 10;
        state.remaining = 7;
        // Seven entries of two bytes each, matching the remaining count: 1 to 9 are full-width
        // digits and 10 is two ASCII digits. The numbers 3, 6 and 9 are the ones already drawn.
        state.pool.assign("１２４５７８10"_sj);
        state.seed = 900486;
        state.scroll_mode = 1;
        state.mouse_mode = mouse;
        if (mouse) mouse_init();
    }
    // Input after the half second of quiet that the menus wait for, one
    // piece every tenth of a second from one second on.
    static void script(const std::vector<std::string>& pieces) {
        // Times are in microseconds. An empty piece types nothing but still uses up its tenth of a
        // second, which is how tests put a pause between a press and its release.
        std::int64_t at = 1000000;
        for (const std::string& p : pieces) {
            fake::type_at(at, p);
            at += 100000;
        }
    }
    // The exact bytes of ZELTO.DAT for the draw set up in fresh_state; the count, pool and seed
    // here must be changed together with the values there.
    static std::string saved_draw() { return "7\r\n" + std::string("１２４５７８10"_sj) + "\r\n900486\r\n1\r\n"; }
};

// The text shown from column 9 of a row, up to the box's inside edge.
std::string shown_at(int row) {
    std::string s;
    // Cells of size 0 add no bytes and are skipped. Trailing blanks are dropped so that the result
    // can be compared with a bare file name, and an empty row gives an empty string.
    for (int c = 9; c <= 22; ++c) {
        const Cell& cell = model_cell(row, c);
        if (cell.size == 0) continue;
        s.append(cell.bytes, cell.size);
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The chooser's twenty choices occupy rows 4 to 23, so 0 can stand for a name that is not shown.
// Callers must check for it before computing row - 4.
int row_showing(const std::string& name) {
    for (int row = 4; row <= 23; ++row)
        if (shown_at(row) == name) return row;
    return 0;
}

// ---- change-or-end menu ----

using Menu = Folder;

std::string styled(const char* sgr, std::string_view text) { return std::string("\x1b[") + sgr + "m" + std::string(text) + "\x1b[0m"; }

TEST_F(Menu, BoxIsDrawnRowByRowThenTheCursorIsParked) {
    script({"\x1b"});
    EXPECT_EQ(exit_status(change_or_end_menu), 0);
    const std::string edge = styled("33", " ◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆ "_sj);
    const std::string side = styled("33", " ◆                                                        ◆ "_sj);
    // The middle row is written in three pieces because its wording has another colour. The left
    // piece is 8 columns wide, so the text starts at 10 + 8 = 18; the text takes 46, so the right
    // piece starts at 64.
    const std::string expected = "\a\x1b[10;10H" + edge + "\x1b[11;10H" + side + "\x1b[12;10H" + side +
                                 "\x1b[13;10H" + styled("33", " ◆     "_sj) + "\x1b[13;18H" +
                                 styled("1;33", "〔ESC〕...おわり          〔ENTER〕...ﾃﾞｰﾀ変更"_sj) + "\x1b[13;64H" +
                                 styled("33", "     ◆ "_sj) + "\x1b[14;10H" + side + "\x1b[15;10H" + side +
                                 "\x1b[16;10H" + edge + "\x1b[24;79H";
    // Only the beginning is compared, since ending the program may write more after the box.
    EXPECT_TRUE(fake::take_output().starts_with(expected));
}

TEST_F(Menu, KeysAndClicksChooseEndOrChange) {
    struct Case {
        const char* what;
        Flag mouse;
        std::vector<std::string> input;  // the chooser, when reached, gets Esc later
        bool ends;
        std::int64_t not_before_ms;
    };
    // The earliest times follow from the script: the first piece arrives at 1000 ms and each later
    // one 100 ms after it, so a fifth piece arrives at 1400. Cases that change go on into the
    // chooser, which is left by the Esc at 3000. The click at column 38 and the one at 39 enclose
    // the border between the two sides.
    const Case cases[] = {
        {"Esc ends", 0, {"\x1b"}, true, 1000},
        {"Enter changes", 0, {"\r"}, false, 3000},
        {"other keys are ignored", 0, {"a", " ", up, "\x03", "\x1b"}, true, 1400},
        {"clicks mean nothing in key mode", 0, {press(70, 14), release(70, 14), "\x1b"}, true, 1200},
        {"keys work in mouse mode", 1, {"\r"}, false, 3000},
        {"column 38 (x 300) ends", 1, {press(38, 14), release(38, 14)}, true, 1100},
        {"column 39 (x 308) changes", 1, {press(39, 14), release(39, 14)}, false, 3000},
        {"anywhere left counts", 1, {press(1, 1), release(1, 1)}, true, 1100},
        {"anywhere right counts", 1, {press(80, 25), release(80, 25)}, false, 3000},
        {"decided at the press, acted on at the release", 1, {press(38, 14), "", "", "", release(70, 14)}, true, 1400},
        {"the right button does nothing", 1, {right_press(70, 14), right_release(70, 14), "\x1b"}, true, 1200},
    };
    for (const Case& c : cases) {
        fresh_state(c.mouse);
        script(c.input);
        if (!c.ends) fake::type_at(3000000, "\x1b");  // after the chooser's own half second of quiet
        // The status is 0 when the menu ends the program and -1 when it returns normally, which
        // here means that the chooser was entered and left again.
        int status = exit_status(change_or_end_menu);
        EXPECT_EQ(status, c.ends ? 0 : -1) << c.what;
        // The fake clock shows when the input was acted on: a menu that acted at the press would
        // stop at 1000 ms instead of 1400.
        EXPECT_GE(fake::host.now_us, c.not_before_ms * 1000) << c.what;
        // Left-over events would mean that the menu stopped before the piece that should have
        // decided.
        EXPECT_TRUE(fake::host.events.empty()) << c.what;
        // Both ways keep this partly drawn cycle.
        EXPECT_EQ(file_bytes("ZELTO.DAT"), saved_draw()) << c.what;
        // Without this the next case could pass on the file saved by the previous one.
        fs::remove("ZELTO.DAT");
    }
}

TEST_F(Menu, PointerStartsOnTheChangeSide) {
    fresh_state(1);
    script({"\r"});
    fake::type_at(3000000, "\x1b");  // no list file: the chooser leaves the pointer alone
    EXPECT_EQ(exit_status(change_or_end_menu), -1);
    // This is in the row of the clicks at row 14 above, and x 320 lies right of column 39 (x 308),
    // which already chooses a change. A click without moving the pointer therefore changes the
    // data.
    EXPECT_EQ(mouse_y, 216);
    EXPECT_EQ(mouse_x, 320);
}

// ---- list chooser ----

using Chooser = Folder;

TEST_F(Chooser, BoxChoicesAndWayBackWriteExactBytes) {
    put_file("ZELTO.ZLT", "old\r\n");
    script({"\x1b"});
    choose_list_file();
    const std::string edge = styled("1;46", "・－－－－－－－－－－・"_sj);
    const std::string bar = styled("1;46", "｜"_sj);
    // Two edges and 22 side rows fill 24 rows. Each side row has 20 blanks between two-column
    // bars, the same 24 columns as the edge. The last edge has no line end.
    std::string expected = "\x1b[1;1H" + edge + "\r\n";
    for (int i = 0; i < 22; ++i) expected += bar + std::string(20, ' ') + bar + "\r\n";
    expected += edge + "\x1b[2;3H" + styled("1;47", " ｶｰｿﾙを上下し､ENTER "_sj) + "\x1b[24;79H";
    // The name is written twice: first as an ordinary choice, then again in the highlight colour
    // because the first choice starts selected.
    expected += "\x1b[4;9H" + styled("33", "ZELTO") + "\x1b[4;9H" + styled("1;43", "ZELTO");
    expected += "\a\x1b[2;3H" + styled("1;33", " ★もとにもどるよ★ "_sj) + "\x1b[24;79H";
    EXPECT_EQ(fake::take_output(), expected);
    // Going back with Esc saves the running draw and leaves both the draw in memory and the name
    // list as they were.
    EXPECT_EQ(file_bytes("ZELTO.DAT"), saved_draw());
    EXPECT_EQ(state.started, 1);
    EXPECT_EQ(state.remaining, 7);
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "old\r\n");
}

TEST_F(Chooser, MouseWordingAndAPointerThatFollowsTheKeys) {
    fresh_state(1);
    put_file("ZELTO.ZLT", "old\r\n");
    put_file("B.ZLT", "b\r\n");
    script({down, "\x1b"});
    choose_list_file();
    EXPECT_NE(fake::take_output().find(styled("1;47", " ﾏｳｽを上下し､左ｸﾘｯｸ "_sj)), std::string::npos);
    // Each choice is 16 units below the one before. The assertion concerns the second position and
    // not a name, so it holds in whichever order the folder lists the two files.
    EXPECT_EQ(mouse_y, 16 * 2 + 39);  // the middle of the second choice's row
    EXPECT_EQ(mouse_x, 155);
}

TEST_F(Chooser, MoreThanTwentyFilesListTheFirstTwentyFound) {
    // With this one there are 23 list files, three more than the chooser can show. Each of the
    // others contains its own name, so the copied file can be recognised by its contents.
    put_file("ZELTO.ZLT", "old\r\n");
    for (int i = 1; i <= 22; ++i) {
        std::string name = "L" + std::to_string(100 + i);
        put_file(name + ".ZLT", name + "\r\n");
    }
    // Nineteen steps lead from the first choice to the twentieth; the surplus ones show that the
    // selection stops there and does not wrap round.
    std::vector<std::string> input(25, down);
    input.push_back("\r");
    script(input);
    choose_list_file();
    // A set, so that a file listed twice would make the size fall below 20.
    std::set<std::string> shown;
    for (int row = 4; row <= 23; ++row) {
        std::string name = shown_at(row);
        EXPECT_TRUE(fs::exists(name + ".ZLT")) << row << ": " << name;
        shown.insert(name);
    }
    EXPECT_EQ(shown.size(), 20u);
    // The selection stopped at the twentieth choice, which was copied.
    EXPECT_EQ(model_cell(23, 9).style, Style::bright_on_yellow);
    EXPECT_EQ(model_cell(22, 9).style, Style::yellow);
    std::string last = shown_at(23);
    // The folder's order is not fixed, so the last choice may be the current list itself, which is
    // not copied.
    if (last != "ZELTO") {
        EXPECT_EQ(file_bytes("ZELTO.ZLT"), last + "\r\n");
    }
    EXPECT_EQ(state.started, 0);
    EXPECT_EQ(state.remaining, 0);
}

TEST_F(Chooser, TheListItselfIsNotCopiedButTheDrawIsThrownAway) {
    put_file("ZELTO.ZLT", "old\r\n");
    // Written beforehand so that its absence at the end proves a deletion.
    put_file("ZELTO.DAT", saved_draw());
    ino_t before = inode_of("ZELTO.ZLT");
    // A single choice: up and down keep it highlighted, in every key form.
    script({up, down, "\x0b", "\x0a", "\x1e", "\x1f", "\r"});
    choose_list_file();
    EXPECT_EQ(shown_at(4), "ZELTO");
    EXPECT_EQ(model_cell(4, 9).style, Style::bright_on_yellow);
    EXPECT_EQ(shown_at(5), "");
    EXPECT_EQ(inode_of("ZELTO.ZLT"), before);  // not replaced by a copy of itself
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "old\r\n");
    EXPECT_FALSE(fs::exists("ZELTO.DAT"));
    EXPECT_EQ(state.started, 0);
    EXPECT_EQ(state.remaining, 0);
    // The waiting message appears even though nothing has to be copied.
    EXPECT_NE(fake::take_output().find("\a\x1b[2;3H" + styled("1;42", " ★ちょっとまって★ "_sj)), std::string::npos);
}

TEST_F(Chooser, LowerCaseListIsCopiedByItsRealName) {
    put_file("ZELTO.ZLT", "old\r\n");
    put_file("party.zlt", "new\r\n");
    // An old time makes the later comparison meaningful: a copy that did not carry the time over
    // would be dated now.
    fs::last_write_time("party.zlt", fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    // Read back rather than computed, because the file system may store the time less precisely
    // than the clock gives it.
    auto when = fs::last_write_time("party.zlt");
    // Find where the search put it, then select it with the keys.
    script({"\x1b"});
    choose_list_file();
    int row = row_showing("party");
    ASSERT_NE(row, 0);
    fresh_state(0);
    // The first choice is on row 4 and starts selected, so row - 4 steps reach the wanted one; for
    // row 4 itself that is no step at all. This relies on the second run listing the files in the
    // same order as the first.
    std::vector<std::string> input(static_cast<std::size_t>(row - 4), down);
    input.push_back("\r");
    script(input);
    choose_list_file();
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "new\r\n");
    EXPECT_EQ(fs::last_write_time("ZELTO.ZLT"), when);
    EXPECT_TRUE(fs::exists("party.zlt"));
    // The first run's Esc saved a draw here, so choosing a list must have removed it.
    EXPECT_FALSE(fs::exists("ZELTO.DAT"));
    EXPECT_EQ(state.started, 0);
}

TEST_F(Chooser, FileNamesNeverDriveTheTerminal) {
    put_file("ZELTO.ZLT", "old\r\n");
    put_file("bad\x1b[2J.zlt", "bad\r\n");  // control bytes: not offered at all
    put_file("ok\x82.zlt", "ok\r\n");       // a cut two-byte character: shown with a stand-in
    script({"\x1b"});
    choose_list_file();
    std::string out = fake::take_output();
    EXPECT_EQ(out.find("bad"), std::string::npos);
    EXPECT_EQ(out.find("ok\x82"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
    int row = row_showing("ok?");
    ASSERT_NE(row, 0);
    // The two names may come in either order on rows 4 and 5, and the sum is 9 both ways.
    EXPECT_EQ(row_showing("ZELTO") + row, 4 + 5);  // exactly the two others are listed

    fresh_state(0);
    std::vector<std::string> input(static_cast<std::size_t>(row - 4), down);
    input.push_back("\r");
    script(input);
    choose_list_file();
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "ok\r\n");  // copied from the real name
}

TEST_F(Chooser, NoListFileAtAllOnlyGoesBack) {
    // With nothing to choose, Enter must not end the chooser; Esc does, and saves the draw.
    script({down, up, "\r", "\x1b"});
    choose_list_file();
    for (int row = 4; row <= 23; ++row) EXPECT_EQ(shown_at(row), "") << row;
    EXPECT_EQ(file_bytes("ZELTO.DAT"), saved_draw());
    EXPECT_EQ(state.started, 1);
    EXPECT_EQ(state.remaining, 7);
    EXPECT_FALSE(fs::exists("ZELTO.ZLT"));

    // Removed so that the second run, in mouse mode, has to write the file itself.
    fs::remove("ZELTO.DAT");
    fresh_state(1);
    script({press(10, 4), release(10, 4), point(10, 5), right_press(10, 5), right_release(10, 5)});
    choose_list_file();
    // The left click came first in the script, so an empty queue shows that it was ignored and
    // that the right button ended the chooser.
    EXPECT_TRUE(fake::host.events.empty());
    EXPECT_EQ(file_bytes("ZELTO.DAT"), saved_draw());
    EXPECT_EQ(state.started, 1);
}

TEST_F(Chooser, PointingSelectsOnlyRowsThatHoldAChoice) {
    put_file("ZELTO.ZLT", "old\r\n");
    put_file("B.ZLT", "b\r\n");
    put_file("C.ZLT", "c\r\n");
    // Rows 3, 24 and 7 (below the last choice) change nothing.
    fresh_state(1);
    // The right button goes back without choosing, even with the pointer on an empty row.
    script({point(10, 3), point(10, 24), point(10, 7), point(70, 25), right_press(10, 7), right_release(10, 7)});
    choose_list_file();
    EXPECT_EQ(model_cell(4, 9).style, Style::bright_on_yellow);
    EXPECT_EQ(model_cell(5, 9).style, Style::yellow);
    EXPECT_EQ(model_cell(6, 9).style, Style::yellow);
    EXPECT_EQ(file_bytes("ZELTO.DAT"), saved_draw());

    // Pointing at row 6 anywhere across selects the third choice; the left
    // button chooses it only when it is released.
    std::string third = shown_at(6);
    fresh_state(1);
    // The press arrives at 1.1 s and, after three empty pieces, the release at 1.5 s, which is the
    // earliest end accepted below.
    script({point(70, 6), press(70, 6), "", "", "", release(70, 6)});
    choose_list_file();
    EXPECT_GE(fake::host.now_us, 1500000);
    EXPECT_EQ(model_cell(6, 9).style, Style::bright_on_yellow);
    if (third != "ZELTO") {
        EXPECT_EQ(file_bytes("ZELTO.ZLT"), file_bytes(third + ".ZLT"));
    }
    EXPECT_EQ(state.started, 0);
    EXPECT_FALSE(fs::exists("ZELTO.DAT"));
}

TEST_F(Chooser, FailedCopyKeepsTheListAndTheDraw) {
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "needs a file whose reading fails";
    put_file("ZELTO.ZLT", "old\r\n");
    put_file("ZELTO.DAT", "older draw\r\n");
    // A regular file that opens but cannot be read: the copy fails midway.
    fs::create_symlink("/proc/self/mem", "BROKEN.ZLT");
    script({"\x1b"});
    choose_list_file();
    int row = row_showing("BROKEN");
    ASSERT_NE(row, 0);

    fresh_state(0);
    // The first run's Esc replaced the older draw, so it is put back; otherwise the final
    // comparison could not tell a new save from an untouched file.
    put_file("ZELTO.DAT", "older draw\r\n");
    std::vector<std::string> input(static_cast<std::size_t>(row - 4), down);
    input.push_back("\r");
    script(input);
    choose_list_file();
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "old\r\n");
    EXPECT_EQ(file_bytes("ZELTO.DAT"), saved_draw());  // the current draw, saved as on the way back
    // A failed copy must not take the path of a successful choice, which clears started and
    // remaining and deletes the saved draw.
    EXPECT_EQ(state.started, 1);
    EXPECT_EQ(state.remaining, 7);
    std::string out = fake::take_output();
    EXPECT_NE(out.find("\x1b[2;3H" + styled("1;41", " ★コピーできない★ "_sj)), std::string::npos);
    // The file service's message, on the middle row of the menu box.
    EXPECT_EQ(model_cell(13, 26).style, Style::bright_on_red);
    EXPECT_NE(model_cell(13, 26).bytes[0], ' ');
    // The iterator leaves out the entries . and .. itself, so a name beginning with a dot can only
    // be a real file.
    for (const auto& e : fs::directory_iterator(".")) {
        EXPECT_NE(e.path().filename().string()[0], '.') << "a temporary file was left";
    }
}

}  // namespace
