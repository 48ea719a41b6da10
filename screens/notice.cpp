/*
 * Centres a one-line notice around column 40 of its row, or blanks the row kept for notices, and
 * parks the cursor after either.
 */
#include "screens/notice.h"

#include "screens/layout.h"
#include "text/width.h"

namespace zelto {

void show_notice(Ui& ui, int row, Style style, std::string_view text) {
    // A text of 22 columns starts at 40 - 11 = 29; one of 80 or more would start left of column 1.
    ui.con.out.move_cursor(row, 40 - columns_of(text).value / 2);
    ui.con.out.put_styled(style, text);
    park_cursor(ui.con);
}

void clear_notice_row(Ui& ui) {
    ui.con.out.move_cursor(layout::notice_row, 1);
    ui.con.out.put_text(
        std::string_view("                                                                                "));
    park_cursor(ui.con);
}

}  // namespace zelto
