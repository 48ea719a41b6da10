// The title plate, the counter boxes and the instruction lines.

#include "screens/screens.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "driver/state.h"
#include "platform/console.h"
#include "platform/text.h"

namespace zelto {
namespace {

// ESC 0xFE: one shadow cell on the terminal.
constexpr std::string_view shadow_cell = "\x1b\xfe";

// Repeats the two-byte shadow cell N times at compile time: 22 cells make 44 bytes.
template <std::size_t N>
constexpr std::array<char, 2 * N> shadow_cells() {
    std::array<char, 2 * N> s{};
    for (std::size_t i = 0; i < N; ++i) {
        s[2 * i] = shadow_cell[0];
        s[2 * i + 1] = shadow_cell[1];
    }
    return s;
}
constexpr auto side_shadow = shadow_cells<2>();
constexpr auto bottom_shadow = shadow_cells<22>();
// The view does not own its bytes, so the array must outlive it, as the two at namespace scope do.
constexpr std::string_view view(const auto& cells) { return {cells.data(), cells.size()}; }

constexpr std::string_view plate_edge = " ******************** ";
constexpr std::string_view plate_name = "    Ｚ Ｅ Ｌ Ｔ Ｏ    "_sj;
static_assert(display_width(plate_edge) == 22 && display_width(plate_name) == 22);
// 44 bytes but 22 columns: display_width has to count an escape pair as one column.
static_assert(display_width(view(bottom_shadow)) == 22);

constexpr std::string_view box_edge = "・            ・"_sj;
constexpr std::string_view box_middle = "                ";
static_assert(display_width(box_edge) == 16 && display_width(box_middle) == 16);

struct Instructions {
    std::string_view advance;
    std::string_view menu;
    std::string_view scroll;
};
// The menu line has 25 columns here and 29 in the mouse words, so writing this set over the other
// would leave 4 columns of the old line standing.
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

}  // namespace

// The plate covers rows 2..4, columns 30..51. Its shadow is shifted one row down and two columns
// right: columns 52..53 beside rows 3 and 4, and columns 32..53 on row 5. The colours follow
// state.scroll_mode, so a change of mode shows only after another call.
void draw_title() {
    Style plate = state.scroll_mode ? Style::on_cyan : Style::bright_on_white;
    Style shadow = state.scroll_mode ? Style::blue : Style::cyan;
    move_cursor(2, 30);
    put_styled(plate, plate_edge);
    move_cursor(3, 30);
    put_styled(plate, plate_name);
    // No cursor move here: the shadow goes on where the plate text ended, at column 52.
    put_styled(shadow, view(side_shadow));
    move_cursor(4, 30);
    put_styled(plate, plate_edge);
    put_styled(shadow, view(side_shadow));
    move_cursor(5, 32);
    put_styled(shadow, view(bottom_shadow));
}

// Two boxes of 16 columns on rows 4..6, at columns 8..23 and 58..73. The middle row is written as
// blanks, so a counter inside must be drawn after its box.
void draw_counter_boxes() {
    for (auto [column, style] : {std::pair{8, Style::on_red}, std::pair{58, Style::on_magenta}}) {
        move_cursor(4, column);
        put_styled(style, box_edge);
        move_cursor(5, column);
        put_styled(style, box_middle);
        move_cursor(6, column);
        put_styled(style, box_edge);
    }
}

// On row 15 the menu line ends at column 40 at the latest (12 + 29 - 1), clear of the scroll line
// that starts at 49.
void draw_instruction_lines() {
    const Instructions& words = state.mouse_mode ? mouse_words : key_words;
    move_cursor(11, 29);
    put_styled(Style::bright_yellow, words.advance);
    move_cursor(15, 12);
    put_styled(Style::cyan, words.menu);
    move_cursor(15, 49);
    put_styled(Style::magenta, words.scroll);
}

}  // namespace zelto
