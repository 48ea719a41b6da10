// The console, input and service layer against the fake terminal and clock.
#include <gtest/gtest.h>

#include "driver/state.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/services.h"
#include "tests/fake_host.h"

using namespace zelto;

namespace {

// Each test starts from a reset fake host with background codes on; a test that needs other
// settings makes them itself.
struct Platform : ::testing::Test {
    void SetUp() override {
        fake::reset();
        state.background_codes = 1;
    }
};

// ---- output bytes in Shift-JIS mode ----

TEST_F(Platform, CursorMovesAndSimpleOperationsWriteExactBytes) {
    move_cursor(1, 1);
    EXPECT_EQ(fake::take_output(), "\x1b[1;1H");
    move_cursor(12, 26);
    EXPECT_EQ(fake::take_output(), "\x1b[12;26H");
    move_cursor(24, 79);
    EXPECT_EQ(fake::take_output(), "\x1b[24;79H");
    new_line();
    ring_bell();
    clear_screen();
    EXPECT_EQ(fake::take_output(), "\r\n\a\x1b[2J");
}

// Without background codes a background style falls back to the same colour as foreground plus
// reverse video, so on_red turns from 41 into 31;7. The pure foreground styles are the same in
// both modes. Empty text still sends the style and its reset.
TEST_F(Platform, StylesFollowBackgroundCodes) {
    struct Case {
        Style style;
        const char* with_codes;
        const char* reversed;
    };
    const Case cases[] = {
        {Style::blue, "34", "34"},           {Style::on_red, "41", "31;7"},
        {Style::bright_on_white, "1;47", "1;37;7"}, {Style::bright_on_yellow, "1;43", "1;33;7"},
        {Style::bright_yellow, "1;33", "1;33"}, {Style::bright_on_cyan, "1;46", "1;36;7"},
        {Style::on_cyan, "46", "36;7"},      {Style::bright_cyan, "1;36", "1;36"},
    };
    for (const Case& c : cases) {
        state.background_codes = 1;
        put_styled(c.style, "ab");
        EXPECT_EQ(fake::take_output(), std::string("\x1b[") + c.with_codes + "mab\x1b[0m");
        state.background_codes = 0;
        put_styled(c.style, "");
        EXPECT_EQ(fake::take_output(), std::string("\x1b[") + c.reversed + "m\x1b[0m");
    }
    put_reverse("x");
    EXPECT_EQ(fake::take_output(), "\x1b[7mx\x1b[0m");
}

TEST_F(Platform, ShiftJisTextAndShadowCellsPassUnchanged) {
    std::string text = std::string("ｱ■") + "\x1b\xfe\x1b\xfe";
    put_text("ｱ■"_sj);
    put_text("\x1b\xfe\x1b\xfe");
    EXPECT_EQ(fake::take_output(), "\xb1\x81\xa1\x1b\xfe\x1b\xfe");
}

TEST_F(Platform, FatalStopWritesMessageLineBellAndEndsWithOne) {
    move_cursor(3, 3);
    fake::take_output();
    // The fake host ends the program by throwing fake::Exit, so the test can read the status and
    // go on. FAIL is reached if the call returns.
    try {
        fatal_stop("");
        FAIL();
    } catch (const fake::Exit& e) {
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(fake::take_output(), "\r\n\a");
    EXPECT_TRUE(fake::host.restored);
    try {
        normal_exit();
    } catch (const fake::Exit& e) {
        EXPECT_EQ(e.status, 0);
    }
    EXPECT_EQ(fake::take_output(), "");
}

// ---- the screen model ----

TEST_F(Platform, ModelFollowsWritesLikeATerminal) {
    move_cursor(5, 10);
    put_styled(Style::on_red, "ｱ■b"_sj);
    // The half-width kana takes column 10, the block columns 11 and 12 and the letter column 13,
    // which leaves the cursor at 14. A two-byte character has size 2 in its left cell and size 0
    // in its right one.
    EXPECT_EQ(model_cursor_column(), 14);
    EXPECT_EQ(model_cell(5, 10).bytes[0], '\xb1');
    EXPECT_EQ(model_cell(5, 11).size, 2);
    EXPECT_EQ(model_cell(5, 12).size, 0);
    EXPECT_EQ(model_cell(5, 13).bytes[0], 'b');
    EXPECT_EQ(model_cell(5, 13).style, Style::on_red);
    // Writing over the right half of the block blanks its left half.
    move_cursor(5, 12);
    put_text("z");
    EXPECT_EQ(model_cell(5, 11).bytes[0], ' ');
    EXPECT_EQ(model_cell(5, 11).size, 1);
    put_styled(Style::blue, "\x1b\xfe");
    EXPECT_TRUE(model_cell(5, 13).shadow);
    EXPECT_EQ(model_cell(5, 13).style, Style::blue);
    clear_screen();
    EXPECT_EQ(model_cell(5, 10).bytes[0], ' ');
    EXPECT_EQ(model_cursor_row(), 5);  // a clear leaves the cursor where it was
}

// ---- UTF-8 output ----

TEST_F(Platform, Utf8OutputPadsAmbiguousCharactersOnNarrowTerminals) {
    console_configure(Encoding::utf8, 1);
    put_text("■●ｱＺ・"_sj);
    // On a terminal that draws ambiguous characters one column wide, the block is sent as two full
    // blocks and the circle with a space after it, so both still fill two columns. The kana and
    // the full-width letter need no padding.
    EXPECT_EQ(fake::take_output(), "██● ｱＺ・");
    console_configure(Encoding::utf8, 2);
    put_text("■●★"_sj);
    EXPECT_EQ(fake::take_output(), "■●★");
}

TEST_F(Platform, Utf8OutputNeverPassesRawBytesOfNoCharacter) {
    console_configure(Encoding::utf8, 1);
    // A stray 0x80 and 0xA0, an unassigned pair, a lone lead byte at the end.
    put_text(std::string_view("\x80\xa0\x85\x40\x81", 5));
    std::string out = fake::take_output();
    EXPECT_EQ(out, "??？?");
    put_styled(Style::blue, "\x1b\xfe");
    out = fake::take_output();
    EXPECT_EQ(out.find('\xfe'), std::string::npos);
    // The shadow becomes a space in reverse video. Reverse is ended by 27 and not by 0, so the
    // blue set before would still hold for text after the shadow.
    EXPECT_EQ(out, "\x1b[34m\x1b[7m \x1b[27m\x1b[0m");
}

// An override decides before the locale's character set name, as the last two lines show in both
// directions. The ASCII name that a plain C locale reports gives UTF-8.
TEST_F(Platform, EncodingFollowsOverrideThenLocale) {
    EXPECT_EQ(encoding_from(nullptr, "UTF-8"), Encoding::utf8);
    EXPECT_EQ(encoding_from(nullptr, "SHIFT_JIS"), Encoding::sjis);
    EXPECT_EQ(encoding_from(nullptr, "cp932"), Encoding::sjis);
    EXPECT_EQ(encoding_from(nullptr, "WINDOWS-31J"), Encoding::sjis);
    EXPECT_EQ(encoding_from(nullptr, "ANSI_X3.4-1968"), Encoding::utf8);
    EXPECT_EQ(encoding_from("sjis", "UTF-8"), Encoding::sjis);
    EXPECT_EQ(encoding_from("utf-8", "SJIS"), Encoding::utf8);
}

// ---- centring and repaint ----

TEST_F(Platform, LargerTerminalOffsetsEveryPosition) {
    set_terminal_size(40, 120);
    EXPECT_EQ(row_offset(), 7);
    EXPECT_EQ(column_offset(), 20);
    move_cursor(1, 1);
    // The offsets are added to the program's own coordinates: row 1 + 7 = 8 and column 1 + 20 =
    // 21. The 40 columns beyond 80 are split evenly to both sides.
    EXPECT_EQ(fake::take_output(), "\x1b[8;21H");
    set_terminal_size(24, 80);
    EXPECT_EQ(row_offset(), 0);
    EXPECT_FALSE(terminal_too_small());
    set_terminal_size(20, 60);
    EXPECT_TRUE(terminal_too_small());
    move_cursor(1, 1);
    put_text("x");
    EXPECT_EQ(fake::take_output(), "");  // nothing reaches a terminal that is too small
    EXPECT_EQ(model_cell(1, 1).bytes[0], 'x');
}

TEST_F(Platform, RepaintKeepsWhatANarrowTerminalLeavesOfAPaddedCharacter) {
    console_configure(Encoding::utf8, 1);
    move_cursor(1, 1);
    // The text fills columns 1 to 6: full blocks in 1 to 4, the circle in 5 and its padding space
    // in 6. Each piece survives by itself, so the writes below leave block, a, block, c, b, space.
    put_text("■■●"_sj);
    move_cursor(1, 2);
    put_text("a");  // over the right piece of the first block
    move_cursor(1, 5);
    put_text("b");  // over the left piece of the circle
    move_cursor(1, 4);
    put_text("c");  // over the right piece of the second block
    fake::take_output();
    repaint_screen();
    EXPECT_EQ(fake::take_output(), "\x1b[0m\x1b[2J\x1b[1;1H█a█cb \x1b[1;5H");
    // On a terminal that draws the block two columns wide, nothing of it stays.
    console_configure(Encoding::utf8, 2);
    clear_screen();
    move_cursor(1, 1);
    put_text("■"_sj);
    move_cursor(1, 2);
    put_text("a");
    EXPECT_EQ(model_cell(1, 1).bytes[0], ' ');
}

TEST_F(Platform, RepaintWritesEachRunOfEqualStyleOnce) {
    move_cursor(2, 3);
    put_styled(Style::on_cyan, "ab");
    put_styled(Style::on_cyan, "c");
    put_text("d");
    move_cursor(24, 79);
    fake::take_output();
    repaint_screen();
    // The two writes in on_cyan join into one run with a single style code. Columns 1 and 2 are
    // sent as spaces because the row is drawn from its first column, empty rows are passed over,
    // and the cursor returns to where it was.
    EXPECT_EQ(fake::take_output(), "\x1b[0m\x1b[2J\x1b[2;1H  \x1b[46mabc\x1b[0md\x1b[24;79H");
}

// ---- input ----

struct KeyCase {
    const char* bytes;
    std::uint16_t code;
};

// poll_key takes a whole key off the input, and normalize_key then turns it into the program's
// code. Right, left, up and down are 28 to 31, Ctrl with Up counts as Up, and Delete, Backspace,
// F1 and F5 share 27 with Esc.
TEST_F(Platform, TerminalSequencesBecomeTheProgramsKeyCodes) {
    const KeyCase cases[] = {
        {"\r", 13},        {" ", 32},          {"\x1b[A", 30},   {"\x1bOA", 30}, {"\x1b[B", 31},
        {"\x1bOB", 31},    {"\x1b[C", 28},     {"\x1b[D", 29},   {"\x1b[3~", 27}, {"\x7f", 27},
        {"\x1b[15~", 27},  {"\x1bOP", 27},     {"\x03", 3},      {"\x0b", 11},   {"\x0a", 10},
        {"\x1b[1;5A", 30},
    };
    for (const KeyCase& c : cases) {
        fake::reset();
        fake::type(c.bytes);
        ASSERT_TRUE(poll_key()) << c.bytes;
        normalize_key();
        EXPECT_EQ(key_code, c.code) << "input " << ::testing::PrintToString(std::string(c.bytes));
        EXPECT_FALSE(poll_key()) << "sequence not consumed whole: " << ::testing::PrintToString(std::string(c.bytes));
    }
}

TEST_F(Platform, LoneEscIsToldFromASequenceByAShortWait) {
    fake::type("\x1b");
    fake::type_at(100000, "[A");  // arrives long after: not part of it
    ASSERT_TRUE(poll_key());
    normalize_key();
    EXPECT_EQ(key_code, 27);
    // Times are in microseconds: the wait for the rest of a sequence must be over by 50 ms, while
    // the [A comes at 100 ms.
    EXPECT_LE(fake::host.now_us, 50000);
}

TEST_F(Platform, SequenceSplitAcrossReadsIsStillOneKey) {
    fake::type("\x1b[");
    fake::type_at(10000, "B");
    ASSERT_TRUE(poll_key());
    normalize_key();
    EXPECT_EQ(key_code, 31);
}

TEST_F(Platform, PushedBackKeyComesBeforeTypedKeys) {
    fake::type("ab");
    // The pushed-back code goes ahead of input that was already waiting, so a caller can return a
    // key without changing the order.
    push_back_key(13);
    ASSERT_TRUE(poll_key());
    EXPECT_EQ(key_code, 13);
    ASSERT_TRUE(poll_key());
    EXPECT_EQ(key_code, 'a');
    ASSERT_TRUE(poll_key());
    EXPECT_EQ(key_code, 'b');
    EXPECT_FALSE(poll_key());
    EXPECT_EQ(key_code, 0);
}

TEST_F(Platform, TwoByteCharacterArrivesAsOneCode) {
    fake::type("\x82\xa0");  // Shift-JIS console
    ASSERT_TRUE(poll_key());
    EXPECT_EQ(key_code, 0x82a0);
    console_configure(Encoding::utf8, 1);
    fake::type("あ\r");
    ASSERT_TRUE(poll_key());
    EXPECT_GT(key_code, 0xff);
    ASSERT_TRUE(poll_key());
    EXPECT_EQ(key_code, 13);  // the character does not swallow the next key
}

TEST_F(Platform, MouseReportsKeepButtonStateAndPointer) {
    mouse_init();
    EXPECT_TRUE(fake::host.mouse_reports);
    fake::type("\x1b[<0;41;14M");
    EXPECT_TRUE(left_down());
    // Reports count cells from 1, and the pointer is set to the middle of a cell of 8 by 16 units:
    // column 41 gives 8 * 40 + 4 = 324 and row 14 gives 16 * 13 + 8 = 216.
    EXPECT_EQ(mouse_x, 8 * 40 + 4);
    EXPECT_EQ(mouse_y, 16 * 13 + 8);
    fake::type("\x1b[<2;1;1M");  // right as well: both held count as no button
    EXPECT_EQ(mouse_state(), 3);
    fake::type("\x1b[<0;1;1m");
    EXPECT_TRUE(right_down());
    fake::type("\x1b[<2;1;1m");
    EXPECT_EQ(mouse_state(), 0);
    // Wheel and middle button are never left or right; modifiers don't matter.
    fake::type("\x1b[<64;5;5M\x1b[<1;5;5M");
    EXPECT_EQ(mouse_state(), 0);
    fake::type("\x1b[<1;5;5m\x1b[<16;5;5M");  // ctrl + left
    EXPECT_TRUE(left_down());
    // A motion report with no button clears a press whose release was lost.
    fake::type("\x1b[<35;6;6M");
    EXPECT_EQ(mouse_state(), 0);
}

TEST_F(Platform, QuickClickInOneReadIsSeenDownThenUp) {
    mouse_init();
    // Both reports are in before the first poll, so the final state alone would show no click. The
    // release is held back until one poll has seen the press.
    fake::type("\x1b[<0;3;3M\x1b[<0;3;3m");
    EXPECT_TRUE(left_down());
    EXPECT_FALSE(left_down());
    fake::type("\x1b[<2;3;3M\x1b[<2;3;3m");
    EXPECT_TRUE(right_down());
    EXPECT_FALSE(right_down());
    // A press seen before its release is not held back.
    fake::type("\x1b[<0;3;3M");
    EXPECT_TRUE(left_down());
    fake::type("\x1b[<0;3;3m");
    EXPECT_FALSE(left_down());
}

TEST_F(Platform, MouseReportsNeverReachKeysAndKeysAreNotLostToMousePolls) {
    mouse_init();
    // The x lies behind a mouse report, so the mouse poll has to read the report and leave the x
    // for poll_key.
    fake::type("\x1b[<0;2;2Mx");
    fake::type_at(50000, "\x1b[<0;2;2m\r");
    EXPECT_TRUE(left_down());
    // This loop ends because the polls move the fake clock on to 50 ms, when the release comes in.
    while (left_down()) {
    }
    ASSERT_TRUE(poll_key());
    EXPECT_EQ(key_code, 'x');
    ASSERT_TRUE(poll_key());
    EXPECT_EQ(key_code, 13);
    EXPECT_FALSE(poll_key());
}

TEST_F(Platform, VirtualPointerHoldsUntilTheNextRealMotion) {
    mouse_init();
    // The vertical position comes first: 216 goes to mouse_y and 320 to mouse_x.
    set_mouse_position(216, 320);
    EXPECT_EQ(mouse_state(), 0);
    EXPECT_EQ(mouse_x, 320);
    EXPECT_EQ(mouse_y, 216);
    fake::type("\x1b[<35;10;3M");
    mouse_state();
    EXPECT_EQ(mouse_x, 8 * 9 + 4);
    EXPECT_EQ(mouse_y, 16 * 2 + 8);
}

TEST_F(Platform, MouseWithoutInitialisationStops) {
    try {
        mouse_state();
        FAIL();
    } catch (const fake::Exit& e) {
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_NE(fake::take_output().find("｢マウス初期化｣が行われていません。"_sj), std::string::npos);
}

TEST_F(Platform, PollingLoopsWaitOnTheTerminalInsteadOfSpinning) {
    // A thousand empty polls take a few seconds of (fake) time, not zero.
    for (int i = 0; i < 1000; ++i) poll_key();
    // On average an empty poll must wait at least 3 ms, which keeps a polling loop from using the
    // whole processor.
    EXPECT_GE(fake::host.now_us, 1000 * 3000);
    // A key that arrives is read at once.
    fake::type_at(fake::host.now_us + 1000, "\r");
    std::int64_t before = fake::host.now_us;
    while (!poll_key()) {
    }
    EXPECT_LE(fake::host.now_us - before, 1000);
}

// ---- clock, random numbers, conversions ----

TEST_F(Platform, SeedAndRandomStepsFollowTheWorkedExamples) {
    fake::host.day_start_s = 0;  // 0 min 0 s
    seed_from_clock();
    // The expected seeds are 900429 plus the number that the seconds and then the minutes give
    // when written side by side without leading zeros. At 0 min 0 s that adds 0; at 7 min 5 s it
    // adds 57, which gives 900486.
    EXPECT_EQ(state.seed, 900429);
    // The expected values fit a step of (seed * 97 + 17) mod 1000000 and a result of 1 + (new seed
    // / 1000) mod 75. From 900429 the product and sum are 87341630, so the seed becomes 341630 and
    // the number 1 + 341 mod 75 = 42.
    EXPECT_EQ(random_in_range(1, 75), 42);
    EXPECT_EQ(state.seed, 341630);

    fake::host.day_start_s = 7 * 60 + 5;
    seed_from_clock();
    EXPECT_EQ(state.seed, 900486);
    EXPECT_EQ(random_in_range(1, 75), 48);
    EXPECT_EQ(state.seed, 347159);
    EXPECT_EQ(random_in_range(1, 75), 75);
    EXPECT_EQ(state.seed, 674440);
    EXPECT_EQ(random_in_range(1, 75), 46);
    EXPECT_EQ(state.seed, 420697);

    fake::host.day_start_s = 7 * 60 + 51;
    seed_from_clock();
    // 51 s and 7 min give 517, and so do 5 s and 17 min, so two different times share the seed
    // 900946.
    std::int32_t a = state.seed;
    fake::host.day_start_s = 17 * 60 + 5;
    seed_from_clock();
    EXPECT_EQ(a, 900946);
    EXPECT_EQ(state.seed, 900946);
}

TEST_F(Platform, RandomRangeOfZeroStops) {
    try {
        random_in_range(1, 0);
        FAIL();
    } catch (const fake::Exit& e) {
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_NE(fake::take_output().find("ゼロで除算しました。"_sj), std::string::npos);
}

// Full-width digits and the full-width minus count like ASCII ones and may be mixed with them. A
// leading space, a lone sign, a trailing letter and a value beyond 32 bits are refused with value
// 0 and ok false.
TEST_F(Platform, TextToNumber) {
    struct Case {
        std::string text;
        std::int32_t value;
        bool ok;
    };
    const Case cases[] = {
        {"12", 12, true},  {std::string("１２"_sj), 12, true}, {"-3", -3, true},
        {std::string("－"_sj) + "3", -3, true}, {" 12", 0, false}, {"", 0, false}, {"-", 0, false},
        {"1a", 0, false},  {"99999999999", 0, false}, {std::string("１"_sj) + "20", 120, true},
    };
    for (const Case& c : cases) {
        Number n = text_to_number(c.text);
        EXPECT_EQ(n.value, c.value) << c.text;
        EXPECT_EQ(n.ok, c.ok) << c.text;
    }
    EXPECT_EQ(number_to_text(-1).view(), "-1");
    EXPECT_EQ(number_to_text(0).view(), "0");
    EXPECT_EQ(number_to_text(900486).view(), "900486");
    // The smallest value is written as a difference because 2147483648 does not fit an int. It has
    // no positive counterpart, so a conversion cannot simply negate it first.
    EXPECT_EQ(number_to_text(-2147483647 - 1).view(), "-2147483648");
}

TEST_F(Platform, DelayFactorFromEnvironment) {
    read_delay_factor("100");
    EXPECT_EQ(delay_factor, 100);
    read_delay_factor("x");
    EXPECT_EQ(delay_factor, 100);
    read_delay_factor("-5");  // no useful length: kept
    EXPECT_EQ(delay_factor, 100);
    std::int64_t before = fake::host.now_us;
    delay_unit();
    EXPECT_EQ(fake::host.now_us - before, 100);
}

}  // namespace

namespace {
TEST_F(Platform, QuickClickSeenByTheOtherButtonsPollStillCounts) {
    mouse_init();
    fake::type("\x1b[<0;3;3M\x1b[<0;3;3m");
    // This poll reads both left reports. The press must wait for a poll that asks about the left
    // button, or the click would be lost.
    EXPECT_FALSE(right_down());  // the left tap arrives while the right button is asked about
    EXPECT_TRUE(left_down());
    EXPECT_FALSE(left_down());
}
}  // namespace

namespace {
TEST_F(Platform, QuickClickOfAButtonNobodyAsksAboutDoesNotStayHeld) {
    mouse_init();
    fake::type("\x1b[<2;3;3M\x1b[<2;3;3m");  // a right tap while only the left is polled
    // These polls must let the unseen right tap run out. If it stayed held, the left press below
    // would make both buttons down, and left_down would be false.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(left_down());
    fake::type("\x1b[<0;3;3M");
    EXPECT_TRUE(left_down());
}
}  // namespace

namespace {
TEST_F(Platform, DelayUnitsInARowKeepASteadyBeat) {
    delay_factor = 100;
    delay_unit();
    EXPECT_EQ(fake::host.now_us, 100);
    fake::host.now_us += 30;  // woke late
    // The beat runs from the last due time: at 130 this unit waits 70, not 100, and ends at 200.
    delay_unit();
    EXPECT_EQ(fake::host.now_us, 200);  // the next unit makes up for it
    fake::host.now_us += 20000;           // a pause between delays
    // At 20200 the last due time is long past, so nothing is made up. Otherwise a series of delays
    // would return at once until the gap was closed.
    delay_unit();
    EXPECT_EQ(fake::host.now_us, 20300);  // a fresh beat: one whole unit
}
}  // namespace
