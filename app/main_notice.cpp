/*
 * Puts a message on the main screen's notice row and sets the time at which it is due to go.
 * Drawing and timing are separate, so a screen that has written the row itself needs only
 * hold_notice.
 */
#include "app/main_notice.h"

#include "screens/layout.h"
#include "screens/notice.h"

namespace zelto {
namespace {

// In microseconds, the unit of now_us: 3000000 is 3 s.
constexpr std::int64_t notice_us = 3000000;

}  // namespace

// Draws first and starts the clock afterwards, so the time spent drawing does not shorten the
// display.
void show_main_notice(Ui& ui, MainNotice& notice, std::string_view text) {
    show_notice(ui, layout::notice_row, Style::bright_on_red, text);
    hold_notice(ui, notice);
}

// Stores a point in time, not a remaining length, and replaces any earlier one: called at 5000000
// it sets until to 8000000. Nothing is erased here.
void hold_notice(const Ui& ui, MainNotice& notice) { notice.until = ui.con.now_us() + notice_us; }

}  // namespace zelto
