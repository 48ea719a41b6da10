// The list of the names called ("h") with names of any width: as many
// entries to a row as the widest name of the list leaves room for, on each
// kind of terminal; the pages of a list longer than the screen; a name
// wider than the whole row, cut with a mark.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/fake_host.h"
#include "screens/called_names.h"
#include "screens/main_screen.h"
#include "tests/support/rig.h"
#include "tests/support/screen_text.h"
#include "text/width.h"

using namespace zelto;
using test_rig::Rig;

namespace {

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

NameList list_of(const std::vector<std::string>& names) {
    NameList list;
    for (const std::string& name : names) {
        ++list.count;
        EXPECT_TRUE(list.slots[static_cast<std::size_t>(list.count)].assign(name)) << name << " fits no slot";
    }
    return list;
}

// Names "N1", "N2", ... and, as name `wide_at`, `wide`.
NameList names_with(int count, int wide_at, const std::string& wide) {
    std::vector<std::string> names;
    for (int n = 1; n <= count; ++n) names.push_back(n == wide_at ? wide : "N" + std::to_string(n));
    return list_of(names);
}

// The text of one row of the screen from `left` to `right`, trailing blanks
// left off.
std::string shown(const Output& out, int row, int left = 1, int right = screen_columns) {
    std::string t = test_screen::text(out.model(), row, row, left, right);
    return t.substr(1, t.size() - 2);
}

std::string entry(int n, std::string_view name, bool latest = false) {
    return (latest ? ">" : " ") + std::string(grid_label(n)) + " " + std::string(name);
}

enum class Terminal { sjis, narrow, wide };

void configure(Rig& rig, Terminal t) {
    if (t == Terminal::narrow) rig.con.configure(Encoding::utf8, 1);
    if (t == Terminal::wide) rig.con.configure(Encoding::utf8, 2);
}

// The widest name of the list, as the terminal shows it, sets the entries of
// a row: each entry is a mark, the token, a space and the name, and every
// name is shown whole, clear of the next entry.
TEST(CalledNames, TheWidestNameSetsTheEntriesOfARow) {
    struct Case {
        const char* what;
        std::string widest;
        Terminal terminal;
        int entries, width;
    };
    const Case cases[] = {
        {"12 columns", repeat("A", 12), Terminal::sjis, 5, 16},
        {"13 columns", repeat("A", 13), Terminal::sjis, 4, 20},
        {"16 columns", repeat("A", 16), Terminal::sjis, 4, 20},
        {"17 columns", repeat("A", 17), Terminal::sjis, 3, 26},
        {"22 columns", repeat("A", 22), Terminal::sjis, 3, 26},
        {"23 columns", repeat("A", 23), Terminal::sjis, 2, 40},
        {"36 columns", repeat("A", 36), Terminal::sjis, 2, 40},
        {"37 columns", repeat("A", 37), Terminal::sjis, 1, 80},
        {"48 columns", repeat("A", 48), Terminal::sjis, 1, 80},
        {"kanji: two columns everywhere", repeat("名", 8), Terminal::narrow, 4, 20},
        {"letters drawn one column wide", repeat("é", 12), Terminal::narrow, 5, 16},
        {"the same letters drawn two wide", repeat("é", 12), Terminal::wide, 2, 40},
        {"the same letters as Shift-JIS stand-ins", repeat("é", 12), Terminal::sjis, 2, 40},
        {"a Greek name with Shift-JIS forms, padded", "Αθηνα", Terminal::narrow, 5, 16},
        {"a name as a narrow terminal draws it", "Renée Müller", Terminal::narrow, 5, 16},
        {"the same name on a wide terminal", "Renée Müller", Terminal::wide, 4, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        configure(rig, c.terminal);
        NameList list = names_with(10, 7, c.widest);
        CalledNames called;
        for (int n = 1; n <= 10; ++n) note_called(called, n);
        show_called_names(rig.ui, called, list);
        const Output& out = rig.con.out;
        int rows = (10 + c.entries - 1) / c.entries;
        for (int i = 0; i < 10; ++i) {
            int row = 4 + i % rows, column = 1 + i / rows * c.width;
            EXPECT_EQ(shown(out, row, column, column + c.width - 1), entry(i + 1, list.name(i + 1), i == 9))
                << "at " << row << ", " << column;
        }
        EXPECT_EQ(shown(out, 4 + rows), "");
        EXPECT_EQ(shown(out, 24), "  なにかキーを押すと、もとの画面にもどります。");
    }
}

// What an entry shows of a name in its columns: a name wider than the room
// is cut after whole characters, with "…" after them that says it goes on.
TEST(CalledNames, ANameWiderThanTheRowIsCutWithAMark) {
    struct Case {
        const char* what;
        std::string name;
        Terminal terminal;
        std::string text;  // shown before the mark
        bool cut;
    };
    const Case cases[] = {
        {"76 columns: whole", repeat("a", 76), Terminal::sjis, repeat("a", 76), false},
        {"77 columns: cut to leave the mark its two", repeat("a", 77), Terminal::sjis, repeat("a", 74), true},
        {"kanji", repeat("名", 40), Terminal::narrow, repeat("名", 37), true},
        {"a kanji that would cross the mark", "a" + repeat("名", 39), Terminal::sjis, "a" + repeat("名", 36), true},
        {"letters one column wide", repeat("é", 40), Terminal::narrow, repeat("é", 40), false},
        {"the same letters two wide", repeat("é", 40), Terminal::wide, repeat("é", 37), true},
        {"bytes that are no text, one column each", repeat("\xff", 80), Terminal::narrow, repeat("\xff", 74), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        configure(rig, c.terminal);
        ShownName s = shown_name(rig.con.out, c.name, 76_cols);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.cut, c.cut);
    }
}

// The longest name today's slot holds (whatever its size), of two-column
// characters: whole when it fits the 76 columns after the token, cut with
// the mark at the row's end otherwise; the next entry is whole beside it or
// below it.
TEST(CalledNames, TheLongestNameASlotHoldsKeepsToItsEntry) {
    std::string name;
    int characters = 0;
    for (; name.size() + 3 <= name_capacity; ++characters) name += "名";
    NameList list = list_of({"N1", name});
    CalledNames called;
    note_called(called, 2);
    note_called(called, 1);
    Rig rig;
    configure(rig, Terminal::narrow);
    show_called_names(rig.ui, called, list);
    const Output& out = rig.con.out;
    std::string expected = 2 * characters <= 76 ? name : repeat("名", 37) + "…";
    EXPECT_TRUE(shown(out, 4).starts_with(entry(2, expected))) << shown(out, 4);
    EXPECT_TRUE(shown(out, 4).ends_with(entry(1, "N1", true)) || shown(out, 5) == entry(1, "N1", true));
}

// A list longer than the rows between the heading and the hint is shown
// page by page: a key or a click shows the next page, the hint says which
// page this is and what the key does. A section goes on at the top of the
// next page under its line again; the latest name is marked on the last.
TEST(CalledNames, AListLongerThanTheScreenIsShownPageByPage) {
    // 75 names of 17 columns at most: three to a row, 57 to a full page.
    NameList list = names_with(75, 30, repeat("W", 17));
    CalledNames called;
    std::vector<std::uint8_t> pool;
    for (int n = 41; n <= 75; ++n) pool.push_back(static_cast<std::uint8_t>(n));
    continue_called(called, pool, 75);  // 1 to 40 before the break
    for (int n = 75; n >= 41; --n) note_called(called, n);
    auto since = [](int i) { return 75 - i; };  // the i-th name called in this run

    for (bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "with the mouse" : "keys");
        Rig rig;
        rig.ui.mouse_mode = mouse;
        if (mouse) rig.con.start_mouse();
        const Output& out = rig.con.out;
        // Nothing pressed: the first page waits.
        EXPECT_THROW(show_called_names(rig.ui, called, list), FakeHost::Timeout);
        EXPECT_EQ(shown(out, 4), "  前回までに（番号順）");
        // 40 names in 14 rows of three, column by column.
        EXPECT_EQ(shown(out, 5, 1, 26), entry(1, "N1"));
        EXPECT_EQ(shown(out, 18, 1, 26), entry(14, "N14"));
        EXPECT_EQ(shown(out, 5, 27, 52), entry(15, "N15"));
        EXPECT_EQ(shown(out, 8, 27, 52), entry(18, "N18"));
        EXPECT_EQ(shown(out, 6, 53), entry(30, list.name(30)));
        EXPECT_EQ(shown(out, 16, 53), entry(40, "N40"));
        // The four rows left: the line and nine of this run's names.
        EXPECT_EQ(shown(out, 19), "  つづきから（よばれた順）");
        EXPECT_EQ(shown(out, 20, 1, 26), entry(since(0), "N75"));
        EXPECT_EQ(shown(out, 22, 53), entry(since(8), "N67"));
        EXPECT_EQ(shown(out, 23), "");
        EXPECT_EQ(shown(out, 24), mouse ? "  なにかキーを押すかクリックすると、つぎのページを表示します。 (1/2)"
                                        : "  なにかキーを押すと、つぎのページを表示します。 (1/2)");

        // A key or a click: the rest of this run's names, under their line.
        Rig turned;
        turned.ui.mouse_mode = mouse;
        if (mouse) {
            turned.con.start_mouse();
            turned.host.type("\x1b[<0;40;12M\x1b[<0;40;12m");
        } else {
            turned.host.type("x");
        }
        show_called_names(turned.ui, called, list);
        const Output& page = turned.con.out;
        EXPECT_EQ(shown(page, 4), "  つづきから（よばれた順）");
        // 26 names in 9 rows of three.
        EXPECT_EQ(shown(page, 5, 1, 26), entry(since(9), "N66"));
        EXPECT_EQ(shown(page, 13, 1, 26), entry(since(17), "N58"));
        EXPECT_EQ(shown(page, 5, 27, 52), entry(since(18), "N57"));
        EXPECT_EQ(shown(page, 12, 53), entry(since(34), "N41", true));
        EXPECT_EQ(page.cell(12, 53).style, Style::bright_on_yellow);
        EXPECT_EQ(shown(page, 13, 53), "");
        EXPECT_EQ(shown(page, 14), "");
        EXPECT_EQ(shown(page, 24), mouse ? "  なにかキーを押すかクリックすると、もとの画面にもどります。 (2/2)"
                                         : "  なにかキーを押すと、もとの画面にもどります。 (2/2)");
        EXPECT_EQ(turned.con.read_key(), Key::none);  // the key that turned the page is used up
    }
}

// One name to a row: 75 names take four pages of 19, 19, 19 and 18; each
// key shows the next one, and the list returns with the last one shown.
TEST(CalledNames, OneNameToARowTakesFourPages) {
    NameList list = names_with(75, 75, repeat("L", 40));
    CalledNames called;
    for (int n = 1; n <= 75; ++n) note_called(called, n);
    struct Page {
        int keys;  // pressed before the list is looked at
        int first, last;
        const char* hint;
    };
    const Page pages[] = {
        {0, 1, 19, "  なにかキーを押すと、つぎのページを表示します。 (1/4)"},
        {1, 20, 38, "  なにかキーを押すと、つぎのページを表示します。 (2/4)"},
        {2, 39, 57, "  なにかキーを押すと、つぎのページを表示します。 (3/4)"},
        {3, 58, 75, "  なにかキーを押すと、もとの画面にもどります。 (4/4)"},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.keys);
        Rig rig;
        rig.host.type(repeat(" ", p.keys));
        if (p.keys < 3)
            EXPECT_THROW(show_called_names(rig.ui, called, list), FakeHost::Timeout);
        else
            show_called_names(rig.ui, called, list);
        const Output& out = rig.con.out;
        for (int n = p.first; n <= p.last; ++n) EXPECT_EQ(shown(out, 4 + n - p.first), entry(n, list.name(n), n == 75));
        EXPECT_EQ(shown(out, 5 + p.last - p.first), "");
        EXPECT_EQ(shown(out, 24), p.hint);
    }
}

}  // namespace
