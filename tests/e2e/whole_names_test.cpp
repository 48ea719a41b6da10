// End to end: names drawn whole. A class roster of 40 names (three-plus-two,
// two-plus-three and three-plus-three kanji names with and without a blank,
// kana, and Latin names with diacritics: examples/class-roster.txt) is drawn
// with --list on a UTF-8 terminal that draws ambiguous characters narrow (14
// pixel rows), on one that draws them wide (7 rows) and on a Shift-JIS
// terminal (7 rows): every name shows the picture of all its letters, no
// warning says a name was cut, and the names called hold every name whole.
// A draw saved on one terminal is continued on another.
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "screens/reveal.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"
#include "tests/support/picture_text.h"
#include "text/sjis.h"

namespace {

using e2e::Session;
using e2e::TempDir;
using namespace e2e::zelto_support;
using zelto::operator""_sj;

enum class Terminal { narrow, wide, sjis };

std::string roster_file() {
    std::ifstream in(std::string(ZELTO_SOURCE_DIR) + "/examples/class-roster.txt", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::vector<std::string> roster_names() {
    std::vector<std::string> names;
    std::istringstream lines(roster_file());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#') names.push_back(line);
    return names;
}

e2e::Options options(const TempDir& dir, Terminal t, std::vector<std::string> extra = {}) {
    e2e::Options o{.args = {"/L20"}, .cwd = dir.path(), .env = {{"MDELAY", "1000"}}};
    o.args.insert(o.args.end(), extra.begin(), extra.end());
    if (t == Terminal::sjis) {
        o.env.emplace_back("ZELTO_ENCODING", "sjis");
        return o;
    }
    o.env.emplace_back("ZELTO_ENCODING", "utf-8");
    o.env.emplace_back("ZELTO_AMBIWIDTH", t == Terminal::wide ? "2" : "1");
    o.ambiguous_wide = t == Terminal::wide;
    return o;
}

// The picture the program draws for a name, rows 1..7 of 72 symbols.
std::array<std::string, 7> picture_of(std::string_view name, Terminal t) {
    zelto::Sheet sheet;
    zelto::PixelRows sharpest = t == Terminal::narrow ? zelto::PixelRows::fourteen : zelto::PixelRows::seven;
    zelto::build_sheet(sheet, name, sharpest, zelto::NameSource::roster);
    std::array<std::string, 7> rows;
    for (std::size_t r = 0; r < 7; ++r) rows[r] = test_picture::text(sheet.rows[r].view());
    return rows;
}

// Whether a cell shows the symbol the picture has there. The first draw
// rises in reverse video: a full cell that the terminal cannot draw one
// column wide is a blank in the other sense, a block "■" fills two cells.
bool cell_shows(const Session& v, int row, int col, char symbol, bool wide) {
    e2e::Cell cell = v.cell(row, col);
    switch (symbol) {
        case 'F': return wide ? cell.text == " " && !cell.reverse : cell.text == "█";
        case 'T': return cell.text == "▀";
        case 'B': return cell.text == "▄";
        case 'X':
            return wide ? cell.text == "■" || (cell.width == 0 && v.cell(row, col - 1).text == "■") : cell.text == "█";
        default: return cell.text == " " && cell.reverse;
    }
}

::testing::AssertionResult shows(const Session& v, const std::array<std::string, 7>& rows, bool wide) {
    for (int r = 0; r < 7; ++r)
        for (int i = 0; i < 72; ++i) {
            char symbol = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)];
            if (!cell_shows(v, 10 + r, 5 + i, symbol, wide))
                return ::testing::AssertionFailure()
                       << "row " << 10 + r << " column " << 5 + i << " where the picture has '" << symbol << "'\n"
                       << v.dump();
        }
    return ::testing::AssertionSuccess();
}

// A draw on a Shift-JIS terminal, whose screen the test cannot read: the
// number drawn is the grid cell written bright on yellow.
int drawn_in_sjis(Session& s) {
    std::size_t mark = s.output().size();
    s.type(e2e::key::enter);
    auto done = [mark](const Session& t) {
        std::size_t at = t.output().find("\x1b[5;60H\x1b[1;43m", mark);
        return at != std::string::npos && t.output().ends_with("\x1b[24;79H");
    };
    if (!s.wait_until(done, 5000, "the end of a draw")) return 0;
    std::string out = s.output_since(mark);
    for (int n = 1; n <= 40; ++n) {
        Pos p = cell_of(n);
        std::string marked = "\x1b[" + std::to_string(p.row) + ";" + std::to_string(p.col) + "H\x1b[1;43m";
        if (out.find(marked) != std::string::npos) return n;
    }
    return 0;
}

TEST(WholeNamesE2e, AClassRosterIsDrawnWholeOnEveryTerminal) {
    const std::vector<std::string> names = roster_names();
    ASSERT_EQ(names.size(), 40u);
    for (Terminal t : {Terminal::narrow, Terminal::wide, Terminal::sjis}) {
        SCOPED_TRACE(t == Terminal::narrow ? "14 pixel rows" : t == Terminal::wide ? "7 pixel rows" : "Shift-JIS");
        TempDir dir;
        dir.write("class.txt", roster_file());
        Session s(options(dir, t, {"--list", "class.txt"}));
        if (t == Terminal::sjis) {
            // The screen reads UTF-8 only: the bytes tell what was written.
            ASSERT_TRUE(s.wait_quiet(quiet_ms, 5000, e2e::any_pos));
            EXPECT_EQ(s.output().find("切り捨て"_sj), std::string::npos) << "a warning was shown";
        } else {
            ASSERT_TRUE(at_main_screen(s));  // no page of warnings: no name was cut, every character has a glyph
            EXPECT_EQ(grid(s).size(), 40u);
        }
        std::vector<bool> seen(names.size() + 1);
        for (std::size_t k = 0; k < names.size(); ++k) {
            std::size_t mark = s.output().size();
            int n = t == Terminal::sjis ? drawn_in_sjis(s) : draw(s);
            ASSERT_TRUE(n >= 1 && n <= 40) << s.dump();
            seen[static_cast<std::size_t>(n)] = true;
            const std::string& name = names[static_cast<std::size_t>(n - 1)];
            SCOPED_TRACE(name);
            std::array<std::string, 7> rows = picture_of(name, t);
            if (t == Terminal::sjis) {
                // The screen reads UTF-8 only: the bytes of the picture, row by row.
                std::string out = s.output_since(mark);
                for (int j = 1; j <= 7; ++j) {
                    std::string expected = "\x1b[" + std::to_string(9 + j) + ";5H\x1b[7m" +
                                           sjis_picture_row(rows[static_cast<std::size_t>(j - 1)], true) + "\x1b[0m";
                    EXPECT_NE(out.find(expected), std::string::npos) << "row " << j << "\n" << e2e::escaped(out);
                }
            } else {
                Screen v = settled(s, t == Terminal::wide);
                EXPECT_TRUE(shows(*v, rows, t == Terminal::wide));
            }
        }
        for (std::size_t n = 1; n <= names.size(); ++n) EXPECT_TRUE(seen[n]) << names[n - 1];
        if (t == Terminal::narrow) {
            // The names called hold each name as the roster does.
            ASSERT_TRUE(step(s, "h", e2e::any_pos));
            std::string screen;
            for (int r = 1; r <= 24; ++r) screen += s.row_text(r) + "\n";
            for (std::string_view name : {"佐々木 健太郎", "長谷川 美咲", "José Müller"})
                EXPECT_NE(screen.find(name), std::string::npos) << name << "\n" << s.dump();
        }
    }
}

// ZELTO.DAT names the list by its names as read, so the draw is the same on
// whatever terminal continues it.
TEST(WholeNamesE2e, ADrawSavedOnANarrowTerminalIsContinuedOnAWideOne) {
    TempDir dir;
    dir.write("class.txt", roster_file());
    std::vector<int> first;
    {
        Session s(options(dir, Terminal::narrow, {"--list", "class.txt"}));
        ASSERT_TRUE(at_main_screen(s));
        for (int i = 0; i < 3; ++i) first.push_back(draw(s));
        ASSERT_TRUE(step(s, e2e::key::esc, e2e::any_pos));
        ASSERT_TRUE(step(s, e2e::key::esc, e2e::any_pos));
        s.wait_exit();
    }
    std::string saved = dir.read("ZELTO.DAT");
    for (Terminal t : {Terminal::wide, Terminal::sjis}) {
        SCOPED_TRACE(t == Terminal::wide ? "wide" : "Shift-JIS");
        Session s(options(dir, t, {"--list", "class.txt"}));
        if (t == Terminal::sjis) {
            // The screen reads UTF-8 only: the prompt's bytes.
            ASSERT_TRUE(s.wait_until(
                [](const Session& v) { return v.output().find("★[ENTER]...続き"_sj) != std::string::npos; }, 5000,
                "the resume prompt"));
            EXPECT_EQ(s.output().find("合わず"_sj), std::string::npos);
            ASSERT_TRUE(s.wait_quiet(quiet_ms, 5000, e2e::any_pos));
            ASSERT_TRUE(step(s, e2e::key::enter, e2e::any_pos));
        } else {
            ASSERT_TRUE(at_prompt(s)) << s.dump();
            EXPECT_EQ(s.output().find("合わず"), std::string::npos);
            ASSERT_TRUE(step(s, e2e::key::enter));
            ASSERT_TRUE(at_main_screen(s));
            std::vector<int> left = grid(s);
            EXPECT_EQ(left.size(), 37u);
            for (int n : first) EXPECT_EQ(std::find(left.begin(), left.end(), n), left.end()) << n;
        }
        // Ended before a draw: the file is the draw as it was (a fresh draw
        // ended at once would have removed it).
        ASSERT_TRUE(step(s, e2e::key::esc, e2e::any_pos));
        ASSERT_TRUE(step(s, e2e::key::esc, e2e::any_pos));
        s.wait_exit();
        EXPECT_EQ(dir.read("ZELTO.DAT"), saved);
    }
}

// The record and --replay hold each name as the list does, the longest too.
TEST(WholeNamesE2e, TheRecordAndTheReplayHoldEveryNameWhole) {
    TempDir dir;
    std::string longest;
    for (int i = 0; i < 40; ++i) longest += "龍";
    const std::vector<std::string> names = {"佐々木 健太郎", "José Müller", longest};
    dir.write("long.txt", names[0] + "\n" + names[1] + "\n" + longest + "\n");
    Ran replay = without_terminal(dir, "--list long.txt --replay 4711 3");
    ASSERT_EQ(replay.status, 0) << replay.err;
    {
        Session s(options(dir, Terminal::narrow, {"--list", "long.txt", "--record", "draws.tsv"}));
        ASSERT_TRUE(past_list_warnings(s));  // forty kanji are too wide even at the narrowest
        ASSERT_TRUE(at_main_screen(s));
        for (int i = 0; i < 3; ++i) draw(s);
        ASSERT_TRUE(step(s, e2e::key::esc, e2e::any_pos));
        ASSERT_TRUE(step(s, e2e::key::esc, e2e::any_pos));
        s.wait_exit();
    }
    std::string record = dir.read("draws.tsv");
    for (const std::string& name : names) {
        EXPECT_NE(replay.out.find("\t" + name + "\n"), std::string::npos) << name << "\n" << replay.out;
        EXPECT_NE(record.find("\t" + name + "\n"), std::string::npos) << name << "\n" << record;
    }
}

}  // namespace
