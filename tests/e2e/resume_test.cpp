// End to end: the resume file across runs, the change-or-end menu, the list
// chooser, and stops from outside, with the real program in a pty.
//
// Every run uses MDELAY=1000 and /L20, so that a "second" of the program is
// 20 ms and its half-second key drains are 10 ms; a quiet of 100 ms means the
// program waits for input. The draws are made predictable by starting from a
// resume file with a known seed, and checked against a small model of the
// generator and the pool.
#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace e2e::zelto_support;
using e2e::Button;
using e2e::Color;
using e2e::Pos;
using e2e::Session;
using e2e::TempDir;

// Cursor to row 8, column 20, then 42 spaces, covering columns 20 to 61. The tests look for these
// exact bytes in the raw output, because on the finished screen a wiped prompt looks the same as
// one that was never shown.
const std::string blank_prompt = "\x1b[8;20H" + std::string(42, ' ');

// ------------------------------------------------------------- the draw model

// ------------------------------------------------------------------ folders

void ten_names(const TempDir& dir) { dir.write("ZELTO.ZLT", names_list(10)); }

// The result of stat is not checked. The struct starts zeroed, so an unreadable path should
// compare as mode 0 and not as stack garbage.
mode_t mode_of(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits: a
    // regular file's 0100640 comes back as 0640, which can be compared with what chmod was given.
    return st.st_mode & 07777;
}

// The inode changes when a new file is renamed over the path but survives a rewrite in place. A
// test that wants to prove a file untouched therefore has to look at the modification time as
// well.
ino_t inode_of(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
}

// Everything but the list files and the resume file: temporary files that
// the program failed to remove.
std::vector<std::string> strays(const TempDir& dir) {
    // Callers expect an empty vector. Returning the names instead of a bool makes a failed
    // comparison print which file was left behind.
    std::vector<std::string> out;
    for (const std::string& name : dir.list())
        if (name != "ZELTO.DAT" && !name.ends_with(".ZLT") && !name.ends_with(".zlt")) out.push_back(name);
    return out;
}

// ------------------------------------------------------------------ sessions

// The press and the release reach the program apart: sent together they
// count as no click at all (see AQuickClickIsNotLost).
void held_click(Session& s, Button button, int row, int col) {
    s.press(button, row, col);
    // The pause must lie between the two events, so that the program has read the press before the
    // release is written to the pty.
    pass_time(s, 60);
    s.release(button, row, col);
}

// Input that must change nothing: no byte of output within `quiet_ms`.
bool no_answer(Session& s, std::size_t mark) {
    // The caller takes `mark` before sending the input. Output is only counted here, so an equal
    // size after the quiet time means that nothing was written, not even a redraw of the same
    // picture.
    pass_time(s, quiet_ms);
    return s.output().size() == mark;
}

// A click, then the program's answer and its next wait.
bool click(Session& s, Button button, int row, int col, std::optional<Pos> at = std::nullopt,
           e2e::Where where = e2e::Where::current()) {
    // Taken before the press, so that an answer which begins already on the press counts. Without
    // first waiting for growth past this mark, settle() could take the quiet screen from before
    // the click for the finished answer.
    std::size_t mark = s.output().size();
    held_click(s, button, row, col);
    if (!s.wait_until([mark](const Session& t) { return t.output().size() > mark; }, 5000, "an answer", where))
        return false;
    // The position to settle at and the caller's location are passed on, so a failure is reported
    // at the test's line and not in here.
    return settle(s, at, where);
}

// Draws one name after the other and returns their numbers in the order drawn. A count of 0
// presses nothing and gives an empty vector, which the cases with nothing drawn rely on.
std::vector<int> draws(Session& s, int count, e2e::Where where = e2e::Where::current()) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(draw(s, where));
    return out;
}

// A counter's number: one full-width digit between spaces, or two digits.
std::string counter_word(int n) { return n <= 9 ? " " + wide_digit(n) + " " : wide_digit(n / 10) + wide_digit(n % 10); }
// Always 12 cells wide: the space and 今 take 3, the counter word 4 and 回目 with its space 5. One
// digit padded by two spaces is as wide as two full-width digits, so 9 and 10 fill the same field.
std::string draw_counter(int n) { return " 今" + counter_word(n) + "回目 "; }
// Again 12 cells: 5 for the space and あと, 4 for the number, 3 for 回 and its space. counters_read()
// compares fields of just this width.
std::string remaining_counter(int n) { return " あと" + counter_word(n) + "回 "; }

// Both counters stand in row 5, from columns 10 and 60. `nth` counts names drawn over all runs of
// a draw, not in this session, so the two numbers add up to the length of the list: the fourth of
// ten reads 4 and 6.
bool counters_read(const Session& s, int nth, int left) {
    return s.text(5, 10, 12) == draw_counter(nth) && s.text(5, 60, 12) == remaining_counter(left);
}

// Esc, then Esc in the menu: the ending. The exit status.
int end_program(Session& s, e2e::Where where = e2e::Where::current()) {
    // The first Esc goes through step(), since the menu it opens waits for input again. If that
    // fails the result is -1, which no test accepts as a status.
    if (!step(s, e2e::key::esc, std::nullopt, where)) return -1;
    // A missing menu is recorded as a failure at the caller's line, but the function goes on, so
    // that the exit status is still collected.
    if (!menu_shown(s)) ADD_FAILURE_AT(where.file_name(), where.line()) << "no menu\n" << s.dump();
    // Typed without step(), because after this key the program exits and there is no next wait to
    // settle on.
    s.type(e2e::key::esc);
    int status = s.wait_exit(5000, where);
    // The banner stays on the user's own screen, where the cursor stood.
    if (!s.has_text(1, 1, banner)) ADD_FAILURE_AT(where.file_name(), where.line()) << "no banner\n" << s.dump();
    return status;
}

// Continues the resume file of `dir` and draws `count` names.
std::vector<int> continue_and_draw(const TempDir& dir, int count, std::vector<std::string> extra = {}) {
    // The folder must hold a resume file that fits its list, or no prompt appears. Any failure on
    // the way returns an empty vector, which cannot equal the non-empty sequences the callers
    // compare with.
    Session s(zelto(dir, extra));
    if (!at_prompt(s) || !step(s, e2e::key::enter)) return {};
    // The session is destroyed on return without going through the menu, so what is then on disk
    // was not written by the ending.
    return draws(s, count);
}

// ---------------------------------------------------------------- the model

TEST(ResumeModel, TenNamesFromSeed900486DrawEightTenFiveAndThree) {
    // Much of the file leans on this sequence: tests that start from seed 900486 with ten names
    // expect 8, 10, 5 and 3 as literals. If the model drifted, this test would fail without any
    // pty being involved.
    Draw d = Draw::full(10, 900486);
    EXPECT_EQ(d.next(4), (std::vector<int>{8, 10, 5, 3}));
    EXPECT_EQ(d.seed, 807626);
    EXPECT_EQ(parse_resume(Draw::full(10, 900486).bytes(), 10), Draw::full(10, 900486));
    // Token 11 cannot belong to a list of ten names, although the file is well formed and its
    // count agrees with its pool.
    EXPECT_FALSE(parse_resume("1\r\n" + token(11) + "\r\n5\r\n1\r\n", 10));
    // Every value here is valid. What is missing is the line end after the mode, so a file cut off
    // by two bytes is refused as well.
    EXPECT_FALSE(parse_resume("1\r\n" + token(1) + "\r\n5\r\n1", 10));
}

// ---------------------------------------------------------- the resume file

TEST(ResumeFileE2e, NoFileBlanksThePromptRowAndBeginsAFreshDraw) {
    TempDir dir;
    ten_names(dir);
    Session s(zelto(dir));
    ASSERT_TRUE(at_main_screen(s));
    // The row is blanked even though no prompt was shown, and the next check makes sure that the
    // prompt's wording was never sent, not merely overwritten.
    EXPECT_NE(s.output().find(blank_prompt), std::string::npos);
    EXPECT_EQ(s.output().find("続き"), std::string::npos);
    s.expect_text(18, 38, " さん ");  // a fresh draw scrolls
    EXPECT_EQ(grid(s), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Without a resume file the seed is not known to the test, so the first name can be checked
    // for its range but not for its value.
    int first = draw(s);
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 10);
    EXPECT_TRUE(counters_read(s, 1, 9)) << s.dump();
    // The draw is kept on disk from the first name on.
    std::optional<Draw> kept = parse_resume(dir.read("ZELTO.DAT"), 10);
    ASSERT_TRUE(kept) << e2e::escaped(dir.read("ZELTO.DAT"));
    EXPECT_EQ(kept->remaining, 9);
    EXPECT_EQ(std::find(kept->pool.begin(), kept->pool.end(), first), kept->pool.end()) << *kept;
}

TEST(ResumeFileE2e, ThreeDrawnEndedAndContinuedGoesOnWithDrawFour) {
    TempDir dir;
    ten_names(dir);
    // Declared outside the block, because the first session must have ended before the file is
    // examined and a second program is started in the same folder.
    std::vector<int> drawn;
    {
        Session s(zelto(dir));
        ASSERT_TRUE(at_main_screen(s));
        drawn = draws(s, 3);
        EXPECT_TRUE(counters_read(s, 3, 7)) << s.dump();
        EXPECT_EQ(end_program(s), 0);
    }
    // The set drops repeats, so a size of 3 proves that no name came up twice.
    ASSERT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), 3u);
    std::optional<Draw> saved = parse_resume(dir.read("ZELTO.DAT"), 10);
    ASSERT_TRUE(saved) << e2e::escaped(dir.read("ZELTO.DAT"));
    // The complement of the drawn names in ascending order, which is the order the saved pool must
    // have. After 8, 10 and 5 it would be 1 2 3 4 6 7 9.
    std::vector<int> left;
    for (int n = 1; n <= 10; ++n)
        if (std::find(drawn.begin(), drawn.end(), n) == drawn.end()) left.push_back(n);
    EXPECT_EQ(saved->remaining, 7);
    EXPECT_EQ(saved->pool, left);
    EXPECT_EQ(saved->mode, 1);
    // The saved seed is the generator after exactly the three draws shown,
    // from one of the seeds the clock can give.
    bool explained = false;
    for (int start = 900429; start <= 906388 && !explained; ++start) {
        Draw d = Draw::full(10, start);
        // The order of the two operands matters. next(3) advances `d`, and only then does the
        // comparison see the seed, pool and mode after three draws. Comparing first would test the
        // untouched full pool and never match.
        explained = d.next(3) == drawn && d == *saved;
    }
    EXPECT_TRUE(explained) << *saved;

    Session s(zelto(dir));
    ASSERT_TRUE(at_prompt(s));
    // Marked just before Enter, so that output_since() begins with the very first byte of the
    // answer and starts_with() can prove that blanking the prompt comes before the main screen is
    // drawn.
    std::size_t mark = s.output().size();
    ASSERT_TRUE(step(s, e2e::key::enter));
    EXPECT_TRUE(s.output_since(mark).starts_with(blank_prompt));  // the prompt is taken away first
    EXPECT_EQ(grid(s), left);
    EXPECT_EQ(dir.read("ZELTO.DAT"), saved->bytes());  // continuing leaves the file as it was
    // A copy that moves on by one draw in step with the program, while `saved` stays as it was
    // read from disk.
    Draw model = *saved;
    EXPECT_EQ(draw(s), model.next());
    // The counters go on from the saved state: three names drawn before plus this one make 4,
    // leaving 6. A count kept per run would show 1 here.
    EXPECT_TRUE(counters_read(s, 4, 6)) << s.dump();
    EXPECT_EQ(dir.read("ZELTO.DAT"), model.bytes());  // until the next name replaces it
}

TEST(ResumeFileE2e, SavedBytesAreExactlyTheFourLines) {
    // One state to start from, the number of names to draw and the bytes the file must then hold.
    // An empty `expected` means that the result is compared with the model alone.
    struct Case {
        const char* what;
        Draw start;
        int names, drawn;
        bool still;  // space pressed once before ending: the still style
        std::string expected;
    };
    // In the file a name's number is written in full-width Shift-JIS digits, 0x8250 being 1 and
    // 0x8258 being 9. Drawing 8 and 10 out of ten therefore leaves the bytes for 1 to 7 and 9,
    // with the count 8 in front. The last case draws one of twelve, so at least two numbers above
    // 9 stay in the pool.
    const Case cases[] = {
        // Five names, 2 and 4 drawn, scrolling: "3", full-width 1 3 5, the seed, "1".
        {"five names, 2 and 4 drawn", Draw::full(5, 900429), 5, 2, false,
         "3\r\n\x82\x50\x82\x52\x82\x54\r\n138127\r\n1\r\n"},
        {"ten names, 8 and 10 drawn", Draw::full(10, 900486), 10, 2, false,
         "8\r\n\x82\x50\x82\x51\x82\x52\x82\x53\x82\x54\x82\x55\x82\x56\x82\x58\r\n674440\r\n1\r\n"},
        {"the still style", Draw::full(10, 900486), 10, 3, true,
         "7\r\n\x82\x50\x82\x51\x82\x52\x82\x53\x82\x55\x82\x56\x82\x58\r\n420697\r\n0\r\n"},
        {"two-digit tokens", Draw::full(12, 4711), 12, 1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("ZELTO.ZLT", names_list(c.names));
        dir.write("ZELTO.DAT", c.start.bytes());
        Draw model = c.start;
        // next() returns the numbers and also moves `model` forward, so afterwards its bytes() are
        // what the ended program should have saved.
        std::vector<int> expected_draws = model.next(c.drawn);
        // Space switches the style without drawing, so the mode changes from 1 to 0 while seed and
        // pool stay as the draws left them.
        if (c.still) model.mode = 0;
        Session s(zelto(dir));
        ASSERT_TRUE(at_prompt(s));
        ASSERT_TRUE(step(s, e2e::key::enter));
        EXPECT_EQ(draws(s, c.drawn), expected_draws);
        if (c.still) {
            ASSERT_TRUE(step(s, e2e::key::space));
            // The wording at this spot tells the styles apart: ちゃん in the still style, さん in the
            // scrolling one.
            s.expect_text(18, 38, "ちゃん");
        }
        EXPECT_EQ(end_program(s), 0);
        EXPECT_EQ(dir.read("ZELTO.DAT"), model.bytes());
        // The literal bytes are a second, independent check. Without them a mistake made alike in
        // the model and in the program would go unnoticed.
        if (!c.expected.empty()) {
            EXPECT_EQ(dir.read("ZELTO.DAT"), c.expected);
        }
        EXPECT_EQ(strays(dir), std::vector<std::string>{});
    }
}

TEST(ResumeFileE2e, TheSeedCarriesTheSequenceAcrossTheInterruption) {
    // Two folders with the same list and the same resume file. One is drawn from without a break,
    // the other is ended after two names and continued, and both must give 8, 10, 5, 3.
    TempDir straight, broken;
    for (const TempDir* d : {&straight, &broken}) {
        ten_names(*d);
        d->write("ZELTO.DAT", Draw::full(10, 900486).bytes());
    }
    {
        Session s(zelto(straight));
        ASSERT_TRUE(at_prompt(s));
        ASSERT_TRUE(step(s, e2e::key::enter));
        for (int i = 1; i <= 4; ++i) {
            int n = draw(s);
            // The counter starts at 1 and the vector at 0, hence the shift: the third draw looks
            // up index 2, which is 5, and its counters read 3 and 7.
            EXPECT_EQ(n, (std::vector<int>{8, 10, 5, 3})[static_cast<std::size_t>(i - 1)]);
            EXPECT_TRUE(counters_read(s, i, 10 - i)) << s.dump();
        }
    }
    {
        Session s(zelto(broken));
        ASSERT_TRUE(at_prompt(s));
        ASSERT_TRUE(step(s, e2e::key::enter));
        EXPECT_EQ(draws(s, 2), (std::vector<int>{8, 10}));
        EXPECT_EQ(end_program(s), 0);
    }
    Session s(zelto(broken));
    ASSERT_TRUE(at_prompt(s));
    ASSERT_TRUE(step(s, e2e::key::enter));
    // 8 and 10 are gone from the grid before anything is drawn in this run, so the pool has come
    // back from the file.
    EXPECT_EQ(grid(s), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9}));
    EXPECT_EQ(draw(s), 5);
    EXPECT_TRUE(counters_read(s, 3, 7)) << s.dump();
    EXPECT_EQ(draw(s), 3);
    EXPECT_TRUE(counters_read(s, 4, 6)) << s.dump();
}

TEST(ResumeFileE2e, EndingWithNothingOrEverythingDrawnDeletesTheFile) {
    // `file` is the resume file to start from, or none. Where there is none no prompt appears, and
    // `continue_it` is not looked at.
    struct Case {
        const char* what;
        std::optional<Draw> file;
        bool continue_it;  // Enter at the prompt, else Esc
        int presses;
    };
    // Nine of the ten names are taken here, so a single press in the program empties the pool.
    Draw last_one = Draw::full(10, 900486);
    last_one.next(9);
    const Case cases[] = {
        {"nothing drawn of a continued draw", Draw::full(10, 900486), true, 0},
        {"the last name drawn", last_one, true, 1},
        {"no file, nothing drawn", std::nullopt, false, 0},
        {"begun again at the prompt, nothing drawn",
         [] {
             Draw d = Draw::full(10, 900486);
             d.next(3);
             return d;
         }(),
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ten_names(dir);
        if (c.file) dir.write("ZELTO.DAT", c.file->bytes());
        {
            Session s(zelto(dir));
            if (c.file) {
                ASSERT_TRUE(at_prompt(s));
                ASSERT_TRUE(step(s, c.continue_it ? e2e::key::enter : e2e::key::esc));
            } else {
                ASSERT_TRUE(at_main_screen(s));
            }
            if (c.file && !c.continue_it) {
                EXPECT_EQ(grid(s).size(), 10u);  // a fresh draw
            }
            // With 0 presses this does nothing and the ending follows directly on the main screen.
            draws(s, c.presses);
            if (c.presses > 0) {
                // The one press is the tenth draw of the whole sequence, hence 10 drawn and 0
                // left.
                EXPECT_TRUE(counters_read(s, 10, 0)) << s.dump();
            }
            EXPECT_EQ(end_program(s), 0);
            EXPECT_EQ(s.find("異常"), std::nullopt) << s.dump();  // nothing reported
        }
        // A full pool and an empty one both leave nothing worth continuing. This also covers the
        // draw begun again at the prompt, where the file of the earlier draw was still on disk
        // when the ending came.
        EXPECT_FALSE(dir.exists("ZELTO.DAT"));
        EXPECT_EQ(strays(dir), std::vector<std::string>{});
        // A second run confirms it from the user's side: the program goes straight to the main
        // screen and never writes the prompt's wording.
        Session s(zelto(dir));
        ASSERT_TRUE(at_main_screen(s));
        EXPECT_EQ(s.output().find("続き"), std::string::npos);
    }
}

TEST(ResumeFileE2e, MousePromptContinuesWithALeftClickAndBeginsAgainWithARightOne) {
    // 8 and 10 are drawn already, so the size and content of the grid show which way the click
    // went: eight names when continued, ten when begun again.
    Draw saved = Draw::full(10, 900486);
    saved.next(2);
    for (Button b : {Button::left, Button::right}) {
        SCOPED_TRACE(b == Button::left ? "left" : "right");
        TempDir dir;
        ten_names(dir);
        dir.write("ZELTO.DAT", saved.bytes());
        Session s(zelto(dir, {"/M"}));
        ASSERT_TRUE(at_prompt(s, true));
        // The text is accepted with or without a space after each star, so the check does not hang
        // on how many cells the screen model gives that character.
        EXPECT_TRUE(s.find("★左ｸﾘｯｸ...続き     ★右ｸﾘｯｸ...はじめから") ||
                    s.find("★ 左ｸﾘｯｸ...続き     ★ 右ｸﾘｯｸ...はじめから"))
            << s.dump();
        // Both buttons are clicked at the same spot, so it is the button and not the position that
        // decides.
        ASSERT_TRUE(click(s, b, 14, 41));
        EXPECT_EQ(dir.read("ZELTO.DAT"), saved.bytes());  // either choice leaves the file as it was
        if (b == Button::left) {
            EXPECT_EQ(grid(s), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9}));
            Draw model = saved;
            EXPECT_EQ(draw(s), model.next());
            // The file changes with the draw itself, before any ending: its bytes are already
            // those of the model after one more name.
            EXPECT_EQ(dir.read("ZELTO.DAT"), model.bytes());
        } else {
            EXPECT_EQ(grid(s).size(), 10u);
        }
    }
}

TEST(ResumeFileE2e, AQuickClickIsNotLost) {
    // A tap on a touchpad, or a click while the program is busy, reaches the
    // program as a press and a release in one read.
    TempDir dir;
    ten_names(dir);
    dir.write("ZELTO.DAT", Draw::full(10, 900486).bytes());
    Session s(zelto(dir, {"/M"}));
    ASSERT_TRUE(at_prompt(s, true));
    ASSERT_TRUE(click(s, Button::left, 14, 41));  // held: continues
    ASSERT_TRUE(at_main_screen(s));
    // From here on a single answer is expected, the one to the quick click. The held click before
    // it has settled and cannot add to the count.
    std::size_t mark = s.output().size();
    s.click(Button::left, 14, 41);
    // A loop with its own deadline instead of wait_until(), so that a click without effect fails
    // within a second and with a message that says what was lost.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (s.output().size() == mark && std::chrono::steady_clock::now() < until) s.pump(10);
    ASSERT_NE(s.output().size(), mark) << "a click whose press and release came in one read drew nothing";
    ASSERT_TRUE(s.wait_until([](const Session& t) { return t.output().ends_with("\x1b[24;79H") && marked(t) != 0; }));
    // The resume file was a full pool with seed 900486, whose first draw is 8. Any other number
    // would mean that the click did something else or drew more than once.
    EXPECT_EQ(marked(s), 8);
}

TEST(ResumeFileE2e, FileThatDoesNotFitIsNotOfferedAndStaysOnDisk) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string pool3 = token(1) + token(3) + token(5);
    const Case cases[] = {
        {"a token above the list", "3\r\n" + token(1) + token(3) + token(11) + "\r\n900486\r\n1\r\n"},
        {"count and pool disagree", "4\r\n" + pool3 + "\r\n900486\r\n1\r\n"},
        {"not ascending", "3\r\n" + token(3) + token(1) + token(5) + "\r\n900486\r\n1\r\n"},
        {"a repeated token", "3\r\n" + token(3) + token(3) + token(5) + "\r\n900486\r\n1\r\n"},
        {"seed of seven digits", "3\r\n" + pool3 + "\r\n1000000\r\n1\r\n"},
        {"mode 2", "3\r\n" + pool3 + "\r\n900486\r\n2\r\n"},
        {"garbage", std::string("\x1b[2J\xff\x00zz", 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ten_names(dir);
        dir.write("ZELTO.DAT", c.bytes);
        Session s(zelto(dir));
        ASSERT_TRUE(at_main_screen(s));
        EXPECT_EQ(s.output().find("続き"), std::string::npos);
        EXPECT_NE(s.output().find("前回の記録はリストと合わず、はじめから"), std::string::npos);
        EXPECT_EQ(grid(s).size(), 10u);             // a fresh draw
        EXPECT_EQ(dir.read("ZELTO.DAT"), c.bytes);  // on disk until the first draw replaces it
        int n = draw(s);
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 10);
        EXPECT_TRUE(counters_read(s, 1, 9)) << s.dump();
        std::optional<Draw> kept = parse_resume(dir.read("ZELTO.DAT"), 10);
        ASSERT_TRUE(kept) << e2e::escaped(dir.read("ZELTO.DAT"));
        EXPECT_EQ(kept->remaining, 9);
        // The ending keeps the good one.
        EXPECT_EQ(end_program(s), 0);
        std::optional<Draw> saved = parse_resume(dir.read("ZELTO.DAT"), 10);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->remaining, 9);
    }
}

// ---------------------------------------------------------------- the menu

// The file's lenient rule: a seed or style line that is missing or holds no
// number is 0. A pool that fits is offered and goes on from seed 0, with
// names that appear at once.
TEST(ResumeFileE2e, AShortOrPartlyNonNumericFileWhosePoolFitsIsOffered) {
    const std::string pool3 = token(1) + token(3) + token(5);
    const std::string cases[] = {
        "3\r\n" + pool3 + "\r\n",
        "3\r\n" + pool3 + "\r\n\r\n",
        "3\r\n" + pool3 + "\r\nseed\r\nstill\r\n",
        "3\r\n" + pool3 + "\r\n0\r\n",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(e2e::escaped(bytes));
        TempDir dir;
        ten_names(dir);
        dir.write("ZELTO.DAT", bytes);
        Session s(zelto(dir));
        ASSERT_TRUE(at_prompt(s));
        ASSERT_TRUE(step(s, e2e::key::enter));
        EXPECT_EQ(grid(s), (std::vector<int>{1, 3, 5}));
        EXPECT_TRUE(row_has(s, 18, "ちゃん")) << s.dump();
        Draw model{3, {1, 3, 5}, 0, 0};
        EXPECT_EQ(draw(s), model.next());
        EXPECT_EQ(dir.read("ZELTO.DAT"), model.bytes());
    }
}

TEST(MenuE2e, KeysAndClicksEndOrChange) {
    // `column` matters only where `key` is empty. The clicks at 38 and 39 pin the border between
    // the two halves of the menu, those at 1 and 80 its outer edges.
    struct Case {
        const char* what;
        bool mouse;
        std::string_view key;  // empty: a left click at `column`
        int column;
        bool ends;
    };
    const Case cases[] = {
        {"Esc ends", false, e2e::key::esc, 0, true},
        {"Enter changes", false, e2e::key::enter, 0, false},
        {"Esc ends in mouse mode", true, e2e::key::esc, 0, true},
        {"a click at column 38 ends", true, "", 38, true},
        {"a click at column 39 changes", true, "", 39, false},
        {"a click at the left edge ends", true, "", 1, true},
        {"a click at the right edge changes", true, "", 80, false},
    };
    // The state after the one name each case draws. An ending from the menu must leave exactly
    // this on disk.
    Draw saved = Draw::full(10, 900486);
    saved.next(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ten_names(dir);
        dir.write("ZELTO.DAT", Draw::full(10, 900486).bytes());
        Session s(zelto(dir, c.mouse ? std::vector<std::string>{"/M"} : std::vector<std::string>{}));
        ASSERT_TRUE(at_prompt(s, c.mouse));
        // Enter continues the draw in mouse mode too, so both kinds of run take the same way to
        // the menu.
        ASSERT_TRUE(step(s, e2e::key::enter));
        EXPECT_EQ(draw(s), 8);
        ASSERT_TRUE(step(s, e2e::key::esc));
        ASSERT_TRUE(menu_shown(s)) << s.dump();
        // Other keys and the right button do nothing.
        std::size_t mark = s.output().size();
        s.type("a");
        s.type(e2e::key::space);
        // Column 70 lies in the half where a left click would change the list. Silence here shows
        // that the button is checked and not just the place.
        if (c.mouse) held_click(s, Button::right, 14, 70);
        EXPECT_TRUE(no_answer(s, mark)) << e2e::escaped(s.output_since(mark));
        if (c.key.empty()) {
            // The row is the same for all clicks, so that the column alone decides between ending
            // and changing.
            held_click(s, Button::left, 20, c.column);
        } else {
            s.type(c.key);
        }
        if (c.ends) {
            EXPECT_EQ(s.wait_exit(), 0);
            EXPECT_TRUE(s.has_text(1, 1, banner)) << s.dump();
            EXPECT_EQ(dir.read("ZELTO.DAT"), saved.bytes());
            // The program has exited, so the checks below, which need the chooser on screen, must
            // be skipped.
            continue;
        }
        // The heading names the controls of the mode, mouse and left click or cursor keys and
        // Enter, so it also shows that /M carries over into the chooser.
        std::string_view wording = c.mouse ? "ﾏｳｽを上下し､左ｸﾘｯｸ" : "ｶｰｿﾙを上下し､ENTER";
        ASSERT_TRUE(s.wait_until([&](const Session& t) { return row_has(t, 2, wording); }, 5000, "the chooser"));
        ASSERT_TRUE(settle(s, e2e::any_pos));
        EXPECT_TRUE(row_has(s, 4, "ZELTO")) << s.dump();
        EXPECT_TRUE(s.running());
    }
}

// ------------------------------------------------------------- the chooser

// The names listed by the chooser, rows 4.. on, up to the first empty row.
std::vector<std::string> listed(const Session& s) {
    // Reads the screen and not the folder, so it gives what the user sees, in the order shown. The
    // i-th entry, counted from 0, stands in row 4 + i, and 20 rows are the most it can return.
    std::vector<std::string> out;
    for (int row = 4; row <= 23; ++row) {
        std::string t = s.text(row, 9, 14);
        // For a row of nothing but spaces find_last_not_of() gives npos, and adding 1 wraps to 0.
        // The whole string is then erased and the next line ends the list.
        t.erase(t.find_last_not_of(' ') + 1);
        if (t.empty()) break;
        out.push_back(t);
    }
    return out;
}

// Goes by the yellow background in column 9 of the twenty rows. The result is 0 when no row is
// highlighted and -1 when more than one is, so a highlight left behind on the old choice fails any
// comparison with a row number.
int selected_row(const Session& s) {
    int found = 0;
    for (int row = 4; row <= 23; ++row)
        if (s.cell(row, 9).bg == Color::palette(e2e::ansi::yellow)) found = found == 0 ? row : -1;
    return found;
}

// From the main screen: Esc, Enter, the chooser waiting for keys.
bool open_chooser(Session& s, e2e::Where where = e2e::Where::current()) {
    // Esc opens the menu and Enter takes the change. The text waited for is the part which the
    // keyboard and the mouse heading share. Callers that read the list settle once more, since the
    // heading can be there before the names.
    if (!step(s, e2e::key::esc, std::nullopt, where)) return false;
    if (!step(s, e2e::key::enter, e2e::any_pos, where)) return false;
    return s.wait_until([](const Session& t) { return row_has(t, 2, "上下し"); }, 5000, "the chooser", where);
}

// One move of the selection: the old choice shown plain, the new one
// highlighted; the chooser takes the next key at once.
bool move_selection(Session& s, std::string_view key, e2e::Where where = e2e::Where::current()) {
    // Only output after this point counts, as earlier highlights are still in the buffer. The move
    // is done once a bold yellow highlight has been sent and the output ends with a reset. This
    // also works at the ends of the list, where the selection stays put but is painted again.
    std::size_t mark = s.output().size();
    s.type(key);
    auto done = [mark](const Session& t) {
        return t.output().find("\x1b[1;43m", mark) != std::string::npos && t.output().ends_with("\x1b[0m");
    };
    return s.wait_until(done, 5000, "the selection moved", where);
}

// Moves the selection down to the row showing `name`.
bool select_name(Session& s, std::string_view name, e2e::Where where = e2e::Where::current()) {
    // The selection must still be on the first row, as it is right after the chooser opens: the
    // number of presses is the index of the name, so index 2 means two presses and ends in row 6.
    // The final check catches a start from anywhere else.
    std::vector<std::string> names = listed(s);
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) {
        ADD_FAILURE_AT(where.file_name(), where.line()) << name << " not listed\n" << s.dump();
        return false;
    }
    for (auto i = names.begin(); i != it; ++i)
        if (!move_selection(s, e2e::key::down, where)) return false;
    return selected_row(s) == 4 + static_cast<int>(it - names.begin());
}

TEST(ChooserE2e, MoreThanTwentyFilesListTheFirstTwentyByNameAndCountTheRest) {
    TempDir dir;
    ten_names(dir);
    // File Lk holds k names, so that the loaded list tells which was copied.
    for (int k = 1; k <= 23; ++k) dir.write("L" + std::to_string(k) + ".ZLT", names_list(k, "M"));
    Session s(zelto(dir));
    ASSERT_TRUE(at_main_screen(s));
    ASSERT_TRUE(open_chooser(s));
    ASSERT_TRUE(settle(s, e2e::any_pos));
    // With ZELTO there are 24 files. In byte order come L1, L10 to L19, L2, L20 to L23 and then L3
    // to L6, which makes 20. L7, L8, L9 and ZELTO do not fit, and these are the 4 the edge of the
    // box reports.
    std::vector<std::string> names = listed(s);
    // By name, byte for byte: "L1.ZLT" comes before "L10.ZLT".
    std::vector<std::string> all{"ZELTO"};
    for (int k = 1; k <= 23; ++k) all.push_back("L" + std::to_string(k));
    std::sort(all.begin(), all.end(),
              [](const std::string& a, const std::string& b) { return a + ".ZLT" < b + ".ZLT"; });
    EXPECT_EQ(names, std::vector<std::string>(all.begin(), all.begin() + 20)) << s.dump();
    EXPECT_EQ(selected_row(s), 4);
    // 19 presses lead from row 4 to row 23. The other six must leave the selection on the last
    // row, neither wrapping round nor running into the frame.
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(move_selection(s, e2e::key::down));
    EXPECT_EQ(selected_row(s), 23);
    // The box is intact below the last choice, and its edge tells of the rest.
    s.expect_text(24, 1, "・");
    s.expect_text(24, 23, "・");
    EXPECT_TRUE(row_has(s, 24, "ほか 4 件")) << s.dump();
    ASSERT_TRUE(step(s, e2e::key::enter));
    ASSERT_TRUE(at_main_screen(s));
    const std::string& last = names.back();
    EXPECT_EQ(dir.read("ZELTO.ZLT"), dir.read(last + ".ZLT"));
    // The number in the file name is also its number of names, so L6 gives 6. ZELTO has to be told
    // apart first, because std::stoi throws on a text without digits.
    int count = last == "ZELTO" ? 10 : std::stoi(last.substr(1));
    EXPECT_EQ(grid(s).size(), static_cast<std::size_t>(count));
    EXPECT_FALSE(dir.exists("ZELTO.DAT"));
}

TEST(ChooserE2e, TheListItselfAloneStaysSelectedAndChoosingItBeginsAfresh) {
    TempDir dir;
    ten_names(dir);
    Draw saved = Draw::full(10, 900486);
    dir.write("ZELTO.DAT", saved.bytes());
    // Inode and modification time are noted before the program starts. Together they show a
    // replacement by a new file as well as a rewrite in place, which equal content alone would
    // hide.
    ino_t before = inode_of(dir.file("ZELTO.ZLT"));
    std::int64_t when = dir.mtime("ZELTO.ZLT");
    Session s(zelto(dir));
    ASSERT_TRUE(at_prompt(s));
    ASSERT_TRUE(step(s, e2e::key::enter));
    EXPECT_EQ(draws(s, 2), (std::vector<int>{8, 10}));
    ASSERT_TRUE(open_chooser(s));
    ASSERT_TRUE(settle(s, e2e::any_pos));
    EXPECT_EQ(listed(s), std::vector<std::string>{"ZELTO"});
    // Up at the top and down at the bottom, which are the same row in a list of one. Each key is
    // still answered with a repaint, which is what move_selection() waits for.
    for (std::string_view k : {e2e::key::up, e2e::key::down, e2e::key::down, e2e::key::up}) {
        ASSERT_TRUE(move_selection(s, k));
        EXPECT_EQ(selected_row(s), 4);
    }
    ASSERT_TRUE(step(s, e2e::key::enter));
    ASSERT_TRUE(at_main_screen(s));
    // The two draws had put a resume file with eight names on disk. Choosing a list drops it, even
    // when the choice is the list already in use.
    EXPECT_FALSE(dir.exists("ZELTO.DAT"));
    EXPECT_EQ(dir.read("ZELTO.ZLT"), names_list(10));
    EXPECT_EQ(inode_of(dir.file("ZELTO.ZLT")), before);  // not copied over itself
    EXPECT_EQ(dir.mtime("ZELTO.ZLT"), when);
    EXPECT_EQ(grid(s).size(), 10u);  // a fresh draw of the whole list
    draw(s);
    EXPECT_TRUE(counters_read(s, 1, 9)) << s.dump();
}

TEST(ChooserE2e, AnotherListIsCopiedWithItsTimeAndModeAndItsNamesLoad) {
    TempDir dir;
    ten_names(dir);
    dir.write("ZELTO.DAT", Draw::full(10, 900486).bytes());
    // Five names, then an empty line, at which the loader stops. The grid must show 5 names while
    // the copy holds every byte, so a copy rebuilt from the loaded names would fail.
    const std::string other = names_list(5, "P") + "\r\nafter the empty line: not names, but copied all the same\r\n";
    dir.write("OTHER.ZLT", other);
    // A time far in the past cannot be mistaken for the moment of copying, so finding it on
    // ZELTO.ZLT proves that it was carried over.
    dir.set_mtime("OTHER.ZLT", 1000000000);
    ASSERT_EQ(::chmod(dir.file("OTHER.ZLT").c_str(), 0640), 0);
    dir.write("ZZZ.ZLT", names_list(3));
    Session s(zelto(dir));
    ASSERT_TRUE(at_prompt(s));
    ASSERT_TRUE(step(s, e2e::key::enter));
    EXPECT_EQ(draw(s), 8);
    ASSERT_TRUE(open_chooser(s));
    ASSERT_TRUE(settle(s, e2e::any_pos));
    std::vector<std::string> names = listed(s);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"OTHER", "ZELTO", "ZZZ"}));
    ASSERT_TRUE(select_name(s, "OTHER"));
    ASSERT_TRUE(step(s, e2e::key::enter));
    ASSERT_TRUE(at_main_screen(s));
    EXPECT_EQ(dir.read("ZELTO.ZLT"), other);
    EXPECT_EQ(dir.mtime("ZELTO.ZLT"), 1000000000);
    EXPECT_EQ(mode_of(dir.file("ZELTO.ZLT")), 0640u);
    // The source must still be there with its content: the list is copied, not moved.
    EXPECT_EQ(dir.read("OTHER.ZLT"), other);
    EXPECT_FALSE(dir.exists("ZELTO.DAT"));
    // Numbers 1 to 5 and nothing left from the ten names loaded before, so the pool was rebuilt
    // for the new list.
    EXPECT_EQ(grid(s), (std::vector<int>{1, 2, 3, 4, 5}));
    int n = draw(s);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 5);
    EXPECT_TRUE(counters_read(s, 1, 4)) << s.dump();
    EXPECT_EQ(strays(dir), std::vector<std::string>{});
}

TEST(ChooserE2e, TheWayBackSavesAndThePromptReturnsToTheSameDraw) {
    struct Case {
        const char* what;
        bool mouse;
    };
    for (const Case& c : {Case{"Esc", false}, Case{"a right click", true}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ten_names(dir);
        dir.write("OTHER.ZLT", names_list(4));
        dir.write("ZELTO.DAT", Draw::full(10, 900486).bytes());
        std::vector<std::string> extra;
        if (c.mouse) extra.push_back("/M");
        Session s(zelto(dir, extra));
        ASSERT_TRUE(at_prompt(s, c.mouse));
        ASSERT_TRUE(step(s, e2e::key::enter));
        EXPECT_EQ(draw(s), 8);
        ASSERT_TRUE(step(s, e2e::key::space));  // the still style, kept as well
        ASSERT_TRUE(open_chooser(s));
        ASSERT_TRUE(settle(s, e2e::any_pos));
        // The selection is moved to the other list on purpose. Leaving the chooser from there must
        // not copy it, which the check of ZELTO.ZLT further down confirms.
        ASSERT_TRUE(move_selection(s, e2e::key::down));
        if (c.mouse) {
            held_click(s, Button::right, 6, 10);
        } else {
            s.type(e2e::key::esc);
        }
        // The way back does not lead to the main screen but to the prompt, which offers the draw
        // that was just saved.
        ASSERT_TRUE(at_prompt(s, c.mouse));
        // One name drawn and the style switched to still: the file must carry both changes
        // although the program has not ended.
        Draw model = Draw::full(10, 900486);
        model.next();
        model.mode = 0;
        EXPECT_EQ(dir.read("ZELTO.DAT"), model.bytes());
        EXPECT_EQ(dir.read("ZELTO.ZLT"), names_list(10));
        ASSERT_TRUE(step(s, e2e::key::enter));
        EXPECT_EQ(grid(s), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9, 10}));
        s.expect_text(18, 38, "ちゃん");
        // 10 and then 5 are the second and third numbers of the sequence, so going through the
        // chooser and the prompt used up no random number.
        EXPECT_EQ(draw(s), 10);
        EXPECT_TRUE(counters_read(s, 2, 8)) << s.dump();
        EXPECT_EQ(draw(s), 5);
    }
}

TEST(ChooserE2e, WithTheListGoneTheBoxIsEmptyAndOnlyTheWayBackWorks) {
    TempDir dir;
    ten_names(dir);
    dir.write("ZELTO.DAT", Draw::full(10, 900486).bytes());
    Session s(zelto(dir, {"/M"}));
    ASSERT_TRUE(at_prompt(s, true));
    ASSERT_TRUE(step(s, e2e::key::enter));
    EXPECT_EQ(draw(s), 8);
    // Removed after the names were loaded and one was drawn, so the draw can go on from memory
    // while the chooser finds no list to offer.
    dir.remove("ZELTO.ZLT");  // the list vanishes while the program runs
    ASSERT_TRUE(open_chooser(s));
    ASSERT_TRUE(settle(s, e2e::any_pos));
    EXPECT_EQ(listed(s), std::vector<std::string>{});
    std::size_t mark = s.output().size();
    // Enter, an arrow and a left click where the first name would stand. With no row to select,
    // each must be ignored without a byte of output.
    s.type(e2e::key::enter);
    s.type(e2e::key::down);
    held_click(s, Button::left, 4, 10);
    EXPECT_TRUE(no_answer(s, mark)) << e2e::escaped(s.output_since(mark));
    EXPECT_TRUE(s.running());
    // The right button works where the left one did nothing, at the very same cell, and the draw
    // is saved on the way as usual.
    held_click(s, Button::right, 4, 10);
    ASSERT_TRUE(at_prompt(s, true));
    Draw saved = Draw::full(10, 900486);
    saved.next();
    EXPECT_EQ(dir.read("ZELTO.DAT"), saved.bytes());
    ASSERT_TRUE(step(s, e2e::key::enter));
    EXPECT_EQ(draw(s), 10);  // the names are still loaded
}

TEST(ChooserE2e, PointingSelectsARowAndALeftClickChoosesIt) {
    TempDir dir;
    ten_names(dir);
    dir.write("A.ZLT", names_list(2));
    dir.write("B.ZLT", names_list(3));
    Session s(zelto(dir, {"/M"}));
    ASSERT_TRUE(at_main_screen(s));
    ASSERT_TRUE(open_chooser(s));
    ASSERT_TRUE(settle(s, e2e::any_pos));
    std::vector<std::string> names = listed(s);
    // Three choices fill rows 4 to 6. The rows used below follow from this: 3 is above the list, 7
    // is the first empty one and 24 is the edge of the box.
    ASSERT_EQ(names.size(), 3u);
    // Row 3 and the empty row below the last choice change nothing.
    std::size_t mark = s.output().size();
    s.move(3, 10);
    s.move(7, 10);
    s.move(24, 10);
    EXPECT_TRUE(no_answer(s, mark)) << e2e::escaped(s.output_since(mark));
    EXPECT_EQ(selected_row(s), 4);
    s.move(6, 60);  // anywhere across the row
    // Moving the pointer is enough to select. Waiting for row 6 before the click makes sure that
    // the selection came from the movement and not from the press.
    ASSERT_TRUE(s.wait_until([](const Session& t) { return selected_row(t) == 6; }, 5000, "the third selected"));
    ASSERT_TRUE(click(s, Button::left, 6, 60));
    ASSERT_TRUE(at_main_screen(s));
    const std::string& third = names[2];
    EXPECT_EQ(dir.read("ZELTO.ZLT"), dir.read(third + ".ZLT"));
    // Each list has a length of its own, 2, 3 or 10 names, so the size of the grid tells which one
    // was loaded.
    std::size_t count = third == "ZELTO" ? 10 : third == "A" ? 2 : 3;
    EXPECT_EQ(grid(s).size(), count);
}

// The box covers columns 1 to 24 of the main screen, whose frame has a
// two-column character across column 24 on its top and bottom rows: what is
// left of it beside the box is a blank cell, on every terminal, not a
// stray half in whatever colour the terminal erases it with.
TEST(ChooserE2e, TheBoxLeavesNoHalfCharacterBesideItsRightEdge) {
    for (const char* palette : {"terminal", "fixed"})
        for (bool still : {false, true})
            for (bool wide : {false, true}) {
                SCOPED_TRACE(std::string(palette) + (still ? ", still" : ", rising") + (wide ? ", wide" : ", narrow"));
                TempDir dir;
                ten_names(dir);
                e2e::Options o = zelto(dir);
                o.env.push_back({"ZELTO_PALETTE", palette});
                o.ambiguous_wide = wide;
                Session s(o);
                ASSERT_TRUE(at_main_screen(s));
                if (still) {
                    ASSERT_TRUE(step(s, e2e::key::space));
                }
                const e2e::Cell blank = s.cell(7, 25);  // a plain blank of the main screen
                ASSERT_TRUE(open_chooser(s));
                ASSERT_TRUE(settle(s, e2e::any_pos));
                for (int row = 1; row <= 24; ++row)
                    EXPECT_NE(s.cell(row, 25).width, 0) << "row " << row << "\n" << s.dump();
                for (int row : {8, 18}) EXPECT_EQ(s.cell(row, 25), blank) << "row " << row;
                EXPECT_TRUE(s.has_text(8, 26, still ? "＊" : "・"));
            }
}

TEST(ChooserE2e, FileNamesNeverDriveTheTerminal) {
    for (const char* encoding : {"utf-8", "sjis"}) {
        SCOPED_TRACE(encoding);
        const bool utf8 = encoding == std::string_view("utf-8");
        TempDir dir;
        ten_names(dir);
        // ESC ] 0 sets the window title in common terminals, and the next name holds a sequence
        // that moves the cursor. Written raw, either would act on the terminal instead of being
        // shown.
        dir.write("\x1b]0;pwned\x07.ZLT", names_list(2));
        dir.write("\x1b[5;5Hzz.ZLT", names_list(2));
        // 0x9B is a lead byte in Shift-JIS and, as a C1 control, also the one-byte form of ESC [,
        // so the name could read as a clear-screen sequence. The literal is split because a hex
        // escape takes in all hex digits that follow, and the 2 would become part of it.
        dir.write(
            "C\x9b"
            "2J.ZLT",
            names_list(2));  // a lead byte without its trail byte
        // Exactly twelve characters, the longest name that is still offered. The next file has
        // thirteen and must be missing from the list.
        dir.write("TWELVECHARSX.ZLT", names_list(2));
        dir.write("THIRTEENCHARS.ZLT", names_list(2));  // longer than a slot: not offered
        // Started with explicit options rather than through zelto(), because each round sets its
        // own output encoding in the environment.
        Session s({.args = {"/L20"}, .cwd = dir.path(), .env = {{"MDELAY", "1000"}, {"ZELTO_ENCODING", encoding}}});
        // The screen reads only UTF-8: in Shift-JIS the waits go by the cursor.
        ASSERT_TRUE(utf8 ? at_main_screen(s) : settle(s));
        ASSERT_TRUE(step(s, e2e::key::esc));
        ASSERT_TRUE(step(s, e2e::key::enter, e2e::any_pos));
        // After the start-up probe, whose colour query is the program's own.
        std::string out = s.output();
        if (std::size_t q = out.find("\x1b]4;16;?\a"); q != std::string::npos) out = out.substr(q + 10);
        // After the probe no operating system command may be sent at all, so a single ESC ] from
        // here on must have come from a file name.
        EXPECT_EQ(out.find("\x1b]"), std::string::npos);
        EXPECT_EQ(out.find("pwned"), std::string::npos);
        EXPECT_EQ(out.find("\x1b[5;5Hzz"), std::string::npos);
        EXPECT_EQ(out.find("\x9b"
                           "2J"),
                  std::string::npos);
        EXPECT_EQ(out.find("THIRTEEN"), std::string::npos);
        EXPECT_NE(out.find("TWELVECHARSX"), std::string::npos);
        EXPECT_NE(out.find("C?2J"), std::string::npos);
        // The Shift-JIS round ends with the checks on raw bytes. What follows reads names from the
        // screen model, which cannot decode that encoding.
        if (!utf8) continue;
        std::vector<std::string> names = listed(s);
        std::sort(names.begin(), names.end());
        // The two names with escape characters are left out altogether, while the one with the
        // stray lead byte is listed with a question mark in its place.
        EXPECT_EQ(names, (std::vector<std::string>{"C?2J", "TWELVECHARSX", "ZELTO"})) << s.dump();
        // The name shown with a stand-in is copied from its real name.
        ASSERT_TRUE(select_name(s, "C?2J"));
        ASSERT_TRUE(step(s, e2e::key::enter));
        ASSERT_TRUE(at_main_screen(s));
        EXPECT_EQ(grid(s).size(), 2u);
        EXPECT_EQ(dir.read("ZELTO.ZLT"), names_list(2));
    }
}

TEST(ChooserE2e, ListContentNeverDrivesTheTerminal) {
    // Names cut by the width rule are shown raw in the loader's report.
    TempDir dir;
    dir.write("ZELTO.ZLT", "A\x1b]2;pwned\x07\r\nB\x1b[2J\x1b[5;5Hzz\r\n");
    Session s(zelto(dir));
    // The names in this list make the loader report them before the main screen. That report has
    // to be passed first, and it is where their raw bytes could reach the terminal.
    ASSERT_TRUE(past_list_warnings(s));
    ASSERT_TRUE(at_main_screen(s));
    draws(s, 2);
    // The start-up probe's colour query is the program's own; nothing else.
    EXPECT_EQ(s.output().find("\x1b]", s.output().find("\x1b]4;16;?\a") + 1), std::string::npos);
    // Looks for the name's letter together with the sequence, since the program may well clear the
    // screen itself and ESC [2J alone would prove nothing.
    EXPECT_EQ(s.output().find("B\x1b[2J"), std::string::npos);
    EXPECT_EQ(s.output().find("\x1b[5;5Hz"), std::string::npos);
}

// ------------------------------------------------------ stops from outside

TEST(StopE2e, HangupOrTerminateMidCycleSavesTheDrawAndItGoesOnUnchanged) {
    // `signal` is what stops the program and `when` the state it is in at that moment: waiting on
    // a screen, in the menu, in the chooser, or busy showing a name.
    struct Case {
        const char* what;
        int signal;
        enum { main_screen, menu_open, mid_reveal, chooser_open } when;
    };
    const Case cases[] = {
        {"hangup on the main screen", SIGHUP, Case::main_screen},
        {"hangup with the menu open", SIGHUP, Case::menu_open},
        {"hangup while a name is revealed", SIGHUP, Case::mid_reveal},
        {"terminate on the main screen", SIGTERM, Case::main_screen},
        {"terminate with the chooser open", SIGTERM, Case::chooser_open},
    };
    std::mt19937 random(std::random_device{}());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A seed of its own for every case, so that not one sequence is tested.
        Draw start = Draw::full(10, static_cast<int>(random() % 1000000));
        // The random start goes into the trace, so that a failure prints the resume file with
        // which the same sequence can be run again.
        SCOPED_TRACE("from " + start.bytes());
        TempDir straight, broken;
        for (const TempDir* d : {&straight, &broken}) {
            ten_names(*d);
            d->write("ZELTO.DAT", start.bytes());
        }
        // The run without interruption supplies the five numbers to compare with. Checking them
        // against the model as well ties program and model together before the broken run is
        // judged.
        std::vector<int> expected = continue_and_draw(straight, 5);
        Draw model = start;
        ASSERT_EQ(expected, model.next(5));

        // In the middle of a reveal the third name is already drawn, although it is not on screen
        // yet, so it has to count as used. In the other cases the two finished draws are all there
        // is.
        int drawn = c.when == Case::mid_reveal ? 3 : 2;
        {
            Session s(zelto(broken));
            ASSERT_TRUE(at_prompt(s));
            ASSERT_TRUE(step(s, e2e::key::enter));
            EXPECT_EQ(draws(s, 2), std::vector<int>(expected.begin(), expected.begin() + 2));
            if (c.when == Case::menu_open) {
                ASSERT_TRUE(step(s, e2e::key::esc));
                ASSERT_TRUE(menu_shown(s));
            } else if (c.when == Case::chooser_open) {
                ASSERT_TRUE(open_chooser(s));
                ASSERT_TRUE(settle(s, e2e::any_pos));
            } else if (c.when == Case::mid_reveal) {
                std::size_t mark = s.output().size();
                s.type(e2e::key::enter);
                // The program is stopped between the counter and the name. Waiting for output
                // after the mark is needed, as the same characters were already sent for the two
                // earlier draws.
                ASSERT_TRUE(s.wait_output("回目", mark));  // the draw counter, before the name
            }
            if (c.signal == SIGHUP)
                s.hangup();
            else
                s.kill(c.signal);
            // The shell's convention for a death by signal: 129 for SIGHUP, which is 1, and 143
            // for SIGTERM, which is 15.
            EXPECT_EQ(s.wait_exit(), 128 + c.signal);
            // A hangup takes the terminal away, so its modes are compared only after a signal that
            // leaves it in place.
            if (c.signal != SIGHUP) {
                std::optional<termios> now = s.term_modes();
                ASSERT_TRUE(now);
                EXPECT_EQ(now->c_lflag, s.initial_modes().c_lflag);  // the terminal is given back
                EXPECT_EQ(now->c_iflag, s.initial_modes().c_iflag);
            }
        }
        Draw saved = start;
        saved.next(drawn);
        EXPECT_EQ(broken.read("ZELTO.DAT"), saved.bytes());
        EXPECT_EQ(strays(broken), std::vector<std::string>{});
        // The third run draws what is left of the five, two names after a stopped reveal and three
        // otherwise. It must continue the undisturbed sequence without skipping or repeating a
        // name.
        EXPECT_EQ(continue_and_draw(broken, 5 - drawn), std::vector<int>(expected.begin() + drawn, expected.end()));
    }
}

TEST(StopE2e, HangupWithNothingDrawnDeletesAsTheEndingWould) {
    TempDir dir;
    ten_names(dir);
    Draw old = Draw::full(10, 900486);
    // Three names of the old draw are used, so the file on disk is one that could be continued.
    // Its deletion must come from the new, untouched draw and not from the old one.
    old.next(3);
    dir.write("ZELTO.DAT", old.bytes());
    Session s(zelto(dir));
    ASSERT_TRUE(at_prompt(s));
    ASSERT_TRUE(step(s, e2e::key::esc));  // begin again
    s.hangup();
    EXPECT_EQ(s.wait_exit(), 128 + SIGHUP);
    // The stop follows the rule of the ending: a full pool is not saved, and the old file goes
    // too, since the user chose at the prompt not to continue it.
    EXPECT_FALSE(dir.exists("ZELTO.DAT"));
    EXPECT_EQ(strays(dir), std::vector<std::string>{});
}

TEST(StopE2e, HangupAtThePromptLeavesTheFileAlone) {
    TempDir dir;
    ten_names(dir);
    Draw old = Draw::full(10, 900486);
    old.next(3);
    dir.write("ZELTO.DAT", old.bytes());
    // An old time makes a rewrite visible even when the bytes would be the same.
    dir.set_mtime("ZELTO.DAT", 1200000000);
    Session s(zelto(dir));
    ASSERT_TRUE(at_prompt(s));
    // Nothing has been chosen yet, so there is no new draw to save or to discard. Deleting here,
    // as in the test before, would lose a draw the user never gave up.
    s.hangup();
    EXPECT_EQ(s.wait_exit(), 128 + SIGHUP);
    EXPECT_EQ(dir.read("ZELTO.DAT"), old.bytes());
    EXPECT_EQ(dir.mtime("ZELTO.DAT"), 1200000000);
    EXPECT_EQ(strays(dir), std::vector<std::string>{});
}

}  // namespace
