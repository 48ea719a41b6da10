// The draw pool, the random draw, the big-letter renderer, the name frame,
// the number grid and the next-draw step.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace zelto {

// Draw tokens: "１".."９" for 1..9, "10".."75" for the rest.
std::string_view token_text(int number);  // the token of 1..75
int token_number(std::string_view token);  // 0 when it is no valid token

void build_pool();
void draw_one();
void start_afresh();
int toggle_scroll_mode();

void show_name();
void draw_name_frame();
void grid_locate();
void draw_number_grid();
void erase_drawn_number();
void mark_drawn_number();

Text<4> number_word(std::int32_t value);
void next_draw();

}  // namespace zelto
