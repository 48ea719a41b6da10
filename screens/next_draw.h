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

// The caller's work once the drawn name is on the screen, before the pause
// after it: what must follow the name shown at once (its voice, the draw
// kept on disk).
class NameShownWork {
public:
    virtual void name_shown(int number) = 0;

protected:
    ~NameShownWork() = default;
};

// Shows the draw `step` just taken from `draw`: the counters, the name in big
// letters, its grid mark, all sent to the terminal; then `work`; then a
// pause of a second (and until the keys are quiet), and the whole grid anew
// when the step began a new cycle. `sheet` is the working space of the big
// letters.
void next_draw(Ui& ui, const Draw& draw, DrawStep step, const NameList& list, MainScreen& screen, Sheet& sheet,
               NameShownWork& work);
// The reading of the name shown last under its big letters, in the frame of
// `style`; nothing at all for a list without readings, whose screen stays
// as it always was.
void show_reading(Ui& ui, RevealStyle style, const NameList& list, const MainScreen& screen);

}  // namespace zelto
