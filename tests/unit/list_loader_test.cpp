// The list loader: the pure loader fed with a file's bytes, and the loading
// of ZELTO.ZLT by the program in a scratch folder, with the warnings' bytes
// on the fake console.
#include "names/list_loader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "platform/text_file.h"
#include "screens/list_warnings.h"
#include "terminal/codec.h"
#include "tests/support/app_rig.h"
#include "tests/support/bytes.h"
#include "tests/support/files.h"
#include "tests/support/rig.h"

using namespace zelto;
using test_bytes::at;
using test_bytes::repeat;
using test_bytes::styled;

namespace {

namespace fs = std::filesystem;

std::string sj(std::string_view s) { return std::string(s); }

// The truncation report for a name cut before `character`.
std::string cut_report(std::string_view name, std::string_view character, std::string_view rest) {
    return at(12, 26) + "\a" + styled("1;41", " ★ 切り捨て発生 ★ "_sj) + "=>" + styled("1;45", name) +
           styled("1;33", "|") + styled("1;45", character) + styled("1;45", rest) + " ";
}

const std::string too_many_warning = at(13, 26) + "\a" + styled("1;41", " ★ データは７５件までです ★ "_sj) +
                                     at(14, 26) + "\a" + styled("1;41", "      ★ 切り捨て発生 ★      "_sj);

const std::string loss_warning = at(15, 26) + "\a" + styled("1;41", " ★ 表示できない文字を除きました ★ "_sj);

std::vector<std::string> names_of(const NameList& list) {
    std::vector<std::string> v;
    for (int k = 1; k <= list.count; ++k) v.emplace_back(list.name(k));
    return v;
}

// What the warnings of a load put on the screen.
std::string warnings_screen(const ListLoad& load) {
    test_rig::Rig rig;
    show_list_warnings(rig.ui, load);
    return rig.output();
}

struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> names;
    std::string screen;
};

// Every case twice: the pure loader on the bytes, and the program loading
// them from ZELTO.ZLT through the file reader.
void run_cases(const std::vector<Case>& cases) {
    test_files::TempFolder temp("zelto-loader");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto load = std::make_unique<ListLoad>();
        load_list_bytes(*load, c.file);
        EXPECT_EQ(names_of(load->list), c.names) << "from the bytes";
        EXPECT_EQ(warnings_screen(*load), c.screen) << "from the bytes";

        test_files::put_file("ZELTO.ZLT", c.file);
        test_app::AppRig app;
        load_name_list(app.p);
        EXPECT_EQ(names_of(app.p.load.list), c.names) << "from the file";
        EXPECT_EQ(app.output(), c.screen) << "from the file";
        EXPECT_EQ(close_all_files(), 0) << "the list file was left open";
    }
}

TEST(ListLoader, ShiftJisLines) {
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
        {"weight 13 is cut", sj("ｱｲｳｴﾞｵｶ"_sj) + "\n", {sj("ｱｲｳｴﾞｵ"_sj)}, cut_report("ｱｲｳｴﾞｵ"_sj, "ｶ"_sj, "")},
        {"a sound mark that would fit is not taken after a cut",
         sj("ｱｲｳｴﾞｵｶﾞ"_sj) + "\n",
         {sj("ｱｲｳｴﾞｵ"_sj)},
         cut_report("ｱｲｳｴﾞｵ"_sj, "ｶ"_sj, "ﾞ"_sj)},
        {"a leading space is kept and weighs 2",
         " ｱｲ\n ABCDEF\n",
         {sj(" ｱｲ"_sj), " ABCDE"},
         cut_report(" ABCDE", "F", "")},
        {"trailing spaces are kept", "AB  \n", {"AB  "}, ""},
        {"several cuts write over each other",
         "ABCDEFGHIJ\nXY\nabcdefg\n",
         {"ABCDEF", "XY", "abcdef"},
         cut_report("ABCDEF", "G", "HIJ") + cut_report("abcdef", "g", "")},
        {"a two-byte character inside a name weighs 2", sj("ｱ漢ｲ"_sj) + "\n", {sj("ｱ漢ｲ"_sj)}, ""},
        {"a two-byte character is never split",
         sj("ABCDE漢字"_sj) + "\n",
         {sj("ABCDE漢"_sj)},
         cut_report("ABCDE漢"_sj, "字"_sj, "")},
    });
}

TEST(ListLoader, SeventyFiveNames) {
    std::string seventy_five;
    std::vector<std::string> expected;
    for (int k = 1; k <= 75; ++k) {
        std::string name = "N" + std::to_string(k);
        seventy_five += name + "\r\n";
        expected.push_back(name);
    }
    run_cases({
        {"exactly 75", seventy_five, expected, ""},
        {"75 and comments", seventy_five + sj("以上"_sj) + "\r\n" + sj("終"_sj) + "\r\n", expected, ""},
        {"75, an empty line and more", seventy_five + "\r\nMORE\r\n", expected, ""},
        {"75, a comment and a name", seventy_five + sj("補欠"_sj) + "\r\nMORE\r\n", expected, too_many_warning},
        {"76 names", seventy_five + "MORE\r\nAND MORE\r\n", expected, too_many_warning},
    });
}

TEST(ListLoader, ReloadStartsTheCountAgain) {
    auto load = std::make_unique<ListLoad>();
    load_list_bytes(*load, "ABCDEFG\nB\nC\n");
    EXPECT_EQ(load->list.count, 3);
    EXPECT_EQ(load->warning_count, 1);
    load_list_bytes(*load, sj("名簿"_sj) + "\nX\n");
    EXPECT_EQ(names_of(load->list), std::vector<std::string>{"X"});
    EXPECT_EQ(load->warning_count, 0) << "the warnings of the last load are gone";
    load_list_bytes(*load, "");
    EXPECT_EQ(load->list.count, 0);

    // The same through the program, which loads again after a list change.
    test_files::TempFolder temp("zelto-loader");
    test_app::AppRig app;
    test_files::put_file("ZELTO.ZLT", "A\nB\nC\n");
    load_name_list(app.p);
    EXPECT_EQ(app.p.load.list.count, 3);
    test_files::put_file("ZELTO.ZLT", sj("名簿"_sj) + "\nX\n");
    load_name_list(app.p);
    EXPECT_EQ(names_of(app.p.load.list), std::vector<std::string>{"X"});
    test_files::put_file("ZELTO.ZLT", "");
    load_name_list(app.p);
    EXPECT_EQ(app.p.load.list.count, 0);
}

// The survey that decides the encoding reads no further than the loader can
// use: past the 76th name line, whichever way the list is read, nothing
// counts (not even bytes that are no UTF-8).
TEST(ListLoader, TheSurveyStopsWhereTheLoaderStops) {
    std::string list = "名簿\r\n";  // UTF-8: a comment line either way
    for (int i = 1; i <= 80; ++i) list += "N" + std::to_string(i) + "\r\n";
    std::string broken = list + "\x82\xA0\r\n";  // a Shift-JIS "あ": not UTF-8
    for (const std::string* bytes : {&list, &broken}) {
        auto load = std::make_unique<ListLoad>();
        load_list_bytes(*load, *bytes);
        EXPECT_TRUE(load->utf8);
        EXPECT_EQ(load->list.count, 75);
        EXPECT_EQ(names_of(load->list)[0], "N1");
    }
    // Within the names, such bytes still make the list Shift-JIS.
    std::string early = "名簿\r\n\x82\xA0\r\nN1\r\n";
    auto load = std::make_unique<ListLoad>();
    load_list_bytes(*load, early);
    EXPECT_FALSE(load->utf8);
}

// Line by line, as a reader that splits the file itself feeds the loader:
// the first pass decides the encoding, the second stops at the list's end.
TEST(ListLoader, LineByLineStopsAtTheEndOfTheList) {
    const std::vector<std::string> lines = {"名簿", "ｱｲ", "ABCDEFGH", "", "ｳｴ"};  // UTF-8
    ListSurvey survey;
    for (std::size_t i = 0; i < lines.size() && !lines[i].empty(); ++i)
        if (!survey_list_line(survey, lines[i], i == 0, false)) break;
    auto load = std::make_unique<ListLoad>();
    begin_list(*load, survey);
    EXPECT_TRUE(load->utf8);
    EXPECT_TRUE(take_list_line(*load, lines[0], true));
    EXPECT_TRUE(take_list_line(*load, lines[1], false));
    EXPECT_TRUE(take_list_line(*load, lines[2], false));
    EXPECT_FALSE(take_list_line(*load, lines[3], false)) << "the empty line ends the list";
    EXPECT_FALSE(take_list_line(*load, lines[4], false)) << "nothing is taken after the end";
    EXPECT_EQ(names_of(load->list), (std::vector<std::string>{sj("ｱｲ"_sj), "ABCDEF"}));
    ASSERT_EQ(load->warning_count, 1);
    const ListWarning& w = load->warnings[0];
    EXPECT_EQ(w.kind, ListWarning::Kind::cut_name);
    EXPECT_EQ(w.name.view(), "ABCDEF");
    EXPECT_EQ(w.character.view(), "G");
    EXPECT_EQ(w.rest.view(), "H");
}

TEST(ListLoader, MissingFileWarnsWaitsTwoSecondsAndStops) {
    test_files::TempFolder temp("zelto-loader");
    test_app::AppRig app;
    app.use_millisecond_units();
    EXPECT_EQ(test_rig::exit_status([&] { load_name_list(app.p); }), 1);
    EXPECT_EQ(app.output(), at(13, 24) + "\a" + styled("1;41", "  名前のファイルが見つかりません  "_sj) +
                                test_bytes::fatal_bytes(""));
    EXPECT_EQ(app.host.slept_us, 2'000'000);
    EXPECT_EQ(sj("  名前のファイルが見つかりません  "_sj).size(), 34u);
}

TEST(ListLoader, OpenFailureStopsWithTheFileMessage) {
    test_files::TempFolder temp("zelto-loader");
    test_files::put_file("ZELTO.ZLT", "A\n");
    fs::permissions("ZELTO.ZLT", fs::perms::none);
    if (access("ZELTO.ZLT", R_OK) == 0) GTEST_SKIP() << "running with permission to read every file";
    test_app::AppRig app;
    EXPECT_EQ(test_rig::exit_status([&] { load_name_list(app.p); }), 1);
    EXPECT_EQ(app.output(), sj("ファイルのオープンに異常が有ります。"_sj) + "\r\n\a");
}

// A failing read is no end of the list: the program stops with the read
// message, the file closed (else the stop would report open files).
TEST(ListLoader, ReadFailureStopsWithTheFileMessage) {
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "needs a file whose reading fails";
    test_files::TempFolder temp("zelto-loader");
    fs::create_symlink("/proc/self/mem", "ZELTO.ZLT");
    test_app::AppRig app;
    EXPECT_EQ(test_rig::exit_status([&] { load_name_list(app.p); }), 1);
    EXPECT_EQ(app.output(), test_bytes::fatal_bytes(sj("ファイルの読み込みで異常が発生しました。"_sj)));
}

TEST(ListLoader, ControlBytesNeverReachTheScreen) {
    run_cases({
        {"escape sequence in a name", "A\x1b[2JB\n", {"A?[2JB"}, ""},
        {"tab and delete weigh 2 like before",
         "A\tB\x7f"
         "C\n",
         {"A?B?C"},
         ""},
        {"bell and backspace", "\a\b\n", {"??"}, ""},
        {"in the truncation report",
         "ABCDEF\x1b[31m\x1b"
         "c\n",
         {"ABCDEF"},
         cut_report("ABCDEF", "?", "[31m?c")},
        {"a lead byte at the line end", "AB\x82\n", {"AB?"}, ""},
        {"a lead byte before a control byte",
         "A\x81\x1b"
         "B\n",
         {"A??B"},
         ""},
        {"a lead byte before a byte that is no trail", "A\x81\x30\n", {"A?0"}, ""},
    });
}

TEST(ListLoader, LongLinesDoNotOverrunTheWorkLine) {
    std::string kanji_rest = repeat("漢"_sj, 68);
    std::string kanji_line = "A" + repeat("漢"_sj, 150);
    run_cases({
        {"300 bytes",
         std::string(300, 'A') + "\nB\n",
         {"AAAAAA", "B"},
         cut_report("AAAAAA", "A", std::string(143, 'A'))},
        // 150 bytes end inside the 75th two-byte character: it is not taken.
        {"a two-byte character across byte 150",
         kanji_line + "\n",
         {sj("A漢漢漢漢漢"_sj)},
         cut_report("A漢漢漢漢漢"_sj, "漢"_sj, kanji_rest)},
        {"longer than the line reader's limit",
         std::string(5000, 'x') + "\nB\n",
         {"xxxxxx", "B"},
         cut_report("xxxxxx", "x", std::string(143, 'x'))},
    });
}

// ---- UTF-8 lists ----

TEST(ListLoader, Utf8ListsReadAsTheirShiftJisForm) {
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
        {"malformed bytes in a marked file are left out",
         bom + "A\xB1"
               "B\n",
         {"AB"},
         loss_warning},
        {"accents need the mark", bom + "José\n", {"Jos"}, loss_warning},
        {"control bytes are replaced", "ｱ\x1bｲ\n", {sj("ｱ?ｲ"_sj)}, ""},
        {"bytes after the end of the list do not decide", "ｱｲ\n\n\xB1\n", {sj("ｱｲ"_sj)}, ""},
        {"100 katakana in 300 bytes",
         repeat("ｱ", 100) + "\n",
         {repeat("ｱ"_sj, 6)},
         cut_report(repeat("ｱ"_sj, 6), "ｱ"_sj, repeat("ｱ"_sj, 93))},
        // 1024 bytes end inside a character: the line still reads as UTF-8.
        {"a line cut inside a character by the line reader",
         repeat("ｱ", 400) + "\n",
         {repeat("ｱ"_sj, 6)},
         cut_report(repeat("ｱ"_sj, 6), "ｱ"_sj, repeat("ｱ"_sj, 143))},
    });
    EXPECT_EQ(sj("ｱ"_sj), "\xB1");
}

TEST(ListLoader, ShiftJisIsNeverTakenForUtf8) {
    run_cases({
        // ﾂｱ is C2 B1 and ﾃｩ C3 A9: well-formed two-byte UTF-8 ("±", "é").
        {"katakana pairs that form two-byte UTF-8",
         sj("ﾂｱ"_sj) + "\r\n" + sj("ﾃｩ"_sj) + "\r\n",
         {sj("ﾂｱ"_sj), sj("ﾃｩ"_sj)},
         ""},
        {"a katakana list with a kanji heading",
         sj("三年二組"_sj) + "\r\n" + sj("ｶﾞｯｺｳ"_sj) + "\r\n" + sj("ﾀﾛｳ"_sj) + "\r\n",
         {sj("ｶﾞｯｺｳ"_sj), sj("ﾀﾛｳ"_sj)},
         ""},
        {"UTF-8 heading over Shift-JIS names", "名簿\n" + sj("ｱｲ"_sj) + "\n", {sj("ｱｲ"_sj)}, ""},
        {"two-byte UTF-8 alone without the mark", "José\n", {"Jos\xC3\xA9"}, ""},
    });
}

// ---- the detection rule on its own ----

TEST(ListLoaderUtf8Survey, DecidesOnThreeByteCharactersOrTheMark) {
    struct Probe {
        const char* what;
        std::vector<std::string> lines;
        bool utf8;
    };
    const Probe probes[] = {
        {"ASCII", {"ABC", "DEF"}, false},
        {"katakana pairs", {"\xC2\xB1\xDF\xBF"}, false},
        {"Japanese", {"ABC", "ｱｲ"}, true},
        {"a four-byte character", {"\xF0\x9F\x98\x80"}, true},
        {"the mark",
         {"\xEF\xBB\xBF"
          "ABC"},
         true},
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
        Utf8Survey survey;
        bool first = true;
        for (const std::string& line : p.lines) {
            survey_utf8_line(survey, line, first, false);
            first = false;
        }
        EXPECT_EQ(looks_utf8(survey), p.utf8);
    }
    Utf8Survey cut;
    survey_utf8_line(cut, "ｱｲ\xE3\x81", true, true);
    EXPECT_TRUE(looks_utf8(cut)) << "a line the reader cut inside a character";
}

TEST(ListLoaderUtf8Convert, StopsBeforeACharacterThatDoesNotFit) {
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
