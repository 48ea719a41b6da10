// Reading the record back (--verify, the title screen's reveal): one line
// into what it says. Every kind of line the program writes, now and before
// fingerprints, is read exactly as written; anything else is damaged, with
// the reason. Fixed capacities throughout: a line is at most 1024 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "app/fair_record.h"
#include "draw/draw.h"
#include "draw/fingerprint.h"
#include "text/fixed_text.h"

namespace zelto {

enum class EntryKind : std::uint8_t {
    draw,          // a name drawn
    old_start,     // a draw begins, as written before fingerprints: with its seed
    pledge_start,  // a draw begins with its fingerprint
    room,          // the room's number
    reveal,        // a draw's seed and salt
    absent,        // the name just drawn marked absent
    damaged,       // none of these
};

// What the list field names: ZELTO.ZLT (copied from `source` when not
// empty) or a path given with --list.
struct ListName {
    bool roster = false;
    Text<256> path;   // roster: the path as written
    Text<64> source;  // ZELTO.ZLT: the file it was copied from, as written; empty = itself
};

struct RecordEntry {
    EntryKind kind = EntryKind::damaged;
    std::string_view problem;  // damaged: why, in a few words
    Text<32> stamp;
    std::int64_t instant = 0;  // the stamp as seconds since 1970 (UTC)

    // draw, absent
    std::int32_t cycle = 0;
    int draw = 0;    // in its cycle, 1..75; reveal: the names of the cycle drawn, 0..75
    int number = 0;  // 1..75
    Text<256> name;

    // old_start, pledge_start
    ListName list;
    int names = 0;           // 0..75
    std::int32_t seed = 0;   // old_start: the generator's state; reveal: the seed
    bool continued = false;  // old_start
    PledgeStart how = PledgeStart::fresh;
    ListDigest digest{};
    std::array<std::uint8_t, pool_capacity> pool{};  // the continuing kinds: the numbers still to draw
    int pool_count = 0;

    // pledge_start, room, reveal
    Fingerprint fingerprint;
    RoomNumber room;
    bool room_given = false;  // reveal: with the room's number
    Fingerprint check;
    Salt salt{};
};

// One line, its LF (and any CR) already taken off.
RecordEntry read_record_line(std::string_view line);

// "2026-12-21T10:15:03+09:00" as seconds since 1970; false for any other text.
bool read_stamp(std::string_view text, std::int64_t& instant);

}  // namespace zelto
