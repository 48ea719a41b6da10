// The change-or-end menu: a box over the middle of the draw screen that ends
// the program or leads to the list chooser.
#include "lists/menu.h"

#include <string_view>

#include "driver/resume.h"
#include "driver/state.h"
#include "driver/timing.h"
#include "platform/console.h"
#include "platform/input.h"

namespace zelto {
namespace {

constexpr std::string_view edge_row = " ◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆ "_sj;
constexpr std::string_view side_row = " ◆                                                        ◆ "_sj;
constexpr std::string_view choice_left = " ◆     "_sj;
constexpr std::string_view choice_text = "〔ESC〕...おわり          〔ENTER〕...ﾃﾞｰﾀ変更"_sj;
constexpr std::string_view choice_right = "     ◆ "_sj;

static_assert(display_width(edge_row) == 62 && display_width(side_row) == 62);
static_assert(display_width(choice_left) == 8 && display_width(choice_text) == 46 &&
              display_width(choice_right) == 8);

constexpr int box_column = 10;
// A left click at or left of this pixel column ends: the boundary lies in
// the spaces between the two choices.
constexpr int end_side_limit = 304;

void draw_menu_box() {
    for (int row = 10; row <= 16; ++row) {
        move_cursor(row, box_column);
        if (row == 10 || row == 16) {
            put_styled(Style::yellow, edge_row);
        } else if (row != 13) {
            put_styled(Style::yellow, side_row);
        } else {
            put_styled(Style::yellow, choice_left);
            move_cursor(13, box_column + 8);
            put_styled(Style::bright_yellow, choice_text);
            move_cursor(13, box_column + 54);
            put_styled(Style::yellow, choice_right);
        }
    }
}

// -1 end, 1 change the list.
int menu_choice() {
    for (;;) {
        if (poll_key()) {
            normalize_key();
            if (key_code == 27) return -1;
            if (key_code == 13) return 1;
            continue;
        }
        if (state.mouse_mode && left_down()) {
            int choice = mouse_x <= end_side_limit ? -1 : 1;  // decided at the press
            while (left_down()) {
            }
            return choice;
        }
    }
}

}  // namespace

void change_or_end_menu() {
    ring_bell();
    draw_menu_box();
    park_cursor();
    if (state.mouse_mode) set_mouse_position(216, 320);  // row 14, column 41: the change side
    wait_key_quiet();
    if (menu_choice() < 0) finish();
    choose_list_file();
}

}  // namespace zelto
