// End to end: big letters of characters outside the built-in font. A name of
// ASCII and kanji, "Aya佐藤", is drawn in both reveal styles on a UTF-8
// terminal that draws ambiguous characters narrow (14 pixel rows: half
// blocks) or wide (7 rows: blocks), and on a Shift-JIS terminal (7 rows).
// The field must show ink exactly where the name's picture has it; the
// pictures are the golden sheets of the unit tests (tests/golden/big_letters/),
// one symbol a column as the program's picture rows write them. A roster of
// thirty Japanese names is drawn whole, with ink in every letter.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"
#include "tests/support/golden.h"

namespace {

using e2e::Color;
using e2e::Session;
using e2e::TempDir;
using e2e::zelto_support::Screen;
using e2e::zelto_support::settled;
using e2e::zelto_support::step;

int count_of(std::string_view haystack, std::string_view needle) {
    int n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

// The draw is over once the remaining counter has been written a second time
// and the program waits again.
bool draw(Session& s) {
    std::size_t mark = s.output().size();
    s.type(e2e::key::enter);
    auto done = [mark](const Session& t) { return count_of(t.output_since(mark), "\x1b[5;60H") >= 2; };
    if (!s.wait_until(done, 5000, "the end of a draw")) return false;
    return s.wait_quiet(100);
}

// Picture rows 1..7 of a golden sheet: 72 symbols each ("F" "T" "B" at 14
// pixel rows, "XX" at 7, "." blank).
std::array<std::string, 7> sheet(std::string_view name, int pixel_rows) {
    return test_golden::sheet_rows("big_letters/" + std::string(name) + "-" + std::to_string(pixel_rows) + ".txt");
}

enum class Terminal { narrow, wide, sjis };

struct Case {
    const char* what;
    Terminal terminal;
    bool probed;     // the program asks the terminal for its ambiguous width
    int pixel_rows;  // the picture expected
};

e2e::Options options(const TempDir& dir, const Case& c) {
    e2e::Options o{.args = {"/L20"}, .cwd = dir.path(), .env = {{"MDELAY", "1000"}}};
    if (c.terminal == Terminal::sjis) {
        o.env.emplace_back("ZELTO_ENCODING", "sjis");
        return o;
    }
    o.env.emplace_back("ZELTO_ENCODING", "utf-8");
    if (!c.probed) o.env.emplace_back("ZELTO_AMBIWIDTH", c.terminal == Terminal::wide ? "2" : "1");
    o.ambiguous_wide = c.terminal == Terminal::wide;
    return o;
}

// Whether a cell of the field shows the symbol the picture has there; at 7
// rows on a wide terminal a "■" fills two cells (its right half is empty).
::testing::AssertionResult shows(const Session& v, const std::array<std::string, 7>& rows, bool wide) {
    for (int r = 0; r < 7; ++r) {
        for (int i = 0; i < 72; ++i) {
            char symbol = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)];
            e2e::Cell cell = v.cell(10 + r, 5 + i);
            bool ok = false;
            switch (symbol) {
                case 'F': ok = cell.text == "█"; break;
                case 'T': ok = cell.text == "▀"; break;
                case 'B': ok = cell.text == "▄"; break;
                case 'X':
                    ok = wide ? cell.text == "■" || (cell.width == 0 && v.cell(10 + r, 4 + i).text == "■")
                              : cell.text == "█";
                    break;
                default: ok = cell.text == " "; break;
            }
            if (!ok)
                return ::testing::AssertionFailure() << "row " << 10 + r << " column " << 5 + i << " shows \""
                                                     << cell.text << "\" where the picture has '" << symbol << "'\n"
                                                     << v.dump();
        }
    }
    return ::testing::AssertionSuccess();
}

// The still reveal is bright on green; the rising one reversed.
::testing::AssertionResult styled(const Session& v, bool rising) {
    for (int r = 10; r <= 16; ++r)
        for (int c = 5; c <= 76; ++c) {
            e2e::Cell cell = v.cell(r, c);
            if (cell.width == 0) continue;
            bool ok = rising ? cell.reverse : cell.bold && cell.bg == Color::palette(e2e::ansi::green);
            if (!ok) return ::testing::AssertionFailure() << "cell (" << r << "," << c << ") is " << cell;
        }
    return ::testing::AssertionSuccess();
}

TEST(BigLettersE2e, ANameWithKanjiShowsItsPictureInBothStylesOnEveryTerminal) {
    const Case cases[] = {
        {"utf-8, narrow ambiguous, forced", Terminal::narrow, false, 14},
        {"utf-8, narrow ambiguous, probed", Terminal::narrow, true, 14},
        {"utf-8, wide ambiguous, forced", Terminal::wide, false, 7},
        {"utf-8, wide ambiguous, probed", Terminal::wide, true, 7},
        {"shift-jis", Terminal::sjis, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // A Shift-JIS list for the Shift-JIS terminal, UTF-8 for the others:
        // a first character of one byte keeps the line a name.
        dir.write("ZELTO.ZLT", c.terminal == Terminal::sjis ? "Aya\x8d\xb2\x93\xa1\r\n" : "Aya佐藤\r\n");
        Session s(options(dir, c));
        ASSERT_TRUE(s.wait_quiet(100));
        auto rows = sheet("aya_sato", c.pixel_rows);
        bool wide = c.terminal == Terminal::wide;
        for (bool rising : {true, false}) {
            SCOPED_TRACE(rising ? "rising" : "still");
            std::size_t mark = s.output().size();
            ASSERT_TRUE(draw(s));
            if (c.terminal == Terminal::sjis) {
                // The screen reads UTF-8 only: the bytes of the last picture
                // written, row by row.
                std::string out = s.output_since(mark);
                for (int j = 1; j <= 7; ++j) {
                    std::string expected =
                        "\x1b[" + std::to_string(9 + j) + ";5H\x1b[" + (rising ? "7" : "1;42") + "m" +
                        e2e::zelto_support::sjis_picture_row(rows[static_cast<std::size_t>(j - 1)], rising) + "\x1b[0m";
                    EXPECT_NE(out.find(expected), std::string::npos) << "row " << j << "\n" << e2e::escaped(out);
                }
            } else {
                Screen v = settled(s, wide);
                EXPECT_TRUE(shows(*v, rows, wide));
                EXPECT_TRUE(styled(*v, rising));
            }
            if (rising) {
                ASSERT_TRUE(step(s, e2e::key::space));
            }
        }
    }
}

// The rising reveal at 14 pixel rows shows one more text row of the picture
// a step: after step k the field's bottom k rows hold picture rows 1..k.
TEST(BigLettersE2e, TheRisingRevealAtFourteenRowsRisesATextRowAStep) {
    TempDir dir;
    dir.write("ZELTO.ZLT", "Aya佐藤\r\n");
    e2e::Options o{.args = {"/L1000"},
                   .cwd = dir.path(),
                   .env = {{"MDELAY", "1000"}, {"ZELTO_ENCODING", "utf-8"}, {"ZELTO_AMBIWIDTH", "1"}}};
    Session s(o);
    ASSERT_TRUE(s.wait_quiet(700, 5000));
    auto rows = sheet("aya_sato", 14);
    auto text_of = [](std::string_view row) {
        std::string out;
        for (char c : row) out += c == 'F' ? "█" : c == 'T' ? "▀" : c == 'B' ? "▄" : " ";
        return out;
    };
    s.type(e2e::key::enter);
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        auto risen = [&, k](const Session& t) {
            Screen now = settled(t, false);
            for (int r = 1; r <= k; ++r)
                if (now->text(16 - k + r, 5, 72) != text_of(rows[static_cast<std::size_t>(r - 1)])) return false;
            return true;
        };
        ASSERT_TRUE(s.wait_until(risen, 3000, "the picture risen by one row"));
    }
}

// A ZELTO.ZLT name is cut by its weights, the same on every terminal:
// "A山田太郎" weighs 10 and is kept whole at 14 pixel rows and at 7, where its
// letters in their cells (76 columns) are wider than the field and the
// picture is set closer; no warning is given.
TEST(BigLettersE2e, AListFileNameIsKeptWholeOnEveryTerminal) {
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide ambiguous: 7 rows" : "narrow ambiguous: 14 rows");
        TempDir dir;
        dir.write("ZELTO.ZLT", "A山田太郎\r\n");
        Case c{"", wide ? Terminal::wide : Terminal::narrow, false, wide ? 7 : 14};
        Session s(options(dir, c));
        ASSERT_TRUE(s.wait_quiet(100));
        EXPECT_EQ(s.output().find("切り捨て発生"), std::string::npos);
        ASSERT_TRUE(draw(s));
        Screen v = settled(s, wide);
        // Ink to the last letter. The first draw rises, reversed: a full
        // cell that the terminal cannot draw one column wide is a blank in
        // the other sense.
        int ink_end = 0;
        for (int r = 10; r <= 16; ++r)
            for (int col = 5; col <= 76; ++col) {
                e2e::Cell cell = v->cell(r, col);
                if (cell.width != 0 && (cell.text != " " || !cell.reverse)) ink_end = std::max(ink_end, col);
            }
        EXPECT_GT(ink_end, 5 + 12 + 3 * 12) << v->dump();
    }
}

// ------------------------------------------------------------ a roster

// Thirty common Japanese names, family name and given name.
const char* const roster[] = {
    "佐藤健太", "鈴木花子", "高橋翔", "田中陽菜", "伊藤蓮",   "渡辺結衣", "山本大輝", "中村美咲",
    "小林悠真", "加藤愛",   "吉田陸", "山田太郎", "佐々木凛", "山口葵",   "松本翼",   "井上結菜",
    "木村颯",   "林美優",   "斎藤湊", "清水彩",   "山崎蒼",   "森千尋",   "池田樹",   "橋本楓",
    "阿部拓海", "石川杏",   "渡部誠", "長谷川翔", "近藤茜",   "斉藤舞",
};

int count_characters(std::string_view utf8) {
    int n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// The number marked bright on yellow in the grid, 0 when none.
int marked_number(const Session& v) {
    for (int n = 1; n <= 75; ++n) {
        int c = n % 25 == 0 ? 25 : n % 25;
        e2e::Cell cell = v.cell(20 + 2 * ((n - 1) / 25), 3 * c + 1);
        if (cell.bold && cell.bg == Color::palette(e2e::ansi::yellow)) return n;
    }
    return 0;
}

// Draws the whole roster (names after `lead_columns` of a narrow lead-in):
// every letter of every name shows ink in its columns, and the field after
// the last letter is blank.
void roster_is_drawn_whole(Session& s, bool wide, int lead_columns) {
    const int letter_columns = wide ? 16 : 14;  // a kanji's advance
    std::vector<bool> seen(std::size(roster) + 1);
    for (std::size_t k = 0; k < std::size(roster); ++k) {
        ASSERT_TRUE(draw(s));
        Screen v = settled(s, wide);
        int n = marked_number(*v);
        ASSERT_TRUE(n >= 1 && n <= static_cast<int>(std::size(roster))) << v->dump();
        seen[static_cast<std::size_t>(n)] = true;
        std::string_view name = roster[n - 1];
        SCOPED_TRACE(std::string(name));
        int letters = count_characters(name);
        for (int i = 0; i <= letters; ++i) {
            int first = 5 + lead_columns + i * letter_columns;
            int last = i < letters ? first + letter_columns - 1 : 76;
            bool ink = false;
            for (int r = 10; r <= 16; ++r)
                for (int col = first; col <= last; ++col) ink = ink || v->cell(r, col).text != " ";
            EXPECT_EQ(ink, i < letters) << (i < letters ? "no ink in letter " : "ink after the name ") << i + 1 << "\n"
                                        << v->dump();
        }
    }
    for (std::size_t n = 1; n <= std::size(roster); ++n) EXPECT_TRUE(seen[n]) << roster[n - 1];
}

// In ZELTO.ZLT a line that begins with a kanji is a comment: each name comes
// after a "_" (a narrow blank letter, 6 columns).
TEST(BigLettersE2e, ARosterOfJapaneseNamesIsDrawnWholeWithInkInEveryLetter) {
    std::string list;
    for (const char* name : roster) list += "_" + std::string(name) + "\r\n";
    for (Terminal terminal : {Terminal::narrow, Terminal::wide}) {
        bool wide = terminal == Terminal::wide;
        SCOPED_TRACE(wide ? "wide ambiguous: 7 pixel rows" : "narrow ambiguous: 14 pixel rows");
        TempDir dir;
        dir.write("ZELTO.ZLT", list);
        Session s(options(dir, {"", terminal, false, wide ? 7 : 14}));
        ASSERT_TRUE(s.wait_quiet(100));
        roster_is_drawn_whole(s, wide, 6);
    }
}

// The same roster read with --list, where a name may begin with a kanji.
TEST(BigLettersE2e, ARosterReadWithListIsDrawnWhole) {
    std::string list;
    for (const char* name : roster) list += std::string(name) + "\n";
    for (Terminal terminal : {Terminal::narrow, Terminal::wide}) {
        bool wide = terminal == Terminal::wide;
        SCOPED_TRACE(wide ? "wide ambiguous: 7 pixel rows" : "narrow ambiguous: 14 pixel rows");
        TempDir dir;
        dir.write("roster.txt", list);
        e2e::Options o = options(dir, {"", terminal, false, wide ? 7 : 14});
        o.args.insert(o.args.end(), {"--list", "roster.txt"});
        Session s(o);
        ASSERT_TRUE(s.wait_quiet(100));
        roster_is_drawn_whole(s, wide, 0);
    }
}

}  // namespace
