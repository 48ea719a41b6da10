// The loader of a list the user names: lines and spreadsheet exports, both
// encodings, names kept whole, the warnings and the refusals, and the
// digest a draw saved before names were kept whole carries.
#include "names/roster_loader.h"

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/roster_file.h"
#include "draw/resume_data.h"
#include "names/list_loader.h"
#include "screens/big_letters.h"
#include "screens/list_warnings.h"
#include "tests/support/files.h"
#include "tests/support/rig.h"
#include "tests/support/screen_text.h"

#include <memory>
#include <string>
#include <vector>

using namespace zelto;

namespace {

// One load with its outcome. The ListLoad sits on the heap, so moving a Loaded out of load()
// leaves it where it is, and pointers into it hold for as long as the Loaded lives.
struct Loaded {
    std::unique_ptr<ListLoad> load = std::make_unique<ListLoad>();
    RosterOutcome outcome;
    // The list counts its names from 1, so k runs up to and including count. The names are copied
    // into strings, which lets a test call this on a temporary Loaded and keep the result.
    std::vector<std::string> names() const {
        std::vector<std::string> v;
        for (int k = 1; k <= load->list.count; ++k) v.emplace_back(load->list.name(k));
        return v;
    }
    // The first warning of the kind, or nullptr. Only the first warning_count entries are looked
    // at. The pointer goes into this Loaded, which has to outlive it.
    const ListWarning* warning(ListWarning::Kind kind) const {
        for (int i = 0; i < load->warning_count; ++i)
            if (load->warnings[static_cast<std::size_t>(i)].kind == kind)
                return &load->warnings[static_cast<std::size_t>(i)];
        return nullptr;
    }
};

Loaded load(std::string_view bytes, RosterRequest request = {}) {
    Loaded l;
    l.outcome = load_roster(bytes, request, *l.load);
    return l;
}

// Columns count from 1. A heading given here decides over the number: csv(1, "ふりがな") reads the
// third column of "番号,氏名,ふりがな".
RosterRequest csv(int column = 1, std::string_view heading = {}, bool header = true) {
    return {RosterFormat::csv, header, column, heading};
}

struct Case {
    const char* what;
    std::string bytes;
    RosterRequest request;
    std::vector<std::string> names;
};

// "山田" and "花子" in Shift-JIS.
const std::string yamada_sj = "\x8e\x52\x93\x63";
const std::string hanako_sj = "\x89\xd4\x8e\x71";

const std::vector<Case> cases = {
    {"kanji first characters are names", "山田 花子\n佐藤 一郎\n", {}, {"山田 花子", "佐藤 一郎"}},
    {"kana", "はなこ\nﾊﾅｺ\n", {}, {"はなこ", "ﾊﾅｺ"}},
    {"Latin with diacritics, no Shift-JIS form needed", "José Müller\nŁukasz\n", {}, {"José Müller", "Łukasz"}},
    {"a byte-order mark is no part of the first name",
     "\xEF\xBB\xBF"
     "Anna\nBen\n",
     {},
     {"Anna", "Ben"}},
    {"blank lines and # lines are skipped; an empty line ends nothing",
     "# 3年2組\n\n山田\n   \n　\n#x\n佐藤\n",
     {},
     {"山田", "佐藤"}},
    {"CR LF", "Anna\r\nBen\r\n", {}, {"Anna", "Ben"}},
    {"the blanks around a name go, the ones inside stay",
     "  山田　花子 \t\n　Ben\n  # indented comment\n",
     {},
     {"山田　花子", "Ben"}},
    {"CSV: blanks around a field go", "n\n\" Anna \"\n  \n", csv(), {"Anna"}},
    {"a control character stays, drawn as a blank",
     "Anna\x01"
     "Berg\n",
     {},
     {"Anna\x01"
      "Berg"}},
    {"Shift-JIS lines", yamada_sj + "\r\n" + hanako_sj + "\r\n", {}, {"山田", "花子"}},
    {"CSV: the header is not a name", "番号,氏名\n1,山田\n2,佐藤\n", csv(2), {"山田", "佐藤"}},
    {"CSV: by heading", "番号,氏名,ふりがな\n1,山田,やまだ\n", csv(1, "ふりがな"), {"やまだ"}},
    {"CSV: --no-header", "山田,x\n佐藤,y\n", csv(1, {}, false), {"山田", "佐藤"}},
    {"CSV: quoted names, empty fields skipped",
     "n\n\"Müller, José\"\n\"\"\n\n\"O\"\"Neil\"\n",
     csv(),
     {"Müller, José", "O\"Neil"}},
    {"CSV: Shift-JIS, as spreadsheet programs export",
     "\x94\xd4\x8d\x86,\x8e\x81\x96\xbc\r\n1," + yamada_sj + "\r\n2," + hanako_sj + "\r\n",
     csv(1, "氏名"),
     {"山田", "花子"}},
    {"TSV", "no\tname\n1\tAnna, B.\n", {RosterFormat::tsv, true, 2, {}}, {"Anna, B."}},
    {"a line of 2000 blanks before its name", std::string(2000, ' ') + "Bob\nCarl\n", {}, {"Bob", "Carl"}},
    {"CSV: a field of 5000 bytes in the middle, the names after it stay",
     "n\nAnna\n\"" + std::string(5000, 'x') + "\"\nBob\n",
     csv(),
     {"Anna", std::string(40, 'x'), "Bob"}},
    {"CSV: a byte-order mark before the header's first heading",
     "\xEF\xBB\xBF"
     "氏名,x\n山田,1\n",
     csv(1, "氏名"),
     {"山田"}},
};

TEST(Roster, LoadsNamesInAnyScript) {
    for (const Case& c : cases) {
        Loaded l = load(c.bytes, c.request);
        EXPECT_EQ(l.outcome.problem, RosterProblem::none) << c.what;
        EXPECT_EQ(l.names(), c.names) << c.what;
    }
}

TEST(Roster, TellsTheEncodingAsTheListLoaderDoes) {
    EXPECT_TRUE(load("山田\n").load->utf8);
    EXPECT_FALSE(load(yamada_sj + "\n").load->utf8);
    EXPECT_TRUE(load("\xEF\xBB\xBF"
                     "Anna\n")
                    .load->utf8);
    // Two-byte characters alone make UTF-8 too: a Latin list has nothing else.
    EXPECT_TRUE(load("José\n").load->utf8);
    // Half-width katakana in Shift-JIS ("ｱﾝﾅ" B1 DD C5) are no UTF-8.
    EXPECT_FALSE(load("\xB1\xDD\xC5\n").load->utf8);
    // Each of these kana is a single byte in Shift-JIS and comes out as the character 0xFEC0 above
    // it: 0xB1 becomes U+FF71, ｱ.
    EXPECT_EQ(load("\xB1\xDD\xC5\n").names(), (std::vector<std::string>{"ｱﾝﾅ"}));
}

TEST(Roster, NamesAreKeptWholeInAnyScript) {
    // Wider than the field in any letters of today: the big letters fit them
    // when they are drawn, the list keeps them as they are.
    Loaded l = load("長谷川 美咲\n佐々木 健太郎\nJosé Müller\nCHRISTOPHER MAXIMILIAN\nA\uE000B\n");
    EXPECT_EQ(l.names(), (std::vector<std::string>{"長谷川 美咲", "佐々木 健太郎", "José Müller",
                                                   "CHRISTOPHER MAXIMILIAN", "A\uE000B"}));
    EXPECT_EQ(l.load->warning_count, 0);
}

TEST(Roster, OnlyANameLongerThanTheSlotIsCutOnceWithTheWarning) {
    std::string forty, forty_kanji;
    for (int i = 0; i < 40; ++i) forty += static_cast<char>('a' + i % 26);
    for (int i = 0; i < 40; ++i) forty_kanji += "龍";
    Loaded l = load(forty + "\n" + forty + "XYZ\n" + forty_kanji + "一二\n");
    ASSERT_EQ(l.load->list.count, 3);
    EXPECT_EQ(l.load->list.name(1), forty);
    EXPECT_EQ(l.load->list.name(2), forty);
    EXPECT_EQ(l.load->list.name(3), forty_kanji);
    ASSERT_EQ(l.load->warning_count, 2);
    const ListWarning& w = l.load->warnings[0];
    EXPECT_EQ(w.kind, ListWarning::Kind::cut_name);
    EXPECT_EQ(w.name.view(), forty);
    EXPECT_EQ(w.character.view(), "X");
    EXPECT_EQ(w.rest.view(), "YZ");
    EXPECT_EQ(l.load->warnings[1].character.view(), "一");
    EXPECT_EQ(l.load->warnings[1].rest.view(), "二");
}

// The report of a long name's cut ends with its row: the rows below it (the
// title screen's version line among them) are not written over.
TEST(Roster, ALongNamesCutReportEndsWithItsRow) {
    std::string name;
    for (int i = 0; i < 3000; ++i) name += "長";
    Loaded l = load(name + "\nAnna\n");
    ASSERT_EQ(l.load->warning_count, 1);
    test_rig::Rig rig;
    rig.con.configure(Encoding::utf8, 1);
    show_list_warnings(rig.ui, *l.load);
    const ScreenModel& model = rig.con.out.model();
    EXPECT_EQ(model.row, 12);
    EXPECT_EQ(model.column, 81);  // the report's blank is the row's last cell
    std::string row = test_screen::text(model, 12, 12, 1, 80);
    EXPECT_NE(row.find("=>長長"), std::string::npos) << row;
    EXPECT_TRUE(row.ends_with("…\n")) << row;  // the blank after it is left off
    EXPECT_EQ(test_screen::text(model, 13, 25, 1, 80), std::string(14, '\n'));
}

// Bytes that form no character read the same in ZELTO.ZLT and in a list
// the user names: a pair that stands for none is U+FFFD, any other byte SUB,
// a control character that the big letters draw blank and text shows as "?".
TEST(Roster, BytesInErrorReadAsInTheListFile) {
    struct Bytes {
        const char* what;
        std::string line, name;
    };
    const Bytes in_error[] = {
        {"an unassigned pair",
         "A\x85\x40"
         "B",
         "A\uFFFDB"},
        {"bytes of no character",
         "A\x80\xA0"
         "B",
         "A\x1a\x1a"
         "B"},
        {"a lead byte before a space", "A\x81 B", "A\x1a B"},
        {"a lead byte at the end", "AB\x82", "AB\x1a"},
    };
    for (const Bytes& c : in_error) {
        SCOPED_TRACE(c.what);
        // A kanji of the second line makes neither list UTF-8.
        std::string file = c.line + "\n" + yamada_sj + "\nAnna\n";
        EXPECT_EQ(load(file).names(), (std::vector<std::string>{c.name, "山田", "Anna"})) << "--list";
        auto list_file = std::make_unique<ListLoad>();
        BytesLines lines(file);
        load_list(lines, *list_file);
        ASSERT_EQ(list_file->list.count, 2) << "ZELTO.ZLT: the kanji line is a comment";
        EXPECT_EQ(list_file->list.name(1), c.name) << "ZELTO.ZLT";
    }
}

// Both readers of a list the user names end a line alike: LF, CR LF, or a
// CR alone; a file of lines and a one-column export give the same names.
TEST(Roster, AFileOfLinesAndAnExportEndTheirLinesAlike) {
    struct LineEnds {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
    };
    const LineEnds line_ends[] = {
        {"LF", "Anna\nBen\nCarl\n", {"Anna", "Ben", "Carl"}},
        {"CR LF", "Anna\r\nBen\r\nCarl\r\n", {"Anna", "Ben", "Carl"}},
        {"CR alone", "Anna\rBen\rCarl\r", {"Anna", "Ben", "Carl"}},
        {"mixed, no end after the last", "Anna\rBen\r\nCarl\nDora", {"Anna", "Ben", "Carl", "Dora"}},
        {"blank lines of each kind", "Anna\r\r\n\n\rBen\n", {"Anna", "Ben"}},
        {"kanji", "山田 花子\r佐藤 健太\r", {"山田 花子", "佐藤 健太"}},
    };
    for (const LineEnds& c : line_ends) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load(c.bytes).names(), c.names) << "a file of lines";
        EXPECT_EQ(load(c.bytes, csv(1, {}, false)).names(), c.names) << "an export";
        EXPECT_EQ(load(c.bytes, {RosterFormat::tsv, false, 1}).names(), c.names) << "a tab-separated export";
    }
}

TEST(Roster, SeventyFiveNamesAndTheSeventySixthEndsTheList) {
    std::string many;
    for (int i = 1; i <= 10000; ++i) many += "名前" + std::to_string(i) + "\n";
    Loaded l = load(many);
    ASSERT_EQ(l.load->list.count, 75);
    EXPECT_EQ(l.load->list.name(75), "名前75");
    ASSERT_NE(l.warning(ListWarning::Kind::too_many), nullptr);
    EXPECT_EQ(l.load->warning_count, 1);

    // Nothing after the 76th name is read: an open quote there goes unseen.
    std::string records = "name\n";
    for (int i = 1; i <= 76; ++i) records += "n" + std::to_string(i) + "\n";
    records += "\"never closed\n";
    Loaded r = load(records, csv());
    EXPECT_EQ(r.outcome.problem, RosterProblem::none);
    EXPECT_EQ(r.load->list.count, 75);
}

TEST(Roster, RecordsWithoutTheColumnAreSkippedAndCountedOnce) {
    Loaded l = load("番号,氏名\n1,山田\n合計 2 名\n\n2,佐藤\n3\n", csv(2));
    EXPECT_EQ(l.names(), (std::vector<std::string>{"山田", "佐藤"}));
    const ListWarning* w = l.warning(ListWarning::Kind::short_rows);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->count, 2);  // the empty line is a blank line, not a short record
}

TEST(Roster, RefusesWhatIsNoList) {
    struct Refusal {
        const char* what;
        std::string bytes;
        RosterRequest request;
        RosterProblem problem;
        int line;
    };
    std::string wide;  // 70 columns, headed h1 to h70
    for (int i = 1; i <= 70; ++i) wide += (i > 1 ? "," : "") + ("h" + std::to_string(i));
    wide += "\n" + std::string(69, ',') + "Anna\n";
    std::string noise;
    for (int i = 0; i < 400; ++i) noise += static_cast<char>((i * 37 + 11) % 32 == 10 ? 'x' : (i * 37 + 11) % 32);
    const Refusal refusals[] = {
        {"a NUL byte", std::string("Anna\nB\0en\n", 10), {}, RosterProblem::binary, 0},
        {"control bytes", noise, {}, RosterProblem::binary, 0},
        {"broken Shift-JIS", std::string(200, '\x80'), {}, RosterProblem::binary, 0},
        {"an open quote", "氏名\n山田\n\"佐藤\n鈴木\n", csv(), RosterProblem::unterminated_quote, 3},
        {"an unknown heading", "番号,氏名\n1,山田\n", csv(1, "名前"), RosterProblem::unknown_heading, 1},
        {"a heading, and no header row at all", "", csv(1, "氏名"), RosterProblem::unknown_heading, 0},
        {"a heading past the 64 columns a record holds", wide, csv(1, "h65"), RosterProblem::heading_beyond, 1},
        {"past them, and not there either", wide, csv(1, "h99"), RosterProblem::heading_beyond, 1},
    };
    for (const Refusal& r : refusals) {
        Loaded l = load(r.bytes, r.request);
        EXPECT_EQ(l.outcome.problem, r.problem) << r.what;
        EXPECT_EQ(l.outcome.line, r.line) << r.what;
        EXPECT_EQ(l.load->list.count, 0) << r.what;
    }
    EXPECT_EQ(load(wide, csv(1, "h64")).outcome.problem, RosterProblem::none);  // the last column held
    // One stray control character in a list is no reason to refuse it.
    EXPECT_EQ(load("Anna\x1b\nBen\nCarl\nDora\n").outcome.problem, RosterProblem::none);
}

TEST(Roster, FormatFollowsTheExtensionInAnyCase) {
    EXPECT_EQ(roster_format("class.csv"), RosterFormat::csv);
    EXPECT_EQ(roster_format("dir.x/CLASS.CSV"), RosterFormat::csv);
    EXPECT_EQ(roster_format("a.Tsv"), RosterFormat::tsv);
    EXPECT_EQ(roster_format("names.txt"), RosterFormat::lines);
    EXPECT_EQ(roster_format("csv"), RosterFormat::lines);
    EXPECT_EQ(roster_format("a.csvx"), RosterFormat::lines);
}

TEST(Roster, TheDigestTellsListsApart) {
    Loaded a = load("Anna\nBen\n"), same = load("# heading\nAnna\r\nBen\n"), joined = load("AnnaBen\n"),
           other = load("Ben\nAnna\n");
    // The digest depends on the names as loaded; the # line and the CR LF are gone by then.
    EXPECT_EQ(names_digest(a.load->list), names_digest(same.load->list));
    // The place where one name ends and the next begins counts too, and so does the order, though
    // the letters are the same.
    EXPECT_NE(names_digest(a.load->list), names_digest(joined.load->list));
    EXPECT_NE(names_digest(a.load->list), names_digest(other.load->list));
}

// ---- the command line of a --list file

CommandLine parse(std::vector<std::string> words) {
    // argv points into the strings of words, which is taken by value and lives until this function
    // returns. The first entry stands for the program's own name, as main gets it.
    std::vector<const char*> argv{"zelto"};
    for (const std::string& w : words) argv.push_back(w.c_str());
    return parse_command_line(static_cast<int>(argv.size()), argv.data());
}

TEST(RosterCommandLine, ListColumnAndHeaderInBothForms) {
    struct Words {
        std::vector<std::string> words;
        std::string list;
        int column;
        std::string heading;
        bool no_header;
    };
    // A --column value that reads as a number goes to column, with +2 meaning 2; one that is no
    // number goes to heading, and column stays 1. The heading comes out in UTF-8 whatever the
    // terminal sent: the bytes 8E 81 96 BC give 氏名.
    const Words lines[] = {
        {{"--list", "class.txt"}, "class.txt", 1, "", false},
        {{"--list=dir/a.csv", "--column", "3"}, "dir/a.csv", 3, "", false},
        {{"--column=氏名", "--list", "a.CSV"}, "a.CSV", 1, "氏名", false},
        {{"--list", "a.tsv", "--no-header", "--column=+2"}, "a.tsv", 2, "", true},
        {{"--list", "a.csv", "--column", "abc"}, "a.csv", 1, "abc", false},  // a heading; checked against the file
        {{"--list", "a.csv", "--column", "\x8e\x81\x96\xbc"}, "a.csv", 1, "氏名", false},  // from a Shift-JIS terminal
    };
    for (const Words& c : lines) {
        CommandLine line = parse(c.words);
        EXPECT_EQ(line.action, CommandLine::Action::run) << line.error;
        EXPECT_EQ(line.list_file, c.list);
        EXPECT_EQ(line.column, c.column);
        EXPECT_EQ(line.heading, c.heading);
        EXPECT_EQ(line.no_header, c.no_header);
    }
    CommandLine replay = parse({"--replay", "5", "3", "--list", "a.csv", "--column", "2"});
    EXPECT_EQ(replay.action, CommandLine::Action::replay);
    EXPECT_EQ(replay.column, 2);
}

TEST(RosterCommandLine, MisusedOptionsAreErrors) {
    struct Words {
        std::vector<std::string> words;
        std::string in_message;
    };
    const Words lines[] = {
        {{"--column", "2"}, "'--column' needs '--list FILE'"},
        {{"--no-header"}, "'--no-header' needs '--list FILE'"},
        {{"--list", "a.csv", "--column", "0"}, "'0' is no column"},
        {{"--list", "a.csv", "--column", "-1"}, "'-1' is no column"},
        {{"--list", "a.csv", "--column", "65"}, "'65' is no column"},
        {{"--list", "a.csv", "--column="}, "'' is no column"},
        {{"--list", "a.csv", "--column"}, "needs a column number or a heading"},
        {{"--list"}, "'--list' needs a file name"},
        {{"--list="}, "'--list' needs a file name"},
        {{"--list", "a.txt", "--column", "2"}, "are for .csv and .tsv lists"},
        {{"--list", "a.txt", "--no-header"}, "are for .csv and .tsv lists"},
        {{"--list", "a.csv", "--no-header", "--column", "氏名"}, "needs the header row"},
    };
    for (const Words& c : lines) {
        CommandLine line = parse(c.words);
        EXPECT_EQ(line.action, CommandLine::Action::error) << c.in_message;
        EXPECT_NE(line.error.find(c.in_message), std::string::npos) << line.error;
        EXPECT_NE(line.error.find("--help"), std::string::npos) << line.error;
    }
}

// ---- the fifth line of a saved draw

TEST(RosterResumeLine, NamesTheListAndItsNames) {
    ListLine line = format_list_line("/home/t/class.csv", 0x0123456789abcdefu);
    EXPECT_EQ(line.view(), "list\t0123456789abcdef\t/home/t/class.csv");
    EXPECT_TRUE(is_list_line(line.view()));
    EXPECT_TRUE(list_line_matches(line.view(), "/home/t/class.csv", 0x0123456789abcdefu));
    EXPECT_FALSE(list_line_matches(line.view(), "/home/t/other.csv", 0x0123456789abcdefu));
    // One changed digit in the digest, f to e, is enough to reject the line, so a list whose
    // digest has changed does not match under its old path.
    EXPECT_FALSE(list_line_matches(line.view(), "/home/t/class.csv", 0x0123456789abcdeeu));
    EXPECT_FALSE(list_line_matches("", "/home/t/class.csv", 0x0123456789abcdefu));  // a four-line file
    EXPECT_FALSE(is_list_line(""));
    // A path too long for the line: cut, and then it fits no list.
    std::string deep = "/" + std::string(2000, 'd') + "/a.csv";
    // The path is 2007 characters long. The cut line fills its buffer to the last byte, and even
    // the path and digest it was made from no longer match it.
    ListLine cut = format_list_line(deep, 1);
    EXPECT_EQ(cut.length, cut.bytes.size());
    EXPECT_FALSE(list_line_matches(cut.view(), deep, 1));
}

// The line a path gets must read back as it was written, or the draw could
// never be offered again: such a path is refused before a draw begins.
TEST(RosterResumeLine, OnlyAPathWhoseLineReadsBackIsTaken) {
    const std::string longest = "/" + std::string(1000, 'd');  // 22 bytes before it, 1023 in all
    struct PathCase {
        std::string path;
        bool holds;
    };
    const PathCase paths[] = {
        {"/home/t/class.csv", true},
        {"/home/t/tab\there/a b.csv", true},
        {"/home/t/cr\rinside.txt", true},
        {"/home/t/back\\slash.txt", true},
        {longest, true},
        {longest + "x", false},
        {"/home/t/line\nbreak.txt", false},
        {"/home/t/ends-in-cr\r", false},
        {"/home/t/ends-in-eof\x1a", false},
    };
    for (const PathCase& c : paths) {
        EXPECT_EQ(list_line_holds(c.path), c.holds) << c.path;
        // Written as the file holds it and read back as a line of it.
        ListLine line = format_list_line(c.path, 7);
        std::string file = std::string(line.view()) + "\r\n";
        BytesLines lines(file);
        std::string_view read;
        bool cut = false;
        ASSERT_TRUE(lines.next_line(read, cut));
        EXPECT_EQ(list_line_matches(read, c.path, 7), c.holds) << c.path;
    }
    struct Given {
        std::string path;
        std::string problem;  // a part of the message; "" when none
    };
    const Given given[] = {
        {"class.csv", ""},
        {"line\nbreak.csv", "holds a line break"},
        {std::string(1100, 'd') + ".csv", "is too long"},
    };
    for (const Given& g : given) {
        Roster roster = roster_from(parse({"--list", g.path}));
        std::string problem = roster_path_problem(roster, RosterMessages::english);
        if (g.problem.empty())
            EXPECT_EQ(problem, "") << g.path;
        else
            EXPECT_NE(problem.find(g.problem), std::string::npos) << problem;
        EXPECT_EQ(roster_path_problem(roster, RosterMessages::japanese).empty(), g.problem.empty());
    }
}

// ---- the list's place, and the widths of the big letters

TEST(RosterPlace, TheChooserLooksInTheListsFolderForItsExtension) {
    struct Place {
        std::string given;
        std::string folder, pattern, switched;  // switched: after choosing "other.csv"
    };
    const Place places[] = {
        {"class.csv", ".", "*.csv", "other.csv"},
        {"lists/3-2.CSV", "lists", "*.CSV", "lists/other.csv"},
        {"/srv/k/a.tsv", "/srv/k", "*.tsv", "/srv/k/other.csv"},
        {"/a.txt", "/", "*.txt", "/other.csv"},
        {"names", ".", "names", "other.csv"},  // no extension: only itself
    };
    for (const Place& p : places) {
        CommandLine line = parse({"--list", p.given});
        Roster roster = roster_from(line);
        EXPECT_TRUE(roster.active());
        EXPECT_EQ(roster.folder, p.folder) << p.given;
        EXPECT_EQ(roster_pattern(roster), p.pattern) << p.given;
        EXPECT_TRUE(roster.absolute.starts_with("/")) << roster.absolute;
        EXPECT_TRUE(roster.absolute.ends_with(p.given)) << roster.absolute;
        switch_roster(roster, "other.csv");
        // The folder is put back in front of the new name as a user would write it: "." adds
        // nothing, and "/" does not get a second slash.
        EXPECT_EQ(roster.path, p.switched);
    }
    EXPECT_FALSE(roster_from(parse({})).active());
}

// The widths by which names were cut before they were kept whole: the
// digest of a draw saved then depends on them, so they must not change.
TEST(BigLetterWidths, AsNamesWereCutToTheField) {
    const BigLetterMeasure fourteen(PixelRows::fourteen), seven(PixelRows::seven);
    // The built-in font: a full glyph and its spacing 12 columns, a narrow one 6.
    EXPECT_EQ(fourteen.columns(U'A'), 12);
    EXPECT_EQ(seven.columns(U'A'), 12);
    EXPECT_EQ(fourteen.columns(U'ﾞ'), 6);
    // A kanji: 14 pixels of one column, or 8 pixels of two.
    EXPECT_EQ(fourteen.columns(U'山'), 14);
    EXPECT_EQ(seven.columns(U'山'), 16);
    // No font has a private-use character: the box, as wide as a kanji.
    EXPECT_EQ(fourteen.columns(U'\uE000'), 14);
    EXPECT_EQ(seven.columns(U'\uE000'), 16);
}

TEST(Roster, TheDigestOfADrawSavedWhenNamesWereCutIsTheCutNames) {
    // "長谷川 美咲" was kept as "長谷川 美" at fourteen rows (14 + 14 + 14 +
    // 12 + 14 = 68 columns), as "長谷川 " at seven (16 x 3 + 12 = 60).
    Loaded whole = load("長谷川 美咲\nAnna\n");
    Loaded cut14 = load("長谷川 美\nAnna\n");
    Loaded cut7 = load("長谷川 \nAnna\n");
    ASSERT_EQ(cut7.load->list.name(1), "長谷川");  // the loader drops the blank; the old cut kept it
    NameList old7 = whole.load->list;
    old7.slots[1].assign("長谷川 ");
    const BigLetterMeasure fourteen(PixelRows::fourteen), seven(PixelRows::seven);
    EXPECT_EQ(cut_names_digest(whole.load->list, fourteen), names_digest(cut14.load->list));
    EXPECT_EQ(cut_names_digest(whole.load->list, seven), names_digest(old7));
    EXPECT_NE(names_digest(whole.load->list), names_digest(cut14.load->list));
    // A list whose names all fit has one digest, cut or not.
    Loaded short_names = load("Anna\n山田 花子\n");
    EXPECT_EQ(cut_names_digest(short_names.load->list, fourteen), names_digest(short_names.load->list));
}

}  // namespace

// ---- reading the file

namespace {

struct Read {
    std::string problem;
    std::vector<std::string> names;
};

Read read_file(const std::string& name, const std::string& bytes) {
    test_files::put_file(name, bytes);
    Roster roster = roster_from(parse({"--list", name}));
    auto list = std::make_unique<ListLoad>();
    Read r{read_roster(roster, *list, RosterMessages::english), {}};
    for (int k = 1; k <= list->list.count; ++k) r.names.emplace_back(list->list.name(k));
    return r;
}

}  // namespace

// A file longer than what is read of it is taken only when its list ends
// inside that: otherwise it is refused, never left with its names after a
// long line dropped or a quote that closes later called never closed.
TEST(RosterFile, ALongFileIsReadWholeOrRefusedNeverShortened) {
    test_files::TempFolder temp{"zelto-roster"};
    const std::string huge(300 * 1024, 'A');
    std::string breaks(1000000, '\n');
    std::string seventy_six;
    for (int i = 1; i <= 76; ++i) seventy_six += "n" + std::to_string(i) + "\n";
    struct FileCase {
        const char* what;
        std::string name, bytes;
        std::string problem;  // a part of the message; "" for a list that is used
        std::size_t names;
    };
    const FileCase cases[] = {
        {"a first line of 300 KiB", "first.txt", huge + "\nBob\nCarl\n", "is longer than 256 KiB", 0},
        {"a long line in the middle", "middle.txt", "Anna\n" + huge + "\nBob\n", "is longer than 256 KiB", 0},
        {"a long line in a short file", "short.txt", "Anna\n" + std::string(9000, 'A') + "\nBob\n", "", 3},
        {"a quoted field of 300 KiB", "field.csv", "n\n\"" + huge + "\"\nBOB\n", "is longer than 256 KiB", 0},
        {"a closed quote with a million line breaks", "breaks.csv", "n\n\"A" + breaks + "\"\nBOB\n",
         "is longer than 256 KiB", 0},
        {"a quote never closed in a short file", "open.csv", "n\nA\n\"B\nC\n", "line 3: a quoted field is never closed",
         0},
        {"76 names, then a long line", "many.txt", seventy_six + huge + "\n", "", 75},
        {"not text, and long", "binary.txt", std::string(4, '\0') + "\n" + huge, "is not a text file", 0},
    };
    for (const FileCase& c : cases) {
        Read r = read_file(c.name, c.bytes);
        if (c.problem.empty())
            EXPECT_EQ(r.problem, "") << c.what;
        else
            EXPECT_NE(r.problem.find(c.problem), std::string::npos) << c.what << ": " << r.problem;
        EXPECT_EQ(r.names.size(), c.names) << c.what;
    }
}
