/*
 * Turns the facts of a draw into finished record lines, one FairLine per call, with no file access
 * here. Each of the four builders opens its line through start, appends its fields in a fixed
 * order with a tab before each, and closes with the newline, so a caller has nothing to add. They
 * share no state: what a line says comes from the arguments alone. The stamp and the absent name
 * go through printable before they are joined, while numbers, digests and salts are formatted by
 * their own helpers.
 */
#include "app/fair_record.h"

#include "app/record.h"
#include "text/numbers.h"
#include "text/width.h"

namespace zelto {
namespace {

// Writes no tab after the stamp, so whatever follows must bring its own. Every builder calls this
// first, because the "#" has to be the first character of the line.
void start(FairLine& line, std::string_view stamp) {
    line.append("#");
    line.append(printable(stamp).view());
}

// Brings its own leading tab and label, so callers append nothing before it. The same field is
// thus spelled alike in the pledge, room and reveal lines, and a reader can match them by it.
void add_fingerprint(FairLine& line, const Fingerprint& f) {
    line.append("\tfingerprint ");
    line.append(shown_fingerprint(f).view());
}

}  // namespace

FairLine pledge_start_line(const PledgeStartFields& f) {
    FairLine line;
    start(line, f.stamp);
    line.append("\t");
    // Unlike add_fingerprint, list_field is given no tab of its own here: the append just before
    // supplies it.
    line.append(list_field(f.roster_path, f.list_source).view());
    line.append("\tnames ");
    append_number(line, f.name_count);
    add_fingerprint(line, f.fingerprint);
    line.append("\t");
    // The enumerator's value is the index into pledge_start_words, with no range check: continued
    // is 2 and picks "continues a saved draw". A new or moved enumerator needs its words at the
    // same position in the array.
    line.append(pledge_start_words[static_cast<std::size_t>(f.how)]);
    line.append("\tcycle ");
    append_number(line, f.cycle);
    line.append("\tdigest ");
    line.append(hex_of(f.digest).view());
    // Only a continued draw has a pool field; for a fresh draw or next cycle f.pool is ignored
    // even if it is filled. A pool of 3 and 7 adds a tab and "pool 3 7".
    if (f.how == PledgeStart::continued || f.how == PledgeStart::continued_unpledged) {
        line.append("\tpool");
        // An empty pool leaves the loop below nothing to write, so the dash keeps the field from
        // ending at its bare label.
        if (f.pool.empty()) line.append(" -");
        for (std::uint8_t n : f.pool) {
            line.append(" ");
            append_number(line, n);
        }
    }
    line.append("\n");
    return line;
}

// Both codes have the same type, so swapped arguments would still compile: pledge is written under
// "fingerprint", check under "check".
FairLine room_line(std::string_view stamp, RoomNumber room, const Fingerprint& pledge, const Fingerprint& check) {
    FairLine line;
    start(line, stamp);
    line.append("\troom ");
    append_number(line, room.value);
    add_fingerprint(line, pledge);
    line.append("\tcheck ");
    line.append(shown_fingerprint(check).view());
    line.append("\n");
    return line;
}

// The seed and salt are written in the clear here, so the caller must hold this line back until
// the pledge has no more names to draw or is given up.
FairLine reveal_line(const RevealFields& f) {
    FairLine line;
    start(line, f.stamp);
    line.append("\treveal");
    add_fingerprint(line, f.fingerprint);
    line.append("\tseed ");
    append_number(line, f.seed);
    line.append("\tsalt ");
    line.append(hex_of(f.salt).view());
    line.append("\tdrawn ");
    append_number(line, f.drawn);
    // The flag decides, not the number: without room_given the field is left out entirely, and
    // f.room is not looked at.
    if (f.room_given) {
        line.append("\troom ");
        append_number(line, f.room.value);
    }
    line.append("\n");
    return line;
}

// The values after "absent" carry no labels, so their order is all that tells them apart. The
// three numbers share one type, and the compiler would not notice two of them exchanged at a call.
FairLine absent_line(std::string_view stamp, std::int64_t cycle, std::int64_t draw, std::int64_t number,
                     std::string_view name) {
    FairLine line;
    start(line, stamp);
    line.append("\tabsent\t");
    append_number(line, cycle);
    line.append("\t");
    append_number(line, draw);
    line.append("\t");
    append_number(line, number);
    line.append("\t");
    line.append(printable(name).view());
    line.append("\n");
    return line;
}

}  // namespace zelto
