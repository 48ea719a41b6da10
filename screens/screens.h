#pragma once

#include <string_view>

namespace zelto {

// The program's name and version, shown on the title screen and at the end.
inline constexpr std::string_view banner = "ZELTO version 1.0";

void draw_title();
void draw_counter_boxes();
void draw_instruction_lines();

}  // namespace zelto
