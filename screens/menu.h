// The change-or-end menu: a box of "◆" over the middle of the draw screen.
#pragma once

#include "screens/ui.h"

namespace zelto {

enum class MenuChoice : std::uint8_t { end, change_list };

MenuChoice change_or_end_menu(Ui& ui);

}  // namespace zelto
