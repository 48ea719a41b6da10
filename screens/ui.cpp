#include "screens/ui.h"

namespace zelto {

Key read_key(Ui& ui) {
    Key key = ui.con.read_key();
    if (key == Key::ctrl_l) ui.con.out.repaint();
    return key;
}

}  // namespace zelto
