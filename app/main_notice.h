// The notice row of the main screen: a step that fails without stopping the
// draw (a record or resume file that cannot be written, no speech, a room's
// number refused) says so there for 3 s.
#pragma once

#include <cstdint>
#include <string_view>

#include "screens/ui.h"

namespace zelto {

struct MainNotice {
    std::int64_t until = 0;  // the notice goes at this time; 0 = none
};

// `text` on the notice row, bright on red, for 3 s.
void show_main_notice(Ui& ui, MainNotice& notice, std::string_view text);
// A notice a screen has just written there stays for 3 s.
void hold_notice(const Ui& ui, MainNotice& notice);

}  // namespace zelto
