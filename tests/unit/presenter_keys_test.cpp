// The keys of the editing and function keys as xterm, VTE, kitty and the
// Linux console send them, with and without modifiers: what each one is, and
// what it does on every screen, with and without --clicker. And the list of
// the names called so far.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "screens/called_names.h"
#include "screens/chooser.h"
#include "screens/main_screen.h"
#include "screens/menu.h"
#include "screens/resume_prompt.h"
#include "tests/support/app_rig.h"
#include "tests/support/rig.h"
#include "text/utf8.h"
#include "text/width.h"

using namespace zelto;

namespace {

struct Sequence {
    std::string bytes;
    Key key;
};

// xterm, VTE and kitty (without its keyboard protocol) send the same forms:
// cursor keys, Home and End as CSI or SS3 letters, the modified ones as
// CSI 1 ; m letter; the editing keys and F5..F12 as CSI n ~ and CSI n ; m ~;
// F1..F4 as SS3 P..S, modified CSI 1 ; m P..S. The Linux console sends
// CSI 1 ~ and CSI 4 ~ for Home and End, and CSI [ A..E for F1..F5.
std::vector<Sequence> common_sequences() {
    std::vector<Sequence> all;
    struct Letter {
        char final;
        Key key;
        bool ss3;  // also sent as SS3
    };
    const Letter letters[] = {
        {'A', Key::up, true},   {'B', Key::down, true}, {'C', Key::right, true}, {'D', Key::left, true},
        {'H', Key::home, true}, {'F', Key::end, true},  {'P', Key::f1, true},    {'Q', Key::f2, true},
        {'R', Key::f3, true},   {'S', Key::f4, true},
    };
    for (const Letter& l : letters) {
        if (l.final < 'P') all.push_back({std::string("\x1b[") + l.final, l.key});
        if (l.ss3) all.push_back({std::string("\x1bO") + l.final, l.key});
        for (int m = 2; m <= 8; ++m) {
            // CSI 1 ; m R is the form of a cursor position report as well,
            // and is taken as one: modified F3 is no key here.
            if (l.final == 'R') continue;
            all.push_back({"\x1b[1;" + std::to_string(m) + l.final, l.key});
        }
    }
    struct Tilde {
        int n;
        Key key;
    };
    const Tilde tildes[] = {
        {2, Key::insert}, {3, Key::del},  {5, Key::page_up}, {6, Key::page_down}, {15, Key::f5},
        {17, Key::f6},    {18, Key::f7},  {19, Key::f8},     {20, Key::f9},       {21, Key::f10},
        {23, Key::f11},   {24, Key::f12}, {1, Key::home},    {4, Key::end},
    };
    for (const Tilde& t : tildes) {
        all.push_back({"\x1b[" + std::to_string(t.n) + "~", t.key});
        for (int m = 2; m <= 8; ++m)
            all.push_back({"\x1b[" + std::to_string(t.n) + ";" + std::to_string(m) + "~", t.key});
    }
    for (char f = 'A'; f <= 'E'; ++f)
        all.push_back({std::string("\x1b[[") + f, static_cast<Key>(static_cast<int>(Key::f1) + (f - 'A'))});
    // The Linux console's Shift-F1.. (F13..F20), kitty's CSI u forms, a
    // bracketed paste's start, Shift-Tab: whole keys of no name here.
    for (const char* bytes : {"\x1b[25~", "\x1b[34~", "\x1b[13u", "\x1b[97;5u", "\x1b[200~", "\x1b[Z"})
        all.push_back({bytes, Key::unnamed});
    return all;
}

TEST(PresenterKeys, EveryCommonSequenceIsOneKey) {
    for (const Sequence& s : common_sequences()) {
        SCOPED_TRACE(::testing::PrintToString(s.bytes));
        for (Encoding encoding : {Encoding::sjis, Encoding::utf8}) {
            test_rig::Rig rig;
            rig.con.configure(encoding, 1);
            rig.host.type(s.bytes + "x");
            EXPECT_EQ(rig.con.read_key(), s.key == Key::del ? Key::esc : s.key);
            EXPECT_EQ(rig.con.read_key(), char_key('x')) << "the sequence is not one key";
        }
    }
}

// What a key does on a screen.
enum class Effect { ignored, draw, menu, toggle, next, begin_again, end, change, up, down, back, choose };

void PrintTo(Effect e, std::ostream* os) {
    static const char* const names[] = {"ignored", "draw",   "menu", "toggle", "next", "begin again",
                                        "end",     "change", "up",   "down",   "back", "choose"};
    *os << names[static_cast<int>(e)];
}

// The rules, per screen: the main screen, the resume prompt, the menu, the
// chooser (at its second of three lists).
struct Expected {
    Effect main, main_clicker, prompt, prompt_clicker, menu, chooser;
};

Expected expected_for(Key key) {
    using E = Effect;
    switch (key) {
        case Key::enter: return {E::draw, E::draw, E::next, E::next, E::change, E::choose};
        case Key::esc:
        case Key::del: return {E::menu, E::menu, E::begin_again, E::begin_again, E::end, E::back};
        case Key::up: return {E::ignored, E::ignored, E::ignored, E::ignored, E::ignored, E::up};
        case Key::down: return {E::ignored, E::draw, E::ignored, E::ignored, E::ignored, E::down};
        case Key::right:
        case Key::page_down: return {E::ignored, E::draw, E::ignored, E::next, E::ignored, E::ignored};
        default: return {E::ignored, E::ignored, E::ignored, E::ignored, E::ignored, E::ignored};
    }
}

constexpr std::int64_t key_at = 2000000, enter_at = 4000000;  // long after every screen's quiet wait

Effect on_main_screen(const std::string& bytes, bool clicker) {
    test_app::AppRig app;
    app.p.ui.clicker = clicker;
    app.host.type(bytes);
    switch (poll_action(app.p)) {
        case Action::advance: return Effect::draw;
        case Action::menu: return Effect::menu;
        case Action::handled: return Effect::ignored;
        default: return Effect::toggle;  // anything else: wrong for these keys
    }
}

// The key, then an Enter much later: a screen that acts only on the Enter
// ignored the key.
Effect on_prompt(const std::string& bytes, bool clicker) {
    test_rig::Rig rig;
    rig.ui.clicker = clicker;
    rig.host.type_at(key_at, bytes);
    rig.host.type_at(enter_at, "\r");
    bool continued = ask_resume(rig.ui, SavedDraw::fits);
    if (rig.host.now >= enter_at) return Effect::ignored;
    return continued ? Effect::next : Effect::begin_again;
}

Effect on_menu(const std::string& bytes) {
    test_rig::Rig rig;
    rig.host.type_at(key_at, bytes);
    rig.host.type_at(enter_at, "\r");
    MenuChoice choice = change_or_end_menu(rig.ui);
    if (rig.host.now >= enter_at) return Effect::ignored;
    return choice == MenuChoice::end ? Effect::end : Effect::change;
}

Effect on_chooser(const std::string& bytes) {
    test_rig::Rig rig;
    ListChoices choices;
    for (const char* name : {"A.ZLT", "B.ZLT", "C.ZLT"}) add_choice(choices, name, name);
    rig.host.type_at(key_at - 500000, "\x1b[B");  // the second list
    rig.host.type_at(key_at, bytes);
    rig.host.type_at(enter_at, "\r");
    ChooserResult result = run_chooser(rig.ui, choices);
    if (!result.chosen) return Effect::back;
    if (rig.host.now < enter_at) return Effect::choose;
    return result.choice == 1 ? Effect::up : result.choice == 3 ? Effect::down : Effect::ignored;
}

TEST(PresenterKeys, WhatEveryKeyDoesOnEveryScreen) {
    std::vector<Sequence> keys = common_sequences();
    keys.push_back({"\r", Key::enter});
    keys.push_back({"\x1b", Key::esc});
    keys.push_back({"\x7f", Key::esc});
    keys.push_back({"h", char_key('h')});  // the main screen's list: not a key of these screens
    keys.push_back({"b", char_key('b')});
    keys.push_back({".", char_key('.')});
    for (const Sequence& s : keys) {
        SCOPED_TRACE(::testing::PrintToString(s.bytes));
        Expected e = expected_for(s.key);
        if (s.key != char_key('h') && s.key != char_key('b') && s.key != char_key('.')) {
            EXPECT_EQ(on_main_screen(s.bytes, false), e.main);
            EXPECT_EQ(on_main_screen(s.bytes, true), e.main_clicker);
        }
        EXPECT_EQ(on_prompt(s.bytes, false), e.prompt);
        EXPECT_EQ(on_prompt(s.bytes, true), e.prompt_clicker);
        EXPECT_EQ(on_menu(s.bytes), e.menu);
        EXPECT_EQ(on_chooser(s.bytes), e.chooser);
    }
}

TEST(PresenterKeys, TheListAndTheBlankScreenOnTheMainScreen) {
    const struct {
        const char* bytes;
        bool clicker;
        Action action;
    } cases[] = {
        {"h", false, Action::history}, {"h", true, Action::history},  {"b", true, Action::blank},
        {".", true, Action::blank},    {"b", false, Action::handled}, {".", false, Action::handled},
        {"H", true, Action::handled},  {"B", true, Action::handled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes) + (c.clicker ? " with --clicker" : ""));
        test_app::AppRig app;
        app.p.ui.clicker = c.clicker;
        app.host.type(c.bytes);
        EXPECT_EQ(poll_action(app.p), c.action);
    }
}

// ---- the names called so far ----

std::string row_text(const Output& out, int row) {
    std::string text;
    for (int c = 1; c <= screen_columns; ++c) {
        const Cell& cell = out.cell(row, c);
        if (cell.columns == 0) continue;
        char bytes[4];
        text.append(bytes, zelto::encode_utf8(cell.ch, bytes));
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

NameList names(int count) {
    NameList list;
    for (int i = 1; i <= count; ++i) list.slots[static_cast<std::size_t>(i)].assign("N" + std::to_string(i));
    list.count = count;
    return list;
}

TEST(CalledNames, KeepTheOrderOfTheCycle) {
    CalledNames called;
    for (int n : {5, 2, 9}) note_called(called, n);
    ASSERT_EQ(called.count, 3);
    EXPECT_EQ(called.order[0], 5);
    EXPECT_EQ(called.order[2], 9);
    note_called(called, 2);  // drawn again: a new cycle began
    EXPECT_EQ(called.count, 1);
    EXPECT_EQ(called.order[0], 2);
    forget_called(called);
    EXPECT_EQ(called.count, 0);
}

TEST(CalledNames, AContinuedDrawKnowsWhoWasDrawnNotTheOrder) {
    CalledNames called;
    // Tokens 1, 3 and 4 of five are left: 2 and 5 were drawn before.
    const std::vector<std::uint8_t> pool = {1, 3, 4};
    continue_called(called, pool, 5);
    EXPECT_EQ(called.before_count, 2);
    EXPECT_TRUE(called.before[2] && called.before[5]);
    EXPECT_FALSE(called.before[1] || called.before[3] || called.before[4]);
    EXPECT_EQ(called.count, 0);

    // Back from the chooser to the same draw in the same run: the order is known.
    CalledNames same;
    note_called(same, 5);
    note_called(same, 2);
    continue_called(same, pool, 5);
    EXPECT_EQ(same.before_count, 0);
    EXPECT_EQ(same.count, 2);
    EXPECT_EQ(same.order[0], 5);
}

TEST(CalledNames, TheScreenListsThemInColumnsTheLatestMarked) {
    test_rig::Rig rig;
    NameList list = names(75);
    CalledNames called;
    for (int n = 75; n >= 1; --n) note_called(called, n);  // all 75, backwards
    show_called_names(rig.ui, called, list);
    const Output& out = rig.con.out;
    EXPECT_NE(row_text(out, 2).find("よばれた名前"), std::string::npos);
    // 15 rows of five columns, column by column: 75 first, 1 last and marked.
    EXPECT_EQ(row_text(out, 4).substr(0, 7), " 75 N75");
    EXPECT_EQ(row_text(out, 5).substr(0, 7), " 74 N74");
    EXPECT_EQ(row_text(out, 4).substr(16, 7), " 60 N60");
    EXPECT_EQ(row_text(out, 18).substr(64), ">" + std::string(grid_label(1)) + " N1");
    EXPECT_EQ(out.cell(18, 65).style, Style::bright_on_yellow);
    EXPECT_EQ(out.cell(17, 65).style, Style::plain);
    EXPECT_EQ(row_text(out, 19), "");
}

TEST(CalledNames, TheScreenOfAContinuedDrawListsTheOnesBeforeFirst) {
    test_rig::Rig rig;
    NameList list = names(12);
    CalledNames called;
    std::vector<std::uint8_t> pool;
    for (int n = 1; n <= 12; ++n)
        if (n != 3 && n != 7 && n != 11) pool.push_back(static_cast<std::uint8_t>(n));
    continue_called(called, pool, 12);  // 3, 7, 11 before the break
    note_called(called, 12);
    note_called(called, 1);
    show_called_names(rig.ui, called, list);
    const Output& out = rig.con.out;
    auto entry = [&](int n) {
        std::string e = " " + std::string(grid_label(n)) + " " + std::string(list.name(n));
        return e + std::string(static_cast<std::size_t>(16 - zelto::columns_of(e).value), ' ');
    };
    EXPECT_EQ(row_text(out, 4), "  " + std::string("前回までに（番号順）"));
    EXPECT_EQ(row_text(out, 5), entry(3) + entry(7) + " 11 N11");
    EXPECT_EQ(row_text(out, 6), "  " + std::string("つづきから（よばれた順）"));
    EXPECT_EQ(row_text(out, 7), entry(12) + ">" + std::string(grid_label(1)) + " N1");
    EXPECT_EQ(row_text(out, 8), "");
}

}  // namespace
