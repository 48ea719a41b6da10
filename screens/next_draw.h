// The next-draw step: one draw with its big letters, its grid mark and the
// two counters of the progress panel, and the pause after it.
#pragma once

#include <cstdint>

#include "draw/draw.h"
#include "names/name_list.h"
#include "text/fixed_text.h"
#include "screens/main_screen.h"
#include "screens/reveal.h"
#include "screens/ui.h"

namespace zelto {

// The 4-column number word: " ０ ".." ９ ", "１０".."７５", "？？" for the rest.
Text<12> number_word(std::int32_t value);

// Draws one of the `draw_range` tokens of the pool, shows its name, updates
// the counters, pauses a second (and until the keys are quiet), redraws the
// grid at the start of a cycle, and sets `draw_range` = `remaining`.
// `sheet` is the working space of the big letters.
void next_draw(Ui& ui, Draw& draw, const NameList& list, MainScreen& screen, Sheet& sheet);

}  // namespace zelto
