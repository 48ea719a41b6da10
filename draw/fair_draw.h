// A draw that the room can check (--record, --fair): its secret seed and
// salt, the fingerprint they give with the list, and the room's number that
// is mixed into the order. The salt is a secret until the draw is revealed:
// it is kept in the resume file and in memory, and shown or recorded only in
// the reveal.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "draw/draw.h"
#include "draw/fingerprint.h"
#include "text/fixed_text.h"

namespace zelto {

enum class RoomState : std::uint8_t {
    none,    // the order is the seed's: no number is asked for (--record alone)
    wanted,  // --fair: the draw waits for the room's number before its first name
    given,   // the number is mixed into the order
};

// One cycle's pledge: every cycle of a checkable draw has its own, because
// the reveal at a cycle's end makes the seed known.
struct FairDraw {
    bool active = false;  // false: the draw has no fingerprint
    Fingerprint fingerprint;
    std::int32_t seed = 0;  // 0..999999, from the random source
    Salt salt{};
    RoomState room_state = RoomState::none;
    RoomNumber room;
    std::int32_t cycle = 1;  // the cycle it orders
    bool revealed = false;   // the seed and salt have been shown or recorded
};

// The generator's seed for the pledge's cycle: the seed itself, or the seed
// mixed with the room's number; nothing while the number is still wanted.
std::optional<std::int32_t> pledged_seed(const FairDraw& fair, const ListDigest& list);

// A pledge made from its secrets.
FairDraw make_pledge(const ListDigest& list, std::int32_t seed, const Salt& salt, RoomState room, std::int32_t cycle);

// What the room's number typed or given reads as: digits, half-width or
// full-width, nine at most.
enum class RoomProblem : std::uint8_t { none, empty, not_digits, too_long };
struct RoomReading {
    RoomNumber number;
    RoomProblem problem = RoomProblem::none;
};
RoomReading read_room_number(std::string_view utf8);

// The resume file's line of a pledge, after the four lines (and the list's):
// "fingerprint", the fingerprint, seed, salt in hex, the room ("-" none, "?"
// wanted, or the number), the cycle and "1" once revealed, tab-separated.
using PledgeLine = Text<128>;
PledgeLine format_pledge_line(const FairDraw& fair);
bool is_pledge_line(std::string_view line);
// The pledge of such a line, exactly as written, when its fingerprint is
// the one its secrets give with `list`; nothing otherwise.
std::optional<FairDraw> parse_pledge_line(std::string_view line, const ListDigest& list);

// The resume file's line of the names of this cycle marked absent:
// "absent" and their numbers, ascending, tab-separated.
using AbsentLine = Text<8 + 3 * pool_capacity>;
AbsentLine format_absent_line(std::span<const std::uint8_t> numbers);
bool is_absent_line(std::string_view line);
// The numbers of such a line, 1..name_count, ascending; how many, or -1
// when the line is no such line.
int parse_absent_line(std::string_view line, int name_count, std::span<std::uint8_t, pool_capacity> numbers);

// The draw a pledge's cycle gives after `drawn` names from its start: the
// whole list of `name_count`, then `drawn` steps. For checking a saved draw
// against its pledge.
Draw pledged_draw(std::int32_t seed, int name_count, int drawn);

}  // namespace zelto
