#pragma once

namespace zelto {

// The change-or-end menu: ends the program through `finish`, or runs the
// list chooser and returns.
void change_or_end_menu();

// The list chooser: installs another list (then `started` = 0) or saves the
// draw and goes back.
void choose_list_file();

}  // namespace zelto
