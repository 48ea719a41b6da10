// The record's lines of a checkable draw (--record with fingerprints). Each
// is a "#" line, so that the draws' own lines stay as they were:
//
//   #<stamp> TAB list <list> TAB names <n> TAB fingerprint <F> TAB <how> TAB cycle <c> TAB digest <hex>[ TAB pool
//   <numbers>]
//       a draw begins: <how> is "fresh draw", "next cycle", "continues a
//       saved draw" or "continues a draw saved without a fingerprint"; the
//       two that continue give the numbers still to draw, space-separated
//       ("-" for none)
//   #<stamp> TAB room <N> TAB fingerprint <F> TAB check <C>
//       the room's number, and the code that binds it to the draw
//   #<stamp> TAB reveal TAB fingerprint <F> TAB seed <s> TAB salt <hex> TAB drawn <k>[ TAB room <N>]
//       the draw's secrets, once its cycle ends, the draw is left or the
//       program ends: with the names of the cycle drawn by then, and the
//       room's number when it was given
//   #<stamp> TAB absent TAB <cycle> TAB <draw> TAB <number> TAB <name>
//       the name just drawn is absent today
//
// (TAB is a tab.) Every line ends with LF, in UTF-8; the names and the list
// as record_draw_line writes them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "draw/fingerprint.h"
#include "text/fixed_text.h"

namespace zelto {

// One line: 1024 bytes at most, as the file reader keeps a line.
using FairLine = Text<1024>;

enum class PledgeStart : std::uint8_t { fresh, next_cycle, continued, continued_unpledged };

inline constexpr std::string_view pledge_start_words[] = {
    "fresh draw",
    "next cycle",
    "continues a saved draw",
    "continues a draw saved without a fingerprint",
};

struct PledgeStartFields {
    std::string_view stamp;
    std::string_view roster_path;  // empty: ZELTO.ZLT
    std::string_view list_source;  // the file ZELTO.ZLT was copied from
    int name_count = 0;
    Fingerprint fingerprint;
    PledgeStart how = PledgeStart::fresh;
    std::int32_t cycle = 1;
    ListDigest digest{};
    std::span<const std::uint8_t> pool;  // the two that continue: the numbers still to draw
};
FairLine pledge_start_line(const PledgeStartFields& f);
FairLine room_line(std::string_view stamp, RoomNumber room, const Fingerprint& pledge, const Fingerprint& check);
struct RevealFields {
    std::string_view stamp;
    Fingerprint fingerprint;
    std::int32_t seed = 0;
    Salt salt{};
    int drawn = 0;  // names of the pledge's cycle drawn
    bool room_given = false;
    RoomNumber room;
};
FairLine reveal_line(const RevealFields& f);
FairLine absent_line(std::string_view stamp, std::int64_t cycle, std::int64_t draw, std::int64_t number,
                     std::string_view name);

}  // namespace zelto
