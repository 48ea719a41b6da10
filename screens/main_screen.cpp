#include "screens/main_screen.h"

#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "screens/title.h"
#include "terminal/codec.h"

namespace zelto {
namespace {

constexpr std::string_view box_edge = "・            ・"_sj;
constexpr std::string_view box_middle = "                ";
static_assert(display_width(box_edge) == 16 && display_width(box_middle) == 16);

struct Instructions {
    std::string_view advance;
    std::string_view menu;
    std::string_view scroll;
};
constexpr Instructions key_words{
    "〔ENTER〕をおしましょう"_sj,
    " 〔ESC〕...ﾃﾞｰﾀ変更or終了"_sj,
    "〔空白〕...ｽｸﾛｰﾙ変更"_sj,
};
constexpr Instructions mouse_words{
    "  左クリックしましょう"_sj,
    "  右ﾛﾝｸﾞｸﾘｯｸ...ﾃﾞｰﾀ変更or終了"_sj,
    "  右ｸﾘｯｸ...ｽｸﾛｰﾙ変更"_sj,
};
static_assert(display_width(key_words.advance) == 23 && display_width(mouse_words.advance) == 22);
static_assert(display_width(key_words.menu) == 25 && display_width(mouse_words.menu) == 29);
static_assert(display_width(key_words.scroll) == 20 && display_width(mouse_words.scroll) == 20);

constexpr std::string_view empty_list_notice = " ★ 名前のリストに名前がありません ★ "_sj;

constexpr int field_left = 5;
constexpr std::string_view blanks72 = "                                                                        ";
static_assert(blanks72.size() == 72);

struct FrameStyle {
    std::string_view mark;
    std::string_view top;
    std::string_view bottom;
    Style pattern;
    Style filler;
};

constexpr FrameStyle dotted{
    "・"_sj,
    "・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・"_sj,
    "・・・・・・・・・・・・・・・・・・ さん ・・・・・・・・・・・・・・・・・・"_sj,
    Style::bright_on_green,
    Style::bright_on_white,
};
constexpr FrameStyle starred{
    "＊"_sj,
    "＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊"_sj,
    "＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊ちゃん＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊"_sj,
    Style::bright_on_white,
    Style::bright_on_green,
};
static_assert(display_width(dotted.top) == 78 && display_width(dotted.bottom) == 78);
static_assert(display_width(starred.top) == 78 && display_width(starred.bottom) == 78);

// The numbers as the grid shows them, each two columns wide.
constexpr std::array<std::string_view, 75> grid_labels{
    "１"_sj, "２"_sj, "３"_sj, "４"_sj, "５"_sj, "６"_sj, "７"_sj, "８"_sj, "９"_sj, "10", "11", "12", "13", "14", "15",
    "16",    "17",    "18",    "19",    "20",    "21",    "22",    "23",    "24",    "25", "26", "27", "28", "29", "30",
    "31",    "32",    "33",    "34",    "35",    "36",    "37",    "38",    "39",    "40", "41", "42", "43", "44", "45",
    "46",    "47",    "48",    "49",    "50",    "51",    "52",    "53",    "54",    "55", "56", "57", "58", "59", "60",
    "61",    "62",    "63",    "64",    "65",    "66",    "67",    "68",    "69",    "70", "71", "72", "73", "74", "75",
};
static_assert(display_width(grid_labels[0]) == 2 && display_width(grid_labels[74]) == 2);

bool on_grid(int n) { return n >= 1 && n <= static_cast<int>(grid_labels.size()); }

}  // namespace

void draw_counter_boxes(Ui& ui) {
    Output& out = ui.con.out;
    for (auto [column, style] : {std::pair{8, Style::on_red}, std::pair{58, Style::on_magenta}}) {
        out.move_cursor(4, column);
        out.put_styled(style, box_edge);
        out.move_cursor(5, column);
        out.put_styled(style, box_middle);
        out.move_cursor(6, column);
        out.put_styled(style, box_edge);
    }
}

void draw_instruction_lines(Ui& ui) {
    Output& out = ui.con.out;
    const Instructions& words = ui.mouse_mode ? mouse_words : key_words;
    out.move_cursor(11, 29);
    out.put_styled(Style::bright_yellow, words.advance);
    out.move_cursor(15, 12);
    out.put_styled(Style::cyan, words.menu);
    out.move_cursor(15, 49);
    out.put_styled(Style::magenta, words.scroll);
}

void draw_name_frame(Ui& ui, bool scroll_mode) {
    Output& out = ui.con.out;
    const FrameStyle& f = scroll_mode ? dotted : starred;
    out.move_cursor(8, 2);
    out.put_styled(f.pattern, f.top);
    out.move_cursor(9, field_left);
    out.put_styled(f.filler, blanks72);
    for (int row = 9; row <= 17; ++row) {
        out.move_cursor(row, 2);
        out.put_styled(f.pattern, f.mark);
        out.put_styled(f.filler, "  ");
        out.move_cursor(row, 76);
        out.put_styled(f.filler, "  ");
        out.put_styled(f.pattern, f.mark);
    }
    out.move_cursor(17, field_left);
    out.put_styled(f.filler, blanks72);
    out.move_cursor(18, 2);
    out.put_styled(f.pattern, f.bottom);
}

GridCell grid_cell(int n) {
    int c = n % 25 == 0 ? 25 : n % 25;
    return {20 + 2 * ((n - 1) / 25), 3 * c + 1};
}

std::string_view grid_label(int n) { return on_grid(n) ? grid_labels[static_cast<std::size_t>(n - 1)] : ""; }

void draw_number_grid(Ui& ui, const Draw& draw) {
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

void mark_grid_number(Ui& ui, int n) {
    if (!on_grid(n)) return;
    GridCell cell = grid_cell(n);
    ui.con.out.move_cursor(cell.row, cell.column);
    ui.con.out.put_styled(Style::bright_on_yellow, grid_label(n));
}

void build_main_screen(Ui& ui, const Draw& draw, const NameList& list, MainScreen& screen) {
    Output& out = ui.con.out;
    out.ring_bell();
    out.clear_screen();
    draw_title(ui, draw.scroll_mode);
    draw_counter_boxes(ui);
    draw_name_frame(ui, draw.scroll_mode);
    draw_instruction_lines(ui);
    if (list.count == 0) {
        out.move_cursor(13, 21);
        out.put_styled(Style::bright_yellow, empty_list_notice);
    }
    draw_number_grid(ui, draw);
    screen.drawn_number = 0;
    park_cursor(ui.con);
    wait_key_quiet(ui.con, ui.timing);
}

void clear_notice_row(Ui& ui) {
    ui.con.out.move_cursor(19, 1);
    ui.con.out.put_text(std::string_view(blanks72.data(), 72));
    ui.con.out.put_text("        ");
    park_cursor(ui.con);
}

void toggle_scroll_mode(Ui& ui, Draw& draw) {
    draw.scroll_mode = !draw.scroll_mode;
    draw_title(ui, draw.scroll_mode);
    draw_name_frame(ui, draw.scroll_mode);
    park_cursor(ui.con);
}

}  // namespace zelto
