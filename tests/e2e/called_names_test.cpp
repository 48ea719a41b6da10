// End to end: the list of the names called ("h") with names that take
// another width on each terminal: letters with accents, drawn one column
// wide on a narrow UTF-8 terminal and two on a wide one. Each name is shown
// whole in its entry, unpadded; a list longer than the screen comes page by
// page.
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

namespace {

using namespace e2e::zelto_support;
using e2e::Color;
using e2e::Session;
using e2e::TempDir;

// Seven letters each, all East Asian ambiguous and without a Shift-JIS form;
// at 10 columns of big letter each (7 pixel rows) a name fits the field.
const std::vector<std::string> letters = {"é", "è", "ê", "à", "á", "ì", "í", "ò", "ó", "ù", "ú", "ü"};

std::string name_of(int n) { return letters[static_cast<std::size_t>((n - 1) / 12)] + letters[(n - 1) % 12] + "ééééé"; }

std::string names_file() {
    std::string file;
    for (int n = 1; n <= 75; ++n) file += name_of(n) + "\n";
    return file;
}

// The entry of name n as the terminal shows it in `width` columns: a mark,
// the token, a space, the name (a cell for each letter, wide or not), blanks.
std::string entry(int n, int name_columns, int width) {
    return " " + grid_token(n) + " " + name_of(n) +
           std::string(static_cast<std::size_t>(width - 4 - name_columns), ' ');
}

bool list_shown(const Session& s) { return s.find("よばれた名前").has_value(); }

e2e::Options on_terminal(const TempDir& dir, bool wide) {
    e2e::Options o = zelto(dir, {"--list", "names.txt"});
    o.env.push_back({"ZELTO_ENCODING", "utf-8"});
    o.env.push_back({"ZELTO_AMBIWIDTH", wide ? "2" : "1"});
    o.ambiguous_wide = wide;
    return o;
}

// A draw of the list saved with all names but one drawn: the four lines of
// the model's draw, then the list's own line as the program writes it.
std::string all_but_one_drawn(const TempDir& dir, const Draw& d) {
    {
        Session s(on_terminal(dir, false));
        EXPECT_TRUE(at_main_screen(s));
        draw(s);
        EXPECT_TRUE(step(s, e2e::key::esc));
        s.type(e2e::key::esc);
        EXPECT_EQ(s.wait_exit(), 0);
    }
    std::string saved = dir.read("ZELTO.DAT");
    return d.bytes() + saved.substr(saved.find("list\t"));
}

// 74 names drawn before the break. On a narrow terminal a name is 7 columns:
// five entries of 16 to a row, 15 rows, one page. On a wide one a name is 14
// columns: four entries of 20 to a row, 72 names on the first page and two
// on the second, each page under the section's line. The main screen comes
// back as it was after the last page.
TEST(CalledNamesE2e, NamesOfAccentedLettersOnBothAmbiguousWidths) {
    TempDir dir;
    dir.write("names.txt", names_file());
    Draw saved = Draw::full(75, 4711);
    saved.next(74);
    const std::string saved_bytes = all_but_one_drawn(dir, saved);
    std::vector<int> before;
    for (int n = 1; n <= 75; ++n)
        if (n != saved.pool.at(0)) before.push_back(n);
    auto nth = [&](int i) { return before.at(static_cast<std::size_t>(i)); };

    struct Case {
        bool wide;
        int name_columns, width, rows;
        int last_on_first_page;  // its index among the 74
    };
    for (const Case& c : {Case{false, 7, 16, 15, 73}, Case{true, 14, 20, 18, 71}}) {
        SCOPED_TRACE(c.wide ? "wide" : "narrow");
        dir.write("ZELTO.DAT", saved_bytes);
        Session s(on_terminal(dir, c.wide));
        ASSERT_TRUE(at_prompt(s));
        ASSERT_TRUE(step(s, e2e::key::enter));
        ASSERT_TRUE(at_main_screen(s));
        const e2e::Picture main_screen = settled(s, c.wide)->picture(1, 1, 25, 80);
        s.type("h");
        ASSERT_TRUE(s.wait_until(list_shown, 5000, "the list"));
        ASSERT_TRUE(settle(s));
        Screen v = settled(s, c.wide);
        v->expect_text(4, 3, "前回までに（番号順）");
        // Column by column; each entry whole in its columns, the name unpadded.
        for (int i : {0, 1, c.rows - 1, c.rows, 2 * c.rows + 3, c.last_on_first_page}) {
            int row = 5 + i % c.rows, col = 1 + i / c.rows * c.width;
            EXPECT_EQ(v->text(row, col, c.width), entry(nth(i), c.name_columns, c.width)) << "name " << nth(i);
        }
        EXPECT_EQ(v->cell(5, 5).fg, Color::palette(e2e::ansi::yellow));
        v->expect_row(5 + c.rows, "");
        if (c.wide) {
            v->expect_row(24, "  なにかキーを押すと、つぎのページを表示します。 (1/2)");
            // A key: the last two names, under the section's line again.
            s.type(e2e::key::enter);
            ASSERT_TRUE(s.wait_until([](const Session& t) { return row_has(t, 24, "(2/2)"); }, 5000, "page 2"));
            ASSERT_TRUE(settle(s));
            v = settled(s, c.wide);
            v->expect_text(4, 3, "前回までに（番号順）");
            EXPECT_EQ(v->text(5, 1, c.width), entry(nth(72), c.name_columns, c.width));
            EXPECT_EQ(v->text(5, 21, c.width), entry(nth(73), c.name_columns, c.width));
            v->expect_row(6, "");
            v->expect_row(24, "  なにかキーを押すと、もとの画面にもどります。 (2/2)");
        } else {
            v->expect_row(24, "  なにかキーを押すと、もとの画面にもどります。");
        }
        // The key after the last page goes back, and draws nothing.
        s.type(e2e::key::enter);
        ASSERT_TRUE(s.wait_until([](const Session& t) { return !list_shown(t); }, 5000, "the main screen back"));
        ASSERT_TRUE(settle(s));
        EXPECT_EQ(as_shown(settled(s, c.wide)->picture(1, 1, 25, 80)), as_shown(main_screen)) << s.dump();
    }
}

}  // namespace
