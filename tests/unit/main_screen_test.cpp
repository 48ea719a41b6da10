// The main screen's parts: the name frame, the number grid, the counter
// boxes, the instruction lines, the title plate with its shadow and the
// style toggle: as pictures of the screen, and byte for byte where the bytes
// a Shift-JIS terminal receives are the point.

#include "screens/main_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/draw.h"
#include "screens/title.h"
#include "tests/support/bytes.h"
#include "tests/support/golden.h"
#include "tests/support/rig.h"
#include "tests/support/screen_text.h"
#include "text/sjis.h"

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
const char* frame_golden(RevealStyle style) {
    // The bytes test and the toggle test both take their file name from here, so a style has one
    // reference picture for a direct paint and for a repaint.
    return style == RevealStyle::rising ? "frame_rising.bin" : "frame_still.bin";
}

// A new rig for each call keeps the result to the bytes of this one paint, with nothing left over
// from an earlier style.
std::string frame_bytes(RevealStyle style) {
    Rig rig;
    paint_name_frame(rig.ui, style);
    return rig.output();
}

constexpr RevealStyle both_styles[] = {RevealStyle::rising, RevealStyle::still};

// Names the style in failure messages, since the loops below run the same checks for both styles.
std::string style_name(RevealStyle style) { return style == RevealStyle::rising ? "rising" : "still"; }

// ---------------------------------------------------------------- frame and grid

TEST(MainScreenFrame, BytesInBothStyles) {
    for (RevealStyle style : both_styles) {
        std::string out = frame_bytes(style);
        EXPECT_EQ(out, test_golden::expect(frame_golden(style), out)) << style_name(style);
    }
    Rig rig;
    // Without background codes a coloured ground is made from the foreground colour and SGR 7,
    // which swaps the two. Bright on green is then 1;32;7 instead of 1;42, and the last check
    // makes sure the background form is not sent as well.
    rig.con.out.set_backgrounds(Backgrounds::reverse_video);
    paint_name_frame(rig.ui, RevealStyle::rising);
    std::string out = rig.output();
    EXPECT_NE(out.find("\x1b[1;32;7m"), std::string::npos);
    EXPECT_NE(out.find("\x1b[1;37;7m"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[1;42m"), std::string::npos);
}

// The frame as the user sees it: the marks of the style on the top and
// bottom lines and the sides, the honorific in the middle of the bottom
// line, the filler rows above and below the field, the inside left alone.
TEST(MainScreenFrame, PicturesInBothStyles) {
    // Two pictures of the same screen area: text holds the characters, styles one letter per
    // screen column, with a dot for a plain cell. A full-width character fills two columns and so
    // stands over two letters. Plain blanks at the end of a row are left out.
    struct Case {
        RevealStyle style;
        const char* text;
        const char* styles;
    };
    // The honorific takes six columns in both styles: さん is four wide and has a blank on each
    // side, ちゃん is six wide by itself. The marks around it therefore stay in the same columns, and
    // painting one style covers the other completely.
    const Case cases[] = {
        {RevealStyle::rising, R"(

 ・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・
 ・                                                                          ・
 ・                                                                          ・
 ・                                                                          ・
 ・                                                                          ・
 ・                                                                          ・
 ・                                                                          ・
 ・                                                                          ・
 ・                                                                          ・
 ・                                                                          ・
 ・・・・・・・・・・・・・・・・・・ さん ・・・・・・・・・・・・・・・・・・

)",
         R"(

.GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG
.GGWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWGG
.GGWW......................................................................WWGG
.GGWW......................................................................WWGG
.GGWW......................................................................WWGG
.GGWW......................................................................WWGG
.GGWW......................................................................WWGG
.GGWW......................................................................WWGG
.GGWW......................................................................WWGG
.GGWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWGG
.GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG

)"},
        {RevealStyle::still, R"(

 ＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊
 ＊                                                                          ＊
 ＊                                                                          ＊
 ＊                                                                          ＊
 ＊                                                                          ＊
 ＊                                                                          ＊
 ＊                                                                          ＊
 ＊                                                                          ＊
 ＊                                                                          ＊
 ＊                                                                          ＊
 ＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊ちゃん＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊

)",
         R"(

.WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW
.WWGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGWW
.WWGG......................................................................GGWW
.WWGG......................................................................GGWW
.WWGG......................................................................GGWW
.WWGG......................................................................GGWW
.WWGG......................................................................GGWW
.WWGG......................................................................GGWW
.WWGG......................................................................GGWW
.WWGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGWW
.WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW

)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(style_name(c.style));
        Rig rig;
        paint_name_frame(rig.ui, c.style);
        // Rows 7 to 19 take in one row above and one below the frame, which fills rows 8 to 18.
        // The blank first and last rows of the pictures show that nothing is painted outside it.
        EXPECT_EQ(test_screen::text(rig.con.out.model(), 7, 19), c.text);
        EXPECT_EQ(test_screen::styles(rig.con.out.model(), 7, 19), c.styles);
    }
}

TEST(MainScreenGrid, CellPositions) {
    struct Case {
        int n, row, column;
    };
    // The cases are the ends of the three rows. A row holds 25 numbers, three columns apart from
    // column 4, with a blank line between rows. For 26, (26 - 1) / 25 = 1 gives row 20 + 2 = 22
    // and the remainder 0 gives column 4; for 75, 2 and 24 give row 24 and column 4 + 72 = 76.
    const Case cases[] = {{1, 20, 4}, {2, 20, 7}, {25, 20, 76}, {26, 22, 4}, {50, 22, 76}, {51, 24, 4}, {75, 24, 76}};
    for (const Case& c : cases) {
        GridCell cell = grid_cell(c.n);
        EXPECT_EQ(cell.row, c.row) << c.n;
        EXPECT_EQ(cell.column, c.column) << c.n;
        Rig rig;
        mark_grid_number(rig.ui, c.n);
        // The mark is a cursor move to the cell followed by the label in bright on yellow, so it
        // can be drawn at any time without regard to where the cursor was.
        EXPECT_EQ(rig.output(), at(c.row, c.column) + styled("1;43", token(c.n))) << c.n;
    }
    // Numbers outside 1 to 75 have no cell. Marking or erasing them must send nothing, not even a
    // cursor move, and their label is empty.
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
    // output() hands over the bytes written since the last call, so this sees the erase alone: two
    // unstyled blanks, as wide as any label, which also remove the yellow ground.
    EXPECT_EQ(rig.output(), at(22, 4) + "  ");
    rig.con.out.set_backgrounds(Backgrounds::reverse_video);
    mark_grid_number(rig.ui, 3);
    // Number 3 stands at column 4 + 2 * 3 = 10. With reverse video the yellow ground becomes 33
    // with 7.
    EXPECT_EQ(rig.output(), at(20, 10) + styled("1;33;7", token(3)));
}

// Full-width digits below ten, two ASCII digits above: each label two
// columns wide.
TEST(MainScreenGrid, Labels) {
    EXPECT_EQ(grid_label(1), "１");
    EXPECT_EQ(grid_label(9), "９");
    EXPECT_EQ(grid_label(10), "10");
    EXPECT_EQ(grid_label(75), "75");
    // On a Shift-JIS terminal a label is the token of its number, byte for byte.
    for (int n = 1; n <= 75; ++n) {
        Rig rig;
        // put_text takes the UTF-8 label and the output converts it for the terminal, so this ties
        // the label to the bytes that the other grid tests expect from token.
        rig.con.out.put_text(grid_label(n));
        EXPECT_EQ(rig.output(), token(n)) << n;
    }
}

TEST(MainScreenGrid, WritesThePoolInBrightCyan) {
    Rig rig;
    Draw draw;
    // Both ends of the first row, the start of the second and the end of the last, to catch a slip
    // at a row change.
    draw.pool = {1, 25, 26, 75};
    draw.remaining = 4;
    paint_number_grid(rig.ui, draw);
    // The numbers are written in pool order, each with its own cursor move and its own style.
    EXPECT_EQ(rig.output(), at(20, 4) + styled("1;36", token(1)) + at(20, 76) + styled("1;36", "25") + at(22, 4) +
                                styled("1;36", "26") + at(24, 76) + styled("1;36", "75"));
}

// Only the numbers still in the pool: what lies beyond its size is not shown.
TEST(MainScreenGrid, ShowsOnlyThePool) {
    Rig rig;
    Draw draw;
    draw.pool = {3, 5, 7};
    // remaining says how many entries at the front of pool count. With 1 only the 3 is drawn,
    // although 5 and 7 are still stored behind it; with 0 nothing is sent at all.
    draw.remaining = 1;
    paint_number_grid(rig.ui, draw);
    EXPECT_EQ(rig.output(), at(20, 10) + styled("1;36", token(3)));
    draw.remaining = 0;
    paint_number_grid(rig.ui, draw);
    EXPECT_TRUE(rig.output().empty());
}

// The grid as the user sees it: the numbers still in the pool at their
// cells, the drawn one marked.
TEST(MainScreenGrid, PictureOfAPoolAndAMark) {
    Rig rig;
    Draw draw;
    draw.pool = {1, 2, 9, 10, 24, 25, 26, 49, 50, 51, 74, 75};
    draw.remaining = 12;
    paint_number_grid(rig.ui, draw);
    // 33 is not in the pool: a mark needs only the number. Its cell is row 22, column 4 + 7 * 3 =
    // 25, shown by the letters NN.
    mark_grid_number(rig.ui, 33);
    EXPECT_EQ(test_screen::text(rig.con.out.model(), 20, 24), R"(
   １ ２                   ９ 10                                        24 25

   26                   33                                              49 50

   51                                                                   74 75
)");
    EXPECT_EQ(test_screen::styles(rig.con.out.model(), 20, 24), R"(
...CC.CC...................CC.CC........................................CC.CC

...CC...................NN..............................................CC.CC

...CC...................................................................CC.CC
)");
}

// ---------------------------------------------------------------- title

std::string shadow(int cells) { return test_bytes::repeat("\x1b[7m \x1b[27m", cells); }

TEST(Title, BytesInEveryStyle) {
    struct Case {
        RevealStyle style;
        Backgrounds backgrounds;
        const char* plate;
        const char* shadow;
    };
    // The plate changes its codes with the background setting, 46 to 36;7 and 1;47 to 1;37;7. The
    // shadow keeps 34 or 36 in both, because its cells are blanks in reverse video already and
    // need no background code.
    const Case cases[] = {
        {RevealStyle::rising, Backgrounds::codes, "46", "34"},
        {RevealStyle::still, Backgrounds::codes, "1;47", "36"},
        {RevealStyle::rising, Backgrounds::reverse_video, "36;7", "34"},
        {RevealStyle::still, Backgrounds::reverse_video, "1;37;7", "36"},
    };
    const std::string edge = " ******************** ";
    // Four blanks, five full-width letters with four blanks between them and four blanks again
    // make 22 columns, the width of the edge. The shadow cells of rows 3 and 4 follow without a
    // cursor move, so a plate of another width would shift them away from columns 52 and 53.
    const std::string name("    Ｚ Ｅ Ｌ Ｔ Ｏ    "_sj);
    for (const Case& c : cases) {
        Rig rig;
        rig.con.out.set_backgrounds(c.backgrounds);
        paint_title(rig.ui, c.style);
        std::string expected = at(2, 30) + styled(c.plate, edge) +                                //
                               at(3, 30) + styled(c.plate, name) + styled(c.shadow, shadow(2)) +  //
                               at(4, 30) + styled(c.plate, edge) + styled(c.shadow, shadow(2)) +  //
                               at(5, 32) + styled(c.shadow, shadow(22));
        EXPECT_EQ(rig.output(), expected) << style_name(c.style) << static_cast<int>(c.backgrounds);
    }
}

// The plate, and its shadow two columns to the right and one row below.
TEST(Title, PictureOfThePlateAndItsShadow) {
    struct Case {
        RevealStyle style;
        const char* styles;
    };
    const Case cases[] = {
        {RevealStyle::rising, R"(

..aaaaaaaaaaaaaaaaaaaaaa
..aaaaaaaaaaaaaaaaaaaaaabb
..aaaaaaaaaaaaaaaaaaaaaabb
....bbbbbbbbbbbbbbbbbbbbbb

)"},
        {RevealStyle::still, R"(

..WWWWWWWWWWWWWWWWWWWWWW
..WWWWWWWWWWWWWWWWWWWWWWcc
..WWWWWWWWWWWWWWWWWWWWWWcc
....cccccccccccccccccccccc

)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(style_name(c.style));
        Rig rig;
        paint_title(rig.ui, c.style);
        // The picture is cut to columns 28 to 56, so the plate's column 30 is the third one here.
        // ▒ stands for a blank in reverse video, which sets the shadow apart from plain blanks
        // that the text alone could not show.
        EXPECT_EQ(test_screen::text(rig.con.out.model(), 1, 6, 28, 56), R"(

   ********************
      Ｚ Ｅ Ｌ Ｔ Ｏ    ▒▒
   ******************** ▒▒
    ▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒

)");
        EXPECT_EQ(test_screen::styles(rig.con.out.model(), 1, 6, 28, 56), c.styles);
    }
}

// Serves the colour comparison below and the toggle test, which expects exactly these bytes as the
// first part of a redraw.
std::string title_bytes(RevealStyle style) {
    Rig rig;
    paint_title(rig.ui, style);
    return rig.output();
}

TEST(Title, ToggleChangesOnlyTheColours) {
    std::string dotted = title_bytes(RevealStyle::rising);
    std::string starred = title_bytes(RevealStyle::still);
    auto strip = [](std::string s) {
        std::string out;
        for (std::size_t i = 0; i < s.size();) {
            // At an escape sequence the nearer final byte tells its kind: m before H is a style
            // and is skipped, H first is a cursor move and is kept. For \x1b[2;30H\x1b[46m the H
            // comes first, so the move stays; at the second sequence the m comes first. With no H
            // left, find gives npos, which is larger than any position, so the last styles go too.
            if (s.compare(i, 2, "\x1b[") == 0 && s.find('m', i) < s.find('H', i)) {
                i = s.find('m', i) + 1;
                continue;
            }
            out += s[i++];
        }
        return out;
    };
    // Equal once the styles are gone, so positions and characters match and a toggle can paint
    // over the old title without clearing; the next check makes sure that the colours do differ.
    EXPECT_EQ(strip(dotted), strip(starred));
    EXPECT_NE(dotted, starred);
}

// ---------------------------------------------------------------- counter boxes

TEST(CounterBoxes, BytesWithAndWithoutBackgroundCodes) {
    const std::string edge = std::string("・            ・"_sj);
    // The edge is two full-width dots with 12 blanks between them, 16 columns in all, so the
    // middle row needs 16 blanks for the box to be a full rectangle.
    const std::string middle(16, ' ');
    for (bool codes : {true, false}) {
        Rig rig;
        rig.con.out.set_backgrounds(codes ? Backgrounds::codes : Backgrounds::reverse_video);
        paint_counter_boxes(rig.ui);
        std::string red = codes ? "41" : "31;7";
        std::string magenta = codes ? "45" : "35;7";
        // The left box is written completely before the right one, three rows each, 4 to 6. They
        // cover columns 8 to 23 and 58 to 73.
        std::string expected = at(4, 8) + styled(red, edge) + at(5, 8) + styled(red, middle) + at(6, 8) +
                               styled(red, edge) + at(4, 58) + styled(magenta, edge) + at(5, 58) +
                               styled(magenta, middle) + at(6, 58) + styled(magenta, edge);
        EXPECT_EQ(rig.output(), expected) << codes;
    }
}

TEST(CounterBoxes, PictureOfBothBoxes) {
    Rig rig;
    paint_counter_boxes(rig.ui);
    EXPECT_EQ(test_screen::text(rig.con.out.model(), 3, 7), R"(

       ・            ・                                  ・            ・

       ・            ・                                  ・            ・

)");
    // r is the red ground and p the magenta one; magenta letters on a plain ground appear as m in
    // the instruction pictures.
    EXPECT_EQ(test_screen::styles(rig.con.out.model(), 3, 7), R"(

.......rrrrrrrrrrrrrrrr..................................pppppppppppppppp
.......rrrrrrrrrrrrrrrr..................................pppppppppppppppp
.......rrrrrrrrrrrrrrrr..................................pppppppppppppppp

)");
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
            // The wording is chosen from this flag at the time of painting, so it must be set
            // before the call.
            rig.ui.mouse_mode = c.mouse_mode;
            // Foreground styles: the same either way.
            rig.con.out.set_backgrounds(codes ? Backgrounds::codes : Backgrounds::reverse_video);
            paint_instruction_lines(rig.ui);
            // The leading blanks of a wording belong to its styled text. They move the visible
            // words while the three starting positions stay the same in both modes.
            EXPECT_EQ(rig.output(), at(11, 29) + styled("1;33", c.advance) + at(15, 12) + styled("36", c.menu) +
                                        at(15, 49) + styled("35", c.scroll))
                << c.mouse_mode << codes;
        }
    }
}

TEST(InstructionLines, PicturesInBothWordings) {
    struct Case {
        bool mouse_mode;
        const char* text;
        const char* styles;
    };
    const Case cases[] = {
        {false, R"(
                            〔ENTER〕をおしましょう



            〔ESC〕...ﾃﾞｰﾀ変更or終了            〔空白〕...ｽｸﾛｰﾙ変更
)",
         R"(
............................YYYYYYYYYYYYYYYYYYYYYYY



...........ccccccccccccccccccccccccc............mmmmmmmmmmmmmmmmmmmm
)"},
        {true, R"(
                              左クリックしましょう



             右ﾛﾝｸﾞｸﾘｯｸ...ﾃﾞｰﾀ変更or終了          右ｸﾘｯｸ...ｽｸﾛｰﾙ変更
)",
         R"(
............................YYYYYYYYYYYYYYYYYYYYYY



...........ccccccccccccccccccccccccccccc........mmmmmmmmmmmmmmmmmmmm
)"},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.ui.mouse_mode = c.mouse_mode;
        paint_instruction_lines(rig.ui);
        // Rows 11 to 15 hold the advance line at the top and the menu and scroll lines side by
        // side at the bottom.
        EXPECT_EQ(test_screen::text(rig.con.out.model(), 11, 15), c.text) << c.mouse_mode;
        EXPECT_EQ(test_screen::styles(rig.con.out.model(), 11, 15), c.styles) << c.mouse_mode;
    }
}

TEST(InstructionLines, LinesEndWhereTheirWidthsSay) {
    struct Case {
        bool mouse_mode;
        int advance_end, menu_end;
    };
    // The last column is start + width - 1. The advance line ends at 29 + 23 - 1 = 51 for keys and
    // 50 for the mouse, the menu line at 12 + 25 - 1 = 36 and 12 + 29 - 1 = 40. A half-width kana
    // counts one column, and its voicing mark is a character of its own.
    for (const Case& c : {Case{false, 29 + 23 - 1, 12 + 25 - 1}, Case{true, 29 + 22 - 1, 12 + 29 - 1}}) {
        Rig rig;
        rig.ui.mouse_mode = c.mouse_mode;
        paint_instruction_lines(rig.ui);
        const Output& out = rig.con.out;
        EXPECT_EQ(out.cell(11, c.advance_end).style, Style::bright_yellow) << c.mouse_mode;
        // The cell after the end must be plain: the style is closed with the text and does not run
        // on into the row.
        EXPECT_EQ(out.cell(11, c.advance_end + 1).style, Style::plain) << c.mouse_mode;
        EXPECT_EQ(out.cell(15, c.menu_end).style, Style::cyan) << c.mouse_mode;
        EXPECT_EQ(out.cell(15, c.menu_end + 1).style, Style::plain) << c.mouse_mode;
        // Both scroll wordings are 20 columns wide from column 49, so they share the end 49 + 20 -
        // 1 = 68.
        EXPECT_EQ(out.cell(15, 68).style, Style::magenta) << c.mouse_mode;
        EXPECT_EQ(out.cell(15, 69).style, Style::plain) << c.mouse_mode;
    }
}

TEST(InstructionLines, NothingElseIsWritten) {
    // No clearing, no bell, no parking: the callers do that.
    const std::function<void(Ui&)> parts[] = {
        [](Ui& ui) { paint_title(ui, RevealStyle::rising); },
        [](Ui& ui) { paint_title(ui, RevealStyle::still); },
        paint_counter_boxes,
        paint_instruction_lines,
    };
    for (const auto& draw : parts) {
        Rig rig;
        draw(rig.ui);
        std::string out = rig.output();
        EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
        EXPECT_EQ(out.find('\a'), std::string::npos);
        // Row 24, column 79 is where the toggle parks the cursor. A part that parked by itself
        // would put an extra move into the toggle's exact bytes.
        EXPECT_EQ(out.find("\x1b[24;79H"), std::string::npos);
    }
}

// ---------------------------------------------------------------- style toggle

TEST(Toggle, RedrawsTitleAndFrameThenParks) {
    for (RevealStyle from : both_styles) {
        RevealStyle to = from == RevealStyle::rising ? RevealStyle::still : RevealStyle::rising;
        Rig rig;
        Draw draw;
        draw.reveal_style = from;
        toggle_reveal_style(rig.ui, draw);
        EXPECT_EQ(draw.reveal_style, to);
        // The order is fixed: title, frame, then the cursor move. Both parts must appear in the
        // new style, so the style has to change before they are painted, and parking has to come
        // last because each paint moves the cursor.
        EXPECT_EQ(rig.output(), title_bytes(to) + test_golden::read(frame_golden(to)) + at(24, 79)) << style_name(from);
    }
}

}  // namespace
