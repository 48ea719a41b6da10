// The program's side of a draw the room can check (--record, --fair): each
// cycle gets a pledge (a secret seed and salt from the system's random
// source, and the fingerprint they give with the list), shown on the main
// screen until the cycle's first name; with --fair the room's number is
// typed ("r") or given (--room-number) before that name and mixed into the
// order. The record gets the pledge's "#" line when the cycle begins or
// goes on, and its seed and salt when the cycle ends, when the draw is
// left, and when the program ends.
//
// The salt never leaves the program before its reveal but in the resume
// file, which holds the draw's generator anyway.
#pragma once

#include <optional>
#include <span>

#include "app/command_line.h"
#include "app/draw_work.h"
#include "app/list_in_use.h"
#include "app/settings.h"
#include "draw/fair_draw.h"
#include "names/name_list.h"
#include "screens/fair_screen.h"
#include "screens/ui.h"

namespace zelto {

void take_fair_options(Settings& settings, const CommandLine& command);
// Draws carry fingerprints: with --record or --fair.
bool fingerprints_on(const Settings& settings);
ListDigest list_digest_of(const NameList& list);

// Nothing of the pledge's cycle is drawn yet: its fingerprint is shown.
bool pledge_untouched(const ListInUse& list);

// When a draw begins (begin_draw): a fresh draw gets its pledge; a continued
// one goes on with the pledge it was saved with (`saved`, of `saved_draw`),
// or, saved without one, as before fingerprints. A pledge left behind is
// revealed.
void begin_fair_draw(const DrawWork& work, bool continued, const std::optional<FairDraw>& saved,
                     const Draw& saved_draw);

// The fingerprint row while the cycle's first name is to come.
void show_pledge(Ui& ui, const Settings& settings, const ListInUse& list);
// False, with a note, while the draw waits for the room's number.
bool may_draw(Ui& ui, MainNotice& notice, const ListInUse& list);
// Just after a name is recorded: the row goes with the pledge's first name;
// at the cycle's end its pledge is revealed and the next cycle's is made.
void after_recorded_draw(const DrawWork& work, bool first_of_pledge);
// After the pause that follows the name: the next cycle's fingerprint.
void after_shown_draw(Ui& ui, const Settings& settings, const ListInUse& list);

// "r": the room's number, typed; refused with a note when it is no number.
void ask_room_number(const DrawWork& work);
// "a": the name shown is absent today; false when there is none to mark.
bool mark_shown_absent(const DrawWork& work);

// The seed and salt of the pledge in progress, when not revealed yet: in
// the record, and kept for the title screen and the end.
void reveal_pledge(const DrawWork& work);
// The title screen: the last draw revealed (in this run, or in the record).
void show_title_reveal(Ui& ui, const Settings& settings, const std::optional<ShownReveal>& last_reveal);
// After the end, on the user's own screen.
void print_end_reveal(Ui& ui, const Settings& settings, const std::optional<ShownReveal>& last_reveal);

}  // namespace zelto
