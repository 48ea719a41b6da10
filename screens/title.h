// The title plate and the banner.
#pragma once

#include <string_view>

#include "draw/draw.h"
#include "screens/ui.h"

namespace zelto {

// The program's name and version, shown on the title screen and at the end.
inline constexpr std::string_view banner = "ZELTO version 1.0";

// Rows 2 to 5 at columns 30 to 53: the plate and its shadow, in the colours
// of the reveal style.
void paint_title(Ui& ui, RevealStyle style);
// A cleared screen with the title and the banner at row 17, column 29.
void show_title_screen(Ui& ui, RevealStyle style);
// /B was given, but there is no sound output.
void show_no_sound_notice(Ui& ui);
// The terminal shows pictures, but their font cannot be read.
void show_no_picture_font_notice(Ui& ui);
// A folder stands where the resume file belongs: no draw can be saved.
void show_resume_folder_notice(Ui& ui);

}  // namespace zelto
