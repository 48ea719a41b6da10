// The resume file ZELTO.DAT: read once at each start-up pass and checked
// against the list, written after every name shown, at the ending and on the
// chooser's way back, deleted when nothing of the cycle is left to continue.
#pragma once

#include <array>
#include <optional>

#include "app/list_in_use.h"
#include "app/main_notice.h"
#include "draw/draw.h"
#include "draw/fair_draw.h"
#include "draw/resume_data.h"
#include "screens/ui.h"
#include "terminal/console.h"

namespace zelto {

// What ZELTO.DAT holds, read once and checked against the loaded list.
struct SavedDrawFile {
    bool present = false;
    bool fits = false;
    Draw draw;
    // A draw with a fingerprint: its pledge, which must fit the list and the
    // draw, and the names of the cycle marked absent.
    std::optional<FairDraw> pledge;
    std::array<std::uint8_t, pool_capacity> absent{};
    int absent_count = 0;
};
// A file that cannot be read or written ends the program on `con`, saying why.
SavedDrawFile read_resume_file(Console& con, const ListInUse& list);
// The file's bytes: the draw's four lines, with --list the fifth that names
// the list, then the draw's pledge and its names marked absent, if any.
Text<resume_read_limit> resume_file_bytes(const ListInUse& list);
void save_resume_file(Console& con, const ListInUse& list);
// The ending's rule for the file: a partly drawn cycle is saved, nothing or
// everything drawn deletes it.
void keep_or_forget_draw(Console& con, const ListInUse& list);
// After a name is shown: the file follows the draw, by the ending's rule. A
// failure does not stop the draw; a notice says so and the next draw tries
// again (the ending still reports it).
void keep_draw_after_name(Ui& ui, MainNotice& notice, const ListInUse& list);

}  // namespace zelto
