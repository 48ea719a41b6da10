// Readings (ふりがな) of a list the user names: after a tab in a list of
// lines, from a column of a spreadsheet export; what a short record gives,
// what the saved draw's digest sees of them, and the command line that asks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "names/roster_loader.h"

using namespace zelto;

namespace {

using Named = std::vector<std::pair<std::string, std::string>>;  // name, reading

// One load to try: bytes is the whole content of the list file, request says how to read it, and
// names holds the expected pairs in list order, with an empty second string where no reading is
// found.
struct Case {
    const char* what;
    std::string bytes;
    RosterRequest request;
    Named names;
    int rows_without_reading = 0;  // the count of the one warning; 0 = none
};

// The name's column starts as 1 and a case changes it afterwards if it needs another. A reading
// column of 0 goes with a heading that picks the column instead.
RosterRequest csv(int reading_column, std::string_view reading_heading = {}, std::string_view heading = {}) {
    RosterRequest r{RosterFormat::csv, true, 1, heading};
    r.reading_column = reading_column;
    r.reading_heading = reading_heading;
    return r;
}

// "山田", "やまだ" and "氏名", "ふりがな" in Shift-JIS.
const std::string yamada_sj = "\x8e\x52\x93\x63";
const std::string yamada_kana_sj = "\x82\xe2\x82\xdc\x82\xbe";
const std::string shimei_sj = "\x8e\x81\x96\xbc";
const std::string furigana_sj = "\x82\xd3\x82\xe8\x82\xaa\x82\xc8";

// The table is built at start-up from the Shift-JIS strings above, and objects in one source file
// are initialized in order of definition, so those strings must stay before it. The names and
// readings expected are UTF-8 whatever the encoding of the bytes.
const std::vector<Case> cases = {
    {"a tab in a line: the reading after it",
     "山田 花子\tやまだ はなこ\n東海林\tショウジ\nAnna\n",
     {},
     {{"山田 花子", "やまだ はなこ"}, {"東海林", "ショウジ"}, {"Anna", ""}}},
    {"the blanks around a reading go; more tabs stay in it",
     "小鳥遊 \t  たかなし　\n希\tのぞみ\tまれ\n",
     {},
     {{"小鳥遊", "たかなし"}, {"希", "のぞみ\tまれ"}}},
    {"a reading without a name is no name; a comment with a tab is a comment",
     "\tやまだ\n# 名前\tふりがな\n佐藤\t\n",
     {},
     {{"佐藤", ""}}},
    {"in romaji, cut after 40 characters",
     "Kanji\t" + std::string(45, 'a') + "\n",
     {},
     {{"Kanji", std::string(40, 'a')}}},
    {"a control character in a reading stays, one for one", "Anna\tan\x1b[2Jna\n", {}, {{"Anna", "an\x1b[2Jna"}}},
    {"CSV: by heading, quoted, one row too short",
     "番号,氏名,ふりがな\n1,山田,\"やまだ, はなこ\"\n2,佐藤\n3,鈴木,\n",
     csv(0, "ふりがな", "氏名"),
     {{"山田", "やまだ, はなこ"}, {"佐藤", ""}, {"鈴木", ""}},
     1},
    {"CSV: by number, before the name's column",
     "よみ,なまえ\nやまだ,山田\n",
     [] {
         // Reading from column 1; the next line moves the name from csv()'s column 1 to column 2,
         // so the two must be found independently of their order.
         RosterRequest r = csv(1);
         r.column = 2;
         return r;
     }(),
     {{"山田", "やまだ"}}},
    {"CSV: a row without its name is skipped, its reading with it",
     "n,r\n,ぬし\nBen,べん\n",
     csv(2),
     {{"Ben", "べん"}}},
    {"CSV: a row past the 75th names nobody, and lacks no reading that counts",
     [] {
         // Two headings but one field in each of 76 rows, N0 to N75. The list ends with N74, so
         // the warning must count 75 short rows, not 76.
         std::string rows = "n,r\n";
         for (int k = 0; k < 76; ++k) rows += "N" + std::to_string(k) + "\n";
         return rows;
     }(),
     csv(2),
     [] {
         Named v;
         for (int k = 0; k < 75; ++k) v.emplace_back("N" + std::to_string(k), "");
         return v;
     }(),
     75},
    {"TSV",
     "name\treading\nAnna\tアンナ\n",
     [] {
         // Only the separator differs from a CSV request; the columns are chosen the same way.
         RosterRequest r = csv(2);
         r.format = RosterFormat::tsv;
         return r;
     }(),
     {{"Anna", "アンナ"}}},
    {"Shift-JIS export with 氏名 and ふりがな",
     shimei_sj + "," + furigana_sj + "\r\n" + yamada_sj + "," + yamada_kana_sj + "\r\n",
     csv(0, "ふりがな", "氏名"),
     {{"山田", "やまだ"}}},
};

// Numbers of a list run from 1 to count inclusive, unlike the warnings, which are indexed from 0.
// The pairs are built as strings so that a whole list compares with one ==.
Named named(const ListLoad& load) {
    Named v;
    for (int k = 1; k <= load.list.count; ++k) v.emplace_back(load.list.name(k), load.list.reading(k));
    return v;
}

// Adds up the counts of the no_reading warnings and passes over other kinds. A row that ends
// before the reading's column counts, an empty field does not: of "2,佐藤" and "3,鈴木," only the
// first does, which gives 1.
int rows_without_reading(const ListLoad& load) {
    int found = 0;
    for (int i = 0; i < load.warning_count; ++i) {
        const ListWarning& w = load.warnings[static_cast<std::size_t>(i)];
        if (w.kind == ListWarning::Kind::no_reading) found += w.count;
    }
    return found;
}

TEST(Reading, ComesAfterATabOrFromItsColumn) {
    // One load serves every case, so load_roster must clear what the case before left: a name or
    // warning that stayed would show up in the next comparison.
    auto load = std::make_unique<ListLoad>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RosterOutcome outcome = load_roster(c.bytes, c.request, *load);
        // A refused load ends the whole test here, as the list would not be worth comparing; the
        // cases after it are then not run.
        ASSERT_EQ(outcome.problem, RosterProblem::none);
        EXPECT_EQ(named(*load), c.names);
        EXPECT_EQ(rows_without_reading(*load), c.rows_without_reading);
        // has_readings() must be true as soon as one name has a reading, and false when all are
        // empty, as for 佐藤 followed by a bare tab.
        bool any = false;
        for (const auto& n : c.names) any = any || !n.second.empty();
        EXPECT_EQ(load->list.has_readings(), any);
    }
}

// The name's heading is found and the row is complete, yet the wrong reading heading refuses the
// whole load: the names are not taken without their readings.
TEST(Reading, AnUnknownReadingHeadingIsRefused) {
    auto load = std::make_unique<ListLoad>();
    RosterOutcome outcome = load_roster("氏名,よみ\n山田,やまだ\n", csv(0, "ふりがな", "氏名"), *load);
    EXPECT_EQ(outcome.problem, RosterProblem::unknown_reading_heading);
    EXPECT_EQ(load->list.count, 0);
}

// A saved draw must go on when only the readings changed: the digest is
// the names' alone.
TEST(Reading, IsNoPartOfTheSavedDrawsDigest) {
    // The same two names three times: with readings, without, and with other readings. Each needs
    // its own load, since the digests are compared after all three are read.
    auto with = std::make_unique<ListLoad>();
    auto without = std::make_unique<ListLoad>();
    auto other = std::make_unique<ListLoad>();
    load_roster("山田\tやまだ\n希\tのぞみ\n", {}, *with);
    load_roster("山田\n希\n", {}, *without);
    load_roster("山田\tさんだ\n希\tまれ\n", {}, *other);
    EXPECT_EQ(names_digest(with->list), names_digest(without->list));
    EXPECT_EQ(names_digest(with->list), names_digest(other->list));
}

TEST(Reading, TheCommandLineAsksForAColumnOfCsvAndTsvListsOnly) {
    // What a line should give. A number sets column and leaves heading empty; other text sets
    // heading and leaves column 0.
    struct Line {
        std::vector<const char*> args;
        bool ok;
        int column;
        std::string heading;
    };
    // Both spellings of the option are taken, with a space or with "=", and a Shift-JIS heading
    // comes out as UTF-8. Refused are a list that is no CSV or TSV, no list at all, column 0, a
    // heading when --no-header says there is none, and an option without its value.
    const Line lines[] = {
        {{"zelto", "--list", "a.csv", "--reading-column", "3"}, true, 3, ""},
        {{"zelto", "--list", "a.tsv", "--reading-column=ふりがな"}, true, 0, "ふりがな"},
        {{"zelto", "--list", "a.csv", "--reading-column", "\x82\xd3\x82\xe8"}, true, 0, "ふり"},  // Shift-JIS
        {{"zelto", "--list", "a.txt", "--reading-column", "2"}, false, 0, ""},
        {{"zelto", "--reading-column", "2"}, false, 0, ""},
        {{"zelto", "--list", "a.csv", "--reading-column", "0"}, false, 0, ""},
        {{"zelto", "--list", "a.csv", "--no-header", "--reading-column", "よみ"}, false, 0, ""},
        {{"zelto", "--list", "a.csv", "--reading-column"}, false, 0, ""},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.args.back());
        // The vector has no null pointer after the last argument, unlike the argv of main, so the
        // parser must go by the count alone.
        CommandLine c = parse_command_line(static_cast<int>(l.args.size()), l.args.data());
        EXPECT_EQ(c.action == CommandLine::Action::run, l.ok) << c.error;
        // For a refused line the column and heading in the table are only fillers and are not
        // compared.
        if (!l.ok) continue;
        EXPECT_EQ(c.reading_column, l.column);
        EXPECT_EQ(c.reading_heading, l.heading);
    }
}

}  // namespace
