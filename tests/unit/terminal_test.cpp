// The terminal layer against the fake terminal and clock: the output bytes,
// the screen model, keys and mouse through the console, the input decoder on
// its own, and the delays.
#include <locale.h>
#include <wchar.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/environment.h"
#include "terminal/input_decoder.h"
#include "terminal/keys.h"
#include "terminal/timing.h"
#include "tests/support/bytes.h"
#include "tests/support/decoder_log.h"
#include "tests/support/rig.h"
#include "tests/support/screen_text.h"
#include "text/sjis.h"
#include "text/width.h"

using namespace zelto;
using decoder_log::decode;
using decoder_log::Recorder;
using test_bytes::at;
using test_bytes::styled;
using test_rig::exit_status;
using test_rig::Rig;

namespace {

// ---- output bytes on a Shift-JIS terminal ----

TEST(Output, CursorMovesAndSimpleOperationsWriteExactBytes) {
    Rig rig;
    Output& out = rig.con.out;
    out.move_cursor(1, 1);
    EXPECT_EQ(rig.output(), "\x1b[1;1H");
    out.move_cursor(12, 26);
    EXPECT_EQ(rig.output(), "\x1b[12;26H");
    out.move_cursor(24, 79);
    EXPECT_EQ(rig.output(), "\x1b[24;79H");
    out.new_line();
    out.ring_bell();
    out.clear_screen();
    EXPECT_EQ(rig.output(), "\r\n\a\x1b[2J");
}

TEST(Output, StylesFollowBackgroundCodes) {
    struct Case {
        Style style;
        const char* with_codes;
        const char* reversed;
    };
    const Case cases[] = {
        {Style::blue, "34", "34"},
        {Style::on_red, "41", "31;7"},
        {Style::bright_on_white, "1;47", "1;37;7"},
        {Style::bright_on_yellow, "1;43", "1;33;7"},
        {Style::bright_yellow, "1;33", "1;33"},
        {Style::bright_on_cyan, "1;46", "1;36;7"},
        {Style::on_cyan, "46", "36;7"},
        {Style::bright_cyan, "1;36", "1;36"},
    };
    Rig rig;
    Output& out = rig.con.out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.with_codes);
        out.set_backgrounds(Backgrounds::codes);
        out.put_styled(c.style, "ab");
        EXPECT_EQ(rig.output(), styled(c.with_codes, "ab"));
        out.set_backgrounds(Backgrounds::reverse_video);
        out.put_styled(c.style, "");
        EXPECT_EQ(rig.output(), styled(c.reversed, ""));
    }
    out.put_reverse("x");
    EXPECT_EQ(rig.output(), "\x1b[7mx\x1b[0m");
}

// What a text becomes at the terminal: the exact Shift-JIS bytes, or UTF-8
// (ambiguous characters drawn one column wide here, so the two-column ones
// are padded); nothing but printable characters gets through.
TEST(Output, TextReachesEachTerminalAsPrintableCharacters) {
    struct Case {
        const char* what;
        std::string text;  // UTF-8, as the program composes it
        std::string sjis;
        std::string utf8;
    };
    const Case cases[] = {
        {"ASCII", "Ab 1", "Ab 1", "Ab 1"},
        {"half-width katakana and kanji", "ｱｲ名前", std::string("ｱｲ名前"_sj), "ｱｲ名前"},
        {"block, circle and stars", "■●★", std::string("■●★"_sj), "██● ★ "},
        {"yen sign and overline: the JIS glyphs of 0x5C and 0x7E", "¥‾", "\x5c\x7e", "¥‾"},
        {"the wave dash in both spellings", "〜～", "\x81\x60\x81\x60", "〜～"},
        {"escape sequence", "a\x1b[2Jb", "a?[2Jb", "a?[2Jb"},
        {"tab, line feed, delete, a C1 control", "\t\n\x7f\u0085", "????", "????"},
        {"zero-width space and a combining accent", "a\u200b\u0301", "a??", "a??"},
        {"malformed bytes", "\x80\xff\xc0\xaf", "????", "????"},
        {"a character cut short", "\xe5\x90", "??", "??"},
        {"a surrogate", "\xed\xa0\x80", "???", "???"},
        {"two columns without a Shift-JIS form", "😀", std::string("？"_sj), "😀"},
        {"one column without a Shift-JIS form", "ب", "?", "ب"},
        {"letters without a Shift-JIS form that the terminal draws one column wide", "Łéü", std::string("？？？"_sj),
         "Łéü"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.con.out.put_text(c.text);
        EXPECT_EQ(rig.output(), c.sjis);
        rig.con.configure(Encoding::utf8, 1);
        rig.con.out.put_text(c.text);
        EXPECT_EQ(rig.output(), c.utf8);
    }
}

// A shadow cell on a Shift-JIS terminal is a blank in reverse video, which
// every terminal shows one column wide; ESC 0xFE inside text is no shadow.
TEST(Output, ShadowCellsAreReversedBlanksOnAShiftJisTerminal) {
    Rig rig;
    rig.con.out.put_shadow(Style::blue, 2);
    EXPECT_EQ(rig.output(), styled("34", "\x1b[7m \x1b[27m\x1b[7m \x1b[27m"));
    rig.con.out.put_styled(Style::blue, "\x1b\xfe");
    EXPECT_EQ(rig.output(), styled("34", "??"));
}

// xterm with -cjk_width paints a run of ambiguous characters one column
// apart while it moves the cursor two for each: straight in xterm each one
// after another gets a cursor move of its own; elsewhere the text is as it was.
TEST(Output, InXtermARunOfWideAmbiguousCharactersIsPlacedOneByOne) {
    struct Case {
        const char* what;
        bool in_xterm;
        int ambiguous_width;
        std::string expected;
    };
    const Case cases[] = {
        {"xterm, wide", true, 2, at(3, 5) + "◆" + at(3, 7) + "◆" + at(3, 9) + "◆ A◆・"},  // ・ is wide
        {"xterm, narrow", true, 1, at(3, 5) + "◆ ◆ ◆  A◆ ・"},
        {"another terminal, wide", false, 2, at(3, 5) + "◆◆◆ A◆・"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.con.configure(Encoding::utf8, c.ambiguous_width);
        rig.con.out.set_places_ambiguous_runs(c.in_xterm);
        rig.con.out.move_cursor(3, 5);
        rig.con.out.put_text("◆◆◆ A◆・");
        EXPECT_EQ(rig.output(), c.expected);
        EXPECT_EQ(rig.con.out.model().column, 5 + 12);
    }
}

TEST(Environment, OnlyXtermItselfGetsAmbiguousCharactersPlacedOneByOne) {
    Environment e;
    EXPECT_FALSE(console_setup(e, "UTF-8").in_xterm);
    e.xterm_version = "XTerm(379)";
    EXPECT_TRUE(console_setup(e, "UTF-8").in_xterm);
    e.screen_session = "1234.pts-0.host";  // GNU screen draws on the outer terminal itself
    EXPECT_FALSE(console_setup(e, "UTF-8").in_xterm);
}

TEST(Output, ShadowCellsAreReversedBlanksOnAUtf8Terminal) {
    Rig rig;
    rig.con.configure(Encoding::utf8, 1);
    rig.con.out.put_shadow(Style::blue, 1);
    std::string out = rig.output();
    EXPECT_EQ(out.find('\xfe'), std::string::npos);
    EXPECT_EQ(out, "\x1b[34m\x1b[7m \x1b[27m\x1b[0m");
    rig.con.out.put_shadow(Style::reverse, 1);  // in reverse video the blank is plain
    EXPECT_EQ(rig.output(), "\x1b[7m\x1b[27m \x1b[7m\x1b[0m");
}

TEST(Console, FatalStopWritesMessageLineBellAndEndsWithOne) {
    Rig rig;
    rig.con.out.move_cursor(3, 3);
    rig.output();
    EXPECT_EQ(exit_status([&] { rig.con.fatal_stop(""); }), 1);
    // The message (none here) starts a cleared bottom row, then CR LF and the bell.
    EXPECT_EQ(rig.output(), test_bytes::fatal_bytes(""));
    EXPECT_TRUE(rig.host.restored);
    EXPECT_EQ(exit_status([&] { rig.con.normal_exit(); }), 0);
    EXPECT_EQ(rig.output(), "");
}

// ---- the screen model ----

TEST(ScreenModel, FollowsWritesLikeATerminal) {
    Rig rig;
    Output& out = rig.con.out;
    out.move_cursor(5, 10);
    out.put_styled(Style::on_red, "ｱ■b");
    EXPECT_EQ(out.model().column, 14);
    EXPECT_EQ(out.cell(5, 11).ch, U'■');
    EXPECT_EQ(out.cell(5, 11).columns, 2);
    EXPECT_EQ(out.cell(5, 12).columns, 0);
    EXPECT_EQ(test_screen::text(out.model(), 5, 5, 10, 13), "\nｱ■b\n");
    EXPECT_EQ(test_screen::styles(out.model(), 5, 5, 10, 13), "\nrrrr\n");
    // Writing over the right half of the block blanks its left half.
    out.move_cursor(5, 12);
    out.put_text("z");
    out.put_shadow(Style::blue, 1);
    out.put_text("\x1b");
    EXPECT_EQ(test_screen::text(out.model(), 5, 5, 10, 15), "\nｱ z▒?\n");
    EXPECT_EQ(test_screen::styles(out.model(), 5, 5, 10, 15), "\nr..b\n");
    EXPECT_TRUE(out.cell(5, 13).shadow);
    out.clear_screen();
    EXPECT_EQ(test_screen::text(out.model(), 5, 5), "\n\n");
    EXPECT_EQ(out.model().row, 5);  // a clear leaves the cursor where it was
}

TEST(ScreenModel, ATwoColumnCharacterInTheLastColumnDoesNotWrap) {
    Rig rig;
    Output& out = rig.con.out;
    out.move_cursor(1, 79);
    out.put_text("a名");
    EXPECT_EQ(out.cell(1, 80).ch, U'名');
    EXPECT_EQ(out.cell(1, 80).columns, 2);
    EXPECT_EQ(out.cell(2, 1).ch, U' ');  // the model does not wrap
}

// ---- UTF-8 terminals ----

TEST(Output, Utf8PadsAmbiguousCharactersOnNarrowTerminals) {
    Rig rig;
    rig.con.configure(Encoding::utf8, 1);
    rig.con.out.put_text("■●ｱＺ・");
    EXPECT_EQ(rig.output(), "██● ｱＺ・");
    rig.con.configure(Encoding::utf8, 2);
    rig.con.out.put_text("■●★");
    EXPECT_EQ(rig.output(), "■●★");
}

// Each character of a text line takes the same columns in what is sent, in
// the model (the cursor after it), in the measure the screens lay names out
// with, and in a repaint of a centred picture. A character with a Shift-JIS
// form keeps its Shift-JIS width (padded where the terminal draws it
// narrower); on a UTF-8 terminal any other takes the terminal's width.
TEST(Output, TextLinesTakeTheColumnsTheTerminalGetsOnEveryTerminal) {
    struct On {
        std::string bytes;
        int columns;
    };
    struct Case {
        const char* text;
        On sjis, narrow, wide;  // Shift-JIS; UTF-8 with ambiguous characters one column wide, two
    };
    const Case cases[] = {
        {"José", {"Jos" + std::string("？"_sj), 5}, {"José", 4}, {"José", 5}},
        {"Łukasz", {std::string("？"_sj) + "ukasz", 7}, {"Łukasz", 6}, {"Łukasz", 7}},
        {"Müller", {"M" + std::string("？"_sj) + "ller", 7}, {"Müller", 6}, {"Müller", 7}},
        {"Αé", {std::string("Α？"_sj), 4}, {"Α é", 3}, {"Αé", 4}},  // Greek capitals have a Shift-JIS form
        {"■●", {std::string("■●"_sj), 4}, {"██● ", 4}, {"■●", 4}},
        {"名ｱ", {std::string("名ｱ"_sj), 3}, {"名ｱ", 3}, {"名ｱ", 3}},
        {"😀ب", {std::string("？"_sj) + "?", 3}, {"😀ب", 3}, {"😀ب", 3}},
        {"a\x1b\xff", {"a??", 3}, {"a??", 3}, {"a??", 3}},
    };
    for (const Case& c : cases) {
        for (int terminal = 0; terminal < 3; ++terminal) {
            const On& on = terminal == 0 ? c.sjis : terminal == 1 ? c.narrow : c.wide;
            SCOPED_TRACE(std::string(c.text) + (terminal == 0 ? ", Shift-JIS" : terminal == 1 ? ", narrow" : ", wide"));
            Rig rig;
            Output& out = rig.con.out;
            if (terminal > 0) rig.con.configure(Encoding::utf8, terminal);
            out.set_terminal_size(30, 100);
            out.move_cursor(1, 1);
            out.put_text(c.text);
            EXPECT_EQ(rig.output(), at(3, 11) + on.bytes);
            EXPECT_EQ(out.model().column, 1 + on.columns);
            EXPECT_EQ(out.text_columns(c.text), Columns{on.columns});
            out.repaint();
            EXPECT_EQ(rig.output(), "\x1b[0m\x1b[2J" + at(3, 11) + on.bytes + at(3, 11 + on.columns));
        }
    }
}

// A letter the terminal draws one column wide is one cell: what is written
// next to it leaves it whole, in the model and in a repaint.
TEST(Output, ALetterDrawnOneColumnWideIsOneCellOnANarrowTerminal) {
    Rig rig;
    Output& out = rig.con.out;
    rig.con.configure(Encoding::utf8, 1);
    out.move_cursor(1, 1);
    out.put_text("René");
    out.move_cursor(1, 5);
    out.put_text("e");
    EXPECT_EQ(test_screen::text(out.model(), 1, 1), "\nRenée\n");
    rig.output();
    out.restore_model(ScreenModel(out.model()));
    EXPECT_EQ(rig.output(), "\x1b[0m\x1b[2J" + at(1, 1) + "Renée" + at(1, 6));
}

struct Range {
    std::uint32_t first, last;
};
// East Asian Width class A: one column on most terminals, two on those set up for CJK.
constexpr Range ambiguous_ranges[] = {
#include "tests/e2e/ambiguous_width.inc"
};

bool is_ambiguous(std::uint32_t cp) {
    for (const Range& r : ambiguous_ranges)
        if (cp >= r.first && cp <= r.last) return true;
    return false;
}

// Every character of Shift-JIS reaches a UTF-8 terminal in the columns its
// Shift-JIS form takes: one the terminal draws narrower (glibc's width, or an
// ambiguous one on a terminal that draws those one column wide) is padded,
// "■" as "██", any other with a space.
TEST(Output, EveryShiftJisCharacterTakesItsColumnsOnAUtf8Terminal) {
    locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    ASSERT_NE(utf8, static_cast<locale_t>(nullptr));
    locale_t saved = ::uselocale(utf8);
    int mismatches = 0, characters = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!is_lead_byte(static_cast<unsigned char>(lead))) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            char32_t cp = sjis_pair_code_point(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            if (cp == 0) continue;
            ++characters;
            char bytes[4];
            std::string form(bytes, encode_utf8(cp, bytes));
            bool wide = ::wcwidth(static_cast<wchar_t>(cp)) == 2;
            for (int width : {1, 2}) {
                std::string expected = form;
                if (!wide && (width == 1 || !is_ambiguous(cp))) expected = cp == U'■' ? "██" : form + " ";
                Rig rig;
                rig.con.configure(Encoding::utf8, width);
                rig.con.out.put_text(form);
                std::string got = rig.output();
                if (got != expected && ++mismatches <= 20)
                    ADD_FAILURE() << "U+" << std::hex << std::uint32_t(cp) << " at ambiguous width " << width << ": \""
                                  << got << "\", expected \"" << expected << "\"";
                EXPECT_EQ(rig.con.out.model().column, 3);
            }
        }
    }
    ::uselocale(saved);
    ::freelocale(utf8);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(characters, 7000);
}

TEST(Encoding, FollowsOverrideThenLocale) {
    EXPECT_EQ(encoding_from(nullptr, "UTF-8"), Encoding::utf8);
    EXPECT_EQ(encoding_from(nullptr, "SHIFT_JIS"), Encoding::sjis);
    EXPECT_EQ(encoding_from(nullptr, "cp932"), Encoding::sjis);
    EXPECT_EQ(encoding_from(nullptr, "WINDOWS-31J"), Encoding::sjis);
    EXPECT_EQ(encoding_from(nullptr, "ANSI_X3.4-1968"), Encoding::utf8);
    EXPECT_EQ(encoding_from("sjis", "UTF-8"), Encoding::sjis);
    EXPECT_EQ(encoding_from("utf-8", "SJIS"), Encoding::utf8);
}

// ---- centring and repaint ----

TEST(Output, LargerTerminalOffsetsEveryPosition) {
    Rig rig;
    Output& out = rig.con.out;
    out.set_terminal_size(40, 120);
    EXPECT_EQ(out.row_offset(), 7);
    EXPECT_EQ(out.column_offset(), 20);
    out.move_cursor(1, 1);
    EXPECT_EQ(rig.output(), at(8, 21));
    out.set_terminal_size(24, 80);
    EXPECT_EQ(out.row_offset(), 0);
    EXPECT_FALSE(out.too_small());
    out.set_terminal_size(20, 60);
    EXPECT_TRUE(out.too_small());
    out.move_cursor(1, 1);
    out.put_text("x");
    EXPECT_EQ(rig.output(), "");  // nothing reaches a terminal that is too small
    EXPECT_EQ(out.cell(1, 1).ch, U'x');
}

TEST(Output, RepaintKeepsWhatANarrowTerminalLeavesOfAPaddedCharacter) {
    Rig rig;
    Output& out = rig.con.out;
    rig.con.configure(Encoding::utf8, 1);
    out.move_cursor(1, 1);
    out.put_text("■■●");
    out.move_cursor(1, 2);
    out.put_text("a");  // over the right piece of the first block
    out.move_cursor(1, 5);
    out.put_text("b");  // over the left piece of the circle
    out.move_cursor(1, 4);
    out.put_text("c");  // over the right piece of the second block
    EXPECT_EQ(test_screen::text(out.model(), 1, 1), "\n█a█cb\n");
    rig.output();
    out.repaint();
    EXPECT_EQ(rig.output(), "\x1b[0m\x1b[2J" + at(1, 1) + "█a█cb " + at(1, 5));
    // On a terminal that draws the block two columns wide, nothing of it stays.
    rig.con.configure(Encoding::utf8, 2);
    out.clear_screen();
    out.move_cursor(1, 1);
    out.put_text("■");
    out.move_cursor(1, 2);
    out.put_text("a");
    EXPECT_EQ(test_screen::text(out.model(), 1, 1), "\n a\n");
}

TEST(Output, RepaintWritesEachRunOfEqualStyleOnce) {
    Rig rig;
    Output& out = rig.con.out;
    out.move_cursor(2, 3);
    out.put_styled(Style::on_cyan, "ab");
    out.put_styled(Style::on_cyan, "c");
    out.put_text("d");
    out.move_cursor(24, 79);
    rig.output();
    out.repaint();
    EXPECT_EQ(rig.output(), "\x1b[0m\x1b[2J" + at(2, 1) + "  \x1b[46mabc\x1b[0md" + at(24, 79));
}

// A repaint sends a Shift-JIS terminal the bytes the writes sent: two-byte
// characters whole, shadow cells as ESC 0xFE, stand-ins as they were.
TEST(Output, RepaintOnAShiftJisTerminalSendsTheSameCharacters) {
    Rig rig;
    Output& out = rig.con.out;
    out.move_cursor(3, 1);
    out.put_styled(Style::bright_on_white, "名ｱ😀");
    out.put_shadow(Style::blue, 1);
    rig.output();
    out.repaint();
    EXPECT_EQ(rig.output(), "\x1b[0m\x1b[2J" + at(3, 1) + "\x1b[1;47m" + std::string("名ｱ？"_sj) +
                                "\x1b[0m\x1b[34m\x1b[7m \x1b[27m\x1b[0m" + at(3, 7));
}

// ---- the input decoder on its own ----

struct DecodeCase {
    const char* what;
    Encoding encoding;
    std::string bytes;
    const char* delivered;
};

const std::vector<DecodeCase>& decode_cases() {
    constexpr Encoding sjis = Encoding::sjis, utf8 = Encoding::utf8;
    static const std::vector<DecodeCase> cases = {
        {"plain bytes", sjis, "\r aH~", "enter space a H ~"},
        {"control bytes", sjis, std::string("\x03\x0b\x1e\x0a\x1f\x0c\x09", 7), "other up up down down ^L other"},
        {"Delete and NUL are the Esc byte", sjis, std::string("\x7f\x00", 2), "esc esc"},
        {"cursor keys", sjis, "\x1b[A\x1b[B\x1b[C\x1b[D", "up down right left"},
        {"application cursor keys", sjis, "\x1bOA\x1bOB\x1bOC\x1bOD", "up down right left"},
        {"cursor key with a modifier", sjis, "\x1b[1;5A\x1b[1;2D", "up left"},
        {"the Delete key", sjis, "\x1b[3~", "del"},
        {"editing keys", sjis, "\x1b[2~\x1b[5~\x1b[6~\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~",
         "ins pgup pgdn home end home end home end"},
        {"function keys", sjis, "\x1bOP\x1bOS\x1b[15~\x1b[24~\x1b[[A\x1b[[E", "F1 F4 F5 F12 F1 F5"},
        {"sequences of no named key", sjis, "\x1b[Z\x1b[200~\x1b[13u\x1bOM", "unnamed unnamed unnamed unnamed"},
        // The terminal's answers to the probe of its pictures.
        {"device attributes and sizes are no keys", sjis, "\x1b[?1;2c\x1b[6;20;10tq\x1b[8;25;80t", "q"},
        {"lone Esc at the end", sjis, "\x1b", "esc"},
        {"Esc and a letter", sjis, "\x1bH", "esc H"},
        {"Esc Esc", sjis, "\x1b\x1b", "esc esc"},
        {"unfinished sequence at the end", sjis, "\x1b[1;", "unnamed"},
        {"runaway sequence is one unnamed key", sjis, "\x1b[" + std::string(38, '1') + "\r", "unnamed enter"},
        {"a control byte ends a sequence and counts", sjis, "\x1b[1\r", "unnamed enter"},
        {"a sequence longer than the buffer is one unnamed key", sjis, "\x1b[" + std::string(100, '7') + "~ ",
         "unnamed space"},
        {"so is one of blanks", utf8, "\x1b[1" + std::string(70, ' ') + "h" + "a", "unnamed a"},
        {"a long sequence cut by a control byte", sjis, "\x1b[" + std::string(60, '1') + "\r", "unnamed enter"},
        {"a long sequence cut by the next ESC", sjis, "\x1b[" + std::string(60, '1') + "\x1b[A", "unnamed up"},
        {"a long sequence at the end", sjis, "\x1b[" + std::string(60, '1'), "unnamed"},
        {"a DCS string is no key", sjis, "\x1bP1$r\r\x1b\\a", "a"},
        {"APC, PM and SOS strings, by ST or BEL", utf8, "\x1b_\rx\x1b\\\x1b^\r[A\a\x1bXs\x1b\\\r", "enter"},
        {"a string of any length", utf8, "\x1bP" + std::string(5000, '\r') + "\x1b\\\r", "enter"},
        {"a string cut short by another sequence", sjis, "\x1b_abc\x1b[B", "down"},
        {"a string cut short at the end", sjis, "\x1bPq", "unnamed"},
        {"Esc and P alone at the end are the keys typed", sjis, "\x1bP", "esc P"},
        {"and so are Esc and an underscore", utf8, "\x1b_", "esc _"},
        {"Esc and a bracket alone at the end are one key", sjis, "\x1b]", "unnamed"},
        {"keys around a sequence", sjis, "a\x1b[Ab", "a up b"},
        {"Shift-JIS characters are one key each", sjis, "\x82\xa0\xb1\r", "other other enter"},
        {"Shift-JIS lead byte without its second", sjis, "\x82\r", "other enter"},
        {"SGR press and release", sjis, "\x1b[<0;41;14M\x1b[<0;41;14m", "M0,41,14 m0,41,14"},
        {"SGR right, wheel, motion, modifier", sjis, "\x1b[<2;1;1M\x1b[<64;5;5M\x1b[<35;6;6M\x1b[<16;80;25M",
         "M2,1,1 M64,5,5 M35,6,6 M16,80,25"},
        {"mouse report then a key", sjis, "\x1b[<0;2;2Mx", "M0,2,2 x"},
        {"broken SGR reports are dropped whole", sjis,
         "\x1b[<0;0;14M\x1b[<256;1;1M\x1b[<0;1M\x1b[<0;1;1;1M\x1b[<0;99999999;1M\x1b[<;1;1M\r", "enter"},
        {"legacy mouse reports", sjis, "\x1b[M !!\x1b[M#\x2a\x3a", "M0,1,1 M3,10,26"},
        {"cursor position report", sjis, "\x1b[12;3R", "R12;3"},
        {"broken cursor reports", sjis, "\x1b[1;2;3R\x1b[0;5R\r", "enter"},
        {"UTF-8 characters are one key each", utf8, "あé😀\r", "other other other enter"},
        {"UTF-8 stray and invalid bytes mean nothing", utf8,
         "\x80\xc0\xff"
         "a",
         "a"},
        {"UTF-8 broken character is still one key", utf8,
         "\xe3\x81"
         "a",
         "other a"},
        {"UTF-8 broken by a sequence", utf8, "\xe3\x1b[A", "other up"},
        {"UTF-8 character at the end", utf8, "\xe3\x81", "other"},
        {"UTF-8 mouse report", utf8, "\x1b[<0;3;3M", "M0,3,3"},
    };
    return cases;
}

TEST(InputDecoder, BytesInEventsOut) {
    for (const DecodeCase& c : decode_cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decode(c.encoding, {c.bytes}), c.delivered);
    }
}

// However the bytes are cut into two reads, the same events come out.
TEST(InputDecoder, SplitInTwoFeedsGivesTheSameEvents) {
    for (const DecodeCase& c : decode_cases()) {
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            SCOPED_TRACE(std::string(c.what) + ", cut after byte " + std::to_string(cut));
            EXPECT_EQ(decode(c.encoding, {c.bytes.substr(0, cut), c.bytes.substr(cut)}), c.delivered);
        }
    }
}

// When the input goes quiet in the middle, what is pending is decided then:
// the rest arrives as keys of its own.
TEST(InputDecoder, QuietInputDecidesWhatIsPending) {
    InputDecoder decoder;
    Recorder sink;
    decoder.feed("\x1b", 1, sink);
    EXPECT_TRUE(decoder.pending());
    EXPECT_EQ(sink.log, "");
    decoder.flush_pending(sink);
    EXPECT_FALSE(decoder.pending());
    decoder.feed("[A", 2, sink);
    EXPECT_EQ(sink.log, "esc [ A");

    sink.log.clear();
    decoder.feed("\x1b[<0;1", 6, sink);
    EXPECT_TRUE(decoder.pending());
    decoder.flush_pending(sink);
    decoder.feed(";1M", 3, sink);
    EXPECT_EQ(sink.log, "; 1 M");  // the cut report is dropped whole; what comes after the quiet is keys
}

// ---- keys through the console ----

TEST(Console, TerminalSequencesBecomeTheProgramsKeys) {
    struct KeyCase {
        const char* bytes;
        Key key;
    };
    const KeyCase cases[] = {
        {"\r", Key::enter},    {" ", Key::space},           {"\x1b[A", Key::up},    {"\x1bOA", Key::up},
        {"\x1b[B", Key::down}, {"\x1bOB", Key::down},       {"\x1b[C", Key::right}, {"\x1b[D", Key::left},
        {"\x1b[3~", Key::esc}, {"\x7f", Key::esc},          {"\x1b[15~", Key::f5},  {"\x1bOP", Key::f1},
        {"\x03", Key::other},  {"\x0b", Key::up},           {"\x0a", Key::down},    {"\x1b[1;5A", Key::up},
        {"\x1b", Key::esc},    {"x", char_key('x')},        {"\x1e", Key::up},      {"\x1f", Key::down},
        {"\x0c", Key::ctrl_l}, {"\x1b[6~", Key::page_down}, {"\x1b[H", Key::home},  {"\x1b[Z", Key::unnamed},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        Rig rig;
        rig.host.type(c.bytes);
        EXPECT_EQ(rig.con.read_key(), c.key);
        EXPECT_EQ(rig.con.read_key(), Key::none) << "sequence not consumed whole";
    }
}

// An Esc (or Delete, or NUL) with a key already waiting takes that key: the
// two-key forms of a PC console. A key typed later, after the escape delay,
// is waiting all the same when the program reads.
TEST(Console, EscTakesTheKeyWaitingAfterIt) {
    struct EscCase {
        std::string first, then;
        Key key;
    };
    const std::string nul(1, '\0');
    const EscCase cases[] = {
        {"\x1b", "H", Key::up},     {"\x1b", "P", Key::down},     {"\x1b", "K", Key::other}, {"\x1b", "M", Key::other},
        {"\x1b", "S", Key::other},  {"\x1b", "W", Key::other},    {"\x1b", "x", Key::esc},   {"\x1b", "\r", Key::esc},
        {"\x1b", "\x1b", Key::esc}, {"\x1b", "\x1b[A", Key::esc}, {"\x7f", "H", Key::up},    {nul, "P", Key::down},
        {"\x7f", "\r", Key::esc},
    };
    for (const EscCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.first + c.then));
        Rig rig;  // in one read
        rig.host.type(c.first + c.then);
        EXPECT_EQ(rig.con.read_key(), c.key);
        EXPECT_EQ(rig.con.read_key(), Key::none) << "the key after the Esc is not swallowed";
        Rig paused;  // the second key after a pause, both read later
        paused.host.type(c.first);
        paused.host.type_at(100000, c.then);
        paused.con.wait_for_input();
        paused.host.now = 200000;
        paused.con.wait_for_input();
        EXPECT_EQ(paused.con.read_key(), c.key);
        EXPECT_EQ(paused.con.read_key(), Key::none);
    }
}

// The Delete key's sequence is Esc on its own: the key after it stays a key.
TEST(Console, TheDeleteKeyIsEscAndTakesNothing) {
    Rig rig;
    rig.host.type("\x1b[3~\r");
    EXPECT_EQ(rig.con.read_key(), Key::esc);
    EXPECT_EQ(rig.con.read_key(), Key::enter);
}

TEST(Console, NulReadsAsEsc) {
    Rig rig;
    rig.host.type(std::string(1, '\0'));
    EXPECT_EQ(rig.con.read_key(), Key::esc);
    EXPECT_EQ(rig.con.read_key(), Key::none);
}

TEST(Console, LoneEscIsToldFromASequenceByAShortWait) {
    Rig rig;
    rig.host.type("\x1b");
    rig.host.type_at(100000, "[A");  // arrives long after: not part of it
    EXPECT_EQ(rig.con.read_key(), Key::esc);
    EXPECT_LE(rig.host.now, 50000);
}

TEST(Console, SequenceSplitAcrossReadsIsStillOneKey) {
    Rig rig;
    rig.host.type("\x1b[");
    rig.host.type_at(10000, "B");
    EXPECT_EQ(rig.con.read_key(), Key::down);
    EXPECT_EQ(rig.con.read_key(), Key::none);
}

InputEvent move_to(int row, int column) { return {InputEvent::Kind::move, Key::none, MouseButton::any, {row, column}}; }
InputEvent press_at(MouseButton button, int row, int column) {
    return {InputEvent::Kind::press, Key::none, button, {row, column}};
}

TEST(InputQueue, EventsComeOutInTheOrderTypedAndPastItsRoomAreDropped) {
    InputQueue queue;
    const Key typed[] = {Key::enter, char_key('a'), Key::page_down};
    for (Key key : typed) queue.push(InputEvent::of_key(key));
    for (Key expected : typed) {
        ASSERT_FALSE(queue.empty());
        EXPECT_EQ(queue.front().key, expected);
        queue.pop();
    }
    EXPECT_TRUE(queue.empty());
    EXPECT_FALSE(queue.has_key());

    for (int i = 0; i < 300; ++i) queue.push(InputEvent::of_key(i < 256 ? char_key('x') : Key::enter));
    int count = 0;
    for (; !queue.empty(); queue.pop(), ++count) EXPECT_EQ(queue.front().key, char_key('x'));
    EXPECT_EQ(count, 256);
}

// The mouse takes its events out; the keys stay, in their order. Moves in a
// row are one: only where the pointer ends matters, and a mouse moved
// while the program is busy does not crowd the keys out.
TEST(InputQueue, MouseEventsAreTakenOutAndMovesInARowAreOne) {
    InputQueue queue;
    queue.push(move_to(1, 1));
    queue.push(InputEvent::of_key(char_key('a')));
    for (int i = 0; i < 1000; ++i) queue.push(move_to(2, i % 80 + 1));
    queue.push(press_at(MouseButton::left, 3, 3));
    queue.push(InputEvent::of_key(char_key('b')));
    std::vector<CellPos> taken;
    queue.take_mouse_events([&](const InputEvent& e) { taken.push_back(e.cell); });
    EXPECT_EQ(taken, (std::vector<CellPos>{{1, 1}, {2, 40}, {3, 3}}));
    ASSERT_FALSE(queue.empty());
    EXPECT_EQ(queue.front().key, char_key('a'));
    queue.pop();
    EXPECT_EQ(queue.front().key, char_key('b'));
    queue.pop();
    EXPECT_TRUE(queue.empty());
}

// A wait sleeps only on what it has returned for once.
TEST(InputQueue, EventsQueuedSinceTheLastWaitAreNews) {
    InputQueue queue;
    EXPECT_FALSE(queue.has_news());
    queue.push(InputEvent::of_key(char_key('a')));
    EXPECT_TRUE(queue.has_news());
    queue.mark_waited();
    EXPECT_FALSE(queue.has_news()) << "still queued, but the wait has returned for it";
    queue.push(move_to(1, 1));
    EXPECT_TRUE(queue.has_news());
    queue.take_mouse_events([](const InputEvent&) {});
    EXPECT_FALSE(queue.has_news()) << "the news was taken";
    queue.mark_waited();
    queue.push(move_to(1, 1));
    queue.mark_waited();
    queue.push(move_to(2, 2));  // replaces the old move: news again
    EXPECT_TRUE(queue.has_news());
}

TEST(Console, TwoByteCharacterArrivesAsOneKey) {
    Rig rig;
    rig.host.type("\x82\xa0\r");  // Shift-JIS console
    EXPECT_EQ(rig.con.read_key(), Key::other);
    EXPECT_EQ(rig.con.read_key(), Key::enter);
    EXPECT_EQ(rig.con.read_key(), Key::none);
    rig.con.configure(Encoding::utf8, 1);
    rig.host.type("あ\r");
    EXPECT_EQ(rig.con.read_key(), Key::other);
    EXPECT_EQ(rig.con.read_key(), Key::enter);  // the character does not swallow the next key
    EXPECT_EQ(rig.con.read_key(), Key::none);
}

// ---- the mouse through the console ----

TEST(Console, MouseReportsKeepButtonStateAndPointer) {
    Rig rig;
    Console& con = rig.con;
    con.start_mouse();
    EXPECT_TRUE(rig.host.mouse_reports);
    rig.host.type("\x1b[<0;41;14M");
    EXPECT_EQ(con.mouse_state(), Buttons::left);
    EXPECT_EQ(con.pointer(), (CellPos{14, 41}));
    rig.host.type("\x1b[<2;1;1M");  // right as well
    EXPECT_EQ(con.mouse_state(), Buttons::both);
    rig.host.type("\x1b[<0;1;1m");
    EXPECT_EQ(con.mouse_state(), Buttons::right);
    rig.host.type("\x1b[<2;1;1m");
    EXPECT_EQ(con.mouse_state(), Buttons::none);
    // Wheel and middle button are never left or right; modifiers don't matter.
    rig.host.type("\x1b[<64;5;5M\x1b[<1;5;5M");
    EXPECT_EQ(con.mouse_state(), Buttons::none);
    rig.host.type("\x1b[<1;5;5m\x1b[<16;5;5M");  // ctrl + left
    EXPECT_EQ(con.mouse_state(), Buttons::left);
    // A motion report with no button clears a press whose release was lost.
    rig.host.type("\x1b[<35;6;6M");
    EXPECT_EQ(con.mouse_state(), Buttons::none);
}

TEST(Console, QuickClickInOneReadIsSeenDownThenUp) {
    Rig rig;
    Console& con = rig.con;
    con.start_mouse();
    rig.host.type("\x1b[<0;3;3M\x1b[<0;3;3m");
    EXPECT_EQ(con.mouse_state(), Buttons::left);
    EXPECT_EQ(con.mouse_state(), Buttons::none);
    rig.host.type("\x1b[<2;3;3M\x1b[<2;3;3m");
    EXPECT_EQ(con.mouse_state(), Buttons::right);
    EXPECT_EQ(con.mouse_state(), Buttons::none);
    // A press seen before its release is not held back.
    rig.host.type("\x1b[<0;3;3M");
    EXPECT_EQ(con.mouse_state(), Buttons::left);
    rig.host.type("\x1b[<0;3;3m");
    EXPECT_EQ(con.mouse_state(), Buttons::none);
}

// Whoever reads the terminal first, the click waits in the queue or in the
// mouse's state for the next look at the buttons: a screen reads its keys
// first, and the pointer follows the chooser's selection between two looks.
TEST(Console, QuickClickReadBeforeTheLookStillCounts) {
    Rig rig;
    rig.con.start_mouse();
    rig.host.type("\x1b[<0;3;3M\x1b[<0;3;3m");
    EXPECT_EQ(rig.con.read_key(), Key::none);
    EXPECT_EQ(rig.con.mouse_state(), Buttons::left);
    EXPECT_EQ(rig.con.mouse_state(), Buttons::none);

    rig.host.type("\x1b[<2;3;3M\x1b[<2;3;3m");
    rig.con.set_pointer_row(7);
    EXPECT_EQ(rig.con.pointer(), (CellPos{7, 3}));
    EXPECT_EQ(rig.con.mouse_state(), Buttons::right);
    EXPECT_EQ(rig.con.mouse_state(), Buttons::none);
}

// A screen that acts on the left button only (the menu) sees a right tap
// once and lets it go: it neither stays held nor hides a left press later.
TEST(Console, QuickClickOfAButtonTheScreenIgnoresDoesNotStayHeld) {
    Rig rig;
    rig.con.start_mouse();
    rig.host.type("\x1b[<2;3;3M\x1b[<2;3;3m");
    EXPECT_EQ(rig.con.mouse_state(), Buttons::right);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.con.mouse_state(), Buttons::none);
    rig.host.type("\x1b[<0;3;3M");
    EXPECT_EQ(rig.con.mouse_state(), Buttons::left);
}

// The main screen takes a key first, draws, then waits for the left button
// to be up: a right click read with the key is still the screen's to see.
TEST(Console, AWaitOnOneButtonLeavesTheOthersClickToTheScreen) {
    Rig rig;
    rig.con.start_mouse();
    rig.host.type("\x1b[<2;3;3M\x1b[<2;3;3m\r");
    EXPECT_EQ(rig.con.read_key(), Key::enter);
    rig.con.wait_left_up();
    EXPECT_EQ(rig.con.mouse_state(), Buttons::right);
    EXPECT_EQ(rig.con.mouse_state(), Buttons::none);

    // A second left click while the first one's release is awaited is the
    // wait's: it is not taken for a click of its own.
    rig.host.type("\x1b[<0;3;3M");
    EXPECT_EQ(rig.con.mouse_state(), Buttons::left);
    rig.host.type("\x1b[<0;3;3m\x1b[<0;3;3M\x1b[<0;3;3m");
    rig.con.wait_left_up();
    EXPECT_EQ(rig.con.mouse_state(), Buttons::none);
}

TEST(Console, MouseReportsNeverReachKeysAndKeysAreNotLostToMousePolls) {
    Rig rig;
    Console& con = rig.con;
    con.start_mouse();
    rig.host.type("\x1b[<0;2;2M\x0b");
    rig.host.type_at(50000, "\x1b[<0;2;2m\r");
    EXPECT_EQ(con.mouse_state(), Buttons::left);
    while (con.mouse_state() == Buttons::left) con.wait_for_input();
    EXPECT_EQ(rig.host.now, 50000) << "the key queued at once is no reason to go on polling";
    EXPECT_EQ(con.read_key(), Key::up);
    EXPECT_EQ(con.read_key(), Key::enter);
    EXPECT_EQ(con.read_key(), Key::none);
}

// A key typed while the program waits for a release ends the wait; the
// button still held counts again only once pressed anew.
TEST(Console, AKeyEndsTheWaitForAReleaseAndUsesThePressUp) {
    Rig rig;
    Console& con = rig.con;
    con.start_mouse();
    rig.host.type("\x1b[<0;2;2M");
    rig.host.type_at(100000, "x");
    rig.host.type_at(200000, "\x1b[<0;2;2m");
    rig.host.type_at(300000, "\x1b[<0;2;2M");
    EXPECT_EQ(con.mouse_state(), Buttons::left);
    con.wait_left_up();
    EXPECT_EQ(rig.host.now, 100000);
    EXPECT_EQ(con.mouse_state(), Buttons::none) << "held, but used up";
    EXPECT_EQ(con.read_key(), char_key('x'));
    con.wait_for_input();
    con.wait_for_input();
    EXPECT_EQ(rig.host.now, 300000);
    EXPECT_EQ(con.mouse_state(), Buttons::left) << "pressed anew";
}

// A key that arrives while a loop looks at the buttons, after it looked for
// keys, is not left waiting behind the loop's sleep.
TEST(Console, KeyReadByAButtonPollDoesNotWaitForMoreInput) {
    Rig rig;
    Console& con = rig.con;
    con.start_mouse();
    rig.host.type("\x1b[<64;2;2M");  // a wheel report, then a space in a read of its own
    rig.host.type(" ");
    EXPECT_EQ(con.read_key(), Key::none);
    EXPECT_EQ(con.mouse_state(), Buttons::none);
    con.wait_for_input();  // no more input is scripted: sleeping here would time out
    EXPECT_EQ(con.read_key(), Key::space);
}

TEST(Console, PointerSetByTheProgramHoldsUntilTheNextRealMotion) {
    Rig rig;
    Console& con = rig.con;
    con.start_mouse();
    rig.host.type("k\x1b[<35;20;20M");
    EXPECT_EQ(con.read_key(), char_key('k'));  // the motion is read with the key, and came before
    con.set_pointer({14, 41});
    EXPECT_EQ(con.mouse_state(), Buttons::none);
    EXPECT_EQ(con.pointer(), (CellPos{14, 41}));
    rig.host.type("\x1b[<35;10;3M");
    con.mouse_state();
    EXPECT_EQ(con.pointer(), (CellPos{3, 10}));
}

// While the picture cannot be seen, keys and clicks are dropped with a bell;
// the pointer moving over the terminal rings nothing.
TEST(Console, UnseenKeysAndClicksRingAndMovesDoNot) {
    Rig rig;
    rig.con.start_mouse();
    rig.con.out.set_terminal_size(20, 60);
    rig.output();
    rig.host.type("\x1b[<35;5;5M\x1b[<35;6;5M");
    EXPECT_EQ(rig.con.mouse_state(), Buttons::none);
    EXPECT_EQ(rig.output().find('\a'), std::string::npos);
    rig.host.type("\x1b[<0;5;5M\x1b[<0;5;5m");
    EXPECT_EQ(rig.con.mouse_state(), Buttons::none);
    rig.host.type("x");
    EXPECT_EQ(rig.con.read_key(), Key::none);
    EXPECT_EQ(rig.output(), "\a\a");
    rig.con.out.set_terminal_size(25, 80);
    EXPECT_EQ(rig.con.mouse_state(), Buttons::none) << "nothing of the dropped click is left";
}

TEST(Console, MouseNotStartedStops) {
    Rig rig;
    EXPECT_EQ(exit_status([&] { rig.con.mouse_state(); }), 1);
    EXPECT_NE(rig.output().find("｢マウス初期化｣が行われていません。"_sj), std::string::npos);
}

// A poll never waits; a loop with nothing to do waits on the terminal until
// something comes, and the key that comes is read at once.
TEST(Console, WaitingLoopsSleepOnTheTerminalInsteadOfSpinning) {
    Rig rig;
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(rig.con.read_key(), Key::none);
    EXPECT_EQ(rig.host.now, 0);
    EXPECT_TRUE(rig.host.read_deadlines.empty());  // no poll waited

    rig.host.type_at(5000000, "\r");
    rig.con.wait_for_input();
    EXPECT_EQ(rig.host.now, 5000000);
    EXPECT_LE(rig.host.read_deadlines.size(), 2u);  // one wait, not a stream of short ones
    EXPECT_EQ(rig.con.read_key(), Key::enter);
    EXPECT_EQ(rig.host.now, 5000000);
}

// ---- delays ----

TEST(Timing, DelayFactorFromEnvironment) {
    Rig rig;
    read_delay_factor(rig.timing, "100");
    EXPECT_EQ(rig.timing.unit_us, 100);
    read_delay_factor(rig.timing, "x");
    EXPECT_EQ(rig.timing.unit_us, 100);
    read_delay_factor(rig.timing, "-5");  // no useful length: kept
    EXPECT_EQ(rig.timing.unit_us, 100);
    std::int64_t before = rig.host.now;
    delay_units(rig.con, rig.timing, 1);
    EXPECT_EQ(rig.host.now - before, 100);
}

TEST(Timing, DelayUnitsInARowKeepASteadyBeat) {
    Rig rig;
    rig.timing.unit_us = 100;
    delay_units(rig.con, rig.timing, 1);
    EXPECT_EQ(rig.host.now, 100);
    rig.host.now += 30;  // woke late
    delay_units(rig.con, rig.timing, 1);
    EXPECT_EQ(rig.host.now, 200);  // the next unit makes up for it
    rig.host.now += 20000;         // a pause between delays
    delay_units(rig.con, rig.timing, 1);
    EXPECT_EQ(rig.host.now, 20300);  // a fresh beat: one whole unit
}

}  // namespace
