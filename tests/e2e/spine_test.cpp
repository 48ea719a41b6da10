// The program's spine end to end: the start-up byte stream, the options, the
// keys and the mouse on the main screen, the column accounting on UTF-8
// terminals of both ambiguous widths, and the terminal left as it was on
// every way out.
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/support/golden.h"
#include "text/sjis.h"

namespace {

using e2e::Button;
using e2e::Color;
using e2e::Pos;
using e2e::Session;
using e2e::TempDir;
using zelto::operator""_sj;

constexpr std::string_view banner = "ZELTO version 1.0";

// ------------------------------------------------------------------ fixtures

// A list file: a heading line (a comment, since it starts with a kanji), then
// one name per CR LF line.
std::string list_file(const std::vector<std::string>& names) {
    std::string bytes = std::string("名前のリスト"_sj) + "\r\n";
    for (const std::string& n : names) bytes += n + "\r\n";
    return bytes;
}

// Twelve names, so that the grid holds full-width and two-digit tokens.
const std::vector<std::string> twelve = {"ABE", "BOB", "CAT", "DAN", "EVE", "FOX",
                                         "GUS", "HAL", "IVY", "JOE", "KAY", "LEE"};

// Names that all look alike, so that a random draw shows a known picture.
std::vector<std::string> all_a(int n) { return std::vector<std::string>(static_cast<std::size_t>(n), "A"); }

// Delay units of 1 ms and a "second" of 20 units, so every pause is short.
constexpr const char* fast = "/L20";

e2e::Options options(const TempDir& dir, std::vector<std::string> args = {fast},
                     std::vector<std::pair<std::string, std::string>> env = {}) {
    e2e::Options o;
    o.args = std::move(args);
    o.cwd = dir.path();
    // Narrow ambiguous characters, told: no cursor probe at start.
    o.env = {{"MDELAY", "1000"}, {"ZELTO_AMBIWIDTH", "1"}};
    o.env.insert(o.env.end(), env.begin(), env.end());  // later ones win
    return o;
}

// Lets `ms` pass while the program's output is read: for input that must
// have no answer.
void pass_time(Session& s, int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) s.pump(1);
}

// Waits for the program's answer to an input given after `mark`, then for
// it to come to rest with the cursor parked.
bool settle(Session& s, std::size_t mark, e2e::Where where = e2e::Where::current()) {
    return s.wait_until([mark](const Session& t) { return t.output().size() > mark; }, 5000, "an answer", where) &&
           s.wait_quiet(100, 5000, std::nullopt, where);
}

// ------------------------------------------------- the expected byte stream

Pos grid_cell(int n) {
    int c = n % 25 == 0 ? 25 : n % 25;
    return {20 + 2 * ((n - 1) / 25), 3 * c + 1};
}

::testing::AssertionResult same_bytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    std::size_t from = i > 60 ? i - 60 : 0;
    return ::testing::AssertionFailure() << "the streams differ at byte " << i << " (lengths " << actual.size()
                                         << " and " << expected.size() << ")\n  actual:   ..."
                                         << e2e::escaped(actual.substr(from, 160)) << "\n  expected: ..."
                                         << e2e::escaped(expected.substr(from, 160));
}

// ----------------------------------------------------- column accounting

std::vector<std::pair<std::string, std::uint32_t>> characters(std::string_view utf8) {
    std::vector<std::pair<std::string, std::uint32_t>> out;
    for (std::size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        std::uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.emplace_back(std::string(utf8.substr(i, n)), cp);
        i += n;
    }
    return out;
}

// Columns a character takes on the program's 80-column screen.
int model_width(std::uint32_t cp) { return cp < 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F) ? 1 : 2; }

// Every character of `text` stands at the column the screen model gives it:
// a two-column character either drawn two wide, or (an ambiguous one on a
// narrow terminal) drawn one wide with a blank filling its second column.
::testing::AssertionResult at_model_columns(const Session& s, int row, int col, std::string_view text, bool wide) {
    int c = col;
    for (auto& [ch, cp] : characters(text)) {
        e2e::Cell cell = s.cell(row, c);
        int drawn = model_width(cp) == 1 ? 1 : (wide || !e2e::is_ambiguous(cp)) ? 2 : 1;
        bool ok = cell.text == ch && cell.width == drawn;
        if (ok && model_width(cp) == 2) {
            e2e::Cell second = s.cell(row, c + 1);
            ok = drawn == 2 ? second.width == 0 : second.text == " ";
        }
        if (!ok)
            return ::testing::AssertionFailure() << "\"" << ch << "\" of \"" << text << "\" expected at (" << row << ","
                                                 << c << ") " << drawn << " wide\n"
                                                 << s.dump();
        c += model_width(cp);
    }
    return ::testing::AssertionSuccess();
}

// A block of a big letter ("■") over two columns, however the terminal draws it.
bool block_at(const Session& s, int row, int col) {
    e2e::Cell a = s.cell(row, col), b = s.cell(row, col + 1);
    return (a.text == "■" && a.width == 2 && b.width == 0) || (a.text == "█" && b.text == "█");
}
bool blank_at(const Session& s, int row, int col) { return s.cell(row, col).text == " "; }

// ================================================================== tests

// The bytes of a first start in Shift-JIS: the title screen, the blanked
// resume line, then the main screen, in each style setting, against golden
// files checked once against the screens' rules. No cursor probe is sent to
// a Shift-JIS terminal.
TEST(StartUpStreamE2e, ShiftJisBytesAreExactlyTheScreensRules) {
    struct Case {
        std::vector<std::string> args;
        bool mouse;
        const char* golden;  // from the first clear to the parked cursor of the main screen
    };
    const Case cases[] = {
        {{fast}, false, "start_up_keys.sjis"},
        {{"/F", fast}, false, "start_up_reverse_video.sjis"},
        {{fast, "/M"}, true, "start_up_mouse.sjis"},
    };
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(twelve));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        // The terminal palette said outright: nothing to probe on a Shift-JIS terminal.
        e2e::Options o = options(dir, c.args, {{"ZELTO_ENCODING", "sjis"}, {"ZELTO_PALETTE", "terminal"}});
        o.unset.push_back("ZELTO_AMBIWIDTH");
        Session s(o);
        ASSERT_TRUE(s.wait_quiet());
        const std::string& out = s.output();
        EXPECT_EQ(out.find("\x1b[6n"), std::string::npos) << "a cursor probe in Shift-JIS mode";
        // Mouse reporting is switched on first, while the options are read;
        // otherwise nothing but the switch to the alternate screen, with the
        // cursor hidden, comes before the first clear.
        std::size_t first_clear = out.find("\x1b[2J");
        ASSERT_NE(first_clear, std::string::npos);
        if (c.mouse)
            EXPECT_NE(out.substr(0, first_clear).find("\x1b[?1006h"), std::string::npos);
        else
            EXPECT_EQ(out.substr(0, first_clear), "\x1b[?1049h\x1b[?25l");
        std::string stream = out.substr(first_clear);
        EXPECT_TRUE(same_bytes(stream, test_golden::expect(c.golden, stream)));
        EXPECT_FALSE(dir.exists("ZELTO.DAT"));
    }
}

TEST(OptionsE2e, BackgroundStylesAsReverseVideoWithF) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(twelve));
    for (bool f : {false, true}) {
        SCOPED_TRACE(f ? "/F" : "no /F");
        Session s(options(dir, f ? std::vector<std::string>{"/F", fast} : std::vector<std::string>{fast}));
        ASSERT_TRUE(s.wait_quiet());
        struct Spot {
            int row, col, colour;
            bool bold;
        };
        // Title plate on cyan, counter boxes on red and magenta, frame
        // pattern bright on green, frame filler bright on white.
        for (Spot p : {Spot{2, 30, e2e::ansi::cyan, false}, Spot{4, 8, e2e::ansi::red, false},
                       Spot{4, 58, e2e::ansi::magenta, false}, Spot{8, 2, e2e::ansi::green, true},
                       Spot{9, 5, e2e::ansi::white, true}}) {
            SCOPED_TRACE(::testing::Message() << "(" << p.row << "," << p.col << ")");
            e2e::Cell c = s.cell(p.row, p.col);
            EXPECT_EQ(c.bold, p.bold);
            if (f) {
                EXPECT_TRUE(c.reverse);
                EXPECT_EQ(c.fg, Color::palette(p.colour));
                EXPECT_EQ(c.bg, Color::plain());
            } else {
                EXPECT_FALSE(c.reverse);
                EXPECT_EQ(c.bg, Color::palette(p.colour));
                EXPECT_EQ(c.fg, Color::plain());
            }
        }
        // The foreground-only styles are the same either way.
        EXPECT_EQ(s.cell(15, 13).fg, Color::palette(e2e::ansi::cyan));
        EXPECT_FALSE(s.cell(15, 13).reverse);
    }
}

TEST(OptionsE2e, MouseReportingAndMouseWordingWithM) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(twelve));
    struct Case {
        std::vector<std::string> args;
        int mouse_mode;
        std::string advance, menu;
    };
    const Case cases[] = {
        {{fast}, 0, "〔ENTER〕をおしましょう", " 〔ESC〕...ﾃﾞｰﾀ変更or終了"},
        {{fast, "/M"}, 3, "  左クリックしましょう", "  右ﾛﾝｸﾞｸﾘｯｸ...ﾃﾞｰﾀ変更or終了"},
        {{fast, "/m"}, 3, "  左クリックしましょう", "  右ﾛﾝｸﾞｸﾘｯｸ...ﾃﾞｰﾀ変更or終了"},
        {{"/M,/L20"}, 3, "  左クリックしましょう", "  右ﾛﾝｸﾞｸﾘｯｸ...ﾃﾞｰﾀ変更or終了"},
        {{fast, "/MB"}, 3, "  左クリックしましょう", "  右ﾛﾝｸﾞｸﾘｯｸ...ﾃﾞｰﾀ変更or終了"},
        {{fast, "／Ｍ"}, 0, "〔ENTER〕をおしましょう", " 〔ESC〕...ﾃﾞｰﾀ変更or終了"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        Session s(options(dir, c.args));
        ASSERT_TRUE(s.wait_quiet());
        EXPECT_EQ(s.mouse_mode(), c.mouse_mode);
        s.expect_text(11, 29, c.advance);
        s.expect_text(15, 12, c.menu);
    }
}

// A Shift-JIS terminal gives the command line and MDELAY in Shift-JIS: a
// tab or a control byte inside one word still separates options, and MDELAY
// in full-width digits still sets the delay unit.
TEST(OptionsE2e, OnAShiftJisTerminalControlBytesSeparateAndFullWidthDigitsCount) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(twelve));
    for (std::string word : {"/L20\t/M", "/M\x01/L20", "/L20\x1f/m"}) {
        SCOPED_TRACE(e2e::escaped(word));
        Session s(options(dir, {word}, {{"ZELTO_ENCODING", "sjis"}}));
        ASSERT_TRUE(s.wait_quiet());
        EXPECT_EQ(s.mouse_mode(), 3);
    }
    // A unit of 20 s ("２００００００００"), one unit a second: the draw
    // begins and then rests in its first pause; with the default unit it
    // would be over at once.
    Session s(options(dir, {"/L1"}, {{"ZELTO_ENCODING", "sjis"}, {"MDELAY", std::string("２００００００００"_sj)}}));
    ASSERT_TRUE(s.wait_quiet());
    std::size_t mark = s.output().size();
    s.type(e2e::key::enter);
    ASSERT_TRUE(s.wait_output(std::string("回目"_sj), mark));
    ASSERT_TRUE(s.wait_quiet(100, 5000, e2e::any_pos));
    EXPECT_EQ(s.output_since(mark).find("\x1b[5;60H\x1b[1;43m"), std::string::npos) << "the draw did not pause";
    s.kill(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 128 + SIGTERM);
}

// A count after /L, in any of its forms, makes the start quick: the
// calibration it skips takes at least one full second of the clock.
TEST(OptionsE2e, LSkipsTheCalibration) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(twelve));
    for (std::string_view form : {"/L20", "/l20", "/L２０", "/L０２０"}) {
        SCOPED_TRACE(form);
        auto start = std::chrono::steady_clock::now();
        Session s(options(dir, {std::string(form)}));
        ASSERT_TRUE(s.wait_quiet(100, 5000));
        s.expect_text(8, 2, "・・");
        auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::milliseconds(1000)) << "the calibration seems to have run";
    }
}

// Without a usable count the program calibrates (one to two seconds) and
// still reaches the main screen. The four run side by side, each in a folder
// of its own (one program per folder).
TEST(OptionsE2e, WithoutACountTheProgramCalibratesAndStarts) {
    const std::vector<std::vector<std::string>> cases = {{}, {"/L"}, {"/Lx"}, {"/L-20"}};
    std::vector<std::unique_ptr<TempDir>> dirs;
    auto start = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<Session>> sessions;
    for (const auto& args : cases) {
        dirs.push_back(std::make_unique<TempDir>());
        dirs.back()->write("ZELTO.ZLT", list_file(twelve));
        sessions.push_back(std::make_unique<Session>(options(*dirs.back(), args)));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].empty() ? "no option" : cases[i][0]);
        Session& s = *sessions[i];
        ASSERT_TRUE(s.wait_quiet(100, 8000));
        s.expect_text(8, 2, "・・");
        s.expect_text(11, 29, "〔ENTER〕をおしましょう");
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(950));
    }
}

// ------------------------------------------------------------ ways out

// Every way the program ends puts the terminal back: echo and line editing
// as they were, mouse reporting off, the screen left as it was.
TEST(ExitE2e, EveryWayOutRestoresTheTerminal) {
    struct Case {
        const char* what;
        int signal;  // 0: Esc, Esc (the normal end)
        int status;
    };
    const Case cases[] = {
        {"Esc Esc", 0, 0},
        {"SIGTERM", SIGTERM, 128 + SIGTERM},
        {"SIGHUP", SIGHUP, 128 + SIGHUP},
        {"SIGINT", SIGINT, 128 + SIGINT},
        {"SIGQUIT", SIGQUIT, 128 + SIGQUIT},
        {"SIGSEGV", SIGSEGV, 128 + SIGSEGV},
        {"SIGABRT", SIGABRT, 128 + SIGABRT},
        {"SIGBUS", SIGBUS, 128 + SIGBUS},
        {"SIGFPE", SIGFPE, 128 + SIGFPE},
    };
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(twelve));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(options(dir, {fast, "/M"}));
        ASSERT_TRUE(s.wait_quiet());
        ASSERT_EQ(s.mouse_mode(), 3);
        auto raw = s.term_modes();
        ASSERT_TRUE(raw.has_value());
        ASSERT_FALSE(raw->c_lflag & (ECHO | ICANON | ISIG)) << "the program did not set raw mode";
        if (c.signal == 0) {
            s.type(e2e::key::esc);
            ASSERT_TRUE(s.wait_text(10, 11, "◆"));
            ASSERT_TRUE(s.wait_quiet());
            s.type(e2e::key::esc);
        } else {
            s.kill(c.signal);
        }
        EXPECT_EQ(s.wait_exit(), c.status);
        auto modes = s.term_modes();
        ASSERT_TRUE(modes.has_value());
        const termios& before = s.initial_modes();
        EXPECT_EQ(modes->c_lflag, before.c_lflag);
        EXPECT_EQ(modes->c_iflag, before.c_iflag);
        EXPECT_EQ(modes->c_oflag, before.c_oflag);
        EXPECT_EQ(modes->c_cflag, before.c_cflag);
        EXPECT_TRUE(modes->c_lflag & ECHO);
        EXPECT_TRUE(modes->c_lflag & ICANON);
        EXPECT_EQ(s.mouse_mode(), 0);
        // The user's own screen is back, as it was: the picture is gone,
        // and the banner of the ending stays where the cursor stood.
        const std::string& out = s.output();
        EXPECT_GT(out.rfind("\x1b[?1049l"), out.rfind("\x1b[?1049h")) << e2e::escaped(out.substr(out.size() - 80));
        EXPECT_EQ(s.find("・・"), std::nullopt) << s.dump();
        if (c.signal == 0) s.expect_text(1, 1, banner);
    }
}

TEST(ExitE2e, ClosingTheTerminalEndsTheProgramAsByHangup) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(twelve));
    Session s(options(dir, {fast, "/M"}));
    ASSERT_TRUE(s.wait_quiet());
    s.hangup();
    EXPECT_EQ(s.wait_exit(), 128 + SIGHUP);
}

// Run with standard input that is no terminal: the program cannot read
// keys, so it ends at once with a message instead of spinning.
TEST(ExitE2e, StandardInputNotATerminalEndsAtOnce) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(twelve));
    const std::string program = ZELTO_BINARY;
    for (std::string_view input : {"< /dev/null", "printf '\\r\\033' |"}) {
        SCOPED_TRACE(input);
        std::string command = "cd '" + dir.path() + "' && ";
        if (input[0] == '<')
            command += "MDELAY=1000 timeout 10 '" + program + "' /L20 " + std::string(input) + " >out 2>err";
        else
            command += std::string(input) + " MDELAY=1000 timeout 10 '" + program + "' /L20 >out 2>err";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << "124 means it did not end";
        EXPECT_EQ(dir.read("out"), "");
        std::string err = dir.read("err");
        EXPECT_NE(err.find("terminal"), std::string::npos) << err;
        EXPECT_FALSE(dir.exists("ZELTO.DAT"));
        EXPECT_EQ(dir.read("ZELTO.ZLT"), list_file(twelve));
    }
}

TEST(ExitE2e, MissingListFileIsReportedAndEndsWithStatus1) {
    TempDir dir;
    Session s(options(dir));
    // On the program's screen for two seconds,
    ASSERT_TRUE(s.wait_text(13, 24, "  名前のファイルが見つかりません  "));
    for (int col : {24, 26, 56}) {
        e2e::Cell c = s.cell(13, col);
        EXPECT_TRUE(c.bold) << col;
        EXPECT_EQ(c.bg, Color::palette(e2e::ansi::red)) << col;
    }
    // then on the user's own, as a line of text where the shell was.
    EXPECT_EQ(s.wait_exit(), 1);
    ASSERT_TRUE(s.expect_text(1, 1, "名前のファイル ZELTO.ZLT が見つかりません。"));
    EXPECT_EQ(s.find("  名前のファイルが見つかりません  "), std::nullopt) << s.dump();
    EXPECT_GE(s.bells(), 2);  // one with the message, one from the fatal stop
    auto modes = s.term_modes();
    ASSERT_TRUE(modes.has_value());
    EXPECT_EQ(modes->c_lflag, s.initial_modes().c_lflag);
    EXPECT_TRUE(dir.list().empty());
}

// ------------------------------------------------------------------ keys

TEST(KeysE2e, EnterDrawsSpaceTogglesTheStyleCtrlCIsIgnored) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(twelve));
    Session s(options(dir));
    ASSERT_TRUE(s.wait_quiet());
    s.expect_text(8, 2, "・・");
    s.expect_text(18, 38, " さん ");

    std::size_t mark = s.output().size();
    s.type(e2e::key::space);
    ASSERT_TRUE(settle(s, mark));
    s.expect_text(8, 2, "＊＊");
    s.expect_text(18, 38, "ちゃん");
    EXPECT_EQ(s.cell(2, 30).bg, Color::palette(e2e::ansi::white));  // the still style's title

    mark = s.output().size();
    s.type(e2e::key::space);
    ASSERT_TRUE(settle(s, mark));
    s.expect_text(8, 2, "・・");
    s.expect_text(18, 38, " さん ");

    // Ctrl-C is a key like any other: nothing happens, the program runs on.
    e2e::Picture top = s.picture(1, 1, 4, 80);
    s.type(e2e::key::ctrl_c);
    s.type(e2e::key::enter);  // processed after Ctrl-C, in order
    ASSERT_TRUE(s.wait_text(5, 10, " 今 １ 回目 "));
    ASSERT_TRUE(s.wait_quiet());
    EXPECT_TRUE(s.running());
    s.expect_text(5, 60, " あと１１回 ");
    // Above the counters nothing changed.
    EXPECT_TRUE(s.has_picture(top, 1, 1));

    s.type(e2e::key::enter);
    ASSERT_TRUE(s.wait_text(5, 10, " 今 ２ 回目 "));
    ASSERT_TRUE(s.wait_quiet());
    s.expect_text(5, 60, " あと１０回 ");
}

// Delete acts as Esc: the change-or-end menu opens, as it does for an Esc
// before any key. Every other key, the cursor, editing and function keys
// among them, does nothing on the main screen. The sessions run side by side.
TEST(KeysE2e, DeleteAndEscOpenTheMenuOtherKeysDoNothing) {
    struct Case {
        const char* what;
        std::string_view bytes;
        bool opens_menu;
    };
    const Case cases[] = {
        {"Esc", e2e::key::esc, true},
        {"Delete", e2e::key::del, true},
        {"Alt-x", "\x1bx", true},
        {"Esc and Enter together", "\x1b\r", true},  // the Enter goes with the Esc
        {"up", e2e::key::up, false},
        {"down", e2e::key::down, false},
        {"right", e2e::key::right, false},
        {"left", e2e::key::left, false},
        {"SS3 up", e2e::key::up_ss3, false},
        {"SS3 left", e2e::key::left_ss3, false},
        {"a kanji", "漢", false},
        {"F1", "\x1bOP", false},
        {"F5", "\x1b[15~", false},
        {"Shift-F5", "\x1b[15;2~", false},
        {"Page Down", "\x1b[6~", false},
        {"Home", "\x1b[H", false},
        {"Insert", "\x1b[2~", false},
        {"Ctrl-Up", "\x1b[1;5A", false},
    };
    // Side by side, each in a folder of its own (one program per folder).
    std::vector<std::unique_ptr<TempDir>> dirs;
    std::vector<std::unique_ptr<Session>> sessions;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        dirs.push_back(std::make_unique<TempDir>());
        dirs.back()->write("ZELTO.ZLT", list_file(twelve));
        sessions.push_back(std::make_unique<Session>(options(*dirs.back())));
    }
    // The main screen is parked at its end; a quiet spell after the last
    // one has passed for them all (the harness counts quiet from its reads).
    for (auto& s : sessions) ASSERT_TRUE(s->wait_output("\x1b[24;79H"));
    ASSERT_TRUE(sessions.back()->wait_quiet());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        sessions[i]->type(cases[i].bytes);
        // Read after the key, in order: shows the key has been dealt with.
        if (!cases[i].opens_menu) sessions[i]->type(e2e::key::space);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        Session& s = *sessions[i];
        if (cases[i].opens_menu) {
            ASSERT_TRUE(s.wait_text(16, 10, " ◆ ◆ ◆"));  // the box's last row
            s.expect_text(10, 10, " ◆ ◆ ◆");
            s.expect_text(13, 18, "〔ESC〕...おわり");
            s.expect_text(8, 2, "・・");
        } else {
            ASSERT_TRUE(s.wait_text(18, 38, "ちゃん"));  // the toggle's last piece
            EXPECT_FALSE(s.find("◆").has_value()) << s.dump();
        }
        EXPECT_TRUE(s.running());
        s.expect_row(5, "");  // no draw happened
    }
}

// ----------------------------------------------------------------- mouse

TEST(MouseE2e, LeftClickDrawsOnceEvenWhenHeld) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(twelve));
    Session s(options(dir, {fast, "/M"}));
    ASSERT_TRUE(s.wait_quiet());
    s.press(Button::left, 12, 40);
    ASSERT_TRUE(s.wait_text(5, 10, " 今 １ 回目 "));
    ASSERT_TRUE(s.wait_quiet());
    // Still held, and moved while held: no second draw, however long. A
    // key typed meanwhile ends the wait for the release (a release that
    // never comes must not block the keys), and the held press is used up.
    std::size_t mark = s.output().size();
    s.move(13, 41, Button::left);
    pass_time(s, 200);
    EXPECT_EQ(s.output_since(mark), "");
    s.type(e2e::key::space);
    ASSERT_TRUE(settle(s, mark));
    s.expect_text(8, 2, "＊＊");
    s.expect_text(5, 10, " 今 １ 回目 ");
    // The release draws nothing either.
    mark = s.output().size();
    s.release(Button::left, 13, 41);
    pass_time(s, 200);
    EXPECT_EQ(s.output_since(mark), "");
    s.expect_text(5, 10, " 今 １ 回目 ");
    // With a modifier key held it is still the left button. Each release
    // is followed by a space, whose toggle shows the release was read.
    struct Held {
        int mods;
        const char* remaining;
        const char* frame;
    };
    for (Held h : {Held{e2e::mods::shift, "１０", "・・"}, Held{e2e::mods::ctrl, " ９ ", "＊＊"},
                   Held{e2e::mods::alt, " ８ ", "・・"}}) {
        SCOPED_TRACE(h.mods);
        s.press(Button::left, 13, 41, h.mods);
        ASSERT_TRUE(s.wait_text(5, 60, std::string(" あと") + h.remaining + "回 "));
        ASSERT_TRUE(s.wait_quiet());
        s.release(Button::left, 13, 41, h.mods);
        s.type(e2e::key::space);
        ASSERT_TRUE(s.wait_text(8, 2, h.frame));
        ASSERT_TRUE(s.wait_quiet());
    }
}

// The length of a press is what is tested here, so the button is held for
// 30 ms (the program shows nothing meanwhile) against a hold test of 150 ms
// (/L100).
TEST(MouseE2e, ShortRightPressTogglesLongRightPressOpensTheMenu) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(twelve));
    Session s(options(dir, {"/L100", "/M"}));
    ASSERT_TRUE(s.wait_quiet());
    std::size_t mark = s.output().size();
    s.press(Button::right, 12, 40);
    EXPECT_FALSE(s.pump(30));  // held
    s.release(Button::right, 12, 40);
    ASSERT_TRUE(settle(s, mark));
    s.expect_text(8, 2, "＊＊");
    s.expect_text(18, 38, "ちゃん");
    EXPECT_FALSE(s.find("◆").has_value()) << s.dump();

    // Held past the hold test: the menu opens while the button is still down.
    s.press(Button::right, 12, 40);
    ASSERT_TRUE(s.wait_text(10, 10, " ◆ ◆ ◆"));
    ASSERT_TRUE(s.wait_quiet());
    s.expect_text(8, 2, "＊＊");  // not toggled on the way
    mark = s.output().size();
    s.release(Button::right, 12, 40);
    ASSERT_TRUE(s.wait_quiet(150));
    EXPECT_EQ(s.output_since(mark), "");  // the right button means nothing in the menu
    EXPECT_TRUE(s.running());
}

// A quick click can reach the program as one read, press and release
// together (a fast click, a busy machine, a remote terminal). It is still a
// click: the press must not be lost because it was over before the poll.
TEST(MouseE2e, ClickWhosePressAndReleaseArriveTogetherCounts) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(twelve));
    Session s(options(dir, {fast, "/M"}));
    ASSERT_TRUE(s.wait_quiet());
    // A space after each click: its toggle shows the click has been read.
    s.click(Button::left, 12, 40);
    s.type(e2e::key::space);
    ASSERT_TRUE(s.wait_text(8, 2, "＊＊"));
    ASSERT_TRUE(s.wait_quiet());
    bool left_counted = s.has_text(5, 10, " 今 １ 回目 ");
    std::size_t mark = s.output().size();
    s.click(Button::right, 12, 40);
    s.type(e2e::key::space);
    // Counted, the right click toggles back and the space again: "＊".
    ASSERT_TRUE(settle(s, mark));
    bool right_counted = s.has_text(8, 2, "＊＊");
    EXPECT_TRUE(left_counted) << "a left click whose press and release came in one read drew nothing";
    EXPECT_TRUE(right_counted) << "a right click whose press and release came in one read toggled nothing";
    s.expect_text(5, 60, " あと１１回 ");
}

// Wheel and middle button mean nothing; a space typed after them shows that
// they were read, and that nothing else came of them.
TEST(MouseE2e, WheelAndMiddleButtonDoNothing) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(twelve));
    Session s(options(dir, {fast, "/M"}));
    ASSERT_TRUE(s.wait_quiet());
    std::size_t mark = s.output().size();
    s.wheel(true, 12, 40);
    s.wheel(false, 12, 40);
    s.click(Button::middle, 12, 40);
    s.press(Button::middle, 12, 40);
    s.move(13, 40, Button::middle);
    s.release(Button::middle, 13, 40);
    s.type(e2e::key::space);
    ASSERT_TRUE(settle(s, mark));
    s.expect_text(8, 2, "＊＊");                        // toggled once, by the space
    s.expect_row(5, "");                                // no draw
    EXPECT_FALSE(s.find("◆").has_value()) << s.dump();  // no menu
}

// A release that never arrives (the button let go outside the window) must
// not hold the program: the next motion without a button clears it.
TEST(MouseE2e, LostReleaseDoesNotHangTheProgram) {
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(twelve));
    Session s(options(dir, {fast, "/M"}));
    ASSERT_TRUE(s.wait_quiet());
    s.press(Button::left, 12, 40);
    ASSERT_TRUE(s.wait_text(5, 10, " 今 １ 回目 "));
    ASSERT_TRUE(s.wait_quiet());
    s.move(12, 41);  // no button held
    s.type(e2e::key::enter);
    ASSERT_TRUE(s.wait_text(5, 10, " 今 ２ 回目 "));
    ASSERT_TRUE(s.wait_quiet());
    // And the mouse still draws.
    s.press(Button::left, 12, 40);
    ASSERT_TRUE(s.wait_text(5, 10, " 今 ３ 回目 "));
    ASSERT_TRUE(s.wait_quiet());
    s.release(Button::left, 12, 40);
}

// ------------------------------------------------- UTF-8 column accounting

// The same screens on a UTF-8 terminal that draws ambiguous characters
// narrow and on one that draws them wide, told by the variable or found by
// the program's probe: every character stands where the 80 x 25 model puts it.
TEST(Utf8ColumnsE2e, EveryCharacterOnItsModelColumnOnBothWidths) {
    struct Case {
        const char* what;
        bool wide;
        const char* forced;  // ZELTO_AMBIWIDTH, nullptr: probed
    };
    const Case cases[] = {
        {"narrow, probed", false, nullptr},
        {"narrow, told", false, "1"},
        {"wide, told", true, "2"},
        {"wide, probed", true, nullptr},
    };
    TempDir dir;
    dir.write("ZELTO.ZLT", list_file(all_a(27)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.remove("ZELTO.DAT");  // the last case's draw is not offered: each begins afresh
        e2e::Options o = options(dir);
        o.ambiguous_wide = c.wide;
        if (c.forced)
            o.env.push_back({"ZELTO_AMBIWIDTH", c.forced});
        else
            o.unset.push_back("ZELTO_AMBIWIDTH");  // the program probes
        Session s(o);
        ASSERT_TRUE(s.wait_quiet());
        const bool w = c.wide;

        // Title plate and its shadow.
        EXPECT_TRUE(at_model_columns(s, 2, 30, " ******************** ", w));
        EXPECT_TRUE(at_model_columns(s, 3, 30, "    Ｚ Ｅ Ｌ Ｔ Ｏ    ", w));
        for (int col : {52, 53}) EXPECT_TRUE(s.cell(3, col).reverse) << col;
        EXPECT_FALSE(s.cell(3, 54).reverse);
        EXPECT_FALSE(s.cell(5, 31).reverse);
        for (int col = 32; col <= 53; ++col) {
            EXPECT_TRUE(s.cell(5, col).reverse) << col;
            EXPECT_EQ(s.cell(5, col).fg, Color::palette(e2e::ansi::blue)) << col;
        }
        EXPECT_FALSE(s.cell(5, 54).reverse);
        // Counter boxes, frame, instruction lines.
        for (int row : {4, 6}) {
            EXPECT_TRUE(at_model_columns(s, row, 8, "・            ・", w));
            EXPECT_TRUE(at_model_columns(s, row, 58, "・            ・", w));
        }
        std::string dots;
        for (int i = 0; i < 39; ++i) dots += "・";
        EXPECT_TRUE(at_model_columns(s, 8, 2, dots, w));
        EXPECT_TRUE(at_model_columns(s, 18, 2, dots.substr(0, 18 * 3) + " さん " + dots.substr(0, 18 * 3), w));
        for (int row = 9; row <= 17; ++row) {
            EXPECT_TRUE(at_model_columns(s, row, 2, "・", w));
            EXPECT_TRUE(at_model_columns(s, row, 78, "・", w));
        }
        EXPECT_TRUE(at_model_columns(s, 11, 29, "〔ENTER〕をおしましょう", w));
        EXPECT_TRUE(at_model_columns(s, 15, 12, " 〔ESC〕...ﾃﾞｰﾀ変更or終了", w));
        EXPECT_TRUE(at_model_columns(s, 15, 49, "〔空白〕...ｽｸﾛｰﾙ変更", w));
        // The grid: full-width tokens up to 9, two digits after, rows 20 and 22.
        constexpr std::string_view full[] = {"", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
        auto grid_on_model_columns = [&] {
            for (int n = 1; n <= 27; ++n) {
                Pos p = grid_cell(n);
                std::string t = n <= 9 ? std::string(full[n]) : std::to_string(n);
                EXPECT_TRUE(at_model_columns(s, p.row, p.col, t, w)) << n;
            }
        };
        grid_on_model_columns();

        // One draw: counters and the big letter "A" from column 5. The draw
        // is over once the remaining counter has turned yellow: a key typed
        // in the pause before that is dropped, as it must be.
        std::size_t before_draw = s.output().size();
        s.type(e2e::key::enter);
        ASSERT_TRUE(s.wait_until(
            [before_draw](const Session& t) {
                return t.output().find("\x1b[5;60H\x1b[1;43m", before_draw) != std::string::npos;
            },
            5000, "the remaining counter turned yellow"));
        ASSERT_TRUE(s.wait_text(5, 60, " あと２６回 "));
        ASSERT_TRUE(s.wait_quiet());
        EXPECT_TRUE(at_model_columns(s, 5, 10, " 今 １ 回目 ", w));
        EXPECT_TRUE(at_model_columns(s, 5, 60, " あと２６回 ", w));
        EXPECT_TRUE(at_model_columns(s, 4, 8, "・            ・", w));
        EXPECT_TRUE(at_model_columns(s, 4, 58, "・            ・", w));
        // "A": row 1 of the picture "...XXXX...", row 4 "XX......XX", each
        // letter with one blank column before it; the field runs 5 to 76.
        EXPECT_TRUE(blank_at(s, 10, 5) && blank_at(s, 10, 8) && block_at(s, 10, 9) && block_at(s, 10, 11) &&
                    blank_at(s, 10, 13))
            << s.dump();
        EXPECT_TRUE(blank_at(s, 13, 5) && block_at(s, 13, 6) && blank_at(s, 13, 8) && blank_at(s, 13, 13) &&
                    block_at(s, 13, 14) && blank_at(s, 13, 16))
            << s.dump();
        for (int row = 10; row <= 16; ++row) {
            for (int col : {5, 40, 76}) EXPECT_TRUE(s.cell(row, col).reverse) << row << "," << col;
            EXPECT_FALSE(s.cell(row, 4).reverse) << row;
            EXPECT_FALSE(s.cell(row, 77).reverse) << row;
            EXPECT_TRUE(at_model_columns(s, row, 78, "・", w)) << row;
        }
        grid_on_model_columns();

        // The menu box: "◆" is the ambiguous character that matters most.
        s.type(e2e::key::esc);
        ASSERT_TRUE(s.wait_text(10, 11, "◆"));
        ASSERT_TRUE(s.wait_quiet());
        std::string diamonds;
        for (int i = 0; i < 30; ++i) diamonds += "◆";
        std::string side = " ◆" + std::string(56, ' ') + "◆ ";
        EXPECT_TRUE(at_model_columns(s, 10, 10, " " + diamonds + " ", w));
        EXPECT_TRUE(at_model_columns(s, 11, 10, side, w));
        EXPECT_TRUE(at_model_columns(s, 13, 10, " ◆     ", w));
        EXPECT_TRUE(at_model_columns(s, 13, 18, "〔ESC〕...おわり          〔ENTER〕...ﾃﾞｰﾀ変更", w));
        EXPECT_TRUE(at_model_columns(s, 13, 64, "     ◆ ", w));
        EXPECT_TRUE(at_model_columns(s, 16, 10, " " + diamonds + " ", w));
        // Right of the box the frame is untouched.
        EXPECT_TRUE(at_model_columns(s, 13, 78, "・", w));
        EXPECT_TRUE(s.cell(13, 72).reverse);
    }
}

}  // namespace
