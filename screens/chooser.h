// The list chooser: a narrow box at the left edge that lists the *.ZLT files
// of the folder, one of which the user picks with the cursor keys and Enter
// or with the mouse.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "screens/ui.h"
#include "text/fixed_text.h"
#include "text/units.h"

namespace zelto {

constexpr int max_choices = 20;

struct ListChoices {
    std::array<Text<48>, max_choices> names;  // base names as shown: UTF-8, at most 12 columns
    std::array<Text<63>, max_choices> files;  // the real whole names, for the copy
    int count = 0;
    int more = 0;  // lists found beyond the ones shown
};

// Adds a found list, keeping the first `max_choices` by name in order; the
// rest are only counted. `name` is the base name as found (UTF-8, or
// Shift-JIS from an older file system), `file` the whole name.
void add_choice(ListChoices& choices, std::string_view name, std::string_view file);

// UTF-8 `text` as it may reach the terminal: control characters and broken
// bytes become "?", at most `width` columns.
Text<120> visible_text(std::string_view text, Columns width);

struct ChooserResult {
    bool chosen;  // false: go back
    int choice;   // 1..count when chosen
};

// Draws the box and the choices and lets the user choose. With no choices,
// only going back is possible.
ChooserResult run_chooser(Ui& ui, const ListChoices& choices);

// " ★ちょっとまって★ " while the chosen list is installed.
void show_chooser_wait(Ui& ui);
// " ★もとにもどるよ★ " when going back.
void show_chooser_back(Ui& ui);
// The copy failed: " ★コピーできない★ " and the reason beside the box.
void show_copy_failed(Ui& ui, std::string_view reason);
// A list chosen to be read where it is cannot be used: " ★ よみこめない ★ "
// and the reason beside the box.
void show_list_unusable(Ui& ui, std::string_view reason);
// Below that reason: the draw could not be saved either (it goes on from memory).
void show_draw_not_saved(Ui& ui);

}  // namespace zelto
