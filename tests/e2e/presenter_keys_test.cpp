// End to end: the keys a presenter's remote sends (--clicker), keys without
// a use on every screen, the blank screen, and the list of the names called
// so far ("h").
//
// The draws start from a resume file with a known seed, so that the names
// drawn are known (the model in zelto_support.h).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

namespace {

using namespace e2e::zelto_support;
using e2e::Button;
using e2e::Color;
using e2e::Pos;
using e2e::Session;
using e2e::TempDir;

constexpr std::string_view page_down = "\x1b[6~";
constexpr std::string_view page_up = "\x1b[5~";
constexpr std::string_view home = "\x1b[H";
constexpr std::string_view f5 = "\x1b[15~";
constexpr std::string_view shift_f5 = "\x1b[15;2~";

// Ten names, and a saved draw of them from seed 900486 with `drawn` names
// already drawn: the next draws follow the model.
Draw prepare(const TempDir& dir, int drawn = 0) {
    dir.write("ZELTO.ZLT", names_list(10));
    dir.write("OTHER.ZLT", names_list(4));
    Draw d = Draw::full(10, 900486);
    d.next(drawn);
    dir.write("ZELTO.DAT", d.bytes());
    return d;
}

std::string counter_word(int n) { return n <= 9 ? " " + wide_digit(n) + " " : wide_digit(n / 10) + wide_digit(n % 10); }
bool counters_read(const Session& s, int nth, int left) {
    return s.text(5, 10, 12) == " 今" + counter_word(nth) + "回目 " &&
           s.text(5, 60, 12) == " あと" + counter_word(left) + "回 ";
}

// One draw by `key`: the number drawn, as draw() does with Enter.
int draw_by(Session& s, std::string_view key, e2e::Where where = e2e::Where::current()) {
    std::size_t mark = s.output().size();
    s.type(key);
    auto done = [mark](const Session& t) {
        std::size_t at = t.output().find("\x1b[5;60H\x1b[1;43m", mark);
        return at != std::string::npos && t.output().ends_with("\x1b[24;79H");
    };
    if (!s.wait_until(done, 5000, "the end of a draw", where)) return 0;
    return marked(s);
}

// The picture stands at (row, col) of the screen, as the terminal shows it.
::testing::AssertionResult shows(const Session& s, const e2e::Picture& expected, int row, int col) {
    if (as_shown(s.picture(row, col, expected.rows, expected.cols)) == as_shown(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "another picture";
}

bool blank(const Session& s) {
    for (int row = 1; row <= 25; ++row)
        if (s.row_text(row).find_first_not_of(' ') != std::string::npos) return false;
    return true;
}

bool list_shown(const Session& s) { return s.find("よばれた名前").has_value(); }

// The entry of name n in the list, as the screen shows it: a mark, the
// number, the name.
std::string entry(int n, bool latest = false) {
    return (latest ? ">" : " ") + grid_token(n) + " N" + std::to_string(n);
}

int selected_row(const Session& s) {
    int found = 0;
    for (int row = 4; row <= 23; ++row)
        if (s.cell(row, 9).bg == Color::palette(e2e::ansi::yellow)) found = found == 0 ? row : -1;
    return found;
}

// Page Down, Home and F5 (and others) without --clicker change nothing on
// any screen: each time the key after them does what it always does.
TEST(PresenterKeysE2e, KeysWithoutAUseChangeNothingOnAnyScreen) {
    const std::string unused = std::string(page_down) + std::string(home) + std::string(f5) + std::string(page_up) +
                               "\x1b[2~\x1b[F\x1b[24~\x1bOP\x1b[1;5C";
    TempDir dir;
    Draw model = prepare(dir);
    Session s(zelto(dir));
    // The resume prompt: they do not begin again; Enter continues.
    ASSERT_TRUE(at_prompt(s));
    s.type(unused);
    s.type(e2e::key::enter);
    ASSERT_TRUE(at_main_screen(s));
    s.expect_row(5, "");  // no draw happened
    EXPECT_EQ(draw(s), model.next());
    EXPECT_TRUE(counters_read(s, 1, 9)) << s.dump();

    // The main screen: no draw, no menu; the space after them toggles.
    ASSERT_TRUE(settle(s));
    s.type(unused);
    s.type(e2e::key::space);
    ASSERT_TRUE(s.wait_text(18, 38, "ちゃん"));
    ASSERT_TRUE(settle(s));
    EXPECT_FALSE(menu_shown(s));
    EXPECT_TRUE(counters_read(s, 1, 9)) << s.dump();

    // The menu: they do not end the program; Enter changes the list.
    ASSERT_TRUE(step(s, e2e::key::esc));
    ASSERT_TRUE(menu_shown(s));
    s.type(unused);
    s.type(e2e::key::enter);
    ASSERT_TRUE(s.wait_until([](const Session& t) { return row_has(t, 2, "上下し"); }, 5000, "the chooser"));
    ASSERT_TRUE(settle(s, e2e::any_pos));
    EXPECT_TRUE(s.running());

    // The chooser: they do not go back; Down moves the selection.
    EXPECT_EQ(selected_row(s), 4);
    s.type(unused);
    s.type(e2e::key::down);
    ASSERT_TRUE(s.wait_until([](const Session& t) { return selected_row(t) == 5; }, 5000, "the second list"));
    ASSERT_TRUE(settle(s, e2e::any_pos));
    EXPECT_EQ(selected_row(s), 5);
    s.type(e2e::key::esc);  // back to the draw, as before
    ASSERT_TRUE(at_prompt(s));
}

// With --clicker, a remote's "next" draws: Page Down, Right and Down on the
// main screen, Page Down or Right at the resume prompt. Its "back" and
// "start show" keys do nothing. A lone Esc still opens the menu.
TEST(PresenterKeysE2e, ARemoteDrawsNamesAndEscStillOpensTheMenu) {
    for (std::string_view continue_key : {page_down, e2e::key::right}) {
        SCOPED_TRACE(e2e::escaped(continue_key));
        TempDir dir;
        Draw model = prepare(dir);
        Session s(zelto(dir, {"--clicker"}));
        ASSERT_TRUE(at_prompt(s));
        s.type(continue_key);
        ASSERT_TRUE(at_main_screen(s));
        s.expect_row(5, "");
        EXPECT_EQ(draw_by(s, page_down), model.next());
        EXPECT_EQ(draw_by(s, e2e::key::right), model.next());
        EXPECT_EQ(draw_by(s, e2e::key::down), model.next());
        ASSERT_TRUE(settle(s));
        EXPECT_TRUE(counters_read(s, 3, 7)) << s.dump();

        s.type(std::string(page_up) + std::string(e2e::key::left) + std::string(e2e::key::up) + std::string(f5) +
               std::string(shift_f5) + std::string(home));
        s.type(e2e::key::space);
        ASSERT_TRUE(s.wait_text(18, 38, "ちゃん"));
        ASSERT_TRUE(settle(s));
        EXPECT_TRUE(counters_read(s, 3, 7)) << s.dump();
        EXPECT_FALSE(menu_shown(s));

        ASSERT_TRUE(step(s, e2e::key::esc));
        EXPECT_TRUE(menu_shown(s)) << s.dump();
    }
}

// "b" or "." blank the whole screen; the next key or click brings back the
// same picture and does nothing else (Enter does not draw, Esc does not
// open the menu, a click does not draw).
TEST(PresenterKeysE2e, TheBlankScreenAndItsWayBack) {
    TempDir dir;
    Draw model = prepare(dir);
    Session s(zelto(dir, {"--clicker", "/M"}));
    ASSERT_TRUE(at_prompt(s, true));
    s.type(page_down);
    ASSERT_TRUE(at_main_screen(s));
    EXPECT_EQ(draw_by(s, page_down), model.next());
    ASSERT_TRUE(settle(s));
    const e2e::Picture before = s.picture(1, 1, 25, 80);
    struct Way {
        std::string_view blank_key;
        std::string_view back;  // empty: a left click
    };
    for (Way way : {Way{"b", e2e::key::enter}, Way{".", e2e::key::esc}, Way{"b", ""}}) {
        SCOPED_TRACE(std::string(way.blank_key) + " then " + e2e::escaped(way.back));
        s.type(way.blank_key);
        ASSERT_TRUE(s.wait_until(blank, 5000, "the blank screen"));
        ASSERT_TRUE(settle(s));
        if (way.back.empty()) {
            s.press(Button::left, 12, 40);
            pass_time(s, 60);
            s.release(Button::left, 12, 40);
        } else {
            s.type(way.back);
        }
        ASSERT_TRUE(
            s.wait_until([&](const Session& t) { return shows(t, before, 1, 1); }, 5000, "the same picture back"));
        ASSERT_TRUE(settle(s));
        EXPECT_TRUE(shows(s, before, 1, 1)) << s.dump();
        EXPECT_TRUE(counters_read(s, 1, 9)) << s.dump();
    }
    // Without --clicker "b" is a key like any other.
    TempDir plain_dir;
    prepare(plain_dir);
    Session plain(zelto(plain_dir));
    ASSERT_TRUE(at_prompt(plain));
    ASSERT_TRUE(step(plain, e2e::key::enter));
    plain.type("b.");
    plain.type(e2e::key::space);
    ASSERT_TRUE(plain.wait_text(18, 38, "ちゃん"));
    EXPECT_FALSE(blank(plain));
}

// "h" lists the names called in this cycle in the order drawn, the latest
// marked; any key goes back to the main screen as it was, and does nothing
// else. A resize while it is shown repaints it.
TEST(PresenterKeysE2e, TheNamesCalledAfterThreeDraws) {
    for (bool clicker : {false, true}) {
        SCOPED_TRACE(clicker ? "--clicker" : "keys");
        TempDir dir;
        Draw model = prepare(dir);
        Session s(zelto(dir, clicker ? std::vector<std::string>{"--clicker"} : std::vector<std::string>{}));
        ASSERT_TRUE(at_prompt(s));
        ASSERT_TRUE(step(s, e2e::key::enter));
        std::vector<int> drawn = {draw(s), draw(s), draw(s)};
        EXPECT_EQ(drawn, model.next(3));
        ASSERT_TRUE(settle(s));
        const e2e::Picture before = s.picture(1, 1, 25, 80);

        s.type("h");
        ASSERT_TRUE(s.wait_until(list_shown, 5000, "the list"));
        ASSERT_TRUE(settle(s));
        EXPECT_TRUE(s.has_text(4, 1, entry(drawn[0])));
        EXPECT_TRUE(s.has_text(4, 17, entry(drawn[1])));
        EXPECT_TRUE(s.has_text(4, 33, entry(drawn[2], true)));
        EXPECT_EQ(s.cell(4, 33).bg, Color::palette(e2e::ansi::yellow));
        EXPECT_NE(s.cell(4, 17).bg, Color::palette(e2e::ansi::yellow));
        s.expect_row(5, "");

        // Esc leaves the list and opens no menu.
        s.type(e2e::key::esc);
        ASSERT_TRUE(
            s.wait_until([&](const Session& t) { return shows(t, before, 1, 1); }, 5000, "the main screen back"));
        ASSERT_TRUE(settle(s));
        EXPECT_TRUE(shows(s, before, 1, 1)) << s.dump();
        EXPECT_FALSE(menu_shown(s));

        // Enter leaves the list and draws nothing.
        s.type("h");
        ASSERT_TRUE(s.wait_until(list_shown, 5000, "the list"));
        ASSERT_TRUE(settle(s));
        s.resize(30, 100);  // centred: 2 rows down, 10 columns in
        ASSERT_TRUE(s.wait_until([&](const Session& t) { return t.has_text(6, 43, entry(drawn[2], true)); }, 5000,
                                 "the list repainted"));
        const Pos parked{26, 89};
        ASSERT_TRUE(settle(s, parked));
        EXPECT_TRUE(s.has_text(4, 13, " よばれた名前 "));
        s.type(e2e::key::enter);
        ASSERT_TRUE(
            s.wait_until([&](const Session& t) { return shows(t, before, 3, 11); }, 5000, "the main screen back"));
        ASSERT_TRUE(settle(s, parked));
        EXPECT_TRUE(shows(s, before, 3, 11)) << "no draw\n" << s.dump();
    }
}

// A continued draw knows who was drawn before the break, not in which
// order: those come first, in number order, under a line that says so.
TEST(PresenterKeysE2e, TheNamesCalledInAContinuedDraw) {
    TempDir dir;
    Draw model = Draw::full(10, 900486);
    std::vector<int> before_break = model.next(3);
    Draw saved = prepare(dir, 3);
    Session s(zelto(dir));
    ASSERT_TRUE(at_prompt(s));
    ASSERT_TRUE(step(s, e2e::key::enter));
    int next = draw(s);
    EXPECT_EQ(next, saved.next());
    ASSERT_TRUE(settle(s));
    s.type("h");
    ASSERT_TRUE(s.wait_until(list_shown, 5000, "the list"));
    ASSERT_TRUE(settle(s));
    std::sort(before_break.begin(), before_break.end());
    s.expect_text(4, 3, "前回までに（番号順）");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(s.has_text(5, 1 + 16 * i, entry(before_break[static_cast<std::size_t>(i)])));
    s.expect_text(6, 3, "つづきから（よばれた順）");
    EXPECT_TRUE(s.has_text(7, 1, entry(next, true)));
    s.expect_row(8, "");
    s.type(e2e::key::space);  // leaves the list, and does not toggle
    ASSERT_TRUE(at_main_screen(s));
    s.expect_text(18, 38, " さん ");
    EXPECT_TRUE(counters_read(s, 4, 6)) << s.dump();
}

}  // namespace
