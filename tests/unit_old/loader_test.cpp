// The list loader against real files in a scratch folder and the fake console.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/state.h"
#include "lists/loader.h"
#include "lists/names.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/services.h"
#include "tests/fake_host.h"
#include "tests/test_support.h"

using namespace zelto;
using namespace test_support;

namespace {

namespace fs = std::filesystem;

// Copies the bytes into a std::string, because string_view has no + for joining literals; the
// length comes from the view, so embedded NUL bytes survive.
std::string sj(std::string_view s) { return std::string(s); }

// The reset closes each piece, so pieces can be joined in any order without one colour running
// into the next.
std::string styled(std::string_view sgr, std::string_view text) {
    return "\x1b[" + sj(sgr) + "m" + sj(text) + "\x1b[0m";
}

// The truncation report for a name cut before `character`.
std::string cut_report(std::string_view name, std::string_view character, std::string_view rest) {
    // For the line ABCDEFGH the pieces are the kept name ABCDEF, the first dropped character G and
    // the remainder H. An empty rest still contributes its colour code and reset, so the expected
    // bytes contain an empty coloured pair.
    return "\x1b[12;26H\a" + styled("1;41", " ★ 切り捨て発生 ★ "_sj) + "=>" + styled("1;45", name) +
           styled("1;33", "|") + styled("1;45", character) + styled("1;45", rest) + " ";
}

// Two rows, each with its own cursor move and bell. They lie below the truncation report on row
// 12, so neither message covers the other.
const std::string too_many_warning = "\x1b[13;26H\a" + styled("1;41", " ★ データは７５件までです ★ "_sj) +
                                     "\x1b[14;26H\a" + styled("1;41", "      ★ 切り捨て発生 ★      "_sj);

const std::string loss_warning = "\x1b[15;26H\a" + styled("1;41", " ★ 表示できない文字を除きました ★ "_sj);

// The helpers are static so that run_cases, a free function, can call them. They name the list by
// a relative path and so depend on the scratch folder being the current one.
struct Loader : ::testing::Test {
    TempFolder temp{"zelto-loader"};

    void SetUp() override {
        fake::reset();
        state.background_codes = 1;
    }
    void TearDown() override {
        close_all_files();
    }

    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the loader opens it. Opening also truncates, so nothing of the previous case's
    // list remains.
    static void write_list(const std::string& bytes) {
        std::ofstream("ZELTO.ZLT", std::ios::binary) << bytes;
    }
    // Loads the list and gives what the loader wrote to the screen.
    static std::string load(const std::string& bytes) {
        write_list(bytes);
        // Discards whatever was written earlier, so the returned text belongs to this load alone.
        fake::take_output();
        load_name_list();
        return fake::take_output();
    }
    // The table is read from index 1 up to and including name_count. Each name is copied, so the
    // result stays valid when a later load refills the table.
    static std::vector<std::string> names() {
        std::vector<std::string> v;
        for (int k = 1; k <= state.name_count; ++k) v.emplace_back(name_table[k].view());
        return v;
    }
};

// The file holds raw bytes, the names are the expected table in order, and the screen is the exact
// output, with an empty string meaning that nothing may be written.
struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> names;
    std::string screen;
};

// SetUp runs once per test, not once per case, so the reset is repeated here. EXPECT rather than
// ASSERT lets the remaining cases run after a failure, and SCOPED_TRACE names the case that
// failed.
void run_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake::reset();
        state.background_codes = 1;
        EXPECT_EQ(Loader::load(c.file), c.screen);
        EXPECT_EQ(Loader::names(), c.names);
        EXPECT_EQ(close_all_files(), 0) << "the list file was left open";
    }
}

TEST_F(Loader, ShiftJisLines) {
    // A name may weigh 12: full-size characters weigh 2, narrow ones and sound marks 1. In ｱｲｳｴﾞｵｶ
    // the first five characters and the mark make 11, and ｶ would make 13, so the name is cut
    // there. A following mark of weight 1 would reach just 12, but nothing is taken after the cut.
    // A line starting with a two-byte character is a comment, while an empty line ends the list.
    run_cases({
        {"empty file", "", {}, ""},
        {"empty first line", "\r\n" + sj("ｱｲ"_sj) + "\r\n", {}, ""},
        {"comments only", sj("名簿"_sj) + "\r\n" + sj("＊三組"_sj) + "\r\n", {}, ""},
        {"comments between names",
         sj("名簿"_sj) + "\r\n" + sj("ｱｲ"_sj) + "\r\n" + sj("二組"_sj) + "\r\nABC\r\n" + sj("終"_sj) + "\r\n",
         {sj("ｱｲ"_sj), "ABC"},
         ""},
        {"a carriage return alone ends the list", "A\r\n\r\nB\r\n", {"A"}, ""},
        {"an empty line ends the list", "A\n\nB\n", {"A"}, ""},
        {"CR LF, LF and no line end read the same", "AB\r\nCD\nEF", {"AB", "CD", "EF"}, ""},
        {"a final end-of-file mark adds no line", "A\r\nB\r\n\x1a", {"A", "B"}, ""},
        {"NUL and end-of-file marks at a line end", std::string("A\0\r\x1a\nB\n", 8), {"A", "B"}, ""},
        {"weight 12 of six full-size characters", "ABCDEF\n", {"ABCDEF"}, ""},
        {"weight 12 of four voiced characters", sj("ｶﾞｷﾞｸﾞｹﾞ"_sj) + "\n", {sj("ｶﾞｷﾞｸﾞｹﾞ"_sj)}, ""},
        {"twelve narrow characters", "____________\n", {"____________"}, ""},
        {"seven full-size characters", "ABCDEFGH\n", {"ABCDEF"}, cut_report("ABCDEF", "G", "H")},
        {"the worked example", sj("ｱｲｳｴﾞｵｶ"_sj) + "\n", {sj("ｱｲｳｴﾞｵ"_sj)},
         cut_report("ｱｲｳｴﾞｵ"_sj, "ｶ"_sj, "")},
        {"a sound mark that would fit is not taken after a cut", sj("ｱｲｳｴﾞｵｶﾞ"_sj) + "\n", {sj("ｱｲｳｴﾞｵ"_sj)},
         cut_report("ｱｲｳｴﾞｵ"_sj, "ｶ"_sj, "ﾞ"_sj)},
        {"a leading space is kept and weighs 2", " ｱｲ\n ABCDEF\n", {sj(" ｱｲ"_sj), " ABCDE"},
         cut_report(" ABCDE", "F", "")},
        {"trailing spaces are kept", "AB  \n", {"AB  "}, ""},
        {"several cuts write over each other", "ABCDEFGHIJ\nXY\nabcdefg\n", {"ABCDEF", "XY", "abcdef"},
         cut_report("ABCDEF", "G", "HIJ") + cut_report("abcdef", "g", "")},
        {"a two-byte character inside a name weighs 2", sj("ｱ漢ｲ"_sj) + "\n", {sj("ｱ漢ｲ"_sj)}, ""},
        {"a two-byte character is never split", sj("ABCDE漢字"_sj) + "\n", {sj("ABCDE漢"_sj)},
         cut_report("ABCDE漢"_sj, "字"_sj, "")},
    });
}

TEST_F(Loader, SeventyFiveNames) {
    std::string seventy_five;
    std::vector<std::string> expected;
    for (int k = 1; k <= 75; ++k) {
        // The longest of these names has three full-size characters and weighs 6, so no truncation
        // report can mix with the warning under test.
        std::string name = "N" + std::to_string(k);
        seventy_five += name + "\r\n";
        expected.push_back(name);
    }
    // The warning depends on a 76th name, not on the number of lines: comments after the 75th name
    // pass silently, and an empty line ends the reading before MORE is seen. Two surplus names
    // still give one warning.
    run_cases({
        {"exactly 75", seventy_five, expected, ""},
        {"75 and comments", seventy_five + sj("以上"_sj) + "\r\n" + sj("終"_sj) + "\r\n", expected, ""},
        {"75, an empty line and more", seventy_five + "\r\nMORE\r\n", expected, ""},
        {"75, a comment and a name", seventy_five + sj("補欠"_sj) + "\r\nMORE\r\n", expected, too_many_warning},
        {"76 names", seventy_five + "MORE\r\nAND MORE\r\n", expected, too_many_warning},
    });
}

// The counts go 3, 1, 0: each load replaces the previous list instead of adding to it, and an
// empty file leaves no old names behind.
TEST_F(Loader, ReloadStartsTheCountAgain) {
    load("A\nB\nC\n");
    EXPECT_EQ(state.name_count, 3);
    load(sj("名簿"_sj) + "\nX\n");
    EXPECT_EQ(names(), std::vector<std::string>{"X"});
    load("");
    EXPECT_EQ(state.name_count, 0);
}

TEST_F(Loader, MissingFileWarnsWaitsTwoSecondsAndStops) {
    // With 1000 units to the second and 1000 microseconds to the unit, the two-second wait must
    // add up to the 2'000'000 microseconds checked below.
    delay_factor = 1000;  // a unit of 1 ms of fake time
    state.units_per_second = 1000;
    fake::take_output();
    // The fake host turns the end of the program into a thrown Exit. FAIL returns from the test,
    // so the checks after the catch are reached only when the loader really stopped.
    try {
        load_name_list();
        FAIL() << "the loader returned without a list file";
    } catch (const fake::Exit& e) {
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(fake::take_output(),
              "\x1b[13;24H\a" + styled("1;41", "  名前のファイルが見つかりません  "_sj) + "\r\n\a");
    EXPECT_EQ(fake::host.slept_us, 2'000'000);
    // Fifteen two-byte characters and four spaces make 34 bytes, which also confirms that the
    // literal is in Shift-JIS and not UTF-8.
    EXPECT_EQ(sj("  名前のファイルが見つかりません  "_sj).size(), 34u);
}

TEST_F(Loader, OpenFailureStopsWithTheFileMessage) {
    write_list("A\n");
    // The file exists but cannot be opened, which must give a different message from a missing
    // file: plain text at the current position, without a cursor move or colour.
    fs::permissions("ZELTO.ZLT", fs::perms::none);
    // A privileged user can read the file despite its permissions, so the failure could not be
    // provoked and the test is skipped.
    if (access("ZELTO.ZLT", R_OK) == 0) GTEST_SKIP() << "running with permission to read every file";
    fake::take_output();
    try {
        load_name_list();
        FAIL() << "the loader returned after a failed open";
    } catch (const fake::Exit& e) {
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(fake::take_output(), sj("ファイルのオープンに異常が有ります。"_sj) + "\r\n\a");
}

TEST_F(Loader, ControlBytesNeverReachTheScreen) {
    // Each control byte becomes one question mark of weight 2. A lead byte without a valid trail
    // byte is also replaced, and the byte after it is judged by itself: 81 30 gives ?0, but 81 1B
    // gives two marks. Some literals are split because a following B or C would otherwise be read
    // as part of the hex escape.
    run_cases({
        {"escape sequence in a name", "A\x1b[2JB\n", {"A?[2JB"}, ""},
        {"tab and delete weigh 2 like before", "A\tB\x7f" "C\n", {"A?B?C"}, ""},
        {"bell and backspace", "\a\b\n", {"??"}, ""},
        {"in the truncation report", "ABCDEF\x1b[31m\x1b" "c\n", {"ABCDEF"}, cut_report("ABCDEF", "?", "[31m?c")},
        {"a lead byte at the line end", "AB\x82\n", {"AB?"}, ""},
        {"a lead byte before a control byte", "A\x81\x1b" "B\n", {"A??B"}, ""},
        {"a lead byte before a byte that is no trail", "A\x81\x30\n", {"A?0"}, ""},
    });
}

TEST_F(Loader, LongLinesDoNotOverrunTheWorkLine) {
    std::string kanji_rest;
    for (int i = 0; i < 68; ++i) kanji_rest += sj("漢"_sj);
    std::string kanji_line = "A";
    for (int i = 0; i < 150; ++i) kanji_line += sj("漢"_sj);
    run_cases({
        {"300 bytes", std::string(300, 'A') + "\nB\n", {"AAAAAA", "B"}, cut_report("AAAAAA", "A", std::string(143, 'A'))},
        // 150 bytes end inside the 75th two-byte character: it is not taken.
        {"a two-byte character across byte 150", kanji_line + "\n",
         {sj("A漢漢漢漢漢"_sj)}, cut_report("A漢漢漢漢漢"_sj, "漢"_sj, kanji_rest)},
        {"longer than the line reader's limit", std::string(5000, 'x') + "\nB\n", {"xxxxxx", "B"},
         cut_report("xxxxxx", "x", std::string(143, 'x'))},
    });
}

// ---- UTF-8 lists ----

std::string repeat(std::string_view s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

TEST_F(Loader, Utf8ListsReadAsTheirShiftJisForm) {
    // The 150-byte limit applies after conversion: 100 katakana take 300 bytes as UTF-8 but 100 as
    // Shift-JIS, so all are reported as 6, 1 and 93. A line emptied by lost characters is skipped
    // and does not end the list, unlike a line that was empty in the file.
    const std::string bom = "\xEF\xBB\xBF";
    // Literals without the suffix are UTF-8 in this file.
    run_cases({
        {"with a byte-order mark", bom + "ｱｲｳ\r\nABC\r\n", {sj("ｱｲｳ"_sj), "ABC"}, ""},
        {"without a mark", "名簿\nｶﾞｯｺｳ\n二組\nﾀﾛｳ\n", {sj("ｶﾞｯｺｳ"_sj), sj("ﾀﾛｳ"_sj)}, ""},
        {"a mark and ASCII only", bom + "ABC\nDEF\n", {"ABC", "DEF"}, ""},
        {"a mark alone on the first line is an empty line", bom + "\nABC\n", {}, ""},
        {"the width rule after conversion", "ｱｲｳｴﾞｵｶ\n", {sj("ｱｲｳｴﾞｵ"_sj)}, cut_report("ｱｲｳｴﾞｵ"_sj, "ｶ"_sj, "")},
        {"the yen sign is 0x5C", "ｱ¥\n", {"\xB1\x5C"}, ""},
        {"a character without a Shift-JIS form is left out", "ｱ😀ｲ\nABC\n", {sj("ｱｲ"_sj), "ABC"}, loss_warning},
        {"the warning shows once", "ｱ😀\nｲ😀\n", {sj("ｱ"_sj), sj("ｲ"_sj)}, loss_warning},
        {"a line that loses every character is skipped", "ｱ\n😀\nｲ\n", {sj("ｱ"_sj), sj("ｲ"_sj)}, loss_warning},
        {"a comment that loses characters gives no warning", "😀名簿\nｱ\n", {sj("ｱ"_sj)}, ""},
        {"malformed bytes in a marked file are left out", bom + "A\xB1" "B\n", {"AB"}, loss_warning},
        {"accents need the mark", bom + "José\n", {"Jos"}, loss_warning},
        {"control bytes are replaced", "ｱ\x1bｲ\n", {sj("ｱ?ｲ"_sj)}, ""},
        {"bytes after the end of the list do not decide", "ｱｲ\n\n\xB1\n", {sj("ｱｲ"_sj)}, ""},
        {"100 katakana in 300 bytes", repeat("ｱ", 100) + "\n", {sj(repeat("ｱ"_sj, 6))},
         cut_report(repeat("ｱ"_sj, 6), "ｱ"_sj, repeat("ｱ"_sj, 93))},
        // 1024 bytes end inside a character: the line still reads as UTF-8.
        {"a line cut inside a character by the line reader", repeat("ｱ", 400) + "\n", {sj(repeat("ｱ"_sj, 6))},
         cut_report(repeat("ｱ"_sj, 6), "ｱ"_sj, repeat("ｱ"_sj, 143))},
    });
    // Guards the cases above: if the suffix did not convert, they would compare UTF-8 with itself
    // and prove nothing.
    EXPECT_EQ(sj("ｱ"_sj), "\xB1");
}

TEST_F(Loader, ShiftJisIsNeverTakenForUtf8) {
    // Well-formed two-byte sequences alone are not enough evidence for UTF-8. In the mixed file
    // the bytes B1 B2 are malformed UTF-8, so the whole file is read as Shift-JIS; its heading
    // begins with E5, a lead byte there too, and so still counts as a comment.
    run_cases({
        // ﾂｱ is C2 B1 and ﾃｩ C3 A9: well-formed two-byte UTF-8 ("±", "é").
        {"katakana pairs that form two-byte UTF-8", sj("ﾂｱ"_sj) + "\r\n" + sj("ﾃｩ"_sj) + "\r\n",
         {sj("ﾂｱ"_sj), sj("ﾃｩ"_sj)}, ""},
        {"a katakana list with a kanji heading", sj("三年二組"_sj) + "\r\n" + sj("ｶﾞｯｺｳ"_sj) + "\r\n" + sj("ﾀﾛｳ"_sj) + "\r\n",
         {sj("ｶﾞｯｺｳ"_sj), sj("ﾀﾛｳ"_sj)}, ""},
        {"UTF-8 heading over Shift-JIS names", "名簿\n" + sj("ｱｲ"_sj) + "\n", {sj("ｱｲ"_sj)}, ""},
        {"two-byte UTF-8 alone without the mark", "José\n", {"Jos\xC3\xA9"}, ""},
    });
}

// ---- the detection rule on its own ----

TEST(LoaderUtf8Survey, DecidesOnThreeByteCharactersOrTheMark) {
    struct Probe {
        const char* what;
        std::vector<std::string> lines;
        bool utf8;
    };
    // A mark at the start of the first line decides for UTF-8 even when bad bytes follow. Without
    // it there must be at least one character of three or four bytes and no malformed sequence in
    // any line.
    const Probe probes[] = {
        {"ASCII", {"ABC", "DEF"}, false},
        {"katakana pairs", {"\xC2\xB1\xDF\xBF"}, false},
        {"Japanese", {"ABC", "ｱｲ"}, true},
        {"a four-byte character", {"\xF0\x9F\x98\x80"}, true},
        {"the mark", {"\xEF\xBB\xBF" "ABC"}, true},
        {"the mark not at the start", {"ABC", "\xEF\xBB\xBF\xB1"}, false},
        {"the mark with bad bytes", {"\xEF\xBB\xBF\xB1"}, true},
        {"a bad byte anywhere", {"ｱｲ", "\xB1"}, false},
        {"overlong form", {"\xE0\x80\xB1"}, false},
        {"surrogate", {"\xED\xA0\x80"}, false},
        {"above U+10FFFF", {"\xF4\x90\x80\x80"}, false},
        {"unfinished at a line end", {"\xE3\x81"}, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        // The survey gathers evidence over all lines of a probe, so each probe needs a fresh one.
        Utf8Survey survey;
        bool first = true;
        for (const std::string& line : p.lines) {
            // The third argument is true for the first line only, which is why a mark on a later
            // line does not count. The last one says that the reader did not cut the line.
            survey_utf8_line(survey, line, first, false);
            first = false;
        }
        EXPECT_EQ(looks_utf8(survey), p.utf8);
    }
    Utf8Survey cut;
    // The unfinished E3 81 that rules out UTF-8 in the last probe is accepted here, because the
    // last argument marks the line as cut.
    survey_utf8_line(cut, "ｱｲ\xE3\x81", true, true);
    EXPECT_TRUE(looks_utf8(cut)) << "a line the reader cut inside a character";
}

TEST(LoaderUtf8Convert, StopsBeforeACharacterThatDoesNotFit) {
    // A and 名 fill the three bytes exactly, so B makes the call return false. Running out of room
    // is not a lost character, so the flag stays clear.
    Text<3> out;
    bool lost = false;
    EXPECT_FALSE(utf8_to_sjis("A名B", out, lost));
    EXPECT_EQ(out.view(), sj("A名"_sj));
    EXPECT_FALSE(lost);
    Text<2> small;
    EXPECT_FALSE(utf8_to_sjis("A名", small, lost));
    EXPECT_EQ(small.view(), "A") << "a two-byte character is never split";
    Text<8> wave;
    EXPECT_TRUE(utf8_to_sjis("\u301c\uff5e", wave, lost));
    EXPECT_EQ(wave.view(), "\x81\x60\x81\x60") << "both spellings of the wave dash";
}

}  // namespace
