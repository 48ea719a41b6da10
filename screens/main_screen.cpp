/*
 * Paints the draw screen in separate pieces, each written at fixed cells over what is there, so
 * that one can be redrawn without clearing the rest. build_main_screen puts all of them on a
 * cleared screen; later toggle_reveal_style redraws the title and frame, and single grid cells are
 * blanked or marked. The reveal style decides the look of the frame, the mouse mode the wording of
 * the instructions, and the pool in Draw which numbers appear.
 */
#include "screens/main_screen.h"

#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "screens/called_names.h"
#include "screens/layout.h"
#include "screens/title.h"
#include "text/width.h"

namespace zelto {
namespace {

constexpr std::string_view box_edge = "・            ・";
constexpr std::string_view box_middle = "                ";
static_assert(columns_of(box_edge) == layout::counter_box_width && columns_of(box_middle) == layout::counter_box_width);

struct Instructions {
    std::string_view advance;
    std::string_view menu;
    std::string_view reveal_style;  // the key or click that switches it, as the user knows it
};
constexpr Instructions key_words{
    "〔ENTER〕をおしましょう",
    " 〔ESC〕...ﾃﾞｰﾀ変更or終了",
    "〔空白〕...ｽｸﾛｰﾙ変更",
};
constexpr Instructions mouse_words{
    "  左クリックしましょう",
    "  右ﾛﾝｸﾞｸﾘｯｸ...ﾃﾞｰﾀ変更or終了",
    "  右ｸﾘｯｸ...ｽｸﾛｰﾙ変更",
};
// Widths count columns, not letters: 〔ENTER〕 takes 2 + 5 + 2 and the seven kana after it 14, which
// makes 23.
static_assert(columns_of(key_words.advance) == 23_cols && columns_of(mouse_words.advance) == 22_cols);
static_assert(columns_of(key_words.menu) == 25_cols && columns_of(mouse_words.menu) == 29_cols);
static_assert(columns_of(key_words.reveal_style) == 20_cols && columns_of(mouse_words.reveal_style) == 20_cols);

constexpr std::string_view empty_list_notice = " ★ 名前のリストに名前がありません ★ ";

constexpr std::string_view field_blanks = "                                                                        ";
// Must span the field exactly: shorter, it would leave old text at the right end; longer, it would
// run past the field.
static_assert(columns_of(field_blanks) == layout::field_width);

// `pattern` colours the border marks and `filler` the space inside them; the two frames use the
// same two styles the other way round.
struct FrameStyle {
    std::string_view mark;
    std::string_view top;
    std::string_view bottom;
    Style pattern;
    Style filler;
};

constexpr FrameStyle dotted{
    "・",
    "・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・",
    "・・・・・・・・・・・・・・・・・・ さん ・・・・・・・・・・・・・・・・・・",
    Style::bright_on_green,
    Style::bright_on_white,
};
constexpr FrameStyle starred{
    "＊",
    "＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊",
    "＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊ちゃん＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊",
    Style::bright_on_white,
    Style::bright_on_green,
};
// The word in the bottom row takes six columns in both frames, さん by its blank on either side,
// which leaves 72 for the marks.
static_assert(columns_of(dotted.top) == 78_cols && columns_of(dotted.bottom) == 78_cols);
static_assert(columns_of(starred.top) == 78_cols && columns_of(starred.bottom) == 78_cols);

// The numbers as the grid shows them, each two columns wide.
constexpr std::array<std::string_view, 75> grid_labels{
    "１", "２", "３", "４", "５", "６", "７", "８", "９", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19",
    "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32", "33", "34", "35", "36", "37", "38",
    "39", "40", "41", "42", "43", "44", "45", "46", "47", "48", "49", "50", "51", "52", "53", "54", "55", "56", "57",
    "58", "59", "60", "61", "62", "63", "64", "65", "66", "67", "68", "69", "70", "71", "72", "73", "74", "75",
};
static_assert(columns_of(grid_labels[0]) == 2_cols && columns_of(grid_labels[74]) == 2_cols);

// The reading under the name, with a blank either side, within the field.
constexpr Columns reading_room = layout::field_width - 2_cols;
constexpr std::string_view reading_more = "…";

// Guards the index into grid_labels, and lets 0, no name drawn yet, pass through the grid
// functions without effect.
bool on_grid(int n) { return n >= 1 && n <= static_cast<int>(grid_labels.size()); }

}  // namespace

void paint_counter_boxes(Ui& ui) {
    Output& out = ui.con.out;
    using namespace layout;
    for (auto [column, style] :
         {std::pair{draw_box_column, Style::on_red}, std::pair{remaining_box_column, Style::on_magenta}}) {
        out.move_cursor(counter_box_top, column);
        out.put_styled(style, box_edge);
        out.move_cursor(counter_box_top + 1, column);
        out.put_styled(style, box_middle);
        out.move_cursor(counter_box_top + 2, column);
        out.put_styled(style, box_edge);
    }
}

// Blanks the whole row before writing, so a short reading leaves nothing of a longer one before
// it, and an empty reading just clears the row.
void paint_reading_row(Ui& ui, RevealStyle style, std::string_view reading) {
    Output& out = ui.con.out;
    const FrameStyle& f = style == RevealStyle::rising ? dotted : starred;
    const int row = layout::frame_bottom - 1;
    out.move_cursor(row, layout::field_left);
    out.put_styled(f.filler, field_blanks);
    if (reading.empty()) return;
    // Reverse video reads on every palette, as the terminal's own colours
    // swapped: on the white filler and on the green one alike.
    Text<reading_capacity> shown = printable<reading_capacity>(reading);
    ShownName fitting = shown_name(out, shown.view(), reading_room);
    // The width includes the blank at each end. A reading of 10 columns makes 12, so it starts (72
    // - 12) / 2 = 30 columns into the field; with an odd remainder the spare column falls on the
    // right.
    Columns width =
        out.text_columns(fitting.text) + (fitting.cut ? out.text_columns(reading_more) : Columns{}) + 2_cols;
    out.move_cursor(row, layout::field_left + (layout::field_width - width).value / 2);
    out.put_styled(Style::reverse, " ");
    out.put_styled(Style::reverse, fitting.text);
    if (fitting.cut) out.put_styled(Style::reverse, reading_more);
    out.put_styled(Style::reverse, " ");
}

void paint_instruction_lines(Ui& ui) {
    Output& out = ui.con.out;
    using namespace layout;
    const Instructions& words = ui.mouse_mode ? mouse_words : key_words;
    out.move_cursor(advance_instruction.row, advance_instruction.column);
    out.put_styled(Style::bright_yellow, words.advance);
    out.move_cursor(menu_instruction.row, menu_instruction.column);
    out.put_styled(Style::cyan, words.menu);
    out.move_cursor(style_instruction.row, style_instruction.column);
    out.put_styled(Style::magenta, words.reveal_style);
}

// Fills only the first and last inner rows across the field. The rows between get just their
// sides, so a repaint does not blank the big letters there.
void paint_name_frame(Ui& ui, RevealStyle style) {
    Output& out = ui.con.out;
    using namespace layout;
    const FrameStyle& f = style == RevealStyle::rising ? dotted : starred;
    out.move_cursor(frame_top, frame_left);
    out.put_styled(f.pattern, f.top);
    out.move_cursor(frame_top + 1, field_left);
    out.put_styled(f.filler, field_blanks);
    for (int row = frame_top + 1; row < frame_bottom; ++row) {
        out.move_cursor(row, frame_left);
        out.put_styled(f.pattern, f.mark);
        out.put_styled(f.filler, "  ");
        out.move_cursor(row, frame_right_filler);
        out.put_styled(f.filler, "  ");
        out.put_styled(f.pattern, f.mark);
    }
    // This is also the row of the reading, so painting the frame wipes one that is shown;
    // show_reading puts it back.
    out.move_cursor(frame_bottom - 1, field_left);
    out.put_styled(f.filler, field_blanks);
    out.move_cursor(frame_bottom, frame_left);
    out.put_styled(f.pattern, f.bottom);
}

// Numbers run 25 to a row, three columns apart. The remainder 0 stands for the last cell: 25 gives
// column 76 in row 20, while 26 gives column 4 in row 22. Subtracting 1 before the division keeps
// 25 in the first row. The range is not checked here.
GridCell grid_cell(int n) {
    using layout::grid_cells_per_row;
    int c = n % grid_cells_per_row == 0 ? grid_cells_per_row : n % grid_cells_per_row;
    return {layout::grid_top + 2 * ((n - 1) / grid_cells_per_row), 3 * c + 1};
}

std::string_view grid_label(int n) { return on_grid(n) ? grid_labels[static_cast<std::size_t>(n - 1)] : ""; }

// Writes only the cells of numbers in the pool; the cell of any other number keeps what it shows.
void paint_number_grid(Ui& ui, const Draw& draw) {
    for (int n : pool_numbers(draw)) {
        GridCell cell = grid_cell(n);
        ui.con.out.move_cursor(cell.row, cell.column);
        ui.con.out.put_styled(Style::bright_cyan, grid_label(n));
    }
}

void erase_grid_number(Ui& ui, int n) {
    if (!on_grid(n)) return;
    GridCell cell = grid_cell(n);
    ui.con.out.move_cursor(cell.row, cell.column);
    ui.con.out.put_text("  ");
}

// next_draw sets this mark and then drawn_number names the new number, so a caller that wants the
// previous mark gone erases it before that call.
void mark_grid_number(Ui& ui, int n) {
    if (!on_grid(n)) return;
    GridCell cell = grid_cell(n);
    ui.con.out.move_cursor(cell.row, cell.column);
    ui.con.out.put_styled(Style::bright_on_yellow, grid_label(n));
}

void build_main_screen(Ui& ui, const Draw& draw, const NameList& list, MainScreen& screen) {
    Output& out = ui.con.out;
    out.ring_bell();
    // Comes before the painters, which write only their own cells and would leave the rest of an
    // earlier screen standing.
    out.clear_screen();
    paint_title(ui, draw.reveal_style);
    paint_counter_boxes(ui);
    paint_name_frame(ui, draw.reveal_style);
    paint_instruction_lines(ui);
    if (list.count == 0) {
        out.move_cursor(layout::empty_list_notice.row, layout::empty_list_notice.column);
        out.put_styled(Style::bright_yellow, empty_list_notice);
    }
    paint_number_grid(ui, draw);
    // With 0 here, show_reading does nothing until the next draw, so no reading from before the
    // rebuild comes back.
    screen.drawn_number = 0;
    park_cursor(ui.con);
    wait_key_quiet(ui.con, ui.timing);
}

void toggle_reveal_style(Ui& ui, Draw& draw) {
    // Stored in the draw itself, so the next name is revealed in the new style as well.
    draw.reveal_style = draw.reveal_style == RevealStyle::rising ? RevealStyle::still : RevealStyle::rising;
    paint_title(ui, draw.reveal_style);
    paint_name_frame(ui, draw.reveal_style);
    park_cursor(ui.con);
}

}  // namespace zelto
