// The ending: " ◆ お・わ・り ◆ " and, on a cleared screen, the banner.
#pragma once

#include "screens/ui.h"

namespace zelto {

void show_ending_text(Ui& ui);
void show_ending_banner(Ui& ui);

}  // namespace zelto
