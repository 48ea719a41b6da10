// What the list in use brings: its names, where they come
// from, the draw from them and what the main screen shows of it.
#pragma once

#include "app/roster_file.h"
#include "draw/draw.h"
#include "draw/fair_draw.h"
#include "names/list_loader.h"
#include "screens/called_names.h"
#include "screens/main_screen.h"
#include "screens/reveal.h"
#include "text/fixed_text.h"

namespace zelto {

struct ListInUse {
    ListLoad load;  // the name list and what its loading reported
    // The --list file is read once: before the terminal is set up, or as the
    // chooser tries a choice. The pass that takes it up reads it no more.
    bool load_read = false;
    Text<63> list_source;  // the list file the list was copied from, for the record
    // --list FILE: the list drawn from instead of ZELTO.ZLT.
    Roster roster;
    // A failed list copy could not save the draw either: the next prompt
    // offers the draw as it is in memory instead of reading the file.
    bool draw_held = false;
    Draw draw;
    MainScreen main_screen;
    Sheet sheet;         // the working space of the big letters
    CalledNames called;  // who has been called in this cycle, for "h"
    // With --record or --fair: the pledge of the cycle in progress and the
    // digest of the list it is made for.
    FairDraw fair;
    ListDigest list_digest{};
    // From the moment a draw is set up on the main screen until the pass
    // ends: only then does a stop from outside save or delete the resume file.
    bool draw_in_progress = false;
};

}  // namespace zelto
