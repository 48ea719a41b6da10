#include "screens/menu.h"

#include <string_view>

#include "terminal/codec.h"

namespace zelto {
namespace {

constexpr std::string_view edge_row = " ◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆ "_sj;
constexpr std::string_view side_row = " ◆                                                        ◆ "_sj;
constexpr std::string_view choice_left = " ◆     "_sj;
constexpr std::string_view choice_text = "〔ESC〕...おわり          〔ENTER〕...ﾃﾞｰﾀ変更"_sj;
constexpr std::string_view choice_right = "     ◆ "_sj;

static_assert(display_width(edge_row) == 62 && display_width(side_row) == 62);
static_assert(display_width(choice_left) == 8 && display_width(choice_text) == 46 && display_width(choice_right) == 8);

constexpr int box_column = 10;
// A left click in this column or left of it ends: the boundary lies in the
// spaces between the two choices (the pixel rule "x <= 304" of a 640-pixel
// screen, 8 pixels a column, taken at the middle of a cell).
constexpr int end_side_last_column = 38;
// Where the pointer starts: row 14, column 41, just right of the middle, on
// the side of the change.
constexpr CellPos pointer_start{14, 41};

void draw_menu_box(Output& out) {
    for (int row = 10; row <= 16; ++row) {
        out.move_cursor(row, box_column);
        if (row == 10 || row == 16) {
            out.put_styled(Style::yellow, edge_row);
        } else if (row != 13) {
            out.put_styled(Style::yellow, side_row);
        } else {
            out.put_styled(Style::yellow, choice_left);
            out.move_cursor(13, box_column + 8);
            out.put_styled(Style::bright_yellow, choice_text);
            out.move_cursor(13, box_column + 54);
            out.put_styled(Style::yellow, choice_right);
        }
    }
}

MenuChoice menu_choice(Ui& ui) {
    for (;;) {
        Key key = read_key(ui);
        if (key == Key::esc) return MenuChoice::end;
        if (key == Key::enter) return MenuChoice::change_list;
        if (key != Key::none) continue;
        if (ui.mouse_mode && ui.con.left_down()) {
            // Decided at the press; acted on once the button is released.
            MenuChoice choice =
                ui.con.pointer().column <= end_side_last_column ? MenuChoice::end : MenuChoice::change_list;
            ui.con.wait_left_up();
            return choice;
        }
        ui.con.wait_for_input();
    }
}

}  // namespace

MenuChoice change_or_end_menu(Ui& ui) {
    ui.con.out.ring_bell();
    draw_menu_box(ui.con.out);
    park_cursor(ui.con);
    if (ui.mouse_mode) ui.con.set_pointer(pointer_start);
    wait_key_quiet(ui.con, ui.timing);
    return menu_choice(ui);
}

}  // namespace zelto
