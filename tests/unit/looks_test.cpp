// The looks of the output on every terminal: which palette a terminal gets,
// the cube's colours for the PC's, the painted ink of the big letters and
// the shadow, the colour query's answer in the input, and the start-up probe.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fake_host.h"
#include "terminal/console.h"
#include "terminal/input_decoder.h"
#include "terminal/styles.h"
#include "tests/support/picture_text.h"

using namespace zelto;

namespace {

// A console on the fake terminal, Shift-JIS, 80 x 25.
struct Rig {
    FakeHost host;
    Console con{host};
    Rig() {
        con.configure(Encoding::sjis, 1);
        con.out.set_terminal_size(25, 80);
    }
    std::string output() {
        con.out.flush();
        return host.take_output();
    }
};

// ------------------------------------------------------------- the palette

TEST(PaletteChoiceTest, TheEnvironmentThenTheColourAnswerDecide) {
    struct Case {
        const char* zelto_palette;
        const char* colorterm;
        const char* term;
        bool answered;  // the terminal answered the colour query
        Palette palette;
        bool settled;  // no query is sent
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false, Palette::terminal, false},
        {nullptr, nullptr, "xterm", false, Palette::terminal, false},
        {nullptr, nullptr, "xterm", true, Palette::cube, false},
        {nullptr, nullptr, "rxvt-unicode-256color", false, Palette::cube, true},
        {nullptr, nullptr, "screen.xterm-256color", false, Palette::cube, true},
        {nullptr, nullptr, "tmux-256color", false, Palette::cube, true},
        // GNU screen and tmux reduce the cube themselves to what the outer terminal shows.
        {nullptr, nullptr, "screen", false, Palette::cube, true},
        {nullptr, nullptr, "screen.xterm-new", false, Palette::cube, true},
        {nullptr, nullptr, "screen-bce", false, Palette::cube, true},
        {nullptr, nullptr, "tmux", false, Palette::cube, true},
        {"terminal", nullptr, "screen", false, Palette::terminal, true},
        {nullptr, nullptr, "screenish", false, Palette::terminal, false},
        {nullptr, nullptr, "xterm-screen", false, Palette::terminal, false},
        {nullptr, "truecolor", "xterm-256color", false, Palette::fixed, true},
        {nullptr, "24bit", "xterm", false, Palette::fixed, true},
        {nullptr, "TrueColor", nullptr, false, Palette::fixed, true},
        {nullptr, "yes", "xterm", true, Palette::cube, false},
        {"terminal", "truecolor", "xterm-256color", true, Palette::terminal, true},
        {"fixed", nullptr, "xterm", false, Palette::fixed, true},
        {"256", "truecolor", nullptr, false, Palette::cube, true},
        {"FIXED", nullptr, nullptr, false, Palette::fixed, true},
        {"bogus", nullptr, "xterm-256color", false, Palette::cube, true},
        {"bogus", nullptr, "vt220", false, Palette::terminal, false},
        {nullptr, nullptr, "linux", false, Palette::terminal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zelto_palette ? c.zelto_palette : "-") + " " + (c.colorterm ? c.colorterm : "-") +
                     " " + (c.term ? c.term : "-") + (c.answered ? " answered" : ""));
        PaletteChoice choice = palette_from({c.zelto_palette, c.colorterm, c.term});
        EXPECT_EQ(choice.settled, c.settled);
        EXPECT_EQ(palette_after_probe(choice, c.answered), c.palette);
    }
}

// The six levels of the cube: 0, 95, 135, 175, 215, 255.
int cube_level_value(int level) { return level == 0 ? 0 : 55 + 40 * level; }

TEST(PaletteChoiceTest, EveryPcColourHasACubeColourWithin10) {
    for (int i = 0; i < 16; ++i) {
        Rgb pc = pc_colour(i);
        int n = cube_index(pc) - 16;
        ASSERT_GE(n, 0) << i;
        ASSERT_LT(n, 216) << i;
        int r = cube_level_value(n / 36), g = cube_level_value(n / 6 % 6), b = cube_level_value(n % 6);
        EXPECT_LE(std::abs(r - pc.r), 10) << i;
        EXPECT_LE(std::abs(g - pc.g), 10) << i;
        EXPECT_LE(std::abs(b - pc.b), 10) << i;
    }
    EXPECT_EQ(cube_index({0, 0, 0}), 16);
    EXPECT_EQ(cube_index({0xFF, 0xFF, 0xFF}), 231);
    EXPECT_EQ(cube_index({0xAA, 0x55, 0x00}), 16 + 36 * 3 + 6 * 1);  // brown: 175, 95, 0
}

TEST(PaletteChoiceTest, TheCubeWritesIndexedColoursForEveryStyle) {
    EXPECT_EQ(own_parameters(Palette::cube, Style::plain, Backgrounds::codes), "38;5;145;48;5;16");
    EXPECT_EQ(own_parameters(Palette::cube, Style::bright_on_white, Backgrounds::codes), "38;5;231;48;5;145");
    EXPECT_EQ(own_parameters(Palette::fixed, Style::bright_on_white, Backgrounds::codes),
              "38;2;255;255;255;48;2;170;170;170");
    EXPECT_EQ(own_parameters(Palette::cube, Style::on_red, Backgrounds::reverse_video), "38;5;16;48;5;124");
}

// ------------------------------------------------------------ painted ink

struct PaintCase {
    Palette palette;
    const char* ink;     // the foreground alone of the ink (yellow: brown)
    const char* paper;   // the foreground alone of the paper (black)
    const char* inked;   // both colours of a painted cell: ink on ink
    const char* start;   // the style's colours: ink on paper
    const char* ground;  // the background alone of the paper
    const char* inking;  // and of the ink
};

const PaintCase paint_cases[] = {
    {Palette::fixed, "38;2;170;85;0", "38;2;0;0;0", "38;2;170;85;0;48;2;170;85;0", "38;2;170;85;0;48;2;0;0;0",
     "48;2;0;0;0", "48;2;170;85;0"},
    {Palette::cube, "38;5;130", "38;5;16", "38;5;130;48;5;130", "38;5;130;48;5;16", "48;5;16", "48;5;130"},
};

std::string sgr(const char* parameters) { return std::string("\x1b[") + parameters + "m"; }

// A half cell's ink is its background and its paper the other half block,
// so that a font's short half blocks leave no seam at the row boundary. The
// colours go out once for each run of cells that share them, and only those
// that change.
TEST(PaintedInkTest, BlocksAndFullCellsArePaintedBlanksHalfCellsInkTheBackground) {
    for (const PaintCase& c : paint_cases) {
        SCOPED_TRACE(c.start);
        Rig rig;
        rig.con.configure(Encoding::utf8, 1);
        rig.con.out.set_palette(c.palette);
        rig.con.out.move_cursor(3, 5);
        rig.output();
        rig.con.out.put_picture(Style::yellow, test_picture::cells("XXXXFTTB..XX").view());
        std::string painted = sgr(c.inked) + "     ";
        std::string halves = sgr(c.paper) + "▄▄▀";
        std::string blanks = sgr(c.start) + "  ";
        EXPECT_EQ(rig.output(), painted + halves + blanks + sgr(c.inking) + "  ");
        EXPECT_EQ(rig.con.out.model().column, 5 + 12);  // one column a cell
        // The model keeps the picture's characters, and a repaint paints them alike.
        EXPECT_EQ(rig.con.out.cell(3, 5).ch, U'■');
        rig.con.out.repaint();
        EXPECT_NE(rig.output().find(painted + halves + blanks), std::string::npos);
        // Text after the picture sets the plain colours it needs.
        rig.con.out.put_text("a");
        EXPECT_EQ(rig.output(),
                  std::string("\x1b[") + own_parameters(c.palette, Style::plain, Backgrounds::codes).data() + "ma");
    }
}

TEST(PaintedInkTest, OnACjkTerminalHalfCellsAreInkedWhole) {
    Rig rig;
    rig.con.configure(Encoding::utf8, 2);  // the block characters would be two columns wide
    rig.con.out.set_palette(Palette::fixed);
    rig.con.out.put_picture(Style::yellow, test_picture::cells("TFB").view());
    EXPECT_EQ(rig.output(), sgr(paint_cases[0].inked) + "   ");
}

TEST(PaintedInkTest, ShadowCellsArePaintedOrReversedBlanksInEveryEncoding) {
    for (Encoding e : {Encoding::sjis, Encoding::utf8}) {
        Rig rig;
        rig.con.configure(e, 1);
        rig.con.out.put_shadow(Style::cyan, 2);
        EXPECT_EQ(rig.output(), "\x1b[36m\x1b[7m \x1b[27m\x1b[7m \x1b[27m\x1b[0m");  // never ESC 0xFE
        for (const PaintCase& c : paint_cases) {
            rig.con.out.set_palette(c.palette);
            rig.con.out.put_shadow(Style::yellow, 1);
            rig.con.out.put_styled(Style::yellow, "a");
            EXPECT_EQ(rig.output(), sgr(c.inked) + " " + sgr(c.ground) + "a");
        }
    }
}

// The screen as a terminal holds it: what each column shows, in which
// colours, from the bytes alone. It reads what Output writes on a UTF-8
// terminal with narrow ambiguous characters in the own palettes: cursor
// moves, the clear, CR LF, the colour parameters, one column a character.
struct ColourScreen {
    struct Pen {
        Rgb fg{}, bg{};
        bool operator==(const Pen&) const = default;
    };
    Palette palette;
    std::array<std::array<Pen, 80>, 25> cells{};
    std::array<std::array<bool, 80>, 25> written{};
    Pen pen;
    int row = 1, column = 1;

    // A cube index back to the PC colour it stands for.
    Rgb from_cube(int index) const {
        for (int i = 0; i < 16; ++i)
            if (cube_index(pc_colour(i)) == index) return pc_colour(i);
        ADD_FAILURE() << "cube index " << index << " is no PC colour";
        return {};
    }
    void sgr(std::string_view parameters) {
        std::vector<int> p;
        for (std::size_t at = 0; at <= parameters.size();) {
            std::size_t end = std::min(parameters.find(';', at), parameters.size());
            p.push_back(std::stoi(std::string(parameters.substr(at, end - at))));
            at = end + 1;
        }
        for (std::size_t i = 0; i < p.size();) {
            ASSERT_TRUE(p[i] == 38 || p[i] == 48) << "only colours are set in the own palettes: " << parameters;
            Rgb& target = p[i] == 38 ? pen.fg : pen.bg;
            if (p[i + 1] == 5) {
                target = from_cube(p[i + 2]);
                i += 3;
            } else {
                ASSERT_EQ(p[i + 1], 2) << parameters;
                target = {static_cast<std::uint8_t>(p[i + 2]), static_cast<std::uint8_t>(p[i + 3]),
                          static_cast<std::uint8_t>(p[i + 4])};
                i += 5;
            }
        }
    }
    void feed(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            if (bytes[i] == '\x1b') {
                std::size_t end = bytes.find_first_of("HJm", i);
                std::string_view body = bytes.substr(i + 2, end - i - 2);
                if (bytes[end] == 'H') {
                    std::size_t semi = body.find(';');
                    row = std::stoi(std::string(body.substr(0, semi)));
                    column = std::stoi(std::string(body.substr(semi + 1)));
                } else if (bytes[end] == 'J') {
                    for (auto& line : cells) line.fill(pen);
                } else {
                    sgr(body);
                }
                i = end + 1;
            } else if (bytes[i] == '\r') {
                column = 1;
                ++i;
            } else if (bytes[i] == '\n') {
                if (row == 25) {  // a scroll: the new line in the colours set
                    std::rotate(cells.begin(), cells.begin() + 1, cells.end());
                    cells.back().fill(pen);
                }
                row = std::min(row + 1, 25);
                ++i;
            } else {
                if (row >= 1 && row <= 25 && column >= 1 && column <= 80) {
                    cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = pen;
                    written[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = true;
                }
                ++column;
                auto lead = static_cast<unsigned char>(bytes[i]);
                i += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            }
        }
    }
};

// The colours a cell of the model is shown in: ink on paper, ink on ink
// for painted cells (blocks, full cells, shadows), paper on ink for half cells.
ColourScreen::Pen expected_pen(const ScreenModel& model, int row, int column, Backgrounds backgrounds) {
    const Cell* cell = &model.cell(row, column);
    if (cell->columns == 0) cell = &model.cell(row, column - 1);
    Colours c = style_colours(cell->style, backgrounds);
    if (cell->shadow || cell->ch == U'■' || cell->ch == U'█') return {c.foreground, c.foreground};
    if (cell->ch == U'▀' || cell->ch == U'▄') return {c.background, c.foreground};
    return {c.foreground, c.background};
}

// Whatever was written before, every cell shows the colours of its style
// and kind: the colours set once for a run of cells hold after cursor moves,
// text, shadows, pictures, a line feed, a clear and a repaint.
TEST(PaintedInkTest, EveryCellShowsItsColoursWhateverWasWrittenBefore) {
    for (Palette palette : {Palette::fixed, Palette::cube}) {
        for (Backgrounds backgrounds : {Backgrounds::codes, Backgrounds::reverse_video}) {
            SCOPED_TRACE(static_cast<int>(palette) * 10 + static_cast<int>(backgrounds));
            Rig rig;
            Output& out = rig.con.out;
            rig.con.configure(Encoding::utf8, 1);
            out.set_palette(palette);
            out.set_backgrounds(backgrounds);
            ColourScreen screen{palette};
            auto check = [&](const char* after) {
                screen.feed(rig.output());
                for (int r = 1; r <= 25; ++r)
                    for (int c = 1; c <= 80; ++c) {
                        ColourScreen::Pen want = expected_pen(out.model(), r, c, backgrounds);
                        ColourScreen::Pen got =
                            screen.cells[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
                        ASSERT_TRUE(got == want) << after << ": row " << r << " column " << c;
                    }
            };
            out.clear_screen();
            check("the clear");
            out.move_cursor(2, 3);
            out.put_styled(Style::bright_on_white, "Zelto");
            out.put_text(" plain ");
            out.put_shadow(Style::bright_on_white, 2);
            check("text and a shadow");
            out.move_cursor(10, 5);
            out.put_picture(Style::reverse, test_picture::cells("XX..FTB..oRVo.OO").view());
            out.move_cursor(11, 5);
            out.put_picture(Style::bright_on_green, test_picture::cells("TTFFBB....XXXX").view());
            out.put_text("a");
            check("pictures");
            out.move_cursor(25, 1);
            out.put_styled(Style::on_red, "last");
            out.new_line();  // a scroll: the new row in the plain colours
            out.put_text("b");
            check("a line feed at the bottom");
            out.move_cursor(5, 5);
            out.put_picture(Style::yellow, test_picture::cells("FTB").view());
            out.clear_screen();
            out.put_text("c");
            check("a clear after a picture");
            out.move_cursor(7, 7);
            out.put_picture(Style::bright_on_cyan, test_picture::cells("BT.XX").view());
            out.put_styled(Style::magenta, "m");
            screen = ColourScreen{palette};
            out.repaint();
            check("a repaint");
        }
    }
}

TEST(PaintedInkTest, TheTerminalPaletteKeepsTheBlockCharacters) {
    Rig rig;
    rig.con.configure(Encoding::utf8, 1);
    rig.con.out.put_picture(Style::yellow, test_picture::cells("XXFTB").view());
    EXPECT_EQ(rig.output(),
              "\x1b[33m██"
              "█▀▄\x1b[0m");  // ■ drawn narrow is padded solid
    EXPECT_EQ(rig.con.out.model().column, 1 + 5);
}

// GNU screen clears to the terminal's own background whatever colour is set:
// in the own palettes every cell of the terminal is written as a blank too.
TEST(PaintedInkTest, AClearInTheOwnPalettesWritesEveryCellOfTheTerminal) {
    for (Palette palette : {Palette::terminal, Palette::cube, Palette::fixed}) {
        SCOPED_TRACE(static_cast<int>(palette));
        Rig rig;
        rig.con.configure(Encoding::utf8, 1);
        rig.con.out.set_palette(palette);
        rig.con.out.set_terminal_size(30, 100);  // the picture centred in a larger terminal
        for (bool repaint : {false, true}) {
            if (repaint)
                rig.con.out.repaint();
            else
                rig.con.out.clear_screen();
            std::string out = rig.output();
            std::size_t clear = out.find("\x1b[2J");
            ASSERT_NE(clear, std::string::npos);
            std::string blanks;
            if (own_colours(palette)) {
                std::string plain(own_parameters(palette, Style::plain, Backgrounds::codes));
                EXPECT_NE(out.rfind(sgr(plain.c_str()), clear), std::string::npos);  // blanks in the plain colours
                for (int r = 1; r <= 30; ++r) blanks += "\x1b[" + std::to_string(r) + ";1H" + std::string(100, ' ');
            }
            EXPECT_EQ(out.substr(clear + 4, blanks.size()), blanks);
            EXPECT_EQ(out.find(' ', clear + 4 + blanks.size()), std::string::npos);
        }
    }
}

// -------------------------------------------------------- the colour answer

struct Recorder final : InputSink {
    std::vector<Key> keys;
    int colour_answers = 0, cursor_reports = 0;
    void key(Key k) override { keys.push_back(k); }
    void mouse(const MouseReport&) override {}
    void cursor_report(int, int) override { ++cursor_reports; }
    void colour_report() override { ++colour_answers; }
};

TEST(ColourAnswerTest, TheOscAnswerIsNeverKeys) {
    struct Case {
        std::string bytes;
        int answers;
        std::vector<Key> keys;
    };
    const Case cases[] = {
        {"\x1b]4;16;rgb:0000/0000/0000\x07", 1, {}},
        {"\x1b]4;16;rgb:0000/0000/0000\x1b\\", 1, {}},
        {"\x1b]4;16;rgb:0000/0000/0000\x1b\\\x1b[6;1R", 1, {}},
        {"\x1b]11;rgb:ffff/ffff/ffff\x07"
         "a",
         0,
         {char_key('a')}},
        {"\x1b]4;16;rgb:0000/0000/0000\x07\r", 1, {Key::enter}},
        // A status report (the answer GNU screen passes back) is no key either.
        {"\x1b[0n", 0, {}},
        {"\x1b\x1b[0n", 0, {Key::esc}},
        // Cut short by another sequence: the string ends, the key counts.
        {"\x1b]4;16;rgb:00\x1b[A", 0, {Key::up}},
        // The same text in another kind of string is no colour answer.
        {"\x1bP4;16;rgb:0000/0000/0000\x1b\\", 0, {}},
        {"\x1b_4;16;rgb:0000/0000/0000\x07", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Whole and byte by byte: a terminal's answer may come in pieces.
        for (bool pieces : {false, true}) {
            Recorder r;
            InputDecoder d(Encoding::utf8);
            if (pieces)
                for (char ch : c.bytes) d.feed(&ch, 1, r);
            else
                d.feed(c.bytes.data(), static_cast<int>(c.bytes.size()), r);
            d.flush_pending(r);
            EXPECT_EQ(r.colour_answers, c.answers);
            EXPECT_EQ(r.keys, c.keys);
        }
    }
}

// ------------------------------------------------------- the start-up probe

TEST(StartUpProbeTest, TheColourQueryGoesBeforeThePositionRequestOnlyWhenUnsettled) {
    struct Case {
        const char* term;
        std::string answer;  // what the terminal sends back
        Palette palette;
        bool query;
    };
    const Case cases[] = {
        {"xterm", "\x1b]4;16;rgb:0000/0000/0000\x1b\\\x1b[1;2R", Palette::cube, true},
        {"xterm", "\x1b[1;2R", Palette::terminal, true},
        {"xterm-256color", "", Palette::cube, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        Rig rig;
        ConsoleSetup setup;
        setup.encoding = Encoding::sjis;
        setup.palette = palette_from({nullptr, nullptr, c.term});
        rig.host.type(c.answer);
        rig.con.start(setup);
        std::string out = rig.output();
        EXPECT_EQ(rig.con.out.palette(), c.palette);
        EXPECT_EQ(rig.host.own_colours, c.palette != Palette::terminal);
        if (c.query) {
            EXPECT_EQ(out, "\r\x1b]4;16;?\a\x1b[6n\r        \r");
            // No waiting past the position report.
            EXPECT_LT(rig.host.now, 300000);
        } else {
            EXPECT_EQ(out, "");
        }
    }
}

}  // namespace

// ---------------------------------------------------- the alternate screen

int exit_status_of(Console& con, bool fatal) {
    try {
        if (fatal)
            con.fatal_stop("ZELTO.DAT はフォルダなので、記録を保存できません。");
        else
            con.normal_exit();
    } catch (const FakeHost::Exit& e) {
        return e.status;
    }
    return -1;
}

TEST(AlternateScreenTest, TheStartEntersItAfterTheProbeAndTheEndWritesOnTheUsersScreen) {
    for (bool fatal : {false, true}) {
        SCOPED_TRACE(fatal ? "a fatal stop" : "the ending");
        Rig rig;
        ConsoleSetup setup;
        setup.encoding = Encoding::utf8;
        setup.palette = palette_from({nullptr, nullptr, "xterm"});
        rig.host.type("\x1b[1;2R");  // no colour answer: the terminal's palette
        rig.con.start(setup);
        // The probe on the user's screen, wiped there; nothing drawn yet, and
        // what is drawn from now on (the list's warnings first) is on the
        // alternate screen.
        EXPECT_EQ(rig.output(), "\r\x1b]4;16;?\a\r\xe2\x96\xa0\x1b[6n\r        \r");
        EXPECT_TRUE(rig.host.alternate_screen);
        rig.con.out.move_cursor(13, 24);
        rig.con.out.put_text("warning");
        rig.con.out.clear_screen();
        rig.con.out.move_cursor(24, 79);
        rig.output();
        EXPECT_TRUE(rig.host.alternate_screen);
        // A picture drawn at the centre of a larger terminal: the end writes
        // at the cursor all the same, in the terminal's colours.
        rig.con.out.set_terminal_size(40, 120);
        EXPECT_EQ(exit_status_of(rig.con, fatal), fatal ? 1 : 0);
        EXPECT_FALSE(rig.host.alternate_screen);
        EXPECT_TRUE(rig.host.restored);
        std::string out = rig.host.take_output();
        if (fatal) {
            EXPECT_EQ(out, "ZELTO.DAT はフォルダなので、記録を保存できません。\r\n\a");
        } else {
            EXPECT_EQ(out, "");
        }
    }
}
