// Where things are on the 80 x 25 screen: every row, column and width the
// screens paint at, named once. Rows and columns count from 1.
#pragma once

#include "names/name_rules.h"
#include "text/units.h"

namespace zelto::layout {

struct At {
    int row, column;
};

// Title plate (rows 2 to 4, columns 30 to 51) and its shadow, two columns to
// the right and one row below.
constexpr At title_edge_top{2, 30};
constexpr At title_name{3, 30};
constexpr At title_edge_bottom{4, 30};
constexpr At title_shadow_bottom{5, 32};
constexpr Columns title_width{22};
constexpr int title_side_shadow = 2;  // shadow cells after the plate on rows 3 and 4

// The banner under the title, and at the end.
constexpr At banner_on_title{17, 29};
constexpr At banner_at_end{10, 29};
constexpr At ending_text{3, 32};

// The two counter boxes of rows 4 to 6, and the counters on row 5 inside them.
constexpr int counter_box_top = 4;
constexpr int draw_box_column = 8;
constexpr int remaining_box_column = 58;
constexpr Columns counter_box_width{16};
constexpr At draw_label{5, 10};
constexpr At draw_number{5, 13};
constexpr At remaining_label{5, 60};
constexpr At remaining_number{5, 65};

// The resume prompt on the title screen.
constexpr At resume_prompt{8, 20};
constexpr Columns resume_prompt_blank{42};

// The name frame (rows 8 to 18, columns 2 to 79) and the big-letter field
// inside it (rows 10 to 16, columns 5 to 76).
constexpr int frame_top = 8;
constexpr int frame_bottom = 18;
constexpr int frame_left = 2;
constexpr int frame_right_filler = 76;  // the two filler columns before the right edge mark
constexpr int field_top = 10;
constexpr int field_left = 5;
constexpr int field_rows = 7;
constexpr Columns field_width{field_columns};

// The instruction lines inside the frame.
constexpr At advance_instruction{11, 29};
constexpr At menu_instruction{15, 12};
constexpr At style_instruction{15, 49};
constexpr At empty_list_notice{13, 21};

// The fingerprint of a draw before its first name (--record, --fair), and
// the room's number, between the counter boxes and the frame.
constexpr int pledge_row = 7;
// The last draw's reveal on the title screen.
constexpr int reveal_first_row = 23;

// The row between the frame and the grid, where short notices go.
constexpr int notice_row = 19;

// The number grid: rows 20, 22 and 24, 25 cells of 2 columns each.
constexpr int grid_top = 20;
constexpr int grid_cells_per_row = 25;

// The change-or-end menu: rows 10 to 16 at column 10, 62 columns wide.
constexpr int menu_top = 10;
constexpr int menu_bottom = 16;
constexpr int menu_choice_row = 13;
constexpr int menu_column = 10;
constexpr Columns menu_width{62};
// A left click in this column or left of it ends: the boundary lies in the
// ten spaces between the two choices.
constexpr int menu_end_side_last_column = 38;
// Where the pointer starts: just right of the middle, on the side of the change.
constexpr At menu_pointer_start{14, 41};

// The list chooser: a box over columns 1 to 24 of rows 1 to 24.
constexpr At chooser_instruction{2, 3};
constexpr int chooser_first_row = 4;  // choice i is on row i + 3
constexpr int chooser_column = 9;
constexpr Columns chooser_inside{20};
constexpr At chooser_more{24, 3};
constexpr At chooser_pointer_start{4, 20};
// A failed copy's reason, to the right of the box on the menu's middle row.
constexpr At copy_failure{13, 26};
constexpr Columns copy_failure_width{42};

// The loader's warnings at their places as the list is read.
constexpr At cut_warning{12, 26};
constexpr At too_many_warning{13, 26};
constexpr At too_many_cut_warning{14, 26};
constexpr At lost_warning{15, 26};
// A --list file's own: it drops no character, so the row of the loss is free.
constexpr At undrawable_warning{15, 26};
constexpr At short_rows_warning{16, 26};
constexpr At list_missing{13, 24};

// The page of the warnings: a heading, a warning a row on rows 4 to 21 from
// column 3 (76 columns, so that nothing touches the edges), the count of
// those on the pages after, and the hint.
constexpr At warnings_heading{2, 3};
constexpr At warnings_first_line{4, 3};
constexpr int warnings_page_rows = 18;
constexpr Columns warnings_line_width{76};
constexpr At warnings_more{22, 3};
constexpr At warnings_hint{24, 23};
constexpr Columns warnings_hint_width{36};

// A notice on the title screen that a folder stands where the resume file goes.
constexpr int resume_folder_notice_row = 21;

}  // namespace zelto::layout
