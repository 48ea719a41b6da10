// The main screen's parts: the name frame, the number grid, the counter
// boxes, the instruction lines, the title plate with its shadow and the
// style toggle, byte for byte and on the screen model.

#include "screens/main_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/draw.h"
#include "screens/title.h"
#include "terminal/codec.h"
#include "tests/support/bytes.h"
#include "tests/support/golden.h"
#include "tests/support/rig.h"

namespace {

using namespace zelto;
using test_bytes::at;
using test_bytes::styled;
using test_bytes::token;
using test_rig::Rig;

// The frame's bytes, made once from the program: frame_rising.bin for the
// rising style (dots, "さん", the pattern bright on green, the filler bright
// on white), frame_still.bin for the still one (stars, "ちゃん", the colours
// swapped).
const char* frame_golden(bool scroll_mode) { return scroll_mode ? "frame_rising.bin" : "frame_still.bin"; }

std::string frame_bytes(bool scroll_mode) {
    Rig rig;
    draw_name_frame(rig.ui, scroll_mode);
    return rig.output();
}

// ---------------------------------------------------------------- frame and grid

TEST(MainScreenFrame, BytesInBothModes) {
    for (bool mode : {true, false}) {
        std::string out = frame_bytes(mode);
        EXPECT_EQ(out, test_golden::expect(frame_golden(mode), out)) << mode;
    }
    Rig rig;
    rig.con.out.set_backgrounds(Backgrounds::reverse_video);
    draw_name_frame(rig.ui, true);
    std::string out = rig.output();
    EXPECT_NE(out.find("\x1b[1;32;7m"), std::string::npos);
    EXPECT_NE(out.find("\x1b[1;37;7m"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[1;42m"), std::string::npos);
}

// What the golden frames must hold, read off the screen model: the top and
// bottom lines, the sides, the blank rows above and below the field, and
// the inside left alone.
TEST(MainScreenFrame, LeavesTheInsideUntouched) {
    for (bool mode : {true, false}) {
        Rig rig;
        draw_name_frame(rig.ui, mode);
        const Output& out = rig.con.out;
        for (int row = 10; row <= 16; ++row)
            for (int column = 6; column <= 75; ++column)
                EXPECT_EQ(out.cell(row, column).style, Style::plain) << row << "," << column;
        Style pattern = mode ? Style::bright_on_green : Style::bright_on_white;
        Style filler = mode ? Style::bright_on_white : Style::bright_on_green;
        for (int row = 9; row <= 17; ++row) {
            EXPECT_EQ(out.cell(row, 2).style, pattern) << row;
            EXPECT_EQ(out.cell(row, 4).style, filler) << row;
            EXPECT_EQ(out.cell(row, 5).style, filler) << row;
            EXPECT_EQ(out.cell(row, 77).style, filler) << row;
            EXPECT_EQ(out.cell(row, 78).style, pattern) << row;
        }
        for (int row : {9, 17})
            for (int column = 5; column <= 76; ++column) {
                EXPECT_EQ(out.cell(row, column).style, filler) << row << "," << column;
                EXPECT_EQ(out.cell(row, column).bytes[0], ' ') << row << "," << column;
            }
        std::string_view mark = mode ? "・"_sj : "＊"_sj;
        for (int column = 2; column <= 78; column += 2) {
            EXPECT_EQ(std::string_view(out.cell(8, column).bytes, 2), mark) << column;
            EXPECT_EQ(out.cell(8, column).style, pattern) << column;
            EXPECT_EQ(out.cell(18, column).style, pattern) << column;
        }
        // The honorific at columns 38..43.
        std::string_view h = mode ? " さん "_sj : "ちゃん"_sj;
        EXPECT_EQ(out.cell(18, 38).bytes[0], h[0]);
        EXPECT_EQ(out.cell(18, 44).bytes[0], mark[0]);
    }
}

TEST(MainScreenGrid, CellPositions) {
    struct Case {
        int n, row, column;
    };
    const Case cases[] = {{1, 20, 4}, {2, 20, 7}, {25, 20, 76}, {26, 22, 4}, {50, 22, 76}, {51, 24, 4}, {75, 24, 76}};
    for (const Case& c : cases) {
        GridCell cell = grid_cell(c.n);
        EXPECT_EQ(cell.row, c.row) << c.n;
        EXPECT_EQ(cell.column, c.column) << c.n;
        Rig rig;
        mark_grid_number(rig.ui, c.n);
        EXPECT_EQ(rig.output(), at(c.row, c.column) + styled("1;43", token(c.n))) << c.n;
    }
    for (int n : {0, -1, 76}) {
        Rig rig;
        erase_grid_number(rig.ui, n);
        mark_grid_number(rig.ui, n);
        EXPECT_EQ(grid_label(n), "") << n;
        EXPECT_TRUE(rig.output().empty()) << n;
    }
}

TEST(MainScreenGrid, MarkAndEraseTheDrawnNumber) {
    Rig rig;
    mark_grid_number(rig.ui, 26);
    EXPECT_EQ(rig.output(), at(22, 4) + styled("1;43", "26"));
    erase_grid_number(rig.ui, 26);
    EXPECT_EQ(rig.output(), at(22, 4) + "  ");
    rig.con.out.set_backgrounds(Backgrounds::reverse_video);
    mark_grid_number(rig.ui, 3);
    EXPECT_EQ(rig.output(), at(20, 10) + styled("1;33;7", token(3)));
}

// Full-width digits below ten, two ASCII digits above: each label two
// columns wide.
TEST(MainScreenGrid, Labels) {
    EXPECT_EQ(grid_label(1), "１"_sj);
    EXPECT_EQ(grid_label(9), "９"_sj);
    EXPECT_EQ(grid_label(10), "10");
    EXPECT_EQ(grid_label(75), "75");
    for (int n = 1; n <= 75; ++n) EXPECT_EQ(grid_label(n), token(n)) << n;
}

TEST(MainScreenGrid, WritesThePoolInBrightCyan) {
    Rig rig;
    Draw draw;
    draw.pool = {1, 25, 26, 75};
    draw.remaining = 4;
    draw_number_grid(rig.ui, draw);
    EXPECT_EQ(rig.output(), at(20, 4) + styled("1;36", token(1)) + at(20, 76) + styled("1;36", "25") + at(22, 4) +
                                styled("1;36", "26") + at(24, 76) + styled("1;36", "75"));
}

// Only the numbers still in the pool: what lies beyond its size is not shown.
TEST(MainScreenGrid, ShowsOnlyThePool) {
    Rig rig;
    Draw draw;
    draw.pool = {3, 5, 7};
    draw.remaining = 1;
    draw_number_grid(rig.ui, draw);
    EXPECT_EQ(rig.output(), at(20, 10) + styled("1;36", token(3)));
    draw.remaining = 0;
    draw_number_grid(rig.ui, draw);
    EXPECT_TRUE(rig.output().empty());
}

// ---------------------------------------------------------------- title

std::string shadow(int cells) { return test_bytes::repeat("\x1b\xfe", cells); }

TEST(Title, BytesInEveryStyle) {
    struct Case {
        bool scroll_mode;
        Backgrounds backgrounds;
        const char* plate;
        const char* shadow;
    };
    const Case cases[] = {
        {true, Backgrounds::codes, "46", "34"},
        {false, Backgrounds::codes, "1;47", "36"},
        {true, Backgrounds::reverse_video, "36;7", "34"},
        {false, Backgrounds::reverse_video, "1;37;7", "36"},
    };
    const std::string edge = " ******************** ";
    const std::string name("    Ｚ Ｅ Ｌ Ｔ Ｏ    "_sj);
    for (const Case& c : cases) {
        Rig rig;
        rig.con.out.set_backgrounds(c.backgrounds);
        draw_title(rig.ui, c.scroll_mode);
        std::string expected = at(2, 30) + styled(c.plate, edge) +                                //
                               at(3, 30) + styled(c.plate, name) + styled(c.shadow, shadow(2)) +  //
                               at(4, 30) + styled(c.plate, edge) + styled(c.shadow, shadow(2)) +  //
                               at(5, 32) + styled(c.shadow, shadow(22));
        EXPECT_EQ(rig.output(), expected) << c.scroll_mode << static_cast<int>(c.backgrounds);
    }
}

TEST(Title, ShadowLiesTwoRightAndOneBelowThePlate) {
    Rig rig;
    draw_title(rig.ui, true);
    const Output& out = rig.con.out;
    for (int row = 2; row <= 4; ++row) {
        EXPECT_EQ(out.cell(row, 30).style, Style::on_cyan) << row;
        EXPECT_EQ(out.cell(row, 51).style, Style::on_cyan) << row;
        EXPECT_FALSE(out.cell(row, 51).shadow) << row;
    }
    EXPECT_EQ(out.cell(3, 34).bytes[0], "Ｚ"_sj[0]);
    EXPECT_EQ(out.cell(3, 46).bytes[0], "Ｏ"_sj[0]);
    for (int row = 3; row <= 4; ++row) {
        for (int column : {52, 53}) {
            EXPECT_TRUE(out.cell(row, column).shadow) << row << "," << column;
            EXPECT_EQ(out.cell(row, column).style, Style::blue);
        }
        EXPECT_FALSE(out.cell(row, 54).shadow) << row;
    }
    EXPECT_FALSE(out.cell(2, 52).shadow);
    for (int column = 32; column <= 53; ++column) EXPECT_TRUE(out.cell(5, column).shadow) << column;
    EXPECT_FALSE(out.cell(5, 31).shadow);
    EXPECT_FALSE(out.cell(5, 54).shadow);
}

std::string title_bytes(bool scroll_mode) {
    Rig rig;
    draw_title(rig.ui, scroll_mode);
    return rig.output();
}

TEST(Title, ToggleChangesOnlyTheColours) {
    std::string dotted = title_bytes(true);
    std::string starred = title_bytes(false);
    auto strip = [](std::string s) {
        std::string out;
        for (std::size_t i = 0; i < s.size();) {
            if (s.compare(i, 2, "\x1b[") == 0 && s.find('m', i) < s.find('H', i)) {
                i = s.find('m', i) + 1;
                continue;
            }
            out += s[i++];
        }
        return out;
    };
    EXPECT_EQ(strip(dotted), strip(starred));
    EXPECT_NE(dotted, starred);
}

// ---------------------------------------------------------------- counter boxes

TEST(CounterBoxes, BytesWithAndWithoutBackgroundCodes) {
    const std::string edge = std::string("・            ・"_sj);
    const std::string middle(16, ' ');
    for (bool codes : {true, false}) {
        Rig rig;
        rig.con.out.set_backgrounds(codes ? Backgrounds::codes : Backgrounds::reverse_video);
        draw_counter_boxes(rig.ui);
        std::string red = codes ? "41" : "31;7";
        std::string magenta = codes ? "45" : "35;7";
        std::string expected = at(4, 8) + styled(red, edge) + at(5, 8) + styled(red, middle) + at(6, 8) +
                               styled(red, edge) + at(4, 58) + styled(magenta, edge) + at(5, 58) +
                               styled(magenta, middle) + at(6, 58) + styled(magenta, edge);
        EXPECT_EQ(rig.output(), expected) << codes;
    }
}

TEST(CounterBoxes, BoxesSpanTheirColumns) {
    Rig rig;
    draw_counter_boxes(rig.ui);
    const Output& out = rig.con.out;
    for (int row = 4; row <= 6; ++row) {
        EXPECT_EQ(out.cell(row, 7).style, Style::plain);
        EXPECT_EQ(out.cell(row, 8).style, Style::on_red);
        EXPECT_EQ(out.cell(row, 23).style, Style::on_red);
        EXPECT_EQ(out.cell(row, 24).style, Style::plain);
        EXPECT_EQ(out.cell(row, 58).style, Style::on_magenta);
        EXPECT_EQ(out.cell(row, 73).style, Style::on_magenta);
        EXPECT_EQ(out.cell(row, 74).style, Style::plain);
    }
    EXPECT_EQ(out.cell(4, 22).bytes[0], "・"_sj[0]);
    EXPECT_EQ(out.cell(6, 72).bytes[0], "・"_sj[0]);
}

// ---------------------------------------------------------------- instruction lines

TEST(InstructionLines, KeyAndMouseWordings) {
    struct Case {
        bool mouse_mode;
        std::string_view advance, menu, scroll;
    };
    const Case cases[] = {
        {false, "〔ENTER〕をおしましょう"_sj, " 〔ESC〕...ﾃﾞｰﾀ変更or終了"_sj, "〔空白〕...ｽｸﾛｰﾙ変更"_sj},
        {true, "  左クリックしましょう"_sj, "  右ﾛﾝｸﾞｸﾘｯｸ...ﾃﾞｰﾀ変更or終了"_sj, "  右ｸﾘｯｸ...ｽｸﾛｰﾙ変更"_sj},
    };
    for (const Case& c : cases) {
        for (bool codes : {true, false}) {
            Rig rig;
            rig.ui.mouse_mode = c.mouse_mode;
            // Foreground styles: the same either way.
            rig.con.out.set_backgrounds(codes ? Backgrounds::codes : Backgrounds::reverse_video);
            draw_instruction_lines(rig.ui);
            EXPECT_EQ(rig.output(), at(11, 29) + styled("1;33", c.advance) + at(15, 12) + styled("36", c.menu) +
                                        at(15, 49) + styled("35", c.scroll))
                << c.mouse_mode << codes;
        }
    }
}

TEST(InstructionLines, LinesEndWhereTheirWidthsSay) {
    struct Case {
        bool mouse_mode;
        int advance_end, menu_end;
    };
    for (const Case& c : {Case{false, 29 + 23 - 1, 12 + 25 - 1}, Case{true, 29 + 22 - 1, 12 + 29 - 1}}) {
        Rig rig;
        rig.ui.mouse_mode = c.mouse_mode;
        draw_instruction_lines(rig.ui);
        const Output& out = rig.con.out;
        EXPECT_EQ(out.cell(11, c.advance_end).style, Style::bright_yellow) << c.mouse_mode;
        EXPECT_EQ(out.cell(11, c.advance_end + 1).style, Style::plain) << c.mouse_mode;
        EXPECT_EQ(out.cell(15, c.menu_end).style, Style::cyan) << c.mouse_mode;
        EXPECT_EQ(out.cell(15, c.menu_end + 1).style, Style::plain) << c.mouse_mode;
        EXPECT_EQ(out.cell(15, 68).style, Style::magenta) << c.mouse_mode;
        EXPECT_EQ(out.cell(15, 69).style, Style::plain) << c.mouse_mode;
    }
}

TEST(InstructionLines, NothingElseIsWritten) {
    // No clearing, no bell, no parking: the callers do that.
    const std::function<void(Ui&)> parts[] = {
        [](Ui& ui) { draw_title(ui, true); },
        [](Ui& ui) { draw_title(ui, false); },
        draw_counter_boxes,
        draw_instruction_lines,
    };
    for (const auto& draw : parts) {
        Rig rig;
        draw(rig.ui);
        std::string out = rig.output();
        EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
        EXPECT_EQ(out.find('\a'), std::string::npos);
        EXPECT_EQ(out.find("\x1b[24;79H"), std::string::npos);
    }
}

// ---------------------------------------------------------------- scroll toggle

TEST(Toggle, RedrawsTitleAndFrameThenParks) {
    for (bool from : {false, true}) {
        Rig rig;
        Draw draw;
        draw.scroll_mode = from;
        toggle_scroll_mode(rig.ui, draw);
        EXPECT_EQ(draw.scroll_mode, !from);
        EXPECT_EQ(rig.output(), title_bytes(!from) + test_golden::read(frame_golden(!from)) + at(24, 79)) << from;
    }
}

}  // namespace
