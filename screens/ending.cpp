#include "screens/ending.h"

#include "screens/layout.h"
#include "screens/title.h"

namespace zelto {

void show_ending_text(Ui& ui) {
    Output& out = ui.con.out;
    out.move_cursor(layout::ending_text.row, layout::ending_text.column);
    out.put_styled(Style::bright_yellow, " ◆ お・わ・り ◆ ");
    out.new_line();
    out.ring_bell();
}

// On the user's own screen, where the shell's lines come back as they were
// and the banner stays below them.
void show_ending_banner(Ui& ui) {
    Output& out = ui.con.out;
    ui.con.leave_screen();
    out.put_text(banner);
    out.new_line();
}

}  // namespace zelto
