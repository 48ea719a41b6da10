// The main screen: title, counter boxes, the name frame with the instruction
// lines inside it, and the number grid of the names still to be drawn.
#pragma once

#include <cstdint>
#include <string_view>

#include "draw/draw.h"
#include "names/name_list.h"
#include "screens/ui.h"

namespace zelto {

// The number (1..75) of the name shown last; 0 = nothing drawn since the
// main screen was built.
struct MainScreen {
    int drawn_number = 0;
};

void paint_counter_boxes(Ui& ui);
void paint_instruction_lines(Ui& ui);
void paint_name_frame(Ui& ui, RevealStyle style);

// The grid cell of number n (1..75): rows 20, 22, 24, columns 4, 7, ..., 76.
struct GridCell {
    int row, column;
};
GridCell grid_cell(int n);
// How number n (1..75) is shown in the grid and the lists: "１".."９", "10".."75".
std::string_view grid_label(int n);
// Every number still in the pool at its cell, in bright cyan.
void paint_number_grid(Ui& ui, const Draw& draw);
// Blanks the cell of n; nothing for a number off the grid (0: none drawn).
void erase_grid_number(Ui& ui, int n);
// The drawn number n in bright on yellow.
void mark_grid_number(Ui& ui, int n);

// Rings, clears and draws the whole main screen, then waits for the keys to
// be quiet. `drawn_number` is 0 afterwards.
void build_main_screen(Ui& ui, const Draw& draw, const NameList& list, MainScreen& screen);

// The row under the big letters, inside the frame: the reading centred on
// it, or the frame's blanks alone for a name without one.
void paint_reading_row(Ui& ui, RevealStyle style, std::string_view reading);

// Flips the reveal style and redraws the title and the frame in it; a name
// already shown keeps the reveal style in which it was revealed.
void toggle_reveal_style(Ui& ui, Draw& draw);

}  // namespace zelto
