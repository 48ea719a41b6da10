// What the room sees of a checkable draw: its fingerprint on the main
// screen until the cycle's first name, the room's number typed there, and
// the last draw's seed and salt on the title screen and after the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "draw/fair_draw.h"
#include "screens/ui.h"
#include "text/fixed_text.h"

namespace zelto {

// Row 7, centred: "照合コード ABCDE-FGHJK", and after it "〔Ｒ〕...会場の番号"
// while the number is wanted or "会場の番号 4711" once it is given.
void show_pledge_row(Ui& ui, const FairDraw& fair);
void clear_pledge_row(Ui& ui);

// The characters typed for the room's number: up to 16, UTF-8, a
// character with no key of its own as "?".
using RoomTyping = Text<64>;
// Reads the room's number on row 7, with the hint on the notice row: the
// digit keys (half-width or full-width) and any other character go in, Enter
// takes them, Esc (and Backspace, which sends what Delete does) gives up.
std::optional<RoomTyping> type_room_number(Ui& ui, const FairDraw& fair);

// The notes on the notice row: why a number was refused, and that the draw
// waits for one.
void show_room_refused(Ui& ui, RoomProblem problem);
void show_room_wanted(Ui& ui);
void clear_room_hint(Ui& ui);

// A draw's reveal as the screens show it.
struct ShownReveal {
    Fingerprint fingerprint;
    std::int32_t seed = 0;
    Salt salt{};
};
// Rows 23 and 24 of the title screen, then a pause of five seconds that a
// key or click ends.
void show_last_reveal(Ui& ui, const ShownReveal& reveal);
// After the end, on the user's own screen: the reveal in one line.
void print_reveal_line(Ui& ui, const ShownReveal& reveal);

}  // namespace zelto
