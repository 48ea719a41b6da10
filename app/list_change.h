// The list chooser's consequences: choosing a list copies it over ZELTO.ZLT
// and throws the draw away; going back keeps the draw by saving it.
#pragma once

#include <cstdint>

#include "app/draw_work.h"
#include "screens/chooser.h"

namespace zelto {

// What the chooser did to the list: kept it (the way back, or a copy that
// failed), or put a new one in place, which the next pass takes up.
enum class ListChange : std::uint8_t { kept, new_list };
// `choices`: the chooser's working space. A draw left behind is revealed.
ListChange choose_list_file(const DrawWork& work, ListChoices& choices);

}  // namespace zelto
