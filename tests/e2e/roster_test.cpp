// End to end: a list the user names (--list FILE): UTF-8 lists of kanji and
// kana, spreadsheet exports in Shift-JIS, the saved draw that belongs to its
// list, the chooser in the list's folder, and the files that are no list.
#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "screens/big_letters.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

namespace {

using namespace e2e::zelto_support;
using e2e::Pos;
using e2e::Session;
using e2e::TempDir;
using e2e::zelto_support::zelto;  // the options, not the program's namespace

// Both forms fill the same four columns, so the counters do not shift: 4 becomes a wide digit
// between two spaces, 74 becomes two wide digits. Works for 0 to 99, as n / 10 must stay a single
// digit.
std::string counter_word(int n) { return n <= 9 ? " " + wide_digit(n) + " " : wide_digit(n / 10) + wide_digit(n % 10); }

// Compares two fields of 12 columns on row 5, spaces included, so a digit left over from an
// earlier number fails too. nth and left add up to the size of the list.
bool counters_read(const Session& s, int nth, int left) {
    return s.text(5, 10, 12) == " 今" + counter_word(nth) + "回目 " &&
           s.text(5, 60, 12) == " あと" + counter_word(left) + "回 ";
}

// Gives the exit status, or -1 if the first Esc does not get through. The second Esc is typed
// without step, since the program then ends and has no screen left to settle.
int end_program(Session& s, e2e::Where where = e2e::Where::current()) {
    if (!step(s, e2e::key::esc, std::nullopt, where)) return -1;
    s.type(e2e::key::esc);
    return s.wait_exit(5000, where);
}

// Splits at end, which closes a piece rather than separating two: "a\n\nb\n" gives "a", "" and
// "b", with no empty piece after the last newline. Empty text gives an empty vector.
std::vector<std::string> lines_of(std::string_view text, std::string_view end = "\n") {
    std::vector<std::string> out;
    while (!text.empty()) {
        std::size_t at = text.find(end);
        out.emplace_back(text.substr(0, at));
        // Without a further end the rest was the last piece, so all of it is removed and the loop
        // stops. Adding end.size() to npos would wrap around to a small number.
        text.remove_prefix(at == std::string_view::npos ? text.size() : at + end.size());
    }
    return out;
}

// An empty last field is dropped, as in lines_of. The callers use at(), so a line with too few
// fields throws and fails the test instead of reading out of bounds.
std::vector<std::string> fields_of(std::string_view line) { return lines_of(line, "\t"); }

// The names of the record's draw lines, in order.
std::vector<std::string> recorded_names(const std::string& record) {
    std::vector<std::string> out;
    for (const std::string& line : lines_of(record))
        if (!line.starts_with("#")) out.push_back(fields_of(line).at(4));
    return out;
}

// The names --replay gives for a whole cycle, sorted.
std::vector<std::string> replayed_names(const TempDir& dir, const std::string& args, int count) {
    // The count must equal the number of names in the list. Then each name comes up once, and the
    // sorted result does not depend on the order of the draw.
    Ran r = without_terminal(dir, args + " --replay 4711 " + std::to_string(count));
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> names;
    // The name is the fourth field here, but the fifth in a record line.
    for (const std::string& line : lines_of(r.out)) names.push_back(fields_of(line).at(3));
    std::sort(names.begin(), names.end());
    return names;
}

// Takes a copy, so that constants such as class_names can be passed and keep their order.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Holds one comment line and one blank line besides the four names, so a reader that counted
// either would show five.
const std::string class_list = "# ３年２組　出席番号順\n山田 花子\nやまだ\n佐藤\n\n鈴木 一\n";
const std::vector<std::string> class_names = {"山田 花子", "やまだ", "佐藤", "鈴木 一"};

TEST(RosterE2e, AUtf8ListOfKanjiAndKanaIsDrawnAndRecorded) {
    TempDir dir;
    dir.write("class.txt", class_list);
    Session s(zelto(dir, {"--list", "class.txt", "--record", "draws.tsv"}));
    ASSERT_TRUE(at_main_screen(s));
    // grid gives the numbers still to be drawn, which is the whole list before the first draw.
    EXPECT_EQ(grid(s), (std::vector<int>{1, 2, 3, 4}));
    std::set<int> drawn;
    // A number drawn twice would leave the set with fewer than four members.
    for (int i = 0; i < 4; ++i) drawn.insert(draw(s));
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4}));
    EXPECT_TRUE(counters_read(s, 4, 0)) << s.dump();
    EXPECT_EQ(end_program(s), 0);

    std::string record = dir.read("draws.tsv");
    std::vector<std::string> head = fields_of(lines_of(record).at(0));
    EXPECT_EQ(head.at(1), "list class.txt");
    EXPECT_EQ(head.at(2), "names 4");
    EXPECT_EQ(sorted(recorded_names(record)), sorted(class_names));
    // ZELTO.ZLT is neither read nor made; everything was drawn, so nothing is saved.
    EXPECT_FALSE(dir.exists("ZELTO.ZLT"));
    EXPECT_FALSE(dir.exists("ZELTO.DAT"));
}

TEST(RosterE2e, AShiftJisSpreadsheetExportByColumnNumberAndHeading) {
    TempDir dir;
    // The rows cover a comma inside quotes, an empty name (3), and a record that ends before the
    // name column (合計).
    dir.write("名簿.CSV", to_sjis("番号,氏名,ふりがな\r\n1,山田 花子,やまだ はなこ\r\n2,\"佐藤,一\",さとう\r\n"
                                  "3,,なし\r\n4,鈴木,すずき\r\n合計\r\n"));
    // In byte order, as std::sort leaves the names: 佐, 山, 鈴.
    const std::vector<std::string> kanji = {"佐藤,一", "山田 花子", "鈴木"};
    EXPECT_EQ(replayed_names(dir, "--list 名簿.CSV --column 2", 3), kanji);
    EXPECT_EQ(replayed_names(dir, "--list=名簿.CSV --column=氏名", 3), kanji);
    // Row 3 has a reading though its name is empty, so this column gives four names where the name
    // column gives three.
    EXPECT_EQ(replayed_names(dir, "--list 名簿.CSV --column ふりがな", 4).at(0), "さとう");
    // Without a heading all six lines count, taken from the first column: 1 to 4, 合計 and 番号, which
    // sorts last.
    EXPECT_EQ(replayed_names(dir, "--list 名簿.CSV --no-header", 6).at(5), "番号");

    // On the screen: three names, and the short record said once.
    Session s(zelto(dir, {"--list", "名簿.CSV", "--column", "氏名", "--record", "draws.tsv"}));
    ASSERT_TRUE(past_list_warnings(s));
    ASSERT_TRUE(at_main_screen(s));
    // Looks in all the output so far, because the warning is no longer on the screen once the main
    // screen is up. The count is 1: 合計 is reported, the row with the empty name is not.
    EXPECT_NE(s.output().find("名前の列がない行を除きました：1 行"), std::string::npos);
    EXPECT_EQ(grid(s), (std::vector<int>{1, 2, 3}));
    for (int i = 0; i < 3; ++i) draw(s);
    EXPECT_TRUE(counters_read(s, 3, 0)) << s.dump();
    EXPECT_EQ(end_program(s), 0);
    EXPECT_EQ(sorted(recorded_names(dir.read("draws.tsv"))), kanji);  // UTF-8 in the record
}

TEST(RosterE2e, ASavedDrawBelongsToItsList) {
    TempDir dir;
    dir.write("a.txt", class_list);
    dir.write("b.txt", "Anna\nBen\nCarl\nDora\n");  // as many names, another list
    {
        Session s(zelto(dir, {"--list", "a.txt"}));
        ASSERT_TRUE(at_main_screen(s));
        draw(s);
        draw(s);
        EXPECT_EQ(end_program(s), 0);
    }
    std::string saved = dir.read("ZELTO.DAT");
    std::vector<std::string> lines = lines_of(saved, "\r\n");
    ASSERT_EQ(lines.size(), 5u) << e2e::escaped(saved);
    // Cut before the list line, the file must still read as a plain saved draw for four names.
    ASSERT_TRUE(parse_resume(saved.substr(0, saved.find("list\t")), 4)) << e2e::escaped(saved);
    std::vector<std::string> fifth = fields_of(lines[4]);
    ASSERT_EQ(fifth.size(), 3u);
    EXPECT_EQ(fifth[0], "list");
    EXPECT_EQ(fifth[1].size(), 16u);
    // The saved path is the one dir.file gives, not the bare a.txt of the command line.
    EXPECT_EQ(fifth[2], dir.file("a.txt"));

    // Another list, or ZELTO.ZLT, is not offered the draw, and it stays on disk.
    dir.write("ZELTO.ZLT", names_list(4));
    // Both cases have four names like a.txt, so the number of names cannot tell the lists apart.
    for (std::vector<std::string> args : {std::vector<std::string>{"--list", "b.txt"}, std::vector<std::string>{}}) {
        Session s(zelto(dir, args));
        ASSERT_TRUE(at_main_screen(s));
        EXPECT_NE(s.output().find("前回の記録はリストと合わず、はじめから"), std::string::npos);
        EXPECT_EQ(dir.read("ZELTO.DAT"), saved);
    }
    // Its own list continues it.
    {
        // Named by its full path this time, so the match cannot rest on the text the user typed.
        Session s(zelto(dir, {"--list", dir.file("a.txt")}));
        ASSERT_TRUE(at_prompt(s));
        ASSERT_TRUE(step(s, e2e::key::enter));
        EXPECT_EQ(grid(s).size(), 2u);
        draw(s);
        EXPECT_TRUE(counters_read(s, 3, 1)) << s.dump();
        EXPECT_EQ(end_program(s), 0);
    }
    // A further draw changes the state but must leave the line that ties it to its list as it was.
    EXPECT_EQ(lines_of(dir.read("ZELTO.DAT"), "\r\n").at(4), lines[4]);
    // Without --list the file is the four lines it always was.
    dir.remove("ZELTO.DAT");
    {
        Session s(zelto(dir));
        ASSERT_TRUE(at_main_screen(s));
        draw(s);
        EXPECT_EQ(end_program(s), 0);
    }
    EXPECT_TRUE(parse_resume(dir.read("ZELTO.DAT"), 4)) << e2e::escaped(dir.read("ZELTO.DAT"));
}

TEST(RosterE2e, ZeltoZltKeepsItsHeadingRule) {
    TempDir dir;
    const std::string list = "３年２組　出席番号順\nAnna\nBen\n";
    dir.write("ZELTO.ZLT", list);
    dir.write("same.txt", list);
    {
        Session s(zelto(dir));
        ASSERT_TRUE(at_main_screen(s));
        EXPECT_EQ(grid(s), (std::vector<int>{1, 2}));  // the kanji first line is a comment
        EXPECT_EQ(end_program(s), 0);
    }
    // The same lines through --list: every line is a name, whole.
    EXPECT_EQ(replayed_names(dir, "--list same.txt", 3), sorted({"３年２組　出席番号順", "Anna", "Ben"}));
}

TEST(RosterE2e, TheChooserOffersTheListsFolderAndSwitchesWithoutCopying) {
    TempDir dir;
    ::mkdir(dir.file("lists").c_str(), 0755);
    dir.write("lists/one.csv", "氏名\n山田\n佐藤\n");
    dir.write("lists/TWO.CSV", "氏名\nAnna\nBen\nCarl\n");
    dir.write("lists/three.txt", "not offered\n");
    Session s(zelto(dir, {"--list", "lists/one.csv", "--record", "draws.tsv"}));
    ASSERT_TRUE(at_main_screen(s));
    EXPECT_EQ(grid(s), (std::vector<int>{1, 2}));
    ASSERT_TRUE(step(s, e2e::key::esc));
    ASSERT_TRUE(step(s, e2e::key::enter, e2e::any_pos));
    ASSERT_TRUE(s.wait_until([](const Session& t) { return row_has(t, 2, "上下し"); }, 5000, "the chooser"));
    ASSERT_TRUE(settle(s, e2e::any_pos));
    EXPECT_EQ(s.text(4, 9, 4), "TWO ");
    EXPECT_EQ(s.text(5, 9, 4), "one ");
    EXPECT_EQ(s.text(6, 9, 4), "    ");
    ASSERT_TRUE(step(s, e2e::key::enter));  // TWO, first by name
    ASSERT_TRUE(at_main_screen(s));
    EXPECT_EQ(grid(s), (std::vector<int>{1, 2, 3}));
    draw(s);
    EXPECT_EQ(end_program(s), 0);
    EXPECT_FALSE(dir.exists("ZELTO.ZLT"));
    EXPECT_EQ(dir.read("lists/one.csv"), "氏名\n山田\n佐藤\n");
    std::vector<std::string> record = lines_of(dir.read("draws.tsv"));
    std::string last;  // the last name drawn: the reveal of the draw's seed comes after it
    for (const std::string& line : record)
        if (!line.starts_with("#")) last = fields_of(line).at(4);
    EXPECT_TRUE(last == "Anna" || last == "Ben" || last == "Carl") << last;
    bool named = false;
    for (const std::string& line : record) named = named || line.find("\tlist lists/TWO.CSV\t") != std::string::npos;
    EXPECT_TRUE(named) << dir.read("draws.tsv");
    EXPECT_EQ(fields_of(lines_of(dir.read("ZELTO.DAT"), "\r\n").at(4)).at(2), dir.file("lists/TWO.CSV"));
}

// From the main screen: the menu, the chooser (showing `label` at the
// start of `row`), its second list chosen, and the refusal that says `why`
// on row 13.
::testing::AssertionResult choose_second_and_see_it_refused(Session& s, int row, std::string_view label,
                                                            std::string_view why) {
    if (!step(s, e2e::key::esc) || !step(s, e2e::key::enter, e2e::any_pos) ||
        !s.wait_until([](const Session& t) { return row_has(t, 2, "上下し"); }, 5000, "the chooser") ||
        !settle(s, e2e::any_pos))
        return ::testing::AssertionFailure() << "no chooser\n" << s.dump();
    if (s.text(row, 9, static_cast<int>(label.size())) != label)
        return ::testing::AssertionFailure() << "the chooser's row " << row << " is no \"" << label << "\"\n"
                                             << s.dump();
    s.type(e2e::key::down);
    if (!settle(s, e2e::any_pos)) return ::testing::AssertionFailure() << "the choice does not move";
    s.type(e2e::key::enter);
    if (!s.wait_until([](const Session& t) { return row_has(t, 2, "よみこめない"); }, 5000, "the refusal"))
        return ::testing::AssertionFailure() << "no refusal";
    if (!row_has(s, 13, why)) return ::testing::AssertionFailure() << "row 13 does not say " << why << "\n" << s.dump();
    return ::testing::AssertionSuccess();
}

TEST(RosterE2e, AChosenListThatCannotBeUsedSaysWhyAndKeepsTheDraw) {
    TempDir dir;
    dir.write("a.csv", "氏名\nAnna\nBen\nCarl\n");
    dir.write("b.csv", "氏名\n\"Dora\nEmil\n");  // a quote never closed
    Session s(zelto(dir, {"--list", "a.csv"}));
    ASSERT_TRUE(at_main_screen(s));
    int first = draw(s);
    ASSERT_TRUE(choose_second_and_see_it_refused(s, 4, "a ", "2 行目の「\"」が閉じていません"));
    // The draw of a.csv was saved for its own list, and is offered again.
    ASSERT_TRUE(at_prompt(s));
    ASSERT_TRUE(step(s, e2e::key::enter));
    ASSERT_TRUE(at_main_screen(s));
    std::vector<std::string> lines = lines_of(dir.read("ZELTO.DAT"), "\r\n");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "2");
    EXPECT_EQ(fields_of(lines[4]).at(2), dir.file("a.csv"));
    std::vector<int> left = grid(s);
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(std::find(left.begin(), left.end(), first), left.end());
}

// A list the chooser offers whose path the saved draw could not name is one
// that cannot be used: a.txt's path takes the line's last byte, bb.txt's
// would need one more.
TEST(RosterE2e, AChosenListWhosePathTheSavedDrawCannotNameIsRefused) {
    TempDir dir;
    const std::size_t line_room = 1023 - std::string_view("list\t0123456789abcdef\t").size();
    std::string folder;  // "/f...f/f...f", as long as the line leaves room for
    std::size_t left = line_room - dir.path().size() - std::string_view("/a.txt").size();
    while (left > 0) {
        std::size_t part = std::min<std::size_t>(200, left - 1);
        if (left - 1 - part == 1) --part;  // no component of its slash alone
        folder += "/" + std::string(part, 'f');
        left -= part + 1;
        ASSERT_EQ(::mkdir(dir.file(folder.substr(1)).c_str(), 0755), 0);
    }
    const std::string list = folder.substr(1) + "/a.txt";
    ASSERT_EQ(dir.file(list).size(), line_room);
    dir.write(list, "Anna\nBen\nCarl\n");
    dir.write(folder.substr(1) + "/bb.txt", "Dora\nEmil\n");
    Session s(zelto(dir, {"--list", list}));
    ASSERT_TRUE(at_main_screen(s));
    int first = draw(s);
    ASSERT_TRUE(choose_second_and_see_it_refused(s, 5, "bb ", "パスが長すぎて続きを記録できません"));
    // The draw of a.txt is offered again: its line named it whole.
    ASSERT_TRUE(at_prompt(s));
    ASSERT_TRUE(step(s, e2e::key::enter));
    ASSERT_TRUE(at_main_screen(s));
    std::vector<std::string> lines = lines_of(dir.read("ZELTO.DAT"), "\r\n");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(fields_of(lines[4]).at(2), dir.file(list));
    std::vector<int> rest = grid(s);
    EXPECT_EQ(rest.size(), 2u);
    EXPECT_EQ(std::find(rest.begin(), rest.end(), first), rest.end());
}

TEST(RosterE2e, LongListsAndCharactersNoFontHas) {
    TempDir dir;
    std::string many;
    for (int i = 1; i <= 10000; ++i) many += "名" + std::to_string(i) + "\n";
    dir.write("many.txt", many);
    {
        Session s(zelto(dir, {"--list", "many.txt"}));
        ASSERT_TRUE(past_list_warnings(s));
        ASSERT_TRUE(at_main_screen(s));
        EXPECT_NE(s.output().find("データは７５件までです"), std::string::npos);
        EXPECT_EQ(grid(s).size(), 75u);
        draw(s);
        EXPECT_TRUE(counters_read(s, 1, 74)) << s.dump();
    }
    // Private-use characters: no font has them; they are kept and named.
    dir.write("boxes.txt", "\uE000\uE001\nAnna\n");
    Session s(zelto(dir, {"--list", "boxes.txt"}));
    std::vector<WarningPage> pages = read_warning_pages(s);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].lines,
              std::vector<std::string>{narrow_shown(" ★ 表示できない文字があります：「\uE000\uE001」 \uE000\uE001")});
    ASSERT_TRUE(at_main_screen(s));
    EXPECT_EQ(grid(s), (std::vector<int>{1, 2}));
    EXPECT_EQ(replayed_names(dir, "--list boxes.txt", 2), sorted({"\uE000\uE001", "Anna"}));
}

// Every warning of a long list on the pages, a line each: the cut names
// with what was cut, the end of the list, the characters no font has with
// their name. Afterwards the user's own screen has the shell's line and the
// banner under it, and nothing of the program's screens.
TEST(RosterE2e, EveryWarningIsNamedOnThePagesAndNoneStaysOnTheUsersScreen) {
    TempDir dir;
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";  // 40
    std::string list = "# names of more than 40 characters are cut\n";
    std::vector<std::string> lines;
    // Forty letters are too wide for the field even at the narrowest: the
    // one warning of such a name has the bar where its picture ends.
    auto shown = [](const std::string& name) {
        return static_cast<std::size_t>(
            ::zelto::fit_name(name.substr(0, 40), ::zelto::PixelRows::fourteen, ::zelto::NameSource::roster).letters);
    };
    for (int k = 1; k <= 20; ++k) {
        std::string number = (k < 10 ? "0" : "") + std::to_string(k);
        std::string name = "Nr" + number + "-" + letters;  // 45 characters
        list += name + "\n";
        std::size_t n = shown(name);
        lines.push_back(narrow_shown(" ★ 切り捨て発生 ★ " + name.substr(0, n) + "|" + name.substr(n)));
    }
    // Too long for its line on the page too: cut at the edge, with the mark.
    list += std::string(120, 'Z') + "\n";
    std::size_t z = shown(std::string(40, 'Z'));
    lines.push_back(narrow_shown(" ★ 切り捨て発生 ★ " + std::string(z, 'Z') + "|" + std::string(53 - z, 'Z') + "…"));
    list += "\uE000 Anna\n";
    for (int k = 23; k <= 76; ++k) list += "P" + std::to_string(k) + "\n";
    lines.push_back(narrow_shown(" ★ データは７５件までです ★ 76 番目からの名前は除きました"));
    lines.push_back(narrow_shown(" ★ 表示できない文字があります：「\uE000」 \uE000 Anna"));
    dir.write("long.txt", list);

    Session s(zelto(dir, {"--list", "long.txt"}));
    s.inject("$ zelto --list long.txt\r\n");  // what the shell had on the screen
    std::vector<WarningPage> pages = read_warning_pages(s);
    ASSERT_EQ(pages.size(), 2u) << s.dump();
    for (const WarningPage& page : pages) EXPECT_EQ(page.heading, narrow_shown(" ★ 名前のファイルの警告：23 件 ★ "));
    EXPECT_EQ(pages[0].lines, std::vector<std::string>(lines.begin(), lines.begin() + 18));
    EXPECT_EQ(pages[0].more, "ほか 5 件");
    EXPECT_EQ(pages[1].lines, std::vector<std::string>(lines.begin() + 18, lines.end()));
    EXPECT_EQ(pages[1].more, "");
    ASSERT_TRUE(at_main_screen(s));
    EXPECT_EQ(grid(s).size(), 75u);
    EXPECT_EQ(end_program(s), 0);
    EXPECT_EQ(written_rows(s), (std::vector<std::string>{"$ zelto --list long.txt", std::string(banner)})) << s.dump();
}

// A long line loses no name: it is cut at 40 characters with the warning,
// whatever blanks come before it, and the names after it stay.
TEST(RosterE2e, ALongLineIsCutAndNoNameAfterItIsLost) {
    TempDir dir;
    dir.write("long.txt", "Anna\n" + std::string(2000, ' ') + "Bob\n" + std::string(9000, 'C') + "\nDora\n");
    dir.write("long.csv", "氏名\nAnna\n\"" + std::string(9000, 'C') + "\"\nDora\n");
    const std::vector<std::string> names = sorted({"Anna", "Bob", std::string(40, 'C'), "Dora"});
    EXPECT_EQ(replayed_names(dir, "--list long.txt", 4), names);
    EXPECT_EQ(replayed_names(dir, "--list long.csv", 3), sorted({"Anna", std::string(40, 'C'), "Dora"}));
    Session s(zelto(dir, {"--list", "long.txt"}));
    ASSERT_TRUE(past_list_warnings(s));
    ASSERT_TRUE(at_main_screen(s));
    EXPECT_EQ(grid(s).size(), 4u);
}

// What the user gave is shown in a message with its controls as "?": a
// path or a heading must not set the window's title or clear the screen.
// Bytes of a Shift-JIS file name pass as they are.
TEST(RosterE2e, MessagesShowThePathAndTheHeadingWithoutTheirControls) {
    TempDir dir;
    dir.write("ok.csv", "氏名\n山田\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {{"--list", "\x1b]0;PWNED\a.txt"}, 1, "zelto: ?]0;PWNED?.txt: no such file"},
        {{"--list", "x\x1b[2J/a.txt"}, 1, "zelto: x?[2J/a.txt: no such file"},
        {{"--list", "ok.csv", "--column", "\x1b[2J\x9b"}, 1, "no column has the heading '?[2J?'"},
        {{"--list", "ok.csv", "--column",
          "\xc2\x9b"
          "2J"},
         1,
         "no column has the heading '?2J'"},
        {{"--units", "\x1b[2J"}, 2, "'?[2J' is not a number of delay units"},
        {{"--list", "\x96\xbc\x95\xeb.csv"}, 1, "zelto: \x96\xbc\x95\xeb.csv: no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(e2e::escaped(c.args.back()));
        Session s({.args = c.args, .cwd = dir.path()});
        EXPECT_EQ(s.wait_exit(), c.status);
        EXPECT_NE(s.output().find(c.says), std::string::npos) << e2e::escaped(s.output());
        EXPECT_EQ(s.output().find_first_of("\x1b\a"), std::string::npos) << e2e::escaped(s.output());
    }
}

// ZELTO.DAT names the list of a saved draw on a line of its own: a list
// whose path that line cannot hold (too long, a line break in it) is refused
// before the terminal, or its draw would never be offered again.
TEST(RosterE2e, AListWhosePathTheSavedDrawCannotNameIsRefusedBeforeTheTerminal) {
    TempDir dir;
    std::string deep;
    for (char c : {'a', 'b', 'c', 'd', 'e'}) {
        deep += std::string(200, c) + "/";
        ASSERT_EQ(::mkdir(dir.file(deep).c_str(), 0755), 0);
    }
    dir.write(deep + "class.txt", "Anna\nBen\nCarl\n");
    dir.write("line\nbreak.txt", "Anna\nBen\nCarl\n");
    const std::string saved = Draw::full(3, 4711).bytes();
    dir.write("ZELTO.DAT", saved);
    for (const std::string& list : {deep + "class.txt", std::string("line\nbreak.txt")}) {
        SCOPED_TRACE(e2e::escaped(list));
        Session s(zelto(dir, {"--list", list}));
        EXPECT_EQ(s.wait_exit(), 1);
        EXPECT_NE(s.output().find("ZELTO.DAT could not name the list"), std::string::npos) << e2e::escaped(s.output());
        EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << e2e::escaped(s.output());
        EXPECT_EQ(dir.read("ZELTO.DAT"), saved);
    }
    // --replay saves nothing: the list is read.
    EXPECT_EQ(replayed_names(dir, "--list " + deep + "class.txt", 3), sorted({"Anna", "Ben", "Carl"}));
}

TEST(RosterE2e, WhatIsNoListIsSaidBeforeTheTerminalAndNoSavedDrawIsLost) {
    TempDir dir;
    const std::string saved = Draw::full(3, 4711).bytes();
    dir.write("ZELTO.DAT", saved);
    dir.write("ok.csv", "氏名\n山田\n");
    std::string wide;  // 70 columns: h64 is column 65
    for (int i = 0; i < 70; ++i) wide += (i > 0 ? "," : "") + ("h" + std::to_string(i));
    dir.write("wide.csv", wide + "\n" + std::string(69, ',') + "Anna\n");
    dir.write("nul.txt", std::string("Anna\0Ben\n", 9));
    dir.write("quote.csv", "氏名\n山田\n\"佐藤\n鈴木\n");
    const std::string long_line(300 * 1024, 'A');
    dir.write("long.txt", long_line + "\nBOB\n");
    dir.write("field.csv", "氏名\n\"" + long_line + "\"\nBOB\n");
    dir.write("breaks.csv", "氏名\n\"A" + std::string(1000000, '\n') + "\"\nBOB\n");
    ::mkdir(dir.file("folder.txt").c_str(), 0755);
    ::mkfifo(dir.file("fifo.txt").c_str(), 0644);
    struct Case {
        std::string args;
        int status;
        std::string err_has;
    };
    const Case cases[] = {
        {"--list missing.txt", 1, "zelto: missing.txt: no such file"},
        {"--list folder.txt", 1, "folder.txt: is a folder"},
        {"--list fifo.txt", 1, "fifo.txt: is not a regular file"},
        {"--list nul.txt", 1, "nul.txt: is not a text file"},
        {"--list quote.csv", 1, "quote.csv: line 3: a quoted field is never closed"},
        // Longer than what is read of a file, before the list's end: names would be lost.
        {"--list long.txt", 1, "long.txt: is longer than 256 KiB"},
        {"--list field.csv", 1, "field.csv: is longer than 256 KiB"},
        {"--list breaks.csv", 1, "breaks.csv: is longer than 256 KiB"},
        {"--list ok.csv --column abc", 1, "no column has the heading 'abc'"},
        {"--list wide.csv --column h64", 1, "no column from 1 to 64 has the heading 'h64' in the first row"},
        {"--list wide.csv --column 65", 2, "give a number from 1 to 64"},
        {"--list ok.csv --column 0", 2, "'0' is no column"},
        {"--list ok.csv --column -2", 2, "'-2' is no column"},
        {"--column 2", 2, "'--column' needs '--list FILE'"},
        {"--no-header", 2, "'--no-header' needs '--list FILE'"},
        {"--list ok.txt --column 2", 2, "are for .csv and .tsv lists"},
        {"--list", 2, "'--list' needs a file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Ran r = without_terminal(dir, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(dir.read("ZELTO.DAT"), saved);
    }
    // In a terminal too, the message comes before the terminal is set up.
    Session s({.args = {"--list", "nul.txt"}, .cwd = dir.path()});
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_EQ(s.output().find("\x1b["), std::string::npos) << e2e::escaped(s.output());
    EXPECT_EQ(dir.read("ZELTO.DAT"), saved);
}

}  // namespace
