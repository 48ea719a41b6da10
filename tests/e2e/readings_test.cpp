// End to end: the readings of a spreadsheet export's names (ふりがな), under
// the big letters in both styles, in the names called and in the record; a
// saved draw that goes on when only a reading changed; and a list without
// readings, whose screen has nothing new.
#include <iconv.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

namespace {

using namespace e2e::zelto_support;
using e2e::Session;
using e2e::TempDir;

// Columns of the test's readings: kana two, ASCII one.
int columns(std::string_view utf8) {
    int n = 0;
    for (unsigned char c : utf8)
        if (c < 0x80)
            n += 1;
        else if (c >= 0xE0)
            n += 2;
    return n;
}

struct Entry {
    std::string name, reading;
};
// In the file's order: the third has an empty cell, the fourth a short row,
// the fifth a reading with an escape sequence in it.
const std::vector<Entry> entries = {
    {"東海林", "しょうじ"}, {"小鳥遊", "たかなし"}, {"山田", ""}, {"佐藤", ""}, {"希", "のぞみ?[2J"},
};
const std::string export_csv =
    to_sjis(
        "番号,氏名,ふりがな\r\n1,東海林,しょうじ\r\n2,小鳥遊,たかなし\r\n3,山田,\r\n4,佐藤\r\n"
        "5,希,") +
    "\x82\xcc\x82\xbc\x82\xdd\x1b[2J\r\n";

constexpr int reading_row = 17;

// The row under the big letters shows the reading centred, in reverse
// video, or nothing but the frame's blanks.
::testing::AssertionResult reading_shown(const Session& s, const std::string& reading) {
    std::string row = s.text(reading_row, 5, 72);
    if (reading.empty()) {
        if (row == std::string(72, ' ') && !s.cell(reading_row, 40).reverse) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "row 17 is '" << row << "'";
    }
    int width = columns(reading) + 2;
    int column = 5 + (72 - width) / 2;
    std::string plate = s.text(reading_row, column, width);
    if (plate != " " + reading + " ") return ::testing::AssertionFailure() << "row 17 is '" << row << "'";
    if (!s.cell(reading_row, column + 1).reverse || s.cell(reading_row, column - 1).reverse)
        return ::testing::AssertionFailure() << "the plate is not in reverse video";
    return ::testing::AssertionSuccess();
}

TEST(ReadingsE2e, AShiftJisExportShowsEachReadingInBothStylesInTheListAndTheRecord) {
    TempDir dir;
    dir.write("名簿.csv", export_csv);
    Session s(zelto(
        dir, {"--list", "名簿.csv", "--column", "氏名", "--reading-column", "ふりがな", "--record", "draws.tsv"}));
    std::vector<WarningPage> pages = read_warning_pages(s);
    ASSERT_EQ(pages.size(), 1u) << s.dump();
    EXPECT_EQ(pages[0].lines,
              std::vector<std::string>{narrow_shown(" ★ ふりがなの列がない行：1 行 ★ その名前はふりがななしです")});
    ASSERT_TRUE(at_main_screen(s));
    ASSERT_TRUE(reading_shown(s, ""));
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        // The still style from the third on, and back for the fourth: the
        // name shown keeps its reading through each switch.
        if (i == 2 || i == 3) {
            ASSERT_TRUE(step(s, " "));
            EXPECT_TRUE(reading_shown(*settled(s), entries[static_cast<std::size_t>(order.back() - 1)].reading));
        }
        int n = draw(s);
        ASSERT_GE(n, 1);
        order.push_back(n);
        Screen shown = settled(s);
        EXPECT_TRUE(reading_shown(*shown, entries[static_cast<std::size_t>(n - 1)].reading)) << "draw " << i + 1;
    }
    // The names called, each with its reading.
    ASSERT_TRUE(step(s, "h"));
    for (const Entry& e : entries) {
        std::string shown = e.reading.empty() ? e.name : e.name + " (" + e.reading + ")";
        EXPECT_TRUE(s.find(shown).has_value()) << shown << "\n" << s.dump();
    }
    ASSERT_TRUE(step(s, " "));
    ASSERT_TRUE(step(s, e2e::key::esc));
    s.type(e2e::key::esc);
    EXPECT_EQ(s.wait_exit(), 0);

    // The reading is the record's sixth field, empty for a name without one.
    std::string record = dir.read("draws.tsv");
    std::vector<std::string> lines;  // the draws' lines; "#" lines say what happens around them
    for (std::size_t at = 0; at < record.size();) {
        std::size_t end = record.find('\n', at);
        std::string line = record.substr(at, end - at);
        if (!line.starts_with("#")) lines.push_back(line);
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 5u) << record;
    for (int i = 0; i < 5; ++i) {
        const Entry& e = entries[static_cast<std::size_t>(order[static_cast<std::size_t>(i)] - 1)];
        EXPECT_TRUE(lines[static_cast<std::size_t>(i)].ends_with("\t" + e.name + "\t" + e.reading))
            << lines[static_cast<std::size_t>(i)];
    }
    // The reading is no part of the order: the record checks as it is.
    Ran verify = without_terminal(dir, "--verify draws.tsv --list 名簿.csv --column 氏名");
    EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
}

TEST(ReadingsE2e, AChangedReadingKeepsTheSavedDrawAndAListWithoutReadingsShowsNone) {
    TempDir dir;
    dir.write("class.txt", "山田 花子\tやまだ はなこ\n希\tのぞみ\nAnna\n");
    {
        Session s(zelto(dir, {"--list", "class.txt", "--record", "draws.tsv"}));
        ASSERT_TRUE(at_main_screen(s));
        draw(s);
        ASSERT_TRUE(step(s, e2e::key::esc));
        s.type(e2e::key::esc);
        EXPECT_EQ(s.wait_exit(), 0);
    }
    ASSERT_TRUE(dir.exists("ZELTO.DAT"));
    dir.write("class.txt", "山田 花子\tやまだ はなこ\n希\tまれ\nAnna\tあんな\n");
    {
        Session s(zelto(dir, {"--list", "class.txt"}));
        ASSERT_TRUE(at_prompt(s));  // offered: the names are the same
        ASSERT_TRUE(step(s, e2e::key::enter));
        ASSERT_TRUE(at_main_screen(s));
        EXPECT_EQ(grid(s).size(), 2u);
    }
    // The same names without readings: the row stays blank, the record has
    // its five fields.
    dir.write("plain.txt", "山田 花子\n希\nAnna\n");
    Session s(zelto(dir, {"--list", "plain.txt", "--record", "plain.tsv"}));
    ASSERT_TRUE(at_main_screen(s));
    for (int i = 0; i < 3; ++i) {
        draw(s);
        EXPECT_TRUE(reading_shown(*settled(s), ""));
    }
    std::string record = dir.read("plain.tsv");
    int draws = 0;
    for (std::size_t at = 0; at < record.size();) {
        std::size_t end = record.find('\n', at);
        std::string line = record.substr(at, end - at);
        at = end + 1;
        if (line.starts_with("#")) continue;  // what happens around the names
        ++draws;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4) << line;
    }
    EXPECT_EQ(draws, 3) << record;
}

}  // namespace
