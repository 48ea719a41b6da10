// The harness tested on its own, with small shell programs instead of zelto.
#include "tests/e2e/harness.h"

#include <gtest/gtest-spi.h>
#include <iconv.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

namespace {

using e2e::Button;
using e2e::Color;
using e2e::MouseAction;
using e2e::Pos;
using e2e::Session;
using e2e::shell;
using e2e::TempDir;

// ---------------------------------------------------------------- temp folder

TEST(TempDirTest, KeepsBytesExactlyListsSortedAndRemovesEverything) {
    std::string where;
    {
        // The inner block makes the destructor run before the last check. The path is copied into
        // `where`, since the reference from path() dies with the folder object.
        TempDir dir;
        where = dir.path();
        ASSERT_TRUE(std::filesystem::is_directory(where));
        // The explicit length 9 keeps the NUL: built from the literal alone, the string would stop
        // after "a".
        const std::string bytes("a\0b\r\n\xfe\x82\xa0\x1a", 9);
        dir.write("ZELTO.ZLT", bytes);
        dir.write("B.ZLT", "");
        dir.write("a.zlt", "x");
        EXPECT_EQ(dir.read("ZELTO.ZLT"), bytes);
        EXPECT_EQ(dir.read("B.ZLT"), "");
        // Bytewise order puts capitals first: 'B' is 0x42, 'Z' 0x5A, 'a' 0x61.
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"B.ZLT", "ZELTO.ZLT", "a.zlt"}));
        dir.write("a.zlt", "shorter");
        dir.write("a.zlt", "s");  // rewriting truncates
        EXPECT_EQ(dir.read("a.zlt"), "s");
        dir.remove("B.ZLT");
        EXPECT_FALSE(dir.exists("B.ZLT"));
        EXPECT_TRUE(dir.exists("a.zlt"));
        dir.set_mtime("a.zlt", 1000000000);
        EXPECT_EQ(dir.mtime("a.zlt"), 1000000000);
        // Left read-only by a test: still removed.
        std::filesystem::create_directory(dir.file("locked"));
        // Written before the chmod: mode 0500 takes away the right to add or remove entries, so an
        // ordinary user could no longer create f, and the destructor has to cope with the same
        // obstacle.
        dir.write("locked/f", "x");
        ::chmod(dir.file("locked").c_str(), 0500);
        // EXPECT_NONFATAL_FAILURE passes only if the statement records exactly one non-fatal
        // failure whose message contains the given text, so the expected failure does not fail
        // this test.
        EXPECT_NONFATAL_FAILURE(dir.read("missing"), "cannot read");
    }
    // Checked after the block, when the destructor has run.
    EXPECT_FALSE(std::filesystem::exists(where));
}

TEST(TempDirTest, EachFolderIsFresh) {
    TempDir a, b;
    // Both objects are alive here, so neither can be reusing a path the other has given up.
    EXPECT_NE(a.path(), b.path());
    EXPECT_TRUE(a.list().empty());
}

// ------------------------------------------------------------ start and exit

TEST(SessionTest, ExitStatusAndOutputStayReadable) {
    Session s(shell("printf 'bye'; exit 3"));
    EXPECT_EQ(s.wait_exit(), 3);
    EXPECT_FALSE(s.running());
    EXPECT_EQ(s.output(), "bye");
    // The raw bytes and the decoded screen are separate records; both must outlive the process.
    s.expect_text(1, 1, "bye");
}

TEST(SessionTest, AllOutputIsReadEvenWhenTheProgramEndsAtOnce) {
    // Far more than a pty buffers, so wait_exit has to keep reading while the program runs, or the
    // writer would block and never end. It must also collect what is still unread once the process
    // is gone.
    Session s(shell("head -c 200000 /dev/zero | tr '\\0' x"));
    EXPECT_EQ(s.wait_exit(), 0);
    // There is no LF in the output, so the terminal's output processing leaves the length at
    // exactly 200000.
    EXPECT_EQ(s.output(), std::string(200000, 'x'));
}

TEST(SessionTest, RunsInTheGivenFolderWithACleanEnvironment) {
    TempDir dir;
    ::setenv("E2E_LEAK_CHECK", "1", 1);
    // Started while E2E_LEAK_CHECK is set in the test's own process: if the child inherited that
    // environment, env would print an extra line and the rows below would not match.
    Session s({.program = "/usr/bin/env",
               .cwd = dir.path(),
               .env = {{"ZELTO_AMBIWIDTH", "2"}, {"LC_ALL", "ja_JP.SJIS"}},
               .unset = {"LANG"}});
    ::unsetenv("E2E_LEAK_CHECK");
    EXPECT_EQ(s.wait_exit(), 0);
    std::string home = ::getenv("HOME") ? ::getenv("HOME") : "/tmp";
    // The order matters, as env prints its environment in sequence: LC_ALL is replaced in its old
    // place, LANG drops out between HOME and LC_ALL, and the new ZELTO_AMBIWIDTH goes to the end.
    // The empty sixth row shows that nothing else follows.
    const std::string expected[] = {"PATH=/usr/local/bin:/usr/bin:/bin",
                                    "HOME=" + home,
                                    "LC_ALL=ja_JP.SJIS",
                                    "TERM=xterm",
                                    "ZELTO_AMBIWIDTH=2",
                                    ""};
    for (int row = 1; row <= 6; ++row) s.expect_row(row, expected[row - 1]);

    Session p(shell("pwd", {.cwd = dir.path()}));
    EXPECT_EQ(p.wait_exit(), 0);
    // canonical() resolves symbolic links in the temp path, because a shell started without PWD
    // prints the physical folder.
    p.expect_row(1, std::filesystem::canonical(dir.path()).string());
}

TEST(SessionTest, AProgramThatCannotStartEndsWith127) {
    Session s({.program = "/nonexistent/zelto"});
    // 127 is the shell's own code for a command it cannot run. The reason is written to the
    // terminal, so it can be looked up on the screen.
    EXPECT_EQ(s.wait_exit(), 127);
    EXPECT_TRUE(s.find("cannot start").has_value()) << s.dump();
}

TEST(SessionTest, SignalEndsTheProgram) {
    // The escape parks the cursor at 24,79, where wait_quiet expects it by default. exec lets
    // sleep take over the shell's pid, so the signal reaches it directly and no child is left
    // behind.
    Session s(shell("printf 'up\\033[24;79H'; exec sleep 10"));
    ASSERT_TRUE(s.wait_quiet(20, 2000));
    s.kill(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 128 + SIGTERM);
}

TEST(SessionTest, HangupSendsSighup) {
    Session s(shell("printf 'up\\033[24;79H'; exec sleep 10"));
    ASSERT_TRUE(s.wait_quiet(20, 2000));
    s.hangup();
    // Closing the last descriptor of the master hangs up the terminal, and the kernel sends SIGHUP
    // to the session leader, here sleep after the exec.
    EXPECT_EQ(s.wait_exit(), 128 + SIGHUP);
    EXPECT_FALSE(s.term_modes().has_value());
    s.expect_text(1, 1, "up");
}

TEST(SessionTest, HangupIsSeenWhileAnotherSessionIsOpen) {
    // The second program must not inherit the first one's pty master.
    Session first(shell("printf 'one\\033[24;79H'; exec sleep 10"));
    ASSERT_TRUE(first.wait_quiet(20, 2000));
    Session second(shell("printf 'two\\033[24;79H'; exec sleep 10"));
    ASSERT_TRUE(second.wait_quiet(20, 2000));
    // If the second program held a copy of this master, this would not be the last close: no
    // SIGHUP would come and wait_exit would return -1 after its timeout.
    first.hangup();
    EXPECT_EQ(first.wait_exit(), 128 + SIGHUP);
    second.hangup();
    EXPECT_EQ(second.wait_exit(), 128 + SIGHUP);
}

// ------------------------------------------------------------------ the screen

TEST(ScreenTest, CellsCarryTextColoursAndAttributes) {
    // Row 2 holds A and b in columns 3 and 4, then C to G in columns 5 to 9, one rendition each.
    // In row 4 the kanji covers columns 5 and 6, which leaves x in column 7.
    Session s(
        shell("printf '\\033[2;3HAb\\033[31;44mC\\033[0m\\033[1;7mD\\033[0m\\033[38;5;200mE"
              "\\033[48;2;1;2;3mF\\033[0m\\033[93mG\\033[4;5H漢x\\033[24;79H'; exec sleep 10"));
    ASSERT_TRUE(s.wait_quiet(20, 2000));
    // Compares the whole cell, so this also demands default colours and no attributes.
    EXPECT_EQ(s.cell(2, 3), (e2e::Cell{"A", 1}));
    EXPECT_EQ(s.cell(2, 2).text, " ");  // never written
    e2e::Cell c = s.cell(2, 5);
    EXPECT_EQ(c.text, "C");
    EXPECT_EQ(c.fg, Color::palette(e2e::ansi::red));
    EXPECT_EQ(c.bg, Color::palette(e2e::ansi::blue));
    EXPECT_FALSE(c.reverse);
    e2e::Cell d = s.cell(2, 6);
    EXPECT_TRUE(d.bold);
    EXPECT_TRUE(d.reverse);
    // Reverse is reported as a flag only; the two colours are not swapped in the cell.
    EXPECT_EQ(d.fg, Color::plain());
    EXPECT_EQ(d.bg, Color::plain());
    EXPECT_EQ(s.cell(2, 7).fg, Color::palette(200));
    EXPECT_EQ(s.cell(2, 8).bg, Color::rgb(1, 2, 3));
    // SGR 93 is the bright form of 33, which is palette index 8 + 3 = 11.
    EXPECT_EQ(s.cell(2, 9).fg, Color::palette(11));  // bright yellow
    // A wide character: its text once, then an empty right half.
    EXPECT_EQ(s.cell(4, 5).text, "漢");
    EXPECT_EQ(s.cell(4, 5).width, 2);
    EXPECT_EQ(s.cell(4, 6).text, "");
    EXPECT_EQ(s.cell(4, 6).width, 0);
    EXPECT_EQ(s.cell(4, 7).text, "x");
    EXPECT_EQ(s.text(4, 5, 3), "漢x");
    // Four blanks, two columns of kanji, one for x and 73 blanks make 80 columns, though the
    // string has only 79 characters.
    EXPECT_EQ(s.row_text(4), "    漢x" + std::string(73, ' '));
    EXPECT_EQ(s.row_text(2).substr(0, 10), "  AbCDEFG ");
    // The position counts columns, not bytes or characters.
    EXPECT_EQ(s.find("漢x"), (Pos{4, 5}));
    EXPECT_EQ(s.find("CD"), (Pos{2, 5}));
    EXPECT_FALSE(s.find("nowhere").has_value());
    EXPECT_EQ(s.cursor(), (Pos{24, 79}));
    s.expect_cursor({24, 79});
    s.expect_text(4, 5, "漢x");
}

// A character whose bytes come in two writes is still one character.
TEST(ScreenTest, CharacterSplitAcrossReadsIsWhole) {
    // Both modes are run because they join the halves in different places: with ambiguous_wide the
    // harness itself holds back an incomplete sequence, otherwise libvterm gets the bytes as they
    // come.
    for (bool wide : {false, true}) {
        // The octal bytes are E2 96 and, after the pause, 88, which together make U+2588. The
        // pause makes it likely that they arrive in separate reads.
        e2e::Options o = shell("printf '\\033[2;3H\\342\\226'; sleep 0.05; printf '\\210x\\033[24;79H'; exec sleep 10");
        o.ambiguous_wide = wide;
        Session s(o);
        ASSERT_TRUE(s.wait_text(2, 3, "█"));
        // U+2588 is ambiguous, so from column 3 it pushes x to column 5 when wide and to column 4
        // when narrow.
        EXPECT_TRUE(s.has_text(2, wide ? 5 : 4, "x"));
    }
}

TEST(ScreenTest, FailedChecksPrintTheWholeScreen) {
    Session s(shell("printf '\\033[3;4Habc\\033[32mgreen\\033[24;79H'; exec sleep 10"));
    ASSERT_TRUE(s.wait_quiet(20, 2000));
    // Text map with row numbers, attribute map with its legend.
    EXPECT_NONFATAL_FAILURE(s.expect_text(3, 4, "abd"), "found \"abc\"");
    EXPECT_NONFATAL_FAILURE(s.expect_text(3, 4, "abd"), "  3 |   abcgreen");
    // One sign per column: six dots for the default attributes of columns 1 to 6, then "a" for the
    // five green letters in columns 7 to 11.
    EXPECT_NONFATAL_FAILURE(s.expect_text(3, 4, "abd"), "  3 |......aaaaa.....");
    EXPECT_NONFATAL_FAILURE(s.expect_text(3, 4, "abd"), "a: fg 2, bg default");
    EXPECT_NONFATAL_FAILURE(s.expect_row(3, "abc"), "row 3 expected");
    EXPECT_NONFATAL_FAILURE(s.expect_cursor({1, 1}), "found at (24,79)");
    // The has_ forms only return a result and record no failure, so a mismatch can be asserted
    // directly.
    EXPECT_FALSE(s.has_text(3, 5, "abc"));
    EXPECT_TRUE(s.has_text(3, 4, "abcgreen"));
    // Leading blanks count in expect_row; only trailing ones are ignored.
    s.expect_row(3, "   abcgreen");
}

TEST(ScreenTest, PicturesCompareCellsAndAttributes) {
    // Three 2 by 2 blocks with the same letters: at (1,1) and (6,11) the c is reversed, at (9,11)
    // it is not.
    Session s(
        shell("printf '\\033[1;1Hab\\033[2;1H\\033[7mc\\033[0md\\033[6;11Hab\\033[7;11H\\033[7mc\\033[0md"
              "\\033[9;11Hab\\033[10;11Hcd\\033[24;79H'; exec sleep 10"));
    ASSERT_TRUE(s.wait_quiet(20, 2000));
    e2e::Picture p = s.picture(1, 1, 2, 2);
    EXPECT_TRUE(s.has_picture(p, 6, 11));
    EXPECT_FALSE(s.has_picture(p, 9, 11));  // same letters, no reverse
    EXPECT_FALSE(s.has_picture(p, 6, 12));
    // Only the c differs, hence one cell.
    EXPECT_NONFATAL_FAILURE(s.expect_picture(p, 9, 11), "1 cells differ");
}

TEST(ScreenTest, BellsMouseModeAndInjectedBytes) {
    Session s(shell("printf '\\a\\a\\033[?1003h\\033[?1006hok\\033[24;79H'; exec sleep 10"));
    ASSERT_TRUE(s.wait_quiet(20, 2000));
    EXPECT_EQ(s.bells(), 2);
    // 1003 asks for reports of any motion, which is mode 3. 1006 only selects the report format
    // and leaves the mode alone.
    EXPECT_EQ(s.mouse_mode(), 3);
    std::string before = s.output();
    s.inject("\033[1;1Hgarbage");
    s.expect_text(1, 1, "garbage");
    EXPECT_EQ(s.output(), before);  // not the program's output
}

// ------------------------------------------------------------------- waiting

TEST(WaitTest, QuietWaitsForTheCursorNotJustSilence) {
    // The text appears, then after a pause the cursor is parked.
    Session s(shell("printf 'a'; read -r x; printf '\\033[24;79H'; exec sleep 10"));
    ASSERT_TRUE(s.wait_text(1, 1, "a", 2000));
    // The program is silent but stays at (1,2) while it waits in read, so silence alone must not
    // satisfy the wait.
    EXPECT_NONFATAL_FAILURE(s.wait_quiet(30, 150), "cursor (1,2)");
    // Ends the read, after which the program parks the cursor.
    s.type(e2e::key::enter);
    EXPECT_TRUE(s.wait_quiet(30, 2000));
    EXPECT_TRUE(s.wait_quiet(30, 2000, Pos{24, 79}));
}

TEST(WaitTest, QuietAcceptsAnotherParkingPlace) {
    // The larger screen is needed for this parking place: at 25 by 80 the terminal would clamp the
    // cursor short of (31,99).
    Session s(shell("printf '\\033[31;99H'; exec sleep 10", {.rows = 40, .cols = 120, .park = {31, 99}}));
    EXPECT_TRUE(s.wait_quiet(20, 2000));
    EXPECT_TRUE(s.wait_quiet(20, 2000, Pos{31, 99}));
}

TEST(WaitTest, QuietEndsAtOnceWhenTheProgramHasEnded) {
    Session s(shell("printf '\\033[24;79H'"));
    ASSERT_EQ(s.wait_exit(), 0);
    auto start = std::chrono::steady_clock::now();
    // The requested silence of 5 s is not sat out: once no more output can come, the cursor
    // position alone decides.
    EXPECT_TRUE(s.wait_quiet(5000, 10000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(WaitTest, FailuresSayWhyAndShowTheScreen) {
    Session s(shell("printf 'shown'; exec sleep 10"));
    // The first three failures need a program that still runs and so end by timeout. Those after
    // the kill need ended output, which gives another message without using up the 5 s.
    EXPECT_NONFATAL_FAILURE(s.wait_exit(50), "still runs after 50 ms");
    EXPECT_NONFATAL_FAILURE(s.wait_text(1, 1, "never", 50), "no text \"never\" at (1,1) within 50 ms");
    EXPECT_NONFATAL_FAILURE(s.wait_text(1, 1, "never", 50), "  1 |shown");
    s.kill(SIGKILL);
    EXPECT_EQ(s.wait_exit(), 128 + SIGKILL);
    EXPECT_NONFATAL_FAILURE(s.wait_text(1, 1, "never", 5000), "the output ended before text");
    // "shown" fills columns 1 to 5, which leaves the cursor at (1,6) instead of the parking place.
    EXPECT_NONFATAL_FAILURE(s.wait_quiet(10, 5000), "the output ended with the cursor at (1,6)");
}

TEST(WaitTest, OutputWaitSeesBytesAfterAMark) {
    // The read holds back "two" until the mark has been taken; without it both words could arrive
    // before the mark.
    Session s(shell("printf 'one'; read -r x; printf 'two'; exec sleep 10"));
    ASSERT_TRUE(s.wait_output("one"));
    std::size_t mark = s.output().size();
    s.type("\r");
    ASSERT_TRUE(s.wait_output("two", mark));
    // The pty echoes what was typed (the program left echo on).
    EXPECT_EQ(s.output_since(mark), "\r\ntwo");
}

// ------------------------------------------------------------------- typing

// A program that prints every byte it receives, in hex, one read at a time.
e2e::Options byte_echo() {
    // Raw mode comes before "ready", so seeing that word means Ctrl-C is now a plain byte and CR
    // is no longer changed to LF. Each dd makes a single read of up to 64 bytes; its hex replaces
    // row 1 and the cursor is parked again. Up, for instance, shows as 1b5b41. Bytes that arrive
    // in separate reads would show only the last part.
    return shell(
        "stty raw -echo; printf 'ready\\033[24;79H'; "
        "while :; do b=$(dd bs=64 count=1 2>/dev/null | od -An -tx1 | tr -d ' \\n'); "
        "printf '\\033[1;1H\\033[2K%s\\033[24;79H' \"$b\"; done");
}

std::string hex(std::string_view bytes) {
    std::string out;
    char buf[4];
    // unsigned char matters: a negative char such as 0x82 would be widened to ffffff82 and cut to
    // "fff" by the buffer, which has room for two digits and the NUL.
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        out += buf;
    }
    return out;
}

TEST(TypingTest, KeysReachTheProgramAsTheirBytes) {
    struct Case {
        std::string_view bytes, expected_hex;
    };
    const Case cases[] = {
        {e2e::key::enter, "0d"},         {e2e::key::esc, "1b"},          {e2e::key::space, "20"},
        {e2e::key::up, "1b5b41"},        {e2e::key::down, "1b5b42"},     {e2e::key::right, "1b5b43"},
        {e2e::key::left, "1b5b44"},      {e2e::key::up_ss3, "1b4f41"},   {e2e::key::down_ss3, "1b4f42"},
        {e2e::key::right_ss3, "1b4f43"}, {e2e::key::left_ss3, "1b4f44"}, {e2e::key::del, "1b5b337e"},
        {e2e::key::ctrl_l, "0c"},        {e2e::key::ctrl_c, "03"},       {"\x82\xa0", "82a0"},
    };
    Session s(byte_echo());
    ASSERT_TRUE(s.wait_text(1, 1, "ready"));
    ASSERT_TRUE(s.wait_quiet(20));
    // Each key waits for its own result before the next is typed, or one dd could read two keys
    // together.
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        s.type(c.bytes);
        // The added blank makes the match end where the hex ends: without it "1b" would also match
        // a row that reads 1b5b41.
        EXPECT_TRUE(s.wait_text(1, 1, std::string(c.expected_hex) + " ", 2000));
    }
}

TEST(TypingTest, MouseReportsAreXtermSgr) {
    struct Case {
        MouseAction action;
        Button button;
        int row, col, mods;
        const char* expected;
    };
    // Rows come first in the arguments but second in the report: row 3, column 5 gives "5;3". The
    // code is a sum: right with ctrl is 2 + 16 = 18, and motion with no button and shift is 3 + 32
    // + 4 = 39.
    const Case cases[] = {
        {MouseAction::press, Button::left, 3, 5, 0, "\x1b[<0;5;3M"},
        {MouseAction::release, Button::left, 3, 5, 0, "\x1b[<0;5;3m"},
        {MouseAction::press, Button::middle, 1, 1, 0, "\x1b[<1;1;1M"},
        {MouseAction::press, Button::right, 25, 80, 0, "\x1b[<2;80;25M"},
        {MouseAction::release, Button::right, 25, 80, 0, "\x1b[<2;80;25m"},
        {MouseAction::motion, Button::left, 10, 20, 0, "\x1b[<32;20;10M"},
        {MouseAction::motion, Button::right, 10, 20, 0, "\x1b[<34;20;10M"},
        {MouseAction::motion, Button::none, 12, 40, 0, "\x1b[<35;40;12M"},
        {MouseAction::press, Button::wheel_up, 2, 3, 0, "\x1b[<64;3;2M"},
        {MouseAction::press, Button::wheel_down, 2, 3, 0, "\x1b[<65;3;2M"},
        {MouseAction::press, Button::left, 4, 4, e2e::mods::shift, "\x1b[<4;4;4M"},
        {MouseAction::press, Button::right, 4, 4, e2e::mods::ctrl, "\x1b[<18;4;4M"},
        {MouseAction::release, Button::left, 4, 4, e2e::mods::alt | e2e::mods::ctrl, "\x1b[<24;4;4m"},
        {MouseAction::motion, Button::none, 4, 4, e2e::mods::shift, "\x1b[<39;4;4M"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(e2e::mouse_report(c.action, c.button, c.row, c.col, c.mods), c.expected) << e2e::escaped(c.expected);
}

TEST(TypingTest, MouseHelpersSendTheReports) {
    Session s(byte_echo());
    ASSERT_TRUE(s.wait_text(1, 1, "ready"));
    ASSERT_TRUE(s.wait_quiet(20));
    struct Case {
        // The calls are stored and run inside the loop, so that each one happens under its own
        // trace and is followed by its own wait.
        std::function<void()> act;
        std::string expected;
    };
    // click has to reach the program as one read of 18 bytes, since byte_echo wipes the row before
    // it shows the next read. move without a button sends 3 + 32 = 35.
    const Case cases[] = {
        {[&] { s.press(Button::left, 3, 5); }, "\x1b[<0;5;3M"},
        {[&] { s.release(Button::right, 3, 5, e2e::mods::ctrl); }, "\x1b[<18;5;3m"},
        {[&] { s.move(7, 9); }, "\x1b[<35;9;7M"},
        {[&] { s.move(7, 9, Button::left); }, "\x1b[<32;9;7M"},
        {[&] { s.wheel(true, 1, 2); }, "\x1b[<64;2;1M"},
        {[&] { s.wheel(false, 1, 2); }, "\x1b[<65;2;1M"},
        {[&] { s.click(Button::middle, 2, 2); }, "\x1b[<1;2;2M\x1b[<1;2;2m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(e2e::escaped(c.expected));
        c.act();
        EXPECT_TRUE(s.wait_text(1, 1, hex(c.expected) + " ", 2000));
    }
}

TEST(TypingTest, TypedLinesAreEchoedInCookedMode) {
    // No stty here: the terminal itself echoes "hello" in row 1, and the echo of Enter moves the
    // cursor to row 2, where the program then prints.
    Session s(shell("read -r line; printf '[%s]\\033[24;79H' \"$line\"; exec sleep 10"));
    s.type("hello");
    ASSERT_TRUE(s.wait_text(1, 1, "hello", 2000));
    s.type(e2e::key::enter);
    ASSERT_TRUE(s.wait_quiet(20, 2000));
    s.expect_text(2, 1, "[hello]");
}

// ------------------------------------------------------- terminal answers

TEST(TerminalTest, CursorPositionReportIsAnswered) {
    // The expected answer ESC [ 5 ; 7 R is six bytes, which is what dd collects; raw mode lets it
    // read them without an Enter. tr turns ESC into a visible E so that the answer can be checked
    // as screen text.
    Session s(
        shell("stty raw -echo; printf '\\033[5;7H\\033[6n'; a=$(dd bs=1 count=6 2>/dev/null); "
              "printf '\\033[10;1H'; printf '%s' \"$a\" | tr '\\033' E; printf '\\033[24;79H'; exec sleep 10"));
    // This wait also sends libvterm's answer; until it pumps, the program stays blocked in dd.
    ASSERT_TRUE(s.wait_quiet(20, 2000));
    s.expect_text(10, 1, "E[5;7R");
}

TEST(TerminalTest, ModesAreReadableAfterTheProgramEnds) {
    // Left changed: seen after the end, and the same as stty reported.
    Session s(shell("stty -echo -icanon; stty -a | tr '\\n' ' '"));
    ASSERT_EQ(s.wait_exit(), 0);
    // initial_modes() keeps the settings from before the program changed them, while term_modes()
    // reads the current ones.
    EXPECT_TRUE(s.initial_modes().c_lflag & ECHO);
    EXPECT_TRUE(s.initial_modes().c_lflag & ICANON);
    auto modes = s.term_modes();
    ASSERT_TRUE(modes.has_value());
    EXPECT_FALSE(modes->c_lflag & ECHO);
    EXPECT_FALSE(modes->c_lflag & ICANON);
    EXPECT_TRUE(s.find(" -icanon ").has_value()) << s.dump();
    EXPECT_TRUE(s.find(" -echo ").has_value()) << s.dump();

    // Changed and restored.
    Session r(shell("stty raw -echo; stty sane"));
    ASSERT_EQ(r.wait_exit(), 0);
    ASSERT_TRUE(r.term_modes().has_value());
    EXPECT_TRUE(r.term_modes()->c_lflag & ECHO);
    EXPECT_TRUE(r.term_modes()->c_lflag & ICANON);
    // raw switches ISIG off as well, so finding it on shows that stty sane took effect.
    EXPECT_TRUE(r.term_modes()->c_lflag & ISIG);
}

TEST(TerminalTest, ResizeChangesThePtyAndTheScreenTogether) {
    // The program reports its size on each SIGWINCH.
    Session s(
        shell("trap 'printf \"\\033[1;1H%s\\033[24;79H\" \"$(stty size)\"' WINCH; "
              "printf 'kept\\033[24;79H'; while :; do read -r x; done"));
    // "kept" is printed after the trap is set, so from here on a SIGWINCH cannot be missed.
    ASSERT_TRUE(s.wait_text(1, 1, "kept", 2000));
    s.resize(40, 120);
    EXPECT_EQ(s.rows(), 40);
    EXPECT_EQ(s.cols(), 120);
    ASSERT_TRUE(s.wait_text(1, 1, "40 120", 2000));
    // This cell exists only if the screen grew along with the pty; the program's own answer above
    // proves just the pty's size.
    s.inject("\033[40;120HZ");
    s.expect_text(40, 120, "Z");
    s.resize(20, 60);
    ASSERT_TRUE(s.wait_text(1, 1, "20 60", 2000));
    // Row 1 is plain ASCII, so its byte count equals the new number of columns.
    EXPECT_EQ(s.row_text(1).size(), 60u);
}

// ------------------------------------------------------------ ambiguous width

TEST(AmbiguousTest, TableHoldsTheClassAndStandInsGoBack) {
    for (std::string_view ch :
         {"■", "●", "◆", "★", "○", "◇", "□", "△", "▲", "▼", "※", "§", "¨", "°", "±", "´",      "¶",
          "×", "÷", "Α", "ω", "А", "я", "Ё", "─", "│", "┼", "╋", "∥", "‖", "①", "Ⅰ", "\uE000", "\uFFFD"}) {
        // Decode the one character of `ch`.
        auto b = static_cast<unsigned char>(ch[0]);
        // The samples are two or three bytes long: the lead byte gives 5 or 4 bits and each later
        // byte 6 more. "§" is C2 A7, so 2 << 6 | 0x27 = 0xA7.
        std::uint32_t c = b < 0xE0 ? b & 0x1F : b & 0x0F;
        for (std::size_t i = 1; i < ch.size(); ++i) c = (c << 6) | (static_cast<unsigned char>(ch[i]) & 0x3F);
        EXPECT_TRUE(e2e::is_ambiguous(c)) << ch;
        EXPECT_EQ(e2e::utf8(c), ch);
    }
    // Includes U+0300, a combining mark: it takes no column of its own and must not be widened.
    for (std::uint32_t c : {0x41u, 0x20u, 0x4E00u, 0x4ECAu, 0x30A2u, 0xFF71u, 0xFF21u, 0x3000u, 0x0300u, 0x20000u})
        EXPECT_FALSE(e2e::is_ambiguous(c)) << std::hex << c;
    std::uint32_t previous = 0;
    for (std::uint32_t c = 0; c < 0x30000; ++c) {
        if (!e2e::is_ambiguous(c)) {
            EXPECT_EQ(e2e::wide_stand_in(c), 0u);
            continue;
        }
        std::uint32_t w = e2e::wide_stand_in(c);
        // ASSERT stops at the first bad code point; EXPECT could report thousands. Strictly rising
        // values cannot collide, which is what makes the way back unique.
        ASSERT_GT(w, previous) << std::hex << c;  // distinct and ordered
        ASSERT_EQ(e2e::from_stand_in(w), c) << std::hex << c;
        previous = w;
    }
    EXPECT_EQ(e2e::from_stand_in(0x4E00), 0x4E00u);
}

TEST(AmbiguousTest, WideEmulationMovesTheCursorAndTheAnswer) {
    struct Case {
        bool wide;
        std::string answer;  // where the terminal says the cursor is after "■a"
        int a_column;
    };
    // From column 1 a narrow "■" puts a in column 2 and the cursor in column 3; a wide one shifts
    // both by one. Either answer is six bytes, as dd expects.
    for (const Case& c : {Case{false, "E[1;3R", 2}, Case{true, "E[1;4R", 3}}) {
        SCOPED_TRACE(c.wide ? "wide" : "narrow");
        Session s(
            shell("stty raw -echo; printf '\\033[1;1H■a\\033[6n'; a=$(dd bs=1 count=6 2>/dev/null); "
                  "printf '\\033[10;1H'; printf '%s' \"$a\" | tr '\\033' E; printf '\\033[24;79H'; "
                  "exec sleep 10",
                  {.ambiguous_wide = c.wide}));
        ASSERT_TRUE(s.wait_quiet(20, 2000));
        s.expect_text(10, 1, c.answer);
        EXPECT_EQ(s.cell(1, 1).text, "■");
        EXPECT_EQ(s.cell(1, 1).width, c.wide ? 2 : 1);
        EXPECT_EQ(s.cell(1, c.a_column).text, "a");
        // Four bytes, not columns: three for "■" and one for a. The wide character's right half
        // adds nothing to the text.
        EXPECT_EQ(s.row_text(1).substr(0, 4), "■a");
        // The raw bytes are the program's, not the stand-ins.
        EXPECT_NE(s.output().find("■a"), std::string::npos);
    }
}

TEST(AmbiguousTest, SequencesCutBetweenReadsAndBrokenOnesAreHandled) {
    // sleep writes nothing, so the screen holds only what the test injects.
    Session s(shell("exec sleep 10", {.ambiguous_wide = true}));
    // E2 96 is held back until the A0 of the next call completes U+25A0.
    s.inject("\033[1;1H\xe2\x96");
    s.inject("\xa0x");
    s.expect_text(1, 1, "■x");
    EXPECT_EQ(s.cell(1, 1).width, 2);
    EXPECT_EQ(s.cell(1, 3).text, "x");
    s.inject("\033[2;1H\xe2(\xfe一b");  // a broken sequence, a stray byte, a kanji
    // Columns: the replacement for the cut E2 in 1, the parenthesis in 2, the replacement for FE
    // in 3, the kanji in 4 and 5, b in 6.
    s.expect_text(2, 1, "\uFFFD(\uFFFD一b");
    EXPECT_EQ(s.cell(2, 3).width, 1);  // libvterm's own replacement stays narrow
    EXPECT_EQ(s.cell(2, 4).text, "一");
}

// Every double-byte character of code page 932, as iconv converts it: two
// columns under the emulation, and under plain libvterm one column exactly
// when the table calls it ambiguous.
TEST(AmbiguousTest, EveryCodePage932CharacterHasTheExpectedWidth) {
    iconv_t cd = ::iconv_open("UTF-8", "CP932");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::vector<std::string> chars;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // The values between the two lead ranges, such as the half-width katakana, are not lead
        // bytes in this code page.
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char out[8];
            // iconv advances the pointers it is given, so it gets copies; op then marks the end of
            // the converted bytes.
            char* ip = in;
            char* op = out;
            size_t il = 2, ol = sizeof out;
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Skips pairs with no assigned character and those that iconv does not consume whole.
            if (::iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) continue;
            chars.emplace_back(out, op);
        }
    }
    ::iconv_close(cd);
    // Keeps the test from passing emptily should the converter reject most pairs.
    ASSERT_GT(chars.size(), 7000u);
    for (bool wide : {false, true}) {
        Session s(shell("exec sleep 10", {.ambiguous_wide = wide}));
        int mismatches = 0;
        for (const std::string& ch : chars) {
            // Going back to (1,1) each time lets one session serve all the characters, each
            // overwriting the last.
            s.inject("\033[1;1H" + ch);
            auto b = static_cast<unsigned char>(ch[0]);
            // These characters all lie in the basic plane, so two- and three-byte sequences are
            // enough here.
            std::uint32_t c = b < 0xE0 ? b & 0x1F : b & 0x0F;
            for (std::size_t i = 1; i < ch.size(); ++i) c = (c << 6) | (static_cast<unsigned char>(ch[i]) & 0x3F);
            int expected = wide || !e2e::is_ambiguous(c) ? 2 : 1;
            if (s.cursor().col != 1 + expected || s.cell(1, 1).text != ch) {
                // The count goes on past ten, only the messages stop; the check after the loop
                // gives the total.
                if (++mismatches <= 10)
                    ADD_FAILURE() << (wide ? "wide" : "narrow") << ": U+" << std::hex << c << " \"" << ch
                                  << "\" moved the cursor to column " << std::dec << s.cursor().col
                                  << ", read back as \"" << s.cell(1, 1).text << "\"";
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

}  // namespace
