#include "screens/ending.h"

#include "screens/title.h"
#include "terminal/codec.h"

namespace zelto {

void show_ending_text(Ui& ui) {
    Output& out = ui.con.out;
    out.move_cursor(3, 32);
    out.put_styled(Style::bright_yellow, " ◆ お・わ・り ◆ "_sj);
    out.new_line();
    out.ring_bell();
}

void show_ending_banner(Ui& ui) {
    Output& out = ui.con.out;
    out.clear_screen();
    out.move_cursor(10, 29);
    out.put_text(banner);
    out.new_line();
}

}  // namespace zelto
