// End to end: calling out a whole list. The real program in a pseudo-terminal
// draws names through whole cycles, with keys and the mouse, in both styles,
// in Shift-JIS and in UTF-8 on terminals of either ambiguous width; the
// loader's warnings and an empty list are seen as the presenter sees them.
//
// The big letters are checked against golden pictures of each name, made once
// from the font and checked in (tests/golden/sheets/).
#include <iconv.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/graphics.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"
#include "tests/support/golden.h"

namespace {

using e2e::Button;
using e2e::Color;
using e2e::Session;
using e2e::TempDir;
using e2e::zelto_support::narrow_shown;
using e2e::zelto_support::read_warning_pages;
using e2e::zelto_support::Screen;
using e2e::zelto_support::settled;
using e2e::zelto_support::step;
using e2e::zelto_support::WarningPage;
using e2e::zelto_support::written_rows;

// ------------------------------------------------------------------ texts

std::string convert(std::string_view text, const char* to, const char* from) {
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv cannot convert " << from << " to " << to;
        return {};
    }
    std::string in(text);
    std::string out(in.size() * 4 + 4, '\0');
    char* ip = in.data();
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    if (::iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1))
        ADD_FAILURE() << "iconv failed on " << e2e::escaped(text);
    ::iconv_close(cd);
    out.resize(out.size() - ol);
    return out;
}

std::string sj(std::string_view utf8) { return convert(utf8, "CP932", "UTF-8"); }
std::string from_sj(std::string_view sjis) { return convert(sjis, "UTF-8", "CP932"); }

// How the program writes text: Shift-JIS, or UTF-8 for a terminal that draws
// ambiguous characters one column wide (each gets a blank after it, and "■"
// becomes two full blocks) or two columns wide (as they are).
enum class Enc { sjis, narrow, wide };

const char* enc_name(Enc e) { return e == Enc::sjis ? "sjis" : e == Enc::narrow ? "utf-8 narrow" : "utf-8 wide"; }

std::vector<std::uint32_t> code_points(std::string_view utf8) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        std::uint32_t cp = n == 1 ? b : b & (0xFF >> (n + 1));
        for (int k = 1; k < n && i + k < utf8.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

std::string out_text(std::string_view utf8, Enc e) {
    if (e == Enc::sjis) return sj(utf8);
    if (e == Enc::wide) return std::string(utf8);
    std::string out;
    for (std::uint32_t cp : code_points(utf8)) {
        if (cp == 0x25A0)
            out += "██";
        else if (e2e::is_ambiguous(cp))
            out += e2e::utf8(cp) + " ";
        else
            out += e2e::utf8(cp);
    }
    return out;
}

// What the screen (libvterm, one cell per column) shows for text in a UTF-8
// mode: the same as the program writes.
std::string screen_text(std::string_view utf8, bool wide) { return out_text(utf8, wide ? Enc::wide : Enc::narrow); }

// ------------------------------------------------------- the big letters

// Picture rows 1..7 of a Shift-JIS name as the big-letter field holds them
// (72 columns, letters from the left), from the golden file of that name in
// tests/golden/sheets/, named by the name's bytes in hexadecimal.
std::array<std::string, 7> sheet_of(std::string_view name) {
    std::string hex;
    for (unsigned char b : name) {
        char t[3];
        std::snprintf(t, sizeof t, "%02x", b);
        hex += t;
    }
    return test_golden::sheet_rows("sheets/" + hex + ".sjis");
}

// True where a sheet row (Shift-JIS) has a column of a "■".
std::vector<bool> block_columns(std::string_view row) {
    std::vector<bool> out;
    for (std::size_t i = 0; i < row.size();) {
        if (static_cast<unsigned char>(row[i]) == 0x81 && i + 1 < row.size()) {
            bool block = static_cast<unsigned char>(row[i + 1]) == 0xA1;
            out.push_back(block);
            out.push_back(block);
            i += 2;
        } else {
            out.push_back(false);
            ++i;
        }
    }
    return out;
}

// ---------------------------------------------------------- the program

int count_of(std::string_view haystack, std::string_view needle) {
    int n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

// A draw "second" of 20 ms (delay unit 1 ms): every pause is short.
e2e::Options fast(const TempDir& dir, std::vector<std::string> args = {},
                  std::vector<std::pair<std::string, std::string>> env = {}) {
    args.insert(args.begin(), "/L20");
    env.emplace_back("MDELAY", "1000");
    return {.args = args, .cwd = dir.path(), .env = env};
}

// The draw is over once the remaining counter has been written a second time
// (in yellow; then the grid, the first time in a cycle) and the cursor is
// parked.
bool finish_draw(Session& s, std::size_t mark) {
    auto done = [mark](const Session& t) { return count_of(t.output_since(mark), "\x1b[5;60H") >= 2; };
    if (!s.wait_until(done, 5000, "the remaining counter in yellow")) return false;
    return s.wait_quiet(100);
}

bool draw(Session& s, std::string_view keys = e2e::key::enter) {
    std::size_t mark = s.output().size();
    s.type(keys);
    return finish_draw(s, mark);
}

e2e::Pos grid_cell(int n) {
    int c = n % 25 == 0 ? 25 : n % 25;
    return {20 + 2 * ((n - 1) / 25), 3 * c + 1};
}

std::string token_text(int n) {  // UTF-8
    static constexpr std::string_view digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    return n < 10 ? std::string(digits[n]) : std::to_string(n);
}

std::string number_word(int v) {  // UTF-8
    static constexpr std::string_view digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    if (v < 10) return " " + std::string(digits[v]) + " ";
    return std::string(digits[v / 10]) + std::string(digits[v % 10]);
}

// ------------------------------------------------------------ attributes

struct Look {
    bool bold;
    Color fg, bg;
    bool reverse;
};

// A style as libvterm shows it, with background codes or (/F) reversed.
Look look(int colour, bool bright, bool background_codes) {
    if (background_codes) return {bright, Color::plain(), Color::palette(colour), false};
    return {bright, Color::palette(colour), Color::plain(), true};
}
const Look reversed{false, Color::plain(), Color::plain(), true};
const Look bright_cyan{true, Color::palette(e2e::ansi::cyan), Color::plain(), false};
const Look plain{false, Color::plain(), Color::plain(), false};

::testing::AssertionResult looks(const Session& s, int row, int col, const Look& l) {
    e2e::Cell c = s.cell(row, col);
    if (c.bold == l.bold && c.fg == l.fg && c.bg == l.bg && c.reverse == l.reverse)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "cell (" << row << "," << col << ") is " << c << ", expected bold "
                                         << l.bold << " fg " << l.fg << " bg " << l.bg << " reverse " << l.reverse
                                         << "\n"
                                         << s.dump();
}

::testing::AssertionResult looks_across(const Session& s, int row, int col, int ncols, const Look& l) {
    for (int c = col; c < col + ncols; ++c) {
        if (s.cell(row, c).width == 0) continue;  // the right half of a wide character has none of its own
        auto r = looks(s, row, c, l);
        if (!r) return r;
    }
    return ::testing::AssertionSuccess();
}

// The number marked bright on yellow in the grid, 0 when none, -1 when more.
int marked_number(const Session& s, int name_count) {
    int found = 0;
    for (int n = 1; n <= name_count; ++n) {
        e2e::Pos p = grid_cell(n);
        e2e::Cell c = s.cell(p.row, p.col);
        bool yellow = c.bold && (c.bg == Color::palette(e2e::ansi::yellow) ||
                                 (c.reverse && c.fg == Color::palette(e2e::ansi::yellow)));  // also /F
        if (yellow) found = found == 0 ? n : -1;
    }
    return found;
}

// The big-letter field (rows 10..16 from column 5) holds this name.
::testing::AssertionResult field_shows(const Session& s, std::string_view sjis_name, bool wide = false) {
    auto rows = sheet_of(sjis_name);
    for (int r = 0; r < 7; ++r) {
        std::string expected = screen_text(from_sj(rows[r]), wide);
        std::string found = s.text(10 + r, 5, 72);
        if (found != expected)
            return ::testing::AssertionFailure()
                   << "field row " << 10 + r << " shows\n\"" << found << "\"\nnot\n\"" << expected << "\"\n"
                   << s.dump();
    }
    return ::testing::AssertionSuccess();
}

// The field's style, all 72 columns of it right after a reveal. A redrawn
// frame takes back columns 5 and 76 (its filler): then only 6..75 (inner).
::testing::AssertionResult field_looks(const Session& s, const Look& l, bool inner = false) {
    for (int r = 10; r <= 16; ++r) {
        auto result = inner ? looks_across(s, r, 6, 70, l) : looks_across(s, r, 5, 72, l);
        if (!result) return result;
    }
    return ::testing::AssertionSuccess();
}

// ============================================================ whole cycles

TEST(DrawCycleTest, ThreeNamesTwoCyclesWithCountersAndGrid) {
    TempDir dir;
    const std::vector<std::string> names = {"A", "B", "C"};  // easy to tell apart in big letters
    dir.write("ZELTO.ZLT", "A\r\nB\r\nC\r\n");
    Session s(fast(dir));
    ASSERT_TRUE(s.wait_quiet(100));
    Screen v = settled(s);

    // Before the first draw: empty counter boxes, the whole grid in cyan.
    EXPECT_TRUE(v->has_text(5, 8, std::string(16, ' ')));
    EXPECT_TRUE(looks_across(*v, 5, 8, 16, look(e2e::ansi::red, false, true)));
    EXPECT_TRUE(looks_across(*v, 5, 58, 16, look(e2e::ansi::magenta, false, true)));
    for (int n = 1; n <= 3; ++n) {
        e2e::Pos p = grid_cell(n);
        EXPECT_TRUE(v->has_text(p.row, p.col, token_text(n)));
        EXPECT_TRUE(looks_across(*v, p.row, p.col, 2, bright_cyan));
    }
    EXPECT_EQ(marked_number(*v, 3), 0);

    const Look yellow = look(e2e::ansi::yellow, true, true);
    for (int cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        std::set<int> drawn;
        int previous = 0;
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE("draw " + std::to_string(k));
            ASSERT_TRUE(draw(s));
            v = settled(s);
            EXPECT_TRUE(v->has_text(5, 10, " 今" + number_word(k) + "回目 "));
            EXPECT_TRUE(v->has_text(5, 60, " あと" + number_word(3 - k) + "回 "));
            EXPECT_TRUE(looks_across(*v, 5, 10, 12, yellow));
            EXPECT_TRUE(looks_across(*v, 5, 60, 12, yellow));
            // The boxes' edges stay.
            EXPECT_TRUE(looks(*v, 5, 9, look(e2e::ansi::red, false, true)));
            EXPECT_TRUE(looks(*v, 5, 72, look(e2e::ansi::magenta, false, true)));

            int n = marked_number(*v, 3);
            ASSERT_GE(n, 1) << v->dump();
            EXPECT_TRUE(drawn.insert(n).second) << n << " drawn twice in one cycle";
            e2e::Pos p = grid_cell(n);
            EXPECT_TRUE(v->has_text(p.row, p.col, token_text(n)));
            EXPECT_TRUE(field_shows(*v, names[n - 1]));
            EXPECT_TRUE(field_looks(*v, reversed));
            // Numbers not drawn yet in this cycle are in cyan (at the first
            // draw of cycle 2 that means the whole grid was written again);
            // those drawn before are blank, the one just before blanked by
            // this very advance.
            for (int m = 1; m <= 3; ++m) {
                if (m == n) continue;
                e2e::Pos q = grid_cell(m);
                if (!drawn.count(m)) {
                    EXPECT_TRUE(v->has_text(q.row, q.col, token_text(m))) << m;
                    EXPECT_TRUE(looks_across(*v, q.row, q.col, 2, bright_cyan)) << m;
                } else {
                    EXPECT_TRUE(v->has_text(q.row, q.col, "  ")) << m << ", previous " << previous;
                    EXPECT_TRUE(looks_across(*v, q.row, q.col, 2, plain)) << m;
                }
            }
            previous = n;
        }
        EXPECT_EQ(drawn, (std::set<int>{1, 2, 3}));
    }
}

TEST(DrawCycleTest, KeysTypedDuringADrawAreSwallowed) {
    TempDir dir;
    dir.write("ZELTO.ZLT", "A\r\nB\r\nC\r\n");
    Session s(fast(dir));
    ASSERT_TRUE(s.wait_quiet(100));
    Screen v = settled(s);
    std::size_t mark = s.output().size();
    ASSERT_TRUE(draw(s, "\r\r\r"));
    v = settled(s);
    ASSERT_TRUE(s.wait_quiet(200));
    v = settled(s);
    std::string out = s.output_since(mark);
    EXPECT_EQ(count_of(out, "\x1b[5;10H\x1b[1;47m"), 1) << e2e::escaped(out);
    EXPECT_TRUE(v->has_text(5, 10, " 今 １ 回目 "));
    EXPECT_TRUE(v->has_text(5, 60, " あと ２ 回 "));
}

// ================================================================= styles

TEST(DrawStyleTest, SpaceSwitchesFrameTitleAndRevealInBothBackgroundSettings) {
    for (bool codes : {true, false}) {
        SCOPED_TRACE(codes ? "background codes" : "/F");
        TempDir dir;
        dir.write("ZELTO.ZLT", "A\r\nB\r\nC\r\n");
        Session s(fast(dir, codes ? std::vector<std::string>{} : std::vector<std::string>{"/F"}));
        ASSERT_TRUE(s.wait_quiet(100));
        Screen v = settled(s);
        const Look green = look(e2e::ansi::green, true, codes);
        const Look white = look(e2e::ansi::white, true, codes);
        const Look cyan_plate = look(e2e::ansi::cyan, false, codes);
        const Look rising = codes ? reversed : Look{true, Color::palette(e2e::ansi::white), Color::plain(), true};

        // The title screen came first, in the still style (nothing drawn yet).
        std::string title_first = "\x1b[2;30H\x1b[" + std::string(codes ? "1;47" : "1;37;7") + "m";
        EXPECT_EQ(s.output().find("\x1b[2;30H"), s.output().find(title_first)) << e2e::escaped(s.output());

        auto check_frame = [&](bool dotted) {
            std::string mark = dotted ? "・" : "＊";
            const Look& pattern = dotted ? green : white;
            const Look& filler = dotted ? white : green;
            std::string top;
            for (int i = 0; i < 39; ++i) top += mark;
            std::string half;
            for (int i = 0; i < 18; ++i) half += mark;
            EXPECT_TRUE(v->has_text(8, 2, top));
            EXPECT_TRUE(v->has_text(18, 2, half + (dotted ? " さん " : "ちゃん") + half));
            EXPECT_TRUE(v->has_text(18, 38, dotted ? " さん " : "ちゃん"));
            EXPECT_TRUE(looks_across(*v, 8, 2, 78, pattern));
            EXPECT_TRUE(looks_across(*v, 18, 2, 78, pattern));
            EXPECT_TRUE(looks_across(*v, 9, 5, 72, filler));
            EXPECT_TRUE(looks_across(*v, 17, 5, 72, filler));
            for (int row = 9; row <= 17; ++row) {
                EXPECT_TRUE(v->has_text(row, 2, mark + "  ")) << row;
                EXPECT_TRUE(v->has_text(row, 76, "  " + mark)) << row;
                EXPECT_TRUE(looks_across(*v, row, 2, 2, pattern)) << row;
                EXPECT_TRUE(looks_across(*v, row, 4, 2, filler)) << row;
                EXPECT_TRUE(looks_across(*v, row, 76, 2, filler)) << row;
                EXPECT_TRUE(looks_across(*v, row, 78, 2, pattern)) << row;
            }
            // Title: on cyan with a blue shadow, or bright on white with cyan.
            EXPECT_TRUE(v->has_text(3, 30, "    Ｚ Ｅ Ｌ Ｔ Ｏ    "));
            EXPECT_TRUE(looks_across(*v, 2, 30, 22, dotted ? cyan_plate : white));
            EXPECT_TRUE(looks_across(*v, 4, 30, 22, dotted ? cyan_plate : white));
            e2e::Cell shadow = v->cell(5, 40);
            EXPECT_EQ(shadow.fg, Color::palette(dotted ? e2e::ansi::blue : e2e::ansi::cyan)) << v->dump();
        };

        check_frame(true);
        ASSERT_TRUE(draw(s));
        v = settled(s);
        int first = marked_number(*v, 3);
        ASSERT_GE(first, 1);
        EXPECT_TRUE(field_looks(*v, rising));

        ASSERT_TRUE(step(s, e2e::key::space));
        v = settled(s);
        check_frame(false);
        // The name keeps the style it was revealed in.
        EXPECT_TRUE(field_shows(*v, std::string(1, static_cast<char>('A' + first - 1))));
        EXPECT_TRUE(field_looks(*v, rising, true));

        ASSERT_TRUE(draw(s));
        v = settled(s);
        int second = marked_number(*v, 3);
        ASSERT_GE(second, 1);
        EXPECT_TRUE(field_shows(*v, std::string(1, static_cast<char>('A' + second - 1))));
        EXPECT_TRUE(field_looks(*v, green));
        if (!codes) {
            std::string_view out = s.output();
            EXPECT_TRUE(out.substr(out.rfind("\x1b[10;5H")).starts_with("\x1b[10;5H\x1b[1;32;7m"));
        }

        ASSERT_TRUE(step(s, e2e::key::space));
        v = settled(s);
        check_frame(true);
        EXPECT_TRUE(field_looks(*v, green, true));

        ASSERT_TRUE(draw(s));
        v = settled(s);
        EXPECT_TRUE(field_looks(*v, rising));
        if (!codes) {
            std::string_view out = s.output();
            EXPECT_TRUE(out.substr(out.rfind("\x1b[10;5H")).starts_with("\x1b[10;5H\x1b[1;37;7m"));
        }
    }
}

// The rising reveal seen step by step: a "second" of 1000 units of 1 ms
// leaves 49 ms between steps.
TEST(DrawStyleTest, NamesRiseIntoViewRowByRow) {
    TempDir dir;
    dir.write("ZELTO.ZLT", "W\r\n");
    Session s({.args = {"/L1000"}, .cwd = dir.path(), .env = {{"MDELAY", "1000"}}});
    // Past the main screen's half second without keys.
    ASSERT_TRUE(s.wait_quiet(700, 5000));
    Screen v = settled(s);
    const std::string instruction = v->text(11, 29, 23);
    ASSERT_EQ(instruction, "〔ENTER〕をおしましょう");
    auto rows = sheet_of("W");
    s.type(e2e::key::enter);
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        // Picture rows 1..k on screen rows 17-k..16; the rows above keep what
        // they showed (the instructions on rows 11 and 15).
        auto risen = [&, k](const Session& t) {
            Screen now = settled(t);
            for (int r = 1; r <= k; ++r)
                if (now->text(16 - k + r, 5, 72) != screen_text(from_sj(rows[r - 1]), false)) return false;
            return true;
        };
        ASSERT_TRUE(s.wait_until(risen, 3000, "the picture risen by one row"));
        v = settled(s);
        if (k < 6) {
            EXPECT_EQ(v->text(11, 29, 23), instruction);
        }
        if (k < 2) {
            EXPECT_EQ(v->text(15, 12, 25), " 〔ESC〕...ﾃﾞｰﾀ変更or終了");
        }
        if (k < 7) {
            EXPECT_FALSE(field_shows(*v, "W"));
        }
    }
    EXPECT_TRUE(field_shows(*v, "W"));
    ASSERT_TRUE(finish_draw(s, 0));
}

// ================================================================== mouse

// A frame written again: the answer to a style switch.
bool toggled(Session& s, std::size_t mark) {
    if (!s.wait_output("\x1b[18;2H", mark)) return false;
    return s.wait_quiet(100);
}

TEST(DrawMouseTest, ALeftPressDrawsOnceAndTheNextWaitsForTheRelease) {
    TempDir dir;
    dir.write("ZELTO.ZLT", "A\r\nB\r\nC\r\n");
    Session s(fast(dir, {"/M"}));
    ASSERT_TRUE(s.wait_quiet(100));
    Screen v = settled(s);
    EXPECT_TRUE(v->has_text(11, 29, "  左クリックしましょう"));
    const std::string white_label = "\x1b[5;10H\x1b[1;47m";

    std::size_t mark = s.output().size();
    s.press(Button::left, 12, 40);
    ASSERT_TRUE(finish_draw(s, mark));
    v = settled(s);
    // Held on: still one draw, also while the mouse moves with it.
    s.move(13, 41, Button::left);
    ASSERT_TRUE(s.wait_quiet(300));
    v = settled(s);
    EXPECT_EQ(count_of(s.output_since(mark), white_label), 1);
    EXPECT_TRUE(v->has_text(5, 10, " 今 １ 回目 "));
    int first = marked_number(*v, 3);
    ASSERT_GE(first, 1);

    // Released: a space typed with the release is acted on only once the
    // program has stopped waiting for the button, and draws nothing.
    std::size_t released = s.output().size();
    s.release(Button::left, 13, 41);
    s.type(e2e::key::space);
    ASSERT_TRUE(toggled(s, released));
    v = settled(s);
    EXPECT_EQ(count_of(s.output_since(mark), white_label), 1);

    mark = s.output().size();
    s.press(Button::left, 12, 40);
    ASSERT_TRUE(finish_draw(s, mark));
    v = settled(s);
    EXPECT_EQ(count_of(s.output_since(mark), white_label), 1);
    EXPECT_TRUE(v->has_text(5, 10, " 今 ２ 回目 "));
    EXPECT_TRUE(v->has_text(5, 60, " あと １ 回 "));
    int second = marked_number(*v, 3);
    EXPECT_GE(second, 1);
    EXPECT_NE(second, first);
    e2e::Pos p = grid_cell(first);
    EXPECT_TRUE(v->has_text(p.row, p.col, "  "));

    // The keys still work in mouse mode.
    released = s.output().size();
    s.release(Button::left, 12, 40);
    s.type(e2e::key::space);
    ASSERT_TRUE(toggled(s, released));
    v = settled(s);
    ASSERT_TRUE(draw(s));
    v = settled(s);
    EXPECT_TRUE(v->has_text(5, 10, " 今 ３ 回目 "));
}

// Keeps the session going (reading the output) for a while: the time a
// button is held.
void hold_for(Session& s, int ms) {
    using namespace std::chrono;
    auto until = steady_clock::now() + milliseconds(ms);
    for (auto now = steady_clock::now(); now < until; now = steady_clock::now())
        s.pump(static_cast<int>(duration_cast<milliseconds>(until - now).count()) + 1);
}

// The hold test is 15 tenths: with 200 units a second, 300 ms.
TEST(DrawMouseTest, AShortRightClickTogglesTheStyleALongPressOpensTheMenu) {
    TempDir dir;
    dir.write("ZELTO.ZLT", "A\r\nB\r\nC\r\n");
    Session s({.args = {"/L200", "/M"}, .cwd = dir.path(), .env = {{"MDELAY", "1000"}}});
    ASSERT_TRUE(s.wait_quiet(200));
    Screen v = settled(s);
    EXPECT_TRUE(v->has_text(15, 12, "  右ﾛﾝｸﾞｸﾘｯｸ...ﾃﾞｰﾀ変更or終了"));
    EXPECT_TRUE(v->has_text(15, 49, "  右ｸﾘｯｸ...ｽｸﾛｰﾙ変更"));

    // A short click, held for a tenth of a second as a hand would: the hold
    // time belongs to the input, no wait on the program.
    std::size_t mark = s.output().size();
    s.press(Button::right, 12, 40);
    hold_for(s, 100);
    s.release(Button::right, 12, 40);
    ASSERT_TRUE(toggled(s, mark));
    v = settled(s);
    EXPECT_TRUE(v->has_text(18, 38, "ちゃん"));
    EXPECT_FALSE(v->find("おわり").has_value());

    // Held past the hold test: the menu, while the button is still down.
    mark = s.output().size();
    s.press(Button::right, 12, 40);
    ASSERT_TRUE(s.wait_output("おわり", mark));
    s.release(Button::right, 12, 40);
    // Past the menu's half second without keys (100 ms here).
    ASSERT_TRUE(s.wait_quiet(300, 5000, e2e::any_pos));
    s.type(e2e::key::esc);
    EXPECT_EQ(s.wait_exit(), 0);
}

// A click whose press and release reach the program in one read, as
// Session::click sends them and as a terminal delivers a quick tap when the
// program is busy for a moment: it must still count.
TEST(DrawMouseTest, AClickReadTogetherWithItsReleaseStillCounts) {
    for (Button button : {Button::left, Button::right}) {
        bool left = button == Button::left;
        SCOPED_TRACE(left ? "left" : "right");
        TempDir dir;
        dir.write("ZELTO.ZLT", "A\r\nB\r\nC\r\n");
        Session s(fast(dir, {"/M"}));
        ASSERT_TRUE(s.wait_quiet(100));
        std::size_t mark = s.output().size();
        s.click(button, 12, 40);
        // A key typed with it shows that the click has been read (keys are
        // polled first): a space after the left click switches the style,
        // then the click draws; an Enter after the right one draws, then the
        // click switches the style.
        s.type(left ? e2e::key::space : e2e::key::enter);
        auto answered = [mark](const Session& t) {
            std::string out = t.output_since(mark);
            return out.find("\x1b[18;2H") != std::string::npos || count_of(out, "\x1b[5;60H") >= 2;
        };
        ASSERT_TRUE(s.wait_until(answered, 5000, "an answer"));
        ASSERT_TRUE(s.wait_quiet(100));
        std::string out = s.output_since(mark);
        EXPECT_NE(out.find("\x1b[18;2H"), std::string::npos) << "no style switch";
        EXPECT_EQ(count_of(out, "\x1b[5;10H\x1b[1;47m"), 1) << "not exactly one draw";
        Screen v = settled(s);
        EXPECT_TRUE(v->has_text(5, 10, " 今 １ 回目 "));
        EXPECT_TRUE(v->has_text(18, 38, "ちゃん"));
    }
}

// ================================================================= loader

// Replays bytes the program wrote onto a fresh screen.
void replay(Session& screen, std::string_view bytes) {
    screen.inject("\x1b[2J");
    screen.inject(bytes);
}

// What the loader reported as it read the list: the output from the switch
// to the alternate screen, which follows the start-up probe, up to the first
// clear (the page of the warnings).
std::string loader_reports(const Session& s) {
    const std::string& out = s.output();
    std::size_t from = out.find("\x1b[?1049h");
    if (from == std::string::npos) return "";
    return out.substr(from, out.find("\x1b[2J", from) - from);
}

// The output after the start-up probe, whose colour query is the program's own.
std::string after_probe(const Session& s) {
    const std::string& out = s.output();
    std::size_t query = out.find("\x1b]4;16;?\a");
    std::string after = query == std::string::npos ? out : out.substr(query + 10);
    // The probe's kitty graphics query, an APC string of its own.
    if (std::size_t kitty = after.find(::zelto::kitty_query); kitty != std::string::npos)
        after.erase(kitty, ::zelto::kitty_query.size());
    return after;
}

TEST(DrawLoaderTest, WarningsAreShownWhereAndHowTheyBelong) {
    std::string many;
    for (int i = 1; i <= 76; ++i) many += "N" + std::to_string(i) + "\r\n";
    struct Case {
        const char* what;
        std::string list;
        std::string warning_bytes;  // UTF-8, as written on a narrow terminal
        struct Shown {
            int row, col;
            std::string text;  // on the screen there, bright on red from its start
        };
        std::vector<Shown> shown;
        std::string page_line;  // the warning on the page of warnings (UTF-8)
        int names;              // names loaded
    };
    const Case cases[] = {
        {"76 names",
         many,
         "\x1b[13;26H\a\x1b[1;41m" + out_text(" ★ データは７５件までです ★ ", Enc::narrow) +
             "\x1b[0m\x1b[14;26H\a\x1b[1;41m" + out_text("      ★ 切り捨て発生 ★      ", Enc::narrow) + "\x1b[0m",
         {{13, 26, screen_text(" ★ データは７５件までです ★ ", false)},
          {14, 26, screen_text("      ★ 切り捨て発生 ★      ", false)}},
         " ★ データは７５件までです ★ 76 番目からの名前は除きました",
         75},
        {"too long",
         "ABCDEFGHI\r\n",
         "\x1b[12;26H\a\x1b[1;41m" + out_text(" ★ 切り捨て発生 ★ ", Enc::narrow) +
             "\x1b[0m=>\x1b[1;45mABCDEF\x1b[0m\x1b[1;33m|\x1b[0m\x1b[1;45mG\x1b[0m\x1b[1;45mHI\x1b[0m ",
         {{12, 26, screen_text(" ★ 切り捨て発生 ★ ", false) + "=>ABCDEF|GHI "}},
         " ★ 切り捨て発生 ★ ABCDEF|GHI",
         1},
        {"no Shift-JIS form",
         "A\r\nB\xE2\x82\xAC\r\n",  // "€" has none
         "\x1b[15;26H\a\x1b[1;41m" + out_text(" ★ 表示できない文字を除きました ★ ", Enc::narrow) + "\x1b[0m",
         {{15, 26, screen_text(" ★ 表示できない文字を除きました ★ ", false)}},
         " ★ 表示できない文字を除きました ★ Shift-JIS にない文字です",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("ZELTO.ZLT", c.list);
        Session s(fast(dir));
        // The page of warnings names it, where it can be read.
        std::vector<WarningPage> pages = read_warning_pages(s);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].lines, std::vector<std::string>{narrow_shown(c.page_line)});
        ASSERT_TRUE(s.wait_quiet(100));
        Screen v = settled(s);
        std::string warnings = loader_reports(s);
        EXPECT_NE(warnings.find(c.warning_bytes), std::string::npos) << e2e::escaped(warnings) << "\nexpected\n"
                                                                     << e2e::escaped(c.warning_bytes);

        // As it stood on the screen before the page cleared it.
        Session screen(e2e::shell("exec sleep 10"));
        replay(screen, warnings);
        for (const auto& shown : c.shown) {
            EXPECT_TRUE(screen.has_text(shown.row, shown.col, shown.text));
            EXPECT_TRUE(looks(screen, shown.row, shown.col, look(e2e::ansi::red, true, true)));
        }

        // The list holds what the loader kept.
        e2e::Pos last = grid_cell(c.names);
        EXPECT_TRUE(v->has_text(last.row, last.col, token_text(c.names)));
        if (c.names < 75) {
            e2e::Pos next = grid_cell(c.names + 1);
            EXPECT_TRUE(v->has_text(next.row, next.col, "  "));
        }
        ASSERT_TRUE(draw(s));
        v = settled(s);
        EXPECT_TRUE(v->has_text(5, 60, " あと" + number_word(c.names - 1) + "回 "));
        if (c.names == 1) {
            EXPECT_TRUE(field_shows(*v, "ABCDEF"));
        }
    }
}

TEST(DrawLoaderTest, AMissingListStopsWithItsMessage) {
    TempDir dir;
    Session s(fast(dir));
    EXPECT_EQ(s.wait_exit(), 1);
    Screen v = settled(s);
    EXPECT_NE(s.output().find("\x1b[13;24H\a\x1b[1;41m  名前のファイルが見つかりません  \x1b[0m"), std::string::npos)
        << e2e::escaped(s.output());
    // That was on the program's screen; the user's own keeps why it ended.
    EXPECT_EQ(written_rows(*v), std::vector<std::string>{"名前のファイル ZELTO.ZLT が見つかりません。"}) << v->dump();
}

TEST(DrawLoaderTest, UnicodeListsDrawTheSameNamesAsTheirShiftJisForm) {
    // Half-width katakana pairs: in Shift-JIS each name is also well-formed
    // two-byte UTF-8 (ﾂｱ is C2 B1), which must not make it pass for UTF-8.
    const std::string names_utf8 = "ﾂｱ\r\nﾃｲﾄｳ\r\nﾏｷ\r\n";
    const std::vector<std::string> names = {sj("ﾂｱ"), sj("ﾃｲﾄｳ"), sj("ﾏｷ")};
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"Shift-JIS with a comment", sj("名前のリスト\r\n" + names_utf8)},
        {"Shift-JIS, also well-formed UTF-8", sj(names_utf8)},
        {"UTF-8", "名前のリスト\r\n" + names_utf8},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + names_utf8},
        {"UTF-8, LF lines, no line end at the end", "名前のリスト\nﾂｱ\nﾃｲﾄｳ\nﾏｷ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("ZELTO.ZLT", c.bytes);
        Session s(fast(dir));
        ASSERT_TRUE(s.wait_quiet(100));
        Screen v = settled(s);
        EXPECT_TRUE(v->has_text(20, 4, "１ ２ ３   "));
        std::set<int> drawn;
        for (int k = 1; k <= 3; ++k) {
            ASSERT_TRUE(draw(s));
            v = settled(s);
            int n = marked_number(*v, 3);
            ASSERT_GE(n, 1);
            drawn.insert(n);
            EXPECT_TRUE(field_shows(*v, names[n - 1])) << "name " << n;
        }
        EXPECT_EQ(drawn.size(), 3u);
        EXPECT_EQ(loader_reports(s).find("\x1b[1;41m"), std::string::npos) << "no warning expected";
    }
}

TEST(DrawLoaderTest, ControlBytesInNamesNeverReachTheTerminal) {
    TempDir dir;
    // ESC sequences and a bell inside names; the first two are cut, so they
    // also appear in truncation reports.
    dir.write("ZELTO.ZLT", "A\x1b[31mBCDEF\r\n\x1b]0;PWNED\x07\r\n\x1b[2J\r\nX\x7f\tY\r\n");
    Session s(fast(dir));
    std::vector<WarningPage> pages = read_warning_pages(s);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].lines, (std::vector<std::string>{narrow_shown(" ★ 切り捨て発生 ★ A?[31m|BCDEF"),
                                                        narrow_shown(" ★ 切り捨て発生 ★ ?]0;PW|NED?")}));
    ASSERT_TRUE(s.wait_quiet(100));
    Screen v = settled(s);
    for (int k = 1; k <= 4; ++k) ASSERT_TRUE(draw(s));
    const std::string out = after_probe(s);
    EXPECT_EQ(out.find("\x1b[31m"), std::string::npos);
    EXPECT_EQ(out.find("\x1b]"), std::string::npos);
    EXPECT_EQ(out.find('\x7f'), std::string::npos);
    EXPECT_EQ(out.find('\t'), std::string::npos);
    // The program's own clears: the page of warnings, the title screen and
    // the main screen.
    EXPECT_EQ(count_of(out, "\x1b[2J"), 3) << e2e::escaped(out);
    // Bells: two reports and the main screen.
    EXPECT_EQ(s.bells(), 3);
    // Every ESC starts a sequence of the program's own kind.
    for (std::size_t at = out.find('\x1b'); at != std::string::npos; at = out.find('\x1b', at + 1)) {
        ASSERT_LT(at + 1, out.size());
        EXPECT_EQ(out[at + 1], '[') << "at " << at << ": " << e2e::escaped(out.substr(at, 12));
    }
    // The reports show the names with the control bytes made harmless.
    std::string warnings = loader_reports(s);
    EXPECT_NE(warnings.find("=>\x1b[1;45mA?[31m\x1b[0m\x1b[1;33m|\x1b[0m\x1b[1;45mB\x1b[0m\x1b[1;45mCDEF\x1b[0m "),
              std::string::npos)
        << e2e::escaped(warnings);
    EXPECT_NE(warnings.find("=>\x1b[1;45m?]0;PW\x1b[0m\x1b[1;33m|\x1b[0m\x1b[1;45mN\x1b[0m\x1b[1;45mED?\x1b[0m "),
              std::string::npos)
        << e2e::escaped(warnings);
}

// The bundled list of names too long: each cut on a line of its own on the
// page, with what was cut, and the end of the list. The start-up probe comes
// before the switch to the alternate screen, and the switch before anything
// drawn: after the end the user's own screen has the shell's line and the
// banner under it, and nothing of the warnings.
TEST(DrawLoaderTest, TooLongNamesAreEachNamedAndNoneStaysOnTheUsersScreen) {
    TempDir dir;
    dir.copy_in(e2e::source_path("examples/TOOLONG.ZLT"), "ZELTO.ZLT");
    Session s(fast(dir));
    s.inject("$ zelto\r\n");  // what the shell had on the screen
    std::vector<WarningPage> pages = read_warning_pages(s);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].lines, (std::vector<std::string>{
                                  narrow_shown(" ★ 切り捨て発生 ★ ｱｲｳｴﾞｵ|ｶ"),
                                  narrow_shown(" ★ 切り捨て発生 ★ CHRIST|OPHER"),
                                  narrow_shown(" ★ 切り捨て発生 ★ ﾜﾀﾅﾍﾞﾉ|ｽｹ"),
                                  narrow_shown(" ★ データは７５件までです ★ 76 番目からの名前は除きました"),
                              }));
    EXPECT_EQ(pages[0].more, "");
    ASSERT_TRUE(s.wait_until([](const Session& t) { return t.find("さん").has_value(); }, 5000, "the main screen"));
    std::size_t mark = s.output().size();
    ASSERT_TRUE(s.wait_quiet(100));
    s.type(e2e::key::esc);
    ASSERT_TRUE(s.wait_output("おわり", mark));
    ASSERT_TRUE(s.wait_quiet(100, 5000, e2e::any_pos));
    s.type(e2e::key::esc);
    EXPECT_EQ(s.wait_exit(), 0);

    const std::string& out = s.output();
    std::size_t probe = out.find("\x1b[6n"), alternate = out.find("\x1b[?1049h");
    EXPECT_LT(probe, alternate);
    EXPECT_LT(alternate, out.find("切り捨て発生"));
    EXPECT_EQ(written_rows(s), (std::vector<std::string>{"$ zelto", std::string(e2e::zelto_support::banner)}))
        << s.dump();
}

// A byte of a Shift-JIS list that is no character of its own (0x80, 0xA0, a
// lead byte without its second) is drawn as the blank glyph, as any other
// one-byte code is, and shown as "?" in the names called.
TEST(DrawLoaderTest, BytesOfNoCharacterAreTheBlankGlyph) {
    struct Case {
        std::string name, blanks, shown;  // in the list; with spaces instead; in the names called
    };
    const Case cases[] = {
        {"A\x80"
         "B",
         "A B", "A?B"},
        {"A\xa0"
         "B",
         "A B", "A?B"},
        {"AB\x81", "AB ", "AB?"},
        {"AB\xfd", "AB ", "AB?"},
        {"A\x81 B", "A  B", "A? B"},
    };
    auto drawn = [](const std::string& name, const std::string& shown) {
        TempDir dir;
        dir.write("ZELTO.ZLT", name + "\r\n");
        Session s(fast(dir));
        EXPECT_TRUE(s.wait_quiet(100));
        EXPECT_TRUE(draw(s));
        e2e::Picture field = settled(s)->picture(10, 5, 7, 72);
        if (!shown.empty()) {
            EXPECT_TRUE(step(s, "h"));
            EXPECT_TRUE(settled(s)->find("１ " + shown)) << settled(s)->dump();
        }
        return field;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(e2e::escaped(c.name));
        const e2e::Picture picture = drawn(c.name, c.shown);
        EXPECT_EQ(picture, drawn(c.blanks, ""));
        std::string question = c.name;
        for (char& ch : question)
            if (static_cast<unsigned char>(ch) >= 0x80) ch = '?';
        EXPECT_NE(picture, drawn(question, ""));
    }
}

// ============================================================= empty list

TEST(DrawEmptyListTest, AdvancesDoNothingTheFieldSaysWhyAndEscStillOpensTheMenu) {
    struct Case {
        const char* what;
        std::string list;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"empty first line", "\r\nA\r\nB\r\n", {}},
        {"comment lines only", sj("名前のリスト\r\n２年１組\r\n"), {}},
        {"full-width names in UTF-8", "ＡＢＣ\nＤＥＦ\n", {}},
        {"mouse mode", "", {"/M"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("ZELTO.ZLT", c.list);
        Session s(fast(dir, c.args));
        ASSERT_TRUE(s.wait_quiet(100));
        Screen v = settled(s);
        const std::string notice = screen_text(" ★ 名前のリストに名前がありません ★ ", false);
        EXPECT_TRUE(v->has_text(13, 21, notice));
        EXPECT_TRUE(looks_across(*v, 13, 21, 38, {true, Color::palette(e2e::ansi::yellow), Color::plain(), false}));
        EXPECT_TRUE(v->has_text(20, 1, std::string(80, ' ')));

        // Enters (or clicks) first, then a space whose answer shows that they
        // were read: nothing was drawn.
        std::size_t mark = s.output().size();
        if (c.args.empty())
            s.type("\r\r\r");
        else {
            s.click(Button::left, 12, 40);
            s.click(Button::left, 12, 40);
        }
        ASSERT_TRUE(step(s, e2e::key::space));
        v = settled(s);
        EXPECT_TRUE(v->has_text(18, 38, "ちゃん"));
        std::string out = s.output_since(mark);
        EXPECT_EQ(out.find("\x1b[5;10H"), std::string::npos) << e2e::escaped(out);
        EXPECT_EQ(out.find("\x1b[5;60H"), std::string::npos) << e2e::escaped(out);
        EXPECT_EQ(out.find("\x1b[10;5H"), std::string::npos) << e2e::escaped(out);
        EXPECT_TRUE(v->has_text(13, 21, notice));

        mark = s.output().size();
        s.type(e2e::key::esc);
        ASSERT_TRUE(s.wait_output("おわり", mark));
        ASSERT_TRUE(s.wait_quiet(100, 5000, e2e::any_pos));
        s.type(e2e::key::esc);
        EXPECT_EQ(s.wait_exit(), 0);
        EXPECT_FALSE(dir.exists("ZELTO.DAT"));
    }
}

// ======================================================== ambiguous width

TEST(DrawWidthTest, BigLettersAndFrameKeepTheirColumnsOnBothAmbiguousWidths) {
    struct Case {
        const char* what;
        const char* ambiwidth;  // forced, or nullptr: the program asks the terminal
        bool wide;
    };
    const Case cases[] = {
        {"narrow, forced", "1", false},
        {"wide, forced", "2", true},
        {"narrow, probed", nullptr, false},
        {"wide, probed", nullptr, true},
    };
    // Full-size and narrow letters, a "●" and the maker's mark in "0".
    const std::string name = sj("ｶﾞ:0_ﾎﾟ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("ZELTO.ZLT", name + "\r\n");
        e2e::Options o = fast(dir);
        if (c.ambiwidth) o.env.emplace_back("ZELTO_AMBIWIDTH", c.ambiwidth);
        o.ambiguous_wide = c.wide;
        Session s(o);
        ASSERT_TRUE(s.wait_quiet(100));
        Screen v = settled(s, c.wide);

        auto check_screen = [&](bool dotted) {
            std::string mark = dotted ? "・" : "＊";
            EXPECT_TRUE(v->has_text(18, 38, dotted ? " さん " : "ちゃん"));
            for (int row : {8, 12, 18}) {
                EXPECT_EQ(v->cell(row, 2).text, mark) << row;
                EXPECT_EQ(v->cell(row, 78).text, mark) << row << "\n" << v->dump();
            }
            EXPECT_TRUE(v->has_text(3, 30, "    Ｚ Ｅ Ｌ Ｔ Ｏ    "));
            EXPECT_TRUE(v->has_text(4, 8, "・            ・"));
            EXPECT_TRUE(v->has_text(4, 58, "・            ・"));
            EXPECT_TRUE(v->has_text(20, 4, "１"));
            // The shadow: the row below the plate, two columns to the right.
            EXPECT_TRUE(v->cell(5, 32).reverse && v->cell(5, 53).reverse) << v->dump();
            EXPECT_FALSE(v->cell(5, 54).reverse);
        };
        check_screen(true);

        auto rows = sheet_of(name);
        for (bool rising : {true, false}) {
            SCOPED_TRACE(rising ? "rising" : "still");
            ASSERT_TRUE(draw(s));
            v = settled(s, c.wide);
            EXPECT_TRUE(field_shows(*v, name, c.wide));
            for (int r = 0; r < 7; ++r) {
                auto blocks = block_columns(rows[r]);
                ASSERT_EQ(blocks.size(), 72u);
                for (int i = 0; i < 72; ++i) {
                    e2e::Cell cell = v->cell(10 + r, 5 + i);
                    bool block = c.wide ? cell.text == "■" || (cell.width == 0 && v->cell(10 + r, 4 + i).text == "■")
                                        : cell.text == "█";
                    EXPECT_EQ(block, static_cast<bool>(blocks[i])) << "row " << 10 + r << " column " << 5 + i;
                }
            }
            // The frame beside the field is where it was.
            for (int row = 10; row <= 16; ++row) {
                EXPECT_TRUE(v->has_text(row, 76, "  ")) << row;
                EXPECT_EQ(v->cell(row, 78).text, rising ? "・" : "＊") << row;
            }
            EXPECT_TRUE(v->has_text(5, 10, " 今 １ 回目 "));
            EXPECT_TRUE(v->has_text(5, 60, " あと ０ 回 "));
            if (rising) {
                ASSERT_TRUE(step(s, e2e::key::space));
                v = settled(s, c.wide);
                check_screen(false);
            }
        }
    }
}

// ============================================================ exact bytes

std::string move(int row, int col) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }
std::string styled(std::string_view sgr, std::string_view text) {
    return "\x1b[" + std::string(sgr) + "m" + std::string(text) + "\x1b[0m";
}

// The reveal's rows as the program writes them.
std::string reveal_bytes(std::string_view sjis_name, bool rising, Enc e) {
    auto rows = sheet_of(sjis_name);
    std::array<std::string, 7> out_rows;
    for (int r = 0; r < 7; ++r) out_rows[r] = e == Enc::sjis ? rows[r] : out_text(from_sj(rows[r]), e);
    std::string out;
    if (rising) {
        for (int k = 1; k <= 7; ++k)
            for (int j = 1; j <= 7; ++j) {
                int sheet_row = k + j;  // rows 1..7 of the sheet are empty
                out += move(9 + j, 5) + styled("7", sheet_row <= 7 ? "" : out_rows[sheet_row - 8]);
            }
    } else {
        for (int j = 1; j <= 7; ++j) out += move(9 + j, 5) + styled("1;42", out_rows[j - 1]);
    }
    return out;
}

struct Draw {
    int erased = 0;  // grid cell blanked first, 0 = none
    int number;      // drawn
    std::string sjis_name;
    int count, remaining;
    bool rising;
    std::vector<int> regrid;  // rewritten in cyan at the end (first draw of a cycle)
};

std::string draw_bytes(const Draw& d, Enc e) {
    auto t = [e](std::string_view utf8) { return out_text(utf8, e); };
    auto cell = [](int n) {
        e2e::Pos p = grid_cell(n);
        return move(p.row, p.col);
    };
    std::string out;
    if (d.erased) out += cell(d.erased) + "  ";
    out += move(5, 10) + styled("1;47", t(" 今　　回目 ")) + move(5, 13) + styled("1;47", t(number_word(d.count)));
    out += reveal_bytes(d.sjis_name, d.rising, e);
    out += cell(d.number) + styled("1;43", t(token_text(d.number)));
    out += move(5, 10) + styled("1;43", t(" 今　　回目 ")) + move(5, 13) + styled("1;43", t(number_word(d.count)));
    out += move(5, 60) + styled("1;47", t(" あと　　回 ")) + move(5, 65) + styled("1;47", t(number_word(d.remaining)));
    out += move(24, 79);
    out += move(5, 60) + styled("1;43", t(" あと　　回 ")) + move(5, 65) + styled("1;43", t(number_word(d.remaining)));
    for (int n : d.regrid) out += cell(n) + styled("1;36", t(token_text(n)));
    out += move(24, 79);
    return out;
}

e2e::Options in_encoding(e2e::Options o, Enc e) {
    if (e == Enc::sjis)
        o.env.emplace_back("ZELTO_ENCODING", "sjis");
    else {
        o.env.emplace_back("ZELTO_ENCODING", "utf-8");
        o.env.emplace_back("ZELTO_AMBIWIDTH", e == Enc::wide ? "2" : "1");
        o.ambiguous_wide = e == Enc::wide;
    }
    return o;
}

// A resume file makes the draws known: with seed 900486 ten names come out
// as 8, 10, 5, 3, ...
TEST(DrawBytesTest, WholeDrawsAreExactlyTheirBytesInEveryEncoding) {
    const std::vector<std::string> names = {"A", "B", "C", "D", "E", "F", "G", sj("ｶﾞｯｺｳ"), "I", "KENJI"};
    std::string list;
    for (const auto& n : names) list += n + "\r\n";
    std::string pool;
    for (int n = 1; n <= 10; ++n) pool += sj(token_text(n));
    for (Enc e : {Enc::sjis, Enc::narrow, Enc::wide}) {
        SCOPED_TRACE(enc_name(e));
        TempDir dir;
        dir.write("ZELTO.ZLT", list);
        dir.write("ZELTO.DAT", "10\r\n" + pool + "\r\n900486\r\n1\r\n");
        Session s(in_encoding(fast(dir), e));
        std::string prompt = out_text("★[ENTER]...続き", e);
        ASSERT_TRUE(s.wait_output(prompt));
        ASSERT_TRUE(s.wait_quiet(100, 5000, e2e::any_pos));
        ASSERT_TRUE(step(s, e2e::key::enter));
        ASSERT_TRUE(s.wait_quiet(100));

        std::size_t mark = s.output().size();
        ASSERT_TRUE(draw(s));
        std::string expected = draw_bytes({0, 8, names[7], 1, 9, true, {}}, e);
        EXPECT_EQ(e2e::escaped(s.output_since(mark)), e2e::escaped(expected));

        ASSERT_TRUE(step(s, e2e::key::space));
        mark = s.output().size();
        ASSERT_TRUE(draw(s));
        expected = draw_bytes({8, 10, names[9], 2, 8, false, {}}, e);
        EXPECT_EQ(e2e::escaped(s.output_since(mark)), e2e::escaped(expected));

        for (auto [count, number] : {std::pair{3, 5}, std::pair{4, 3}}) {
            mark = s.output().size();
            ASSERT_TRUE(draw(s));
            std::string marked =
                move(grid_cell(number).row, grid_cell(number).col) + styled("1;43", out_text(token_text(number), e));
            EXPECT_NE(s.output_since(mark).find(marked), std::string::npos) << "draw " << count << " is " << number;
        }
    }
}

// One name: every advance after the first ends the cycle, and the draw that
// follows at once blanks the old mark and finds no other number to redraw.
TEST(DrawBytesTest, ACycleChangeIsTheBlankingAndOneWholeDraw) {
    for (Enc e : {Enc::sjis, Enc::narrow}) {
        SCOPED_TRACE(enc_name(e));
        TempDir dir;
        dir.write("ZELTO.ZLT", "A\r\n");
        Session s(in_encoding(fast(dir), e));
        ASSERT_TRUE(s.wait_quiet(100));
        std::size_t mark = s.output().size();
        ASSERT_TRUE(draw(s));
        EXPECT_EQ(e2e::escaped(s.output_since(mark)), e2e::escaped(draw_bytes({0, 1, "A", 1, 0, true, {}}, e)));
        for (int again = 0; again < 2; ++again) {
            mark = s.output().size();
            ASSERT_TRUE(draw(s));
            EXPECT_EQ(e2e::escaped(s.output_since(mark)), e2e::escaped(draw_bytes({1, 1, "A", 1, 0, true, {}}, e)));
        }
    }
}

// Two names: the first draw of the second cycle rewrites the number not
// drawn in cyan, after the counters.
TEST(DrawBytesTest, TheFirstDrawOfANewCycleRebuildsTheGrid) {
    TempDir dir;
    dir.write("ZELTO.ZLT", "A\r\nB\r\n");
    std::string pool = sj("１") + sj("２");
    dir.write("ZELTO.DAT", "2\r\n" + pool + "\r\n900486\r\n0\r\n");
    Session s(in_encoding(fast(dir), Enc::sjis));
    ASSERT_TRUE(s.wait_output(sj("★[ENTER]...続き")));
    ASSERT_TRUE(s.wait_quiet(100, 5000, e2e::any_pos));
    ASSERT_TRUE(step(s, e2e::key::enter));
    ASSERT_TRUE(s.wait_quiet(100));
    int last = 0;
    for (int k = 1; k <= 2; ++k) {
        std::size_t mark = s.output().size();
        ASSERT_TRUE(draw(s));
        std::string out = s.output_since(mark);
        // Which one came out: the mark's cell.
        int n = out.find(move(20, 4) + "\x1b[1;43m") != std::string::npos ? 1 : 2;
        EXPECT_EQ(out, draw_bytes({last, n, n == 1 ? "A" : "B", k, 2 - k, false, {}}, Enc::sjis));
        last = n;
    }
    std::size_t mark = s.output().size();
    ASSERT_TRUE(draw(s));
    std::string out = s.output_since(mark);
    int n = out.find(move(20, 4) + "\x1b[1;43m") != std::string::npos ? 1 : 2;
    EXPECT_EQ(e2e::escaped(out),
              e2e::escaped(draw_bytes({last, n, n == 1 ? "A" : "B", 1, 1, false, {3 - n}}, Enc::sjis)));
}

}  // namespace
