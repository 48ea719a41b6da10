/*
 * Puts the menu box over the current screen and blocks until the user picks an end or a change of
 * the list, by key or, in mouse mode, by a left click. The box is painted once and then the input
 * is polled. Nothing here restores what the box covered, so the caller has to redraw it.
 */
#include "screens/menu.h"

#include <string_view>

#include "screens/layout.h"
#include "text/width.h"

namespace zelto {
namespace {

constexpr Columns menu_width_check = layout::menu_width;
constexpr std::string_view edge_row = " ◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆ ";
constexpr std::string_view side_row = " ◆                                                        ◆ ";
constexpr std::string_view choice_left = " ◆     ";
constexpr std::string_view choice_text = "〔ESC〕...おわり          〔ENTER〕...ﾃﾞｰﾀ変更";
constexpr std::string_view choice_right = "     ◆ ";

static_assert(columns_of(edge_row) == menu_width_check && columns_of(side_row) == menu_width_check);
// The three pieces add up to 8 + 46 + 8 = 62 columns; lengthening one pushes the right border out
// unless another gives way.
static_assert(columns_of(choice_left) == 8_cols && columns_of(choice_text) == 46_cols &&
              columns_of(choice_right) == 8_cols);

using namespace layout;

void paint_menu_box(Output& out) {
    for (int row = menu_top; row <= menu_bottom; ++row) {
        out.move_cursor(row, menu_column);
        if (row == menu_top || row == menu_bottom) {
            out.put_styled(Style::yellow, edge_row);
        } else if (row != menu_choice_row) {
            out.put_styled(Style::yellow, side_row);
        } else {
            out.put_styled(Style::yellow, choice_left);
            // Each piece is placed by its computed column, not where the last one left the cursor,
            // since terminals differ in how wide they show signs such as ◆.
            out.move_cursor(menu_choice_row, menu_column + columns_of(choice_left).value);
            out.put_styled(Style::bright_yellow, choice_text);
            out.move_cursor(menu_choice_row,
                            menu_column + columns_of(choice_left).value + columns_of(choice_text).value);
            out.put_styled(Style::yellow, choice_right);
        }
    }
}

MenuChoice menu_choice(Ui& ui) {
    for (;;) {
        Key key = read_key(ui);
        if (key == Key::esc) return MenuChoice::end;
        if (key == Key::enter) return MenuChoice::change_list;
        // Other keys are dropped and the next is read at once, so the mouse is looked at only when
        // no key is waiting.
        if (key != Key::none) continue;
        if (ui.mouse_mode && ui.con.mouse_state() == Buttons::left) {
            // Decided at the press; acted on once the button is released.
            MenuChoice choice =
                ui.con.pointer().column <= menu_end_side_last_column ? MenuChoice::end : MenuChoice::change_list;
            // Returning with the button still down could let the caller take the same click again.
            ui.con.wait_left_up();
            return choice;
        }
        ui.con.wait_for_input();
    }
}

}  // namespace

MenuChoice change_or_end_menu(Ui& ui) {
    ui.con.out.ring_bell();
    paint_menu_box(ui.con.out);
    park_cursor(ui.con);
    if (ui.mouse_mode) ui.con.set_pointer({menu_pointer_start.row, menu_pointer_start.column});
    // Esc also opens this menu, and here it means end; waiting for quiet keeps a held key from
    // answering at once.
    wait_key_quiet(ui.con, ui.timing);
    return menu_choice(ui);
}

}  // namespace zelto
