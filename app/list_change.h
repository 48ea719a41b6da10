// The list chooser's consequences: choosing a list copies it over ZELTO.ZLT
// and throws the draw away; going back keeps the draw by saving it.
#pragma once

#include "app/program.h"

namespace zelto {

// What the chooser did to the list: kept it (the way back, or a copy that
// failed), or put a new one in place, which the next pass takes up.
enum class ListChange : std::uint8_t { kept, new_list };
ListChange choose_list_file(Program& p);

}  // namespace zelto
