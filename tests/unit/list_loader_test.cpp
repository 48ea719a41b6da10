// The list loader: the loader fed with a file's bytes split into lines in
// memory, and the loading of ZELTO.ZLT by the program in a scratch folder;
// the names as UTF-8, the warnings as the bytes a Shift-JIS console gets.
#include "names/list_loader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/list_file.h"
#include "app/program.h"
#include "platform/text_file.h"
#include "screens/big_letters.h"
#include "screens/list_warnings.h"
#include "tests/support/app_rig.h"
#include "tests/support/bytes.h"
#include "tests/support/files.h"
#include "tests/support/rig.h"
#include "tests/support/screen_text.h"
#include "text/lines.h"
#include "text/sjis.h"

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

void load_bytes(ListLoad& load, std::string_view bytes) {
    BytesLines lines(bytes);
    load_list(lines, load);
}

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
        load_bytes(*load, c.file);
        EXPECT_EQ(names_of(load->list), c.names) << "from the bytes";
        EXPECT_EQ(warnings_screen(*load), c.screen) << "from the bytes";

        test_files::put_file("ZELTO.ZLT", c.file);
        test_app::AppRig app;
        load_name_list(app.p.ui, app.p.roster, app.p.load);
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
         {"ｱｲ", "ABC"},
         ""},
        {"a carriage return alone ends the list", "A\r\n\r\nB\r\n", {"A"}, ""},
        {"an empty line ends the list", "A\n\nB\n", {"A"}, ""},
        {"CR LF, LF and no line end read the same", "AB\r\nCD\nEF", {"AB", "CD", "EF"}, ""},
        {"a final end-of-file mark adds no line", "A\r\nB\r\n\x1a", {"A", "B"}, ""},
        {"NUL and end-of-file marks at a line end", std::string("A\0\r\x1a\nB\n", 8), {"A", "B"}, ""},
        {"weight 12 of six full-size characters", "ABCDEF\n", {"ABCDEF"}, ""},
        {"weight 12 of four voiced characters", sj("ｶﾞｷﾞｸﾞｹﾞ"_sj) + "\n", {"ｶﾞｷﾞｸﾞｹﾞ"}, ""},
        {"twelve narrow characters", "____________\n", {"____________"}, ""},
        {"seven full-size characters", "ABCDEFGH\n", {"ABCDEF"}, cut_report("ABCDEF", "G", "H")},
        {"weight 13: a voiced mark among six characters",
         sj("ｱｲｳｴﾞｵｶ"_sj) + "\n",
         {"ｱｲｳｴﾞｵ"},
         cut_report("ｱｲｳｴﾞｵ"_sj, "ｶ"_sj, "")},
        {"a sound mark that would fit is not taken after a cut",
         sj("ｱｲｳｴﾞｵｶﾞ"_sj) + "\n",
         {"ｱｲｳｴﾞｵ"},
         cut_report("ｱｲｳｴﾞｵ"_sj, "ｶ"_sj, "ﾞ"_sj)},
        {"a leading space is kept and weighs 2", " ｱｲ\n ABCDEF\n", {" ｱｲ", " ABCDE"}, cut_report(" ABCDE", "F", "")},
        {"trailing spaces are kept", "AB  \n", {"AB  "}, ""},
        {"several cuts write over each other",
         "ABCDEFGHIJ\nXY\nabcdefg\n",
         {"ABCDEF", "XY", "abcdef"},
         cut_report("ABCDEF", "G", "HIJ") + cut_report("abcdef", "g", "")},
        {"a two-byte character inside a name weighs 2", sj("ｱ漢ｲ"_sj) + "\n", {"ｱ漢ｲ"}, ""},
        {"a two-byte character is never split",
         sj("ABCDEﾞ漢字"_sj) + "\n",
         {"ABCDEﾞ"},
         cut_report("ABCDEﾞ"_sj, "漢"_sj, "字"_sj)},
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
    load_bytes(*load, "ABCDEFG\nB\nC\n");
    EXPECT_EQ(load->list.count, 3);
    EXPECT_EQ(load->warning_count, 1);
    load_bytes(*load, sj("名簿"_sj) + "\nX\n");
    EXPECT_EQ(names_of(load->list), std::vector<std::string>{"X"});
    EXPECT_EQ(load->warning_count, 0) << "the warnings of the last load are gone";
    load_bytes(*load, "");
    EXPECT_EQ(load->list.count, 0);

    // The same through the program, which loads again after a list change.
    test_files::TempFolder temp("zelto-loader");
    test_app::AppRig app;
    test_files::put_file("ZELTO.ZLT", "A\nB\nC\n");
    load_name_list(app.p.ui, app.p.roster, app.p.load);
    EXPECT_EQ(app.p.load.list.count, 3);
    test_files::put_file("ZELTO.ZLT", sj("名簿"_sj) + "\nX\n");
    load_name_list(app.p.ui, app.p.roster, app.p.load);
    EXPECT_EQ(names_of(app.p.load.list), std::vector<std::string>{"X"});
    test_files::put_file("ZELTO.ZLT", "");
    load_name_list(app.p.ui, app.p.roster, app.p.load);
    EXPECT_EQ(app.p.load.list.count, 0);
}

// Whichever way the list is read, nothing past the 76th name line counts
// towards the encoding (not even bytes that are no UTF-8).
TEST(ListLoader, BytesAfterTheListDoNotDecideTheEncoding) {
    std::string list = "名簿\r\n";  // UTF-8: a comment line either way
    for (int i = 1; i <= 80; ++i) list += "N" + std::to_string(i) + "\r\n";
    std::string broken = list + "\x82\xA0\r\n";  // a Shift-JIS "あ": not UTF-8
    for (const std::string* bytes : {&list, &broken}) {
        auto load = std::make_unique<ListLoad>();
        load_bytes(*load, *bytes);
        EXPECT_TRUE(load->utf8);
        EXPECT_EQ(load->list.count, 75);
        EXPECT_EQ(names_of(load->list)[0], "N1");
    }
    // Within the names, such bytes still make the list Shift-JIS.
    std::string early = "名簿\r\n\x82\xA0\r\nN1\r\n";
    auto load = std::make_unique<ListLoad>();
    load_bytes(*load, early);
    EXPECT_FALSE(load->utf8);
}

// Lines handed out one at a time, counting how many were asked for.
class CountedLines final : public LineSource {
public:
    explicit CountedLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    bool next_line(std::string_view& line, bool& cut) override {
        if (taken == lines_.size()) return false;
        line = lines_[taken++];
        cut = false;
        return true;
    }
    std::size_t taken = 0;

private:
    std::vector<std::string> lines_;
};

// The file is read once, line by line, and no further than where the list
// ends: the lines after the empty line are never asked for.
TEST(ListLoader, ReadsEachLineOnceAndStopsAtTheEndOfTheList) {
    CountedLines lines({"名簿", "ｱｲ", "ABCDEFGH", "", "ｳｴ", "ｵｶ"});  // UTF-8
    auto load = std::make_unique<ListLoad>();
    load_list(lines, *load);
    EXPECT_EQ(lines.taken, 4u);
    EXPECT_TRUE(load->utf8);
    EXPECT_EQ(names_of(load->list), (std::vector<std::string>{"ｱｲ", "ABCDEF"}));
    ASSERT_EQ(load->warning_count, 1);
    const ListWarning& w = load->warnings[0];
    EXPECT_EQ(w.kind, ListWarning::Kind::cut_name);
    EXPECT_EQ(w.name.view(), "ABCDEF");
    EXPECT_EQ(w.character.view(), "G");
    EXPECT_EQ(w.rest.view(), "H");

    // The 76th name line ends the list as well.
    std::vector<std::string> many;
    for (int i = 1; i <= 80; ++i) many.push_back("N" + std::to_string(i));
    CountedLines more(many);
    load_list(more, *load);
    EXPECT_EQ(more.taken, 76u);
    EXPECT_EQ(load->list.count, 75);
}

TEST(ListLoader, MissingFileWarnsWaitsTwoSecondsAndStops) {
    test_files::TempFolder temp("zelto-loader");
    test_app::AppRig app;
    app.use_millisecond_units();
    EXPECT_EQ(test_rig::exit_status([&] { load_name_list(app.p.ui, app.p.roster, app.p.load); }), 1);
    // The message on the program's screen, then on the user's own after it.
    EXPECT_EQ(app.output(), at(13, 24) + "\a" + styled("1;41", "  名前のファイルが見つかりません  "_sj) +
                                test_bytes::fatal_bytes("名前のファイル ZELTO.ZLT が見つかりません。"_sj));
    EXPECT_EQ(app.host.slept_us, 2'000'000);
    EXPECT_EQ(sj("  名前のファイルが見つかりません  "_sj).size(), 34u);
}

// A list nobody may read (root runs it as nobody: it reads every file).
TEST(ListLoader, OpenFailureStopsWithTheFileMessage) {
    test_files::TempFolder temp("zelto-loader");
    test_files::put_file("ZELTO.ZLT", "A\n");
    fs::permissions("ZELTO.ZLT", fs::perms::none);
    test_app::AppRig app;
    std::optional<std::string> stop = test_files::unprivileged([&] {
        if (access("ZELTO.ZLT", R_OK) == 0) return std::string("read anyway");
        int status = test_rig::exit_status([&] { load_name_list(app.p.ui, app.p.roster, app.p.load); });
        return std::to_string(status) + " " + app.output();
    });
    ASSERT_TRUE(stop) << "root could not become the user nobody";
    EXPECT_EQ(*stop, "1 " + sj("ファイルのオープンに異常が有ります。"_sj) + "\r\n\a");
}

// A failing read is no end of the list: the program stops with the read
// message, the file closed (else the stop would report open files).
TEST(ListLoader, ReadFailureStopsWithTheFileMessage) {
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "needs a file whose reading fails";
    test_files::TempFolder temp("zelto-loader");
    fs::create_symlink("/proc/self/mem", "ZELTO.ZLT");
    test_app::AppRig app;
    EXPECT_EQ(test_rig::exit_status([&] { load_name_list(app.p.ui, app.p.roster, app.p.load); }), 1);
    EXPECT_EQ(app.output(), test_bytes::fatal_bytes(sj("ファイルの読み込みで異常が発生しました。"_sj)));
}

// Control characters stay in the name, one for one (they are drawn as the
// blank glyph, as a space is); only text on the screen shows them as "?".
TEST(ListLoader, ControlBytesNeverReachTheScreen) {
    run_cases({
        {"escape sequence in a name", "A\x1b[2JB\n", {"A\x1b[2JB"}, ""},
        {"tab and delete, each of weight 2",
         "A\tB\x7f"
         "C\n",
         {"A\tB\x7f"
          "C"},
         ""},
        {"bell and backspace", "\a\b\n", {"\a\b"}, ""},
        {"in the truncation report",
         "ABCDEF\x1b[31m\x1b"
         "c\n",
         {"ABCDEF"},
         cut_report("ABCDEF", "?", "[31m?c")},
        // A byte that is no character of its own is kept as SUB, a control
        // character too: the blank glyph, and "?" as text.
        {"a lead byte at the line end", "AB\x82\n", {"AB\x1a"}, ""},
        {"a lead byte before a control byte",
         "A\x81\x1b"
         "B\n",
         {"A\x1a\x1b"
          "B"},
         ""},
        {"a lead byte before a byte that is no trail",
         "A\x81\x30\n",
         {"A\x1a"
          "0"},
         ""},
        {"a lead byte before a space", "A\x81 B\n", {"A\x1a B"}, ""},
        {"bytes of no one-byte character", "A\x80\xa0\xfd\n", {"A\x1a\x1a\x1a"}, ""},
        {"in the truncation report, as \"?\"", "ABCDE\x80\x81\n", {"ABCDE\x1a"}, cut_report("ABCDE?", "?", "")},
    });
}

TEST(ListLoader, LongLinesDoNotOverrunTheWorkLine) {
    std::string kanji_rest = repeat("漢"_sj, 68);  // 74 whole ones in the 150 bytes, 5 kept, 1 cut
    std::string kanji_line = "A" + repeat("漢"_sj, 150);
    run_cases({
        {"300 bytes",
         std::string(300, 'A') + "\nB\n",
         {"AAAAAA", "B"},
         cut_report("AAAAAA", "A", std::string(143, 'A'))},
        // 150 bytes end inside the 75th two-byte character: it is not
        // taken. A kanji weighs 2, as every two-byte character.
        {"a two-byte character across byte 150",
         kanji_line + "\n",
         {"A漢漢漢漢漢"},
         cut_report("A漢漢漢漢漢"_sj, "漢"_sj, kanji_rest)},
        {"longer than the line reader's limit",
         std::string(5000, 'x') + "\nB\n",
         {"xxxxxx", "B"},
         cut_report("xxxxxx", "x", std::string(143, 'x'))},
    });
}

// ---- UTF-8 lists ----

// A UTF-8 list keeps the rules of a Shift-JIS one: the characters it can
// hold, and the weights and 150-byte work line of their Shift-JIS form.
TEST(ListLoader, Utf8ListsFollowTheShiftJisRules) {
    const std::string bom = "\xEF\xBB\xBF";
    // Literals without the suffix are UTF-8 in this file; the warnings are
    // the Shift-JIS bytes of the console.
    run_cases({
        {"with a byte-order mark", bom + "ｱｲｳ\r\nABC\r\n", {"ｱｲｳ", "ABC"}, ""},
        {"without a mark", "名簿\nｶﾞｯｺｳ\n二組\nﾀﾛｳ\n", {"ｶﾞｯｺｳ", "ﾀﾛｳ"}, ""},
        {"a mark and ASCII only", bom + "ABC\nDEF\n", {"ABC", "DEF"}, ""},
        {"a mark alone on the first line is an empty line", bom + "\nABC\n", {}, ""},
        {"the width rule after conversion", "ｱｲｳｴﾞｵｶ\n", {"ｱｲｳｴﾞｵ"}, cut_report("ｱｲｳｴﾞｵ"_sj, "ｶ"_sj, "")},
        {"the yen sign, 0x5C in Shift-JIS", "ｱ¥\n", {"ｱ¥"}, ""},
        {"the wave dash in both spellings", "A〜～\n", {"A〜～"}, ""},
        {"a character without a Shift-JIS form is left out", "ｱ😀ｲ\nABC\n", {"ｱｲ", "ABC"}, loss_warning},
        {"the warning shows once", "ｱ😀\nｲ😀\n", {"ｱ", "ｲ"}, loss_warning},
        {"a line that loses every character is skipped", "ｱ\n😀\nｲ\n", {"ｱ", "ｲ"}, loss_warning},
        {"a comment that loses characters gives no warning", "😀名簿\nｱ\n", {"ｱ"}, ""},
        {"malformed bytes in a marked file are left out",
         bom + "A\xB1"
               "B\n",
         {"AB"},
         loss_warning},
        {"accents need the mark", bom + "José\n", {"Jos"}, loss_warning},
        {"control bytes stay", "ｱ\x1bｲ\n", {"ｱ\x1bｲ"}, ""},
        {"bytes after the end of the list do not decide", "ｱｲ\n\n\xB1\n", {"ｱｲ"}, ""},
        {"100 katakana in 300 bytes",
         repeat("ｱ", 100) + "\n",
         {repeat("ｱ", 6)},
         cut_report(repeat("ｱ"_sj, 6), "ｱ"_sj, repeat("ｱ"_sj, 93))},
        // 1024 bytes end inside a character: the line still reads as UTF-8.
        {"a line cut inside a character by the line reader",
         repeat("ｱ", 400) + "\n",
         {repeat("ｱ", 6)},
         cut_report(repeat("ｱ"_sj, 6), "ｱ"_sj, repeat("ｱ"_sj, 143))},
    });
}

TEST(ListLoader, ShiftJisIsNeverTakenForUtf8) {
    run_cases({
        // ﾂｱ is C2 B1 and ﾃｩ C3 A9: well-formed two-byte UTF-8 ("±", "é").
        {"katakana pairs that form two-byte UTF-8", sj("ﾂｱ"_sj) + "\r\n" + sj("ﾃｩ"_sj) + "\r\n", {"ﾂｱ", "ﾃｩ"}, ""},
        {"a katakana list with a kanji heading",
         sj("三年二組"_sj) + "\r\n" + sj("ｶﾞｯｺｳ"_sj) + "\r\n" + sj("ﾀﾛｳ"_sj) + "\r\n",
         {"ｶﾞｯｺｳ", "ﾀﾛｳ"},
         ""},
        {"UTF-8 heading over Shift-JIS names", "名簿\n" + sj("ｱｲ"_sj) + "\n", {"ｱｲ"}, ""},
        {"two-byte UTF-8 alone without the mark", "José\n", {"Josﾃｩ"}, ""},
    });
}

// ---- the detection rule on its own ----

TEST(ListLoader, DecidesOnThreeByteCharactersOrTheMark) {
    struct Probe {
        const char* what;
        std::string bytes;
        bool utf8;
    };
    const Probe probes[] = {
        {"ASCII", "ABC\nDEF\n", false},
        {"katakana pairs", "\xC2\xB1\xDF\xBF\n", false},
        {"Japanese", "ABC\nｱｲ\n", true},
        {"a four-byte character", "\xF0\x9F\x98\x80\n", true},
        {"the mark",
         "\xEF\xBB\xBF"
         "ABC\n",
         true},
        {"the mark not at the start", "ABC\n\xEF\xBB\xBF\xB1\n", false},
        {"the mark with bad bytes", "\xEF\xBB\xBF\xB1\n", true},
        {"a bad byte anywhere", "ｱｲ\n\xB1\n", false},
        {"overlong form", "\xE0\x80\xB1\n", false},
        {"surrogate", "\xED\xA0\x80\n", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80\n", false},
        {"unfinished at a line end", "ｱ\n\xE3\x81\n", false},
        {"unfinished where the line reader cut it", "ｱ" + std::string(1020, 'A') + "ｱｲ\n", true},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        auto load = std::make_unique<ListLoad>();
        load_bytes(*load, p.bytes);
        EXPECT_EQ(load->utf8, p.utf8);
    }
}

// A Shift-JIS pair that stands for no character is kept as one character
// (U+FFFD, shown as "？"), never as its bytes.
TEST(ListLoader, UnassignedShiftJisPairIsAReplacementCharacter) {
    run_cases({
        {"an unassigned pair",
         "A\x85\x40"
         "B\n",
         {"A\uFFFDB"},
         ""},
        {"in the truncation report",
         "ABCDE\xDE\x85\x40\x85\x40\n",
         {"ABCDEﾞ"},
         cut_report("ABCDEﾞ"_sj, "？"_sj, "？"_sj)},
    });
}

// ------------------------------------------------------- the page of warnings

// A warning as the loaders and the pictures give it.
struct Given {
    ListWarning::Kind kind;
    std::string name, character, rest, characters;
    std::int32_t count = 0;
};

void add(ListLoad& load, const Given& g) {
    ListWarning& w = add_warning(load, g.kind);
    w.name.assign(g.name);
    w.character.assign(g.character);
    w.rest.assign(g.rest);
    w.characters.assign(g.characters);
    w.count = g.count;
}

// Rows of the screen from column 3, where the page's lines begin.
std::string page_rows(const test_rig::Rig& rig, int top, int bottom) {
    return test_screen::text(rig.con.out.model(), top, bottom, 3);
}

std::string times(int n, std::string_view s) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(WarningsPage, EachWarningIsALineThatNamesWhatItIsAbout) {
    using Kind = ListWarning::Kind;
    const std::string forty(40, 'A');
    struct LineCase {
        const char* what;
        Given warning;
        std::string line;  // row 4 from column 3, trailing blanks left off
    };
    const LineCase cases[] = {
        {"a cut: the part kept, a bar, what was cut",
         {Kind::cut_name, "ｱｲｳｴﾞｵ", "ｶ", ""},
         " ★ 切り捨て発生 ★ ｱｲｳｴﾞｵ|ｶ"},
        {"a cut with the rest of its line", {Kind::cut_name, "CHRIST", "O", "PHER"}, " ★ 切り捨て発生 ★ CHRIST|OPHER"},
        {"a cut in a name with control bytes",
         {Kind::cut_name, "A\x1b[2J", "\a", "B\x7f"},
         " ★ 切り捨て発生 ★ A?[2J|?B?"},
        {"the 76th name", {Kind::too_many}, " ★ データは７５件までです ★ 76 番目からの名前は除きました"},
        {"characters left out", {Kind::characters_lost}, " ★ 表示できない文字を除きました ★ Shift-JIS にない文字です"},
        {"characters no font has, then the name",
         {Kind::undrawable, "髙橋 一郎", "", "", "髙", 1},
         " ★ 表示できない文字があります：「髙」 髙橋 一郎"},
        {"several of them, each once",
         {Kind::undrawable, "\uE000a\uE001\uE000", "", "", "\uE000\uE001", 3},
         " ★ 表示できない文字があります：「\uE000\uE001」 \uE000a\uE001\uE000"},
        {"records without the name's field",
         {Kind::short_rows, "", "", "", "", 3},
         " ★ 名前の列がない行を除きました：3 行 ★"},
        {"76 columns: the line whole",
         {Kind::cut_name, forty, "B", std::string(14, 'C')},
         " ★ 切り捨て発生 ★ " + forty + "|B" + std::string(14, 'C')},
        {"77 columns: cut at the edge, with the mark",
         {Kind::cut_name, forty, "B", std::string(15, 'C')},
         " ★ 切り捨て発生 ★ " + forty + "|B" + std::string(12, 'C') + "…"},
        {"a name of 80 columns: as many wide characters as leave room for the mark",
         {Kind::undrawable, times(40, "漢"), "", "", "\uE000", 1},
         " ★ 表示できない文字があります：「\uE000」 " + times(17, "漢") + "…"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto load = std::make_unique<ListLoad>();
        add(*load, c.warning);
        test_rig::Rig rig;
        EXPECT_EQ(show_warnings_page(rig.ui, *load, 0), 1);
        EXPECT_EQ(page_rows(rig, 4, 5), "\n" + c.line + "\n\n");
    }
}

TEST(WarningsPage, APageHoldsEighteenLinesAndCountsTheRest) {
    auto load = std::make_unique<ListLoad>();
    for (int k = 1; k <= 20; ++k) add(*load, {ListWarning::Kind::cut_name, "N" + std::to_string(k), "X", ""});
    auto line = [](int k) { return " ★ 切り捨て発生 ★ N" + std::to_string(k) + "|X\n"; };
    const std::string heading = "\n ★ 名前のファイルの警告：20 件 ★\n\n";
    const std::string hint = "                     ★ キーをおすと、つづきます ★\n";
    test_rig::Rig rig;

    EXPECT_EQ(show_warnings_page(rig.ui, *load, 0), 18);
    std::string first = heading;
    for (int k = 1; k <= 18; ++k) first += line(k);
    EXPECT_EQ(page_rows(rig, 2, 24), first + "ほか 2 件\n\n" + hint);

    EXPECT_EQ(show_warnings_page(rig.ui, *load, 18), 20);
    std::string last = heading + line(19) + line(20) + std::string(16, '\n');
    EXPECT_EQ(page_rows(rig, 2, 24), last + "\n\n" + hint) << "nothing of the page before";
}

// A key or a click for each page, and none more: the key after them is the
// title screen's.
TEST(WarningsPage, EachPageWaitsForOneKey) {
    struct Pages {
        int warnings, pages;
    };
    for (Pages c : {Pages{0, 0}, Pages{1, 1}, Pages{18, 1}, Pages{19, 2}, Pages{40, 3}}) {
        SCOPED_TRACE(c.warnings);
        auto load = std::make_unique<ListLoad>();
        for (int k = 1; k <= c.warnings; ++k) add(*load, {ListWarning::Kind::too_many});
        test_rig::Rig rig;
        rig.host.type("abcd");
        show_warnings_until_key(rig.ui, *load);
        std::string out = rig.output();
        int clears = 0;
        for (std::size_t at = out.find("\x1b[2J"); at != std::string::npos; at = out.find("\x1b[2J", at + 1)) ++clears;
        EXPECT_EQ(clears, c.pages);
        EXPECT_EQ(key_char(rig.con.read_key()), "abcd"[c.pages]);
    }
    // With the mouse, the hint says click.
    auto load = std::make_unique<ListLoad>();
    add(*load, {ListWarning::Kind::too_many});
    test_rig::Rig rig;
    rig.ui.mouse_mode = true;
    show_warnings_page(rig.ui, *load, 0);
    EXPECT_EQ(page_rows(rig, 24, 24), "\n                     ★ クリックすると、つづきます ★\n");
}

}  // namespace
