// The title plate with its shadow, the counter boxes and the instruction
// lines, byte for byte and on the screen model.

#include <gtest/gtest.h>

#include <string>

#include "driver/state.h"
#include "platform/console.h"
#include "screens/screens.h"
#include "tests/fake_host.h"

namespace {

using namespace zelto;

// Builds the terminal's cursor-position sequence, rows and columns counted from 1: at(2, 30) is
// ESC [ 2;30H.
std::string at(int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}
// The colour codes go before the text and a full reset after it, so one piece's colours never
// reach the next.
std::string styled(std::string_view sgr, std::string_view text) {
    return "\x1b[" + std::string(sgr) + "m" + std::string(text) + "\x1b[0m";
}
// Counts cells, not bytes: each cell is the pair ESC 0xFE, so shadow(22) is 44 bytes.
std::string shadow(int cells) {
    std::string s;
    for (int i = 0; i < cells; ++i) s += "\x1b\xfe";
    return s;
}

// Each test starts from a reset host and background codes switched on; a test whose result depends
// on scroll_mode or mouse_mode sets it itself. The aliases of this fixture only give each group
// its own suite name.
struct ScreenFixture : ::testing::Test {
    void SetUp() override {
        fake::reset();
        state.background_codes = 1;
    }
};

using ScreenTitle = ScreenFixture;

TEST_F(ScreenTitle, BytesInEveryStyle) {
    struct Case {
        Flag scroll_mode, background_codes;
        const char* plate;
        const char* shadow;
    };
    // scroll_mode picks the colours, cyan or white plate with blue or cyan shadow.
    // background_codes picks how the plate gets its colour: a background code such as 46, or the
    // matching foreground with reverse video, 36;7. The shadow code depends on scroll_mode alone.
    const Case cases[] = {
        {1, 1, "46", "34"},
        {0, 1, "1;47", "36"},
        {1, 0, "36;7", "34"},
        {0, 0, "1;37;7", "36"},
    };
    const std::string edge = " ******************** ";
    // Both rows are 22 bytes and 22 columns: here 4 spaces, five two-byte letters with 4 single
    // spaces between them, and 4 spaces.
    const std::string name("    Ｚ Ｅ Ｌ Ｔ Ｏ    "_sj);
    for (const Case& c : cases) {
        state.scroll_mode = c.scroll_mode;
        state.background_codes = c.background_codes;
        draw_title();
        // On rows 3 and 4 the shadow follows the plate without a cursor move, because the plate
        // leaves the cursor at column 52. Row 5 has no plate, so it needs its own position.
        std::string expected = at(2, 30) + styled(c.plate, edge) +                               //
                               at(3, 30) + styled(c.plate, name) + styled(c.shadow, shadow(2)) +  //
                               at(4, 30) + styled(c.plate, edge) + styled(c.shadow, shadow(2)) +  //
                               at(5, 32) + styled(c.shadow, shadow(22));
        EXPECT_EQ(fake::take_output(), expected) << c.scroll_mode << c.background_codes;
    }
}

// The plate covers columns 30 to 51 of rows 2 to 4. Moved by two columns and one row, its shadow
// covers 32 to 53 of rows 3 to 5, of which only 52 and 53 show beside the plate.
TEST_F(ScreenTitle, ShadowLiesTwoRightAndOneBelowThePlate) {
    state.scroll_mode = 1;
    draw_title();
    for (int row = 2; row <= 4; ++row) {
        EXPECT_EQ(model_cell(row, 30).style, Style::on_cyan) << row;
        EXPECT_EQ(model_cell(row, 51).style, Style::on_cyan) << row;
        EXPECT_FALSE(model_cell(row, 51).shadow) << row;
    }
    // The first letter starts after 4 spaces, at 30 + 4 = 34; each letter and its space take 3
    // columns, so the fifth starts at 34 + 12 = 46.
    EXPECT_EQ(model_cell(3, 34).bytes[0], "Ｚ"_sj[0]);
    EXPECT_EQ(model_cell(3, 46).bytes[0], "Ｏ"_sj[0]);
    for (int row = 3; row <= 4; ++row) {
        for (int column : {52, 53}) {
            EXPECT_TRUE(model_cell(row, column).shadow) << row << "," << column;
            EXPECT_EQ(model_cell(row, column).style, Style::blue);
        }
        EXPECT_FALSE(model_cell(row, 54).shadow) << row;
    }
    EXPECT_FALSE(model_cell(2, 52).shadow);
    for (int column = 32; column <= 53; ++column) EXPECT_TRUE(model_cell(5, column).shadow) << column;
    EXPECT_FALSE(model_cell(5, 31).shadow);
    EXPECT_FALSE(model_cell(5, 54).shadow);
}

TEST_F(ScreenTitle, ToggleChangesOnlyTheColours) {
    state.scroll_mode = 1;
    draw_title();
    std::string dotted = fake::take_output();
    state.scroll_mode = 0;
    draw_title();
    std::string starred = fake::take_output();
    auto strip = [](std::string s) {
        std::string out;
        for (std::size_t i = 0; i < s.size();) {
            // The nearer final letter tells the sequences apart: m ends a colour code, which is
            // dropped, and H a cursor position, which is kept. After the last H, find gives npos,
            // the largest value, so the closing colour codes are dropped too.
            if (s.compare(i, 2, "\x1b[") == 0 && s.find('m', i) < s.find('H', i)) {
                i = s.find('m', i) + 1;
                continue;
            }
            out += s[i++];
        }
        return out;
    };
    EXPECT_EQ(strip(dotted), strip(starred));
    // Without this check, the comparison above would also pass if the toggle changed nothing.
    EXPECT_NE(dotted, starred);
}

using ScreenBoxes = ScreenFixture;

TEST_F(ScreenBoxes, BytesWithAndWithoutBackgroundCodes) {
    // Two bytes for each dot and 12 spaces make 16, the same width as the middle row.
    const std::string edge = std::string("・            ・"_sj);
    const std::string middle(16, ' ');
    for (Flag codes : {1, 0}) {
        state.background_codes = codes;
        draw_counter_boxes();
        std::string red = codes ? "41" : "31;7";
        std::string magenta = codes ? "45" : "35;7";
        std::string expected = at(4, 8) + styled(red, edge) + at(5, 8) + styled(red, middle) + at(6, 8) +
                               styled(red, edge) + at(4, 58) + styled(magenta, edge) + at(5, 58) +
                               styled(magenta, middle) + at(6, 58) + styled(magenta, edge);
        EXPECT_EQ(fake::take_output(), expected) << codes;
    }
}

// Sixteen columns from 8 end at 23, and from 58 at 73. The second dot takes two columns, so it
// starts at 22 and 72.
TEST_F(ScreenBoxes, BoxesSpanTheirColumns) {
    draw_counter_boxes();
    for (int row = 4; row <= 6; ++row) {
        EXPECT_EQ(model_cell(row, 7).style, Style::plain);
        EXPECT_EQ(model_cell(row, 8).style, Style::on_red);
        EXPECT_EQ(model_cell(row, 23).style, Style::on_red);
        EXPECT_EQ(model_cell(row, 24).style, Style::plain);
        EXPECT_EQ(model_cell(row, 58).style, Style::on_magenta);
        EXPECT_EQ(model_cell(row, 73).style, Style::on_magenta);
        EXPECT_EQ(model_cell(row, 74).style, Style::plain);
    }
    EXPECT_EQ(model_cell(4, 22).bytes[0], "・"_sj[0]);
    EXPECT_EQ(model_cell(6, 72).bytes[0], "・"_sj[0]);
}

using ScreenInstructions = ScreenFixture;

TEST_F(ScreenInstructions, KeyAndMouseWordings) {
    struct Case {
        Flag mouse_mode;
        std::string_view advance, menu, scroll;
    };
    const Case cases[] = {
        {0, "〔ENTER〕をおしましょう"_sj, " 〔ESC〕...ﾃﾞｰﾀ変更or終了"_sj, "〔空白〕...ｽｸﾛｰﾙ変更"_sj},
        {1, "  左クリックしましょう"_sj, "  右ﾛﾝｸﾞｸﾘｯｸ...ﾃﾞｰﾀ変更or終了"_sj, "  右ｸﾘｯｸ...ｽｸﾛｰﾙ変更"_sj},
    };
    for (const Case& c : cases) {
        for (Flag codes : {1, 0}) {
            state.mouse_mode = c.mouse_mode;
            state.background_codes = codes;  // foreground styles: the same either way
            draw_instruction_lines();
            EXPECT_EQ(fake::take_output(), at(11, 29) + styled("1;33", c.advance) + at(15, 12) +
                                               styled("36", c.menu) + at(15, 49) + styled("35", c.scroll))
                << c.mouse_mode << codes;
        }
    }
}

TEST_F(ScreenInstructions, LinesEndWhereTheirWidthsSay) {
    struct Case {
        Flag mouse_mode;
        int advance_end, menu_end;
    };
    // Each end is start + width - 1: 51 and 36 for the keys, 50 and 40 for the mouse. The scroll
    // wording is 20 columns wide in both modes, so it ends at 49 + 20 - 1 = 68.
    for (const Case& c : {Case{0, 29 + 23 - 1, 12 + 25 - 1}, Case{1, 29 + 22 - 1, 12 + 29 - 1}}) {
        // The mouse wording of the first line is one column shorter, so without a reset column 51
        // would still be yellow from the pass before.
        fake::reset();
        state.background_codes = 1;
        state.mouse_mode = c.mouse_mode;
        draw_instruction_lines();
        EXPECT_EQ(model_cell(11, c.advance_end).style, Style::bright_yellow) << c.mouse_mode;
        EXPECT_EQ(model_cell(11, c.advance_end + 1).style, Style::plain) << c.mouse_mode;
        EXPECT_EQ(model_cell(15, c.menu_end).style, Style::cyan) << c.mouse_mode;
        EXPECT_EQ(model_cell(15, c.menu_end + 1).style, Style::plain) << c.mouse_mode;
        EXPECT_EQ(model_cell(15, 68).style, Style::magenta) << c.mouse_mode;
        EXPECT_EQ(model_cell(15, 69).style, Style::plain) << c.mouse_mode;
    }
}

TEST_F(ScreenInstructions, NothingElseIsWritten) {
    // No clearing, no bell, no parking: the callers do that.
    for (auto draw : {draw_title, draw_counter_boxes, draw_instruction_lines}) {
        draw();
        std::string out = fake::take_output();
        EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
        EXPECT_EQ(out.find('\a'), std::string::npos);
        EXPECT_EQ(out.find("\x1b[24;79H"), std::string::npos);
    }
}

}  // namespace
