/*
 * Reads keys on behalf of the screens and waits for a key or a click, blocking only when neither
 * is there.
 */
#include "screens/ui.h"

namespace zelto {

Key read_key(Ui& ui) {
    Key key = ui.con.read_key();
    if (key == Key::ctrl_l) ui.con.out.repaint();
    return key;
}

void wait_for_key_or_click(Ui& ui) {
    for (;;) {
        // Ctrl-L counts as a key here: it repaints the display and also ends the wait.
        if (read_key(ui) != Key::none) return;
        if (ui.mouse_mode && ui.con.mouse_state() != Buttons::none) {
            wait_buttons_up(ui.con);
            return;
        }
        ui.con.wait_for_input();
    }
}

}  // namespace zelto
