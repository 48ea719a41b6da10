// The next-draw step: one draw with its big letters, its grid mark and the
// two counters of the progress panel, and the pause after it.
#pragma once

#include <cstdint>

#include "draw/draw.h"
#include "names/name_list.h"
#include "screens/main_screen.h"
#include "screens/reveal.h"
#include "screens/ui.h"
#include "text/fixed_text.h"

namespace zelto {

// The 4-column number word: " ０ ".." ９ ", "１０".."７５", "？？" for the rest.
Text<12> number_word(std::int32_t value);

// Shows the draw `step` just taken from `draw`: the counters, the name in big
// letters, its grid mark, a pause of a second (and until the keys are
// quiet), and the whole grid anew when the step began a new cycle. `sheet`
// is the working space of the big letters.
void next_draw(Ui& ui, const Draw& draw, DrawStep step, const NameList& list, MainScreen& screen, Sheet& sheet);
// The same in its two halves, for a caller with work to do in the pause:
// everything up to the name shown and its counters (sent to the terminal),
// then the pause and the rest.
void show_drawn_name(Ui& ui, const Draw& draw, DrawStep step, const NameList& list, MainScreen& screen, Sheet& sheet);
void pause_after_draw(Ui& ui, const Draw& draw, DrawStep step);
// The reading of the name shown last under its big letters, in the frame of
// `style`; nothing at all for a list without readings, whose screen stays
// as it always was.
void show_reading(Ui& ui, RevealStyle style, const NameList& list, const MainScreen& screen);

}  // namespace zelto
