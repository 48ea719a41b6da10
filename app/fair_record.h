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
//   #<stamp> TAB reveal TAB fingerprint <F> TAB seed <s> TAB salt <hex>
//       the draw's secrets, once its cycle ends or the program ends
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
FairLine reveal_line(std::string_view stamp, const Fingerprint& pledge, std::int32_t seed, const Salt& salt);
FairLine absent_line(std::string_view stamp, std::int64_t cycle, std::int64_t draw, std::int64_t number,
                     std::string_view name);

}  // namespace zelto
