/*
 * Checks a written record of draws against itself and against the lists at hand, and reports what
 * does not fit. It goes over the record twice: first to gather the revealed seeds and salts, then
 * line by line to replay each draw from its start line on. Start and continuation lines choose the
 * current draw; room, name and absent lines are tested against the state kept for it, and a reveal
 * closes it. A draw's first problem stops the replay of its names, so one edit does not bring a
 * report for each line after it. At the end each draw gets a summary line, and the totals decide
 * the result.
 */
#include "app/verify.h"

#include <algorithm>
#include <array>
#include <memory>

#include "draw/fair_draw.h"
#include "text/lines.h"
#include "text/numbers.h"
#include "text/width.h"

namespace zelto {
namespace {

using Report = Text<1024>;

// A reveal line's secrets, the first of its fingerprint.
struct Revealed {
    // Taken from the reveal line as it stands; take_secrets tests whether the seed and salt really
    // give it before a draw uses them.
    Fingerprint fingerprint;
    std::int32_t seed = 0;
    Salt salt{};
    bool room_given = false;
    RoomNumber room;
    // Its line in the record, counted from 1, for the messages that point to the reveal.
    int line = 0;
};

// One draw begun: a pledge's "#" line, or a start line of an older Zelto.
struct Begun {
    bool old = false;  // no fingerprint: written before fingerprints
    int line = 0;
    Text<32> stamp;
    Fingerprint fingerprint;
    ListDigest digest{};
    ListName list_name;
    // Stays null until find_list has names at hand and, for a pledge, has matched their digest;
    // reports then show "?" for a name.
    const NameList* list = nullptr;
    Text<300> where;
    int names = 0;
    PledgeStart how = PledgeStart::fresh;
    std::int32_t first_cycle = 1;
    std::int32_t old_seed = 0;

    // Points into the verifier's reveals, which are filled before any draw begins and do not move
    // afterwards.
    const Revealed* secrets = nullptr;  // its reveal, when the seed and salt give its fingerprint
    int reveal_line = 0;                // the first reveal passed, 0 = none yet
    // Set by the room line of the second pass, so the reveal can be compared with what that line
    // said.
    bool room_given = false;
    RoomNumber room;

    bool order_known = false;      // draw.seed is the generator's
    bool pool_known = true;        // false: an older draw continued from outside the record
    bool cycle_from_line = false;  // an older continued draw: its next line says the cycle
    Draw draw;                     // the numbers still to draw and the generator
    // Has a meaning only while last_line is not 0; a continuation sets last_line to 0 so that the
    // draw cannot be put back twice for the same name.
    Draw before_last;              // as it was before the latest name
    int last_seen = 0;             // the last line of the record that belongs to it
    int last_line = 0;             // the latest name's line since the last start or continuation
    int last_number = 0;           // and its number
    int expect_again = 0;          // after a break: the name drawn once more
    // A name drawn again after a break counts in again, not in drawn, so drawn stays the count of
    // different draws made.
    int drawn = 0, again = 0, absent = 0, continuations = 0;
    Text<64> continued_at;
    // 0 = no problem yet. Once set, further problems of this draw are neither printed nor counted,
    // and its later names are passed over.
    int problem_line = 0;
};

// The latest name line, which an absent mark must repeat. It keeps its own draw index, because a
// reveal or a new start may change the current draw before the mark comes.
struct LastDraw {
    int line = 0;
    int begun = -1;
    RecordEntry entry;
    bool marked = false;
};

// Compares the part still in use, place by place, so both pools must hold their numbers in the
// same order. What lies behind the remaining count is left over and does not matter.
bool same_pool(const Draw& draw, const RecordEntry& e) {
    if (draw.remaining != e.pool_count) return false;
    return std::equal(e.pool.begin(), e.pool.begin() + e.pool_count, draw.pool.begin());
}

// Keeps its draws and reveals in fixed arrays, so pointers and indices into them hold good for the
// whole run. One object checks one record: nothing resets the counts or the current draw.
class Verifier {
public:
    Verifier(ListShelf& shelf, VerifyOutput& out) : shelf_(shelf), out_(out) {}

    // The reveals must be gathered first: a reveal stands below the names it explains, yet the
    // replay needs its seed at the start line.
    VerifyResult run(std::string_view record) {
        collect_reveals(record);
        BytesLines lines(record);
        std::string_view line;
        bool cut = false;
        int n = 0;
        while (lines.next_line(line, cut)) check_line(++n, line, cut);
        if (n == 0) problem(0, nullptr, "the record is empty: no draw begins in it");
        finish();
        return result_;
    }

private:
    // Keeps the first reveal of each fingerprint; later ones are compared with it when the second
    // pass reaches them.
    void collect_reveals(std::string_view record) {
        BytesLines lines(record);
        std::string_view line;
        bool cut = false;
        int n = 0;
        while (lines.next_line(line, cut)) {
            // Counted before a cut line is passed over, so that the count agrees with the one in
            // run.
            ++n;
            if (cut) continue;
            RecordEntry e = read_record_line(line);
            if (e.kind != EntryKind::reveal || revealed_of(e.fingerprint) != nullptr ||
                reveal_count_ == static_cast<int>(reveals_.size()))
                continue;
            reveals_[static_cast<std::size_t>(reveal_count_++)] = {e.fingerprint, e.seed, e.salt,
                                                                   e.room_given,  e.room, n};
        }
    }

    // Finds by fingerprint alone and says nothing about whether the seed and salt fit it; callers
    // that rely on them compute the fingerprint again.
    const Revealed* revealed_of(const Fingerprint& f) const {
        for (int i = 0; i < reveal_count_; ++i)
            if (reveals_[static_cast<std::size_t>(i)].fingerprint == f) return &reveals_[static_cast<std::size_t>(i)];
        return nullptr;
    }

    // Searches from the newest back, so where a fingerprint begins two draws, the later one is
    // found. Older draws are left out, as they have no fingerprint of their own to compare.
    int begun_of(const Fingerprint& f) const {
        for (int i = count_ - 1; i >= 0; --i)
            if (!table_[static_cast<std::size_t>(i)].old && table_[static_cast<std::size_t>(i)].fingerprint == f)
                return i;
        return -1;
    }

    // A negative index means no draw and gives null, which lets current_ and the result of a
    // search be passed in as they are.
    Begun* at(int i) { return i < 0 ? nullptr : &table_[static_cast<std::size_t>(i)]; }

    // When a line names a fingerprint that no line begins, but a reveal of
    // it gives exactly that fingerprint with the digest of a draw that is
    // never revealed otherwise: that draw's line had its fingerprint changed.
    int changed_start_for(const Fingerprint& f) const {
        const Revealed* r = revealed_of(f);
        if (r == nullptr) return -1;
        for (int i = count_ - 1; i >= 0; --i) {
            const Begun& b = table_[static_cast<std::size_t>(i)];
            // A draw with a reveal of its own is accounted for, so it cannot be the one whose
            // fingerprint was altered.
            if (b.old || b.reveal_line != 0 || revealed_of(b.fingerprint) != nullptr) continue;
            if (fingerprint_of(b.digest, r->seed, r->salt) == f) return i;
        }
        return -1;
    }

    // Charges the start line, not the line that led here, since the start line is the one that
    // disagrees with the reveal. The index must be that of a draw in the table: the result is used
    // without a null check.
    void blame_start(int i, const Fingerprint& f, int line) {
        Begun* b = at(i);
        Report r;
        r.append("its fingerprint is not the one its draw had: line ");
        append_number(r, line);
        r.append(" names ");
        r.append(shown_fingerprint(f).view());
        r.append(", which the seed and salt revealed for it give with these names");
        problem(b->line, b, r.view());
    }

    // A problem of line `line`; the first of a draw begun only, as the rest
    // follow from it.
    void problem(int line, Begun* b, std::string_view text) {
        // Leaves before the count goes up, so the total is one for each draw with a problem plus
        // one for each problem outside any draw. With a null draw nothing is held back.
        if (b != nullptr && b->problem_line != 0) return;
        if (b != nullptr) b->problem_line = line;
        ++result_.problems;
        Report r;
        if (line > 0) {
            r.append("line ");
            append_number(r, line);
            r.append(": ");
        }
        r.append(text);
        out_.line(r.view());
    }

    // Returns the new draw's index, or -1 when the table is full; the caller must then leave its
    // current draw as it is and stop.
    int add_begun(int line, const RecordEntry& e) {
        if (count_ == static_cast<int>(table_.size())) {
            problem(line, nullptr, "more draws begin than one check takes (2048): split the record");
            return -1;
        }
        Begun& b = table_[static_cast<std::size_t>(count_)];
        b = Begun{};
        b.line = line;
        b.stamp = e.stamp;
        b.names = e.names;
        b.list_name = e.list;
        return count_++;
    }

    // Finds the names for a start line. A pledge is looked up with its digest; an older start has
    // none, so its list is found by its naming alone and the names are tested one at a time as
    // they are drawn.
    void find_list(int line, Begun& b, const RecordEntry& e, bool with_digest) {
        ShelfList found = shelf_.find(e.list, with_digest ? &e.digest : nullptr);
        // Set before the tests, so that the summary can tell where the names were looked for even
        // when they were not found.
        b.where = found.where;
        if (found.names == nullptr) {
            Report r;
            r.append("the names of this draw are in no list at hand (");
            r.append(found.where.view());
            r.append("): give the list with --list FILE, in the folder the draw was made in");
            problem(line, &b, r.view());
            return;
        }
        // The digest is computed again from the names found, so a list that was edited since the
        // draw is noticed here and not as a row of wrong names.
        if (with_digest && names_sha256(found.names->count, [&](int k) { return found.names->name(k); }) != e.digest) {
            problem(line, &b, "the list at hand does not have the names of this draw");
            return;
        }
        b.list = found.names;
        if (found.names->count != e.names) {
            Report r;
            r.append("the line says ");
            append_number(r, e.names);
            r.append(" names; the list ");
            r.append(found.where.view());
            r.append(" has ");
            append_number(r, found.names->count);
            problem(line, &b, r.view());
        }
    }

    // Times may be equal but not go back. This runs before the line is handled, so a start line
    // with an early time is charged to the draw above it, which is still the current one.
    void check_time(int line, const RecordEntry& e) {
        if (e.instant < last_instant_) {
            problem(line, at(current_),
                    "its time is before that of a line above it: the lines are not in the order they were written");
        }
        // Keeps the latest time seen, not the last one read: after 100, 300 and 200, a line at 250
        // is still out of order.
        last_instant_ = std::max(last_instant_, e.instant);
    }

    // Handles one line in full: a cut or damaged one is reported and changes nothing else in the
    // draw, a readable one goes to the method for its kind.
    void check_line(int line, std::string_view text, bool cut) {
        if (cut) {
            problem(line, at(current_), "longer than any line the program writes");
            return;
        }
        RecordEntry e = read_record_line(text);
        if (e.kind == EntryKind::damaged) {
            Report r;
            r.append(e.problem);
            r.append(": the line was cut or edited");
            problem(line, at(current_), r.view());
            return;
        }
        check_time(line, e);
        switch (e.kind) {
            case EntryKind::pledge_start: pledge_start(line, e); break;
            case EntryKind::old_start: old_start(line, e); break;
            case EntryKind::room: room(line, e); break;
            case EntryKind::draw: drawn(line, e); break;
            case EntryKind::absent: absent(line, e); break;
            case EntryKind::reveal: reveal(line, e); break;
            case EntryKind::damaged: break;
        }
        // Looked up after the switch, so a start line counts for the draw it has just begun. An
        // absent mark belongs to the draw of the last name, which need not be the current one.
        Begun* owner = at(e.kind == EntryKind::absent ? last_.begun : current_);
        if (owner != nullptr && e.kind != EntryKind::reveal) owner->last_seen = line;
    }

    // Counts each continuation but lists their lines only while at least 16 bytes are free; after
    // that a single ", ..." stands for the rest, and the test of the ending keeps it from being
    // added again.
    static void note_continuation(Begun& b, int line) {
        ++b.continuations;
        if (std::size_t{b.continued_at.length} + 16 > b.continued_at.bytes.size()) {
            if (!b.continued_at.view().ends_with("...")) b.continued_at.append(", ...");
            return;
        }
        if (!b.continued_at.empty()) b.continued_at.append(", ");
        append_number(b.continued_at, line);
    }

    // Compares how a list is named, not its names: the same names read from another path count as
    // another list.
    static bool same_list(const ListName& a, const ListName& b) {
        return a.roster == b.roster && a.path.view() == b.path.view() && a.source.view() == b.source.view();
    }

    // A reveal whose seed and salt do not give this fingerprint is not taken. The order then stays
    // unknown, the names are tested by the pool alone, and the reveal line itself brings the
    // report.
    void take_secrets(Begun& b) {
        const Revealed* r = revealed_of(b.fingerprint);
        if (r != nullptr && fingerprint_of(b.digest, r->seed, r->salt) == b.fingerprint) b.secrets = r;
    }

    // Begins a pledged draw, unless the line continues one already in the table. The draw is
    // entered first and tested afterwards, so that a problem has an entry to be charged to.
    void pledge_start(int line, const RecordEntry& e) {
        if (e.how == PledgeStart::continued) {
            continued(line, e);
            return;
        }
        // Both must be read before the new draw is entered: the search would otherwise find the
        // new entry itself, and previous_ is overwritten below.
        int earlier = begun_of(e.fingerprint);
        int previous = previous_;
        int i = add_begun(line, e);
        if (i < 0) return;
        Begun& b = table_[static_cast<std::size_t>(i)];
        b.fingerprint = e.fingerprint;
        b.digest = e.digest;
        b.how = e.how;
        b.first_cycle = e.cycle;
        current_ = previous_ = i;
        if (earlier >= 0) {
            Report r;
            r.append("the fingerprint ");
            r.append(shown_fingerprint(e.fingerprint).view());
            r.append(" begins a draw again (it began one at line ");
            append_number(r, table_[static_cast<std::size_t>(earlier)].line);
            r.append("): a fingerprint belongs to one draw");
            problem(line, &b, r.view());
        }
        find_list(line, b, e, true);
        take_secrets(b);
        if (e.how == PledgeStart::continued_unpledged) {
            // The saved draw's generator was the seed; its pool is the line's.
            b.draw.remaining = e.pool_count;
            std::copy_n(e.pool.begin(), e.pool_count, b.draw.pool.begin());
            b.draw.cycle = e.cycle;
            // Takes the last number of the pool as its greatest, which holds for a pool in
            // ascending order.
            if (e.pool_count > e.names ||
                (e.pool_count > 0 && e.pool[static_cast<std::size_t>(e.pool_count - 1)] > e.names))
                problem(line, &b, "its numbers still to draw are not numbers of its list");
        } else {
            // The seed 0 only fills the place: order_known stays false until a revealed seed
            // replaces it just below.
            start_afresh(b.draw, e.names, 0);
            b.draw.cycle = e.cycle;
        }
        // Without a room's number the revealed seed is the generator's start. A room line further
        // down puts the order seed in its place before the first name.
        if (b.secrets != nullptr) {
            b.draw.seed = b.secrets->seed;
            b.order_known = true;
        }
        if (e.how == PledgeStart::fresh && e.cycle != 1) problem(line, &b, "a fresh draw begins with cycle 1");
        if (e.how == PledgeStart::next_cycle) next_cycle(line, b, previous);
    }

    // Tests a next cycle against the draw begun or continued before it: that one must be pledged,
    // all drawn, of the same list, one cycle lower and already revealed. A reveal clears current_
    // but leaves previous_, which is how the finished cycle is still found here.
    void next_cycle(int line, Begun& b, int previous) {
        Begun* p = at(previous);
        Report r;
        if (p != nullptr && p->problem_line != 0) return;  // said there: nothing more can be told
        if (p == nullptr || p->old || p->draw.remaining != 0 || p->drawn == 0) {
            problem(line, &b, "a next cycle begins where no cycle of a draw with a fingerprint was all drawn");
            return;
        }
        if (p->digest != b.digest) {
            problem(line, &b, "a next cycle of another list than the cycle before it");
            return;
        }
        // If the cycle before ended as cycle 2, this line must say 3.
        if (b.first_cycle != p->draw.cycle + 1) {
            r.append("cycle ");
            append_number(r, b.first_cycle);
            r.append(" follows cycle ");
            append_number(r, p->draw.cycle);
            problem(line, &b, r.view());
            return;
        }
        if (p->reveal_line == 0) {
            r.append("the draw begun at line ");
            append_number(r, p->line);
            r.append(" was not revealed before its next cycle began");
            problem(line, &b, r.view());
        }
    }

    // Makes an earlier pledged draw current again and compares the saved state on the line with
    // the replayed one.
    void continued(int line, const RecordEntry& e) {
        int i = begun_of(e.fingerprint);
        // A reveal shows that this fingerprint fits the names of a draw begun above under another
        // one, so that draw is taken up and its start line is charged.
        if (i < 0 && changed_start_for(e.fingerprint) >= 0) {
            int changed = changed_start_for(e.fingerprint);
            blame_start(changed, e.fingerprint, line);
            current_ = previous_ = changed;
            return;
        }
        if (i < 0) {
            // The draw is entered although its beginning is missing, so that the names below have
            // an owner. As it has a problem from the start, they are passed over and not each
            // reported as outside any draw.
            i = add_begun(line, e);
            if (i < 0) return;
            Begun& b = table_[static_cast<std::size_t>(i)];
            b.fingerprint = e.fingerprint;
            b.digest = e.digest;
            b.how = e.how;
            b.where.assign("-");
            current_ = previous_ = i;
            problem(line, &b, "it continues a draw that no line above begins");
            return;
        }
        Begun& b = table_[static_cast<std::size_t>(i)];
        current_ = previous_ = i;
        note_continuation(b, line);
        if (e.digest != b.digest || e.names != b.names || !same_list(e.list, b.list_name)) {
            problem(line, &b, "it continues a draw of another list, or of the same under another name");
            return;
        }
        if (e.cycle != b.draw.cycle) {
            problem(line, &b, "it continues the draw in another cycle than the record left it in");
            return;
        }
        // The usual case: the pool is as the last name left it. The state before that name is
        // given up, so a later continuation can go back only over a name drawn after this line.
        if (same_pool(b.draw, e)) {
            b.last_line = 0;
            return;
        }
        // For example, 2 is drawn from 1 2 4 5, which leaves 1 4 5. A continuation that still has
        // 1 2 4 5 matches the state before, so 2 is expected once more.
        if (b.last_line != 0 && same_pool(b.before_last, e)) {
            // Killed between the record's line and the resume file: the name
            // of that line is drawn once more.
            b.expect_again = b.last_number;
            // Puts back the generator together with the pool, so a known order gives the same
            // number again.
            b.draw = b.before_last;
            b.last_line = 0;
            return;
        }
        problem(line, &b, "the saved draw does not go on where the record left it: other names are still to draw");
    }

    // An older start line carries the seed openly. If it continues, it is joined to the draw in
    // the record whose generator it matches; failing that, it is entered as a draw of its own.
    void old_start(int line, const RecordEntry& e) {
        if (e.continued) {
            int i = old_predecessor(e);
            if (i >= 0) {
                Begun& b = table_[static_cast<std::size_t>(i)];
                current_ = previous_ = i;
                note_continuation(b, line);
                if (b.draw.seed != e.seed) {  // the break: the state before the last name
                    b.expect_again = b.last_number;
                    b.draw = b.before_last;
                }
                b.last_line = 0;
                // This line gives no cycle to compare, so the next name's cycle is taken as it
                // stands, once.
                b.cycle_from_line = true;
                return;
            }
        }
        int i = add_begun(line, e);
        if (i < 0) return;
        Begun& b = table_[static_cast<std::size_t>(i)];
        b.old = true;
        b.old_seed = e.seed;
        current_ = previous_ = i;
        find_list(line, b, e, false);
        // An older draw that matches is still counted here, so the closing line does not say that
        // everything was checked.
        ++result_.not_checked;
        start_afresh(b.draw, e.names, e.seed);
        // A fresh start gives both the seed and a full pool. A continued one without its beginning
        // gives neither the names already drawn nor the cycle, so its names are compared with the
        // list and nothing more.
        b.order_known = !e.continued;
        b.pool_known = !e.continued;
        b.cycle_from_line = e.continued;
        if (e.continued) ++result_.not_checked;
    }

    // The older draw that a continued one goes on with: its generator where
    // the record left it, or one name before.
    int old_predecessor(const RecordEntry& e) const {
        for (int i = count_ - 1; i >= 0; --i) {
            const Begun& b = table_[static_cast<std::size_t>(i)];
            // The generator's state can be compared only where the replay has followed it, hence
            // order_known.
            if (!b.old || !b.order_known || b.names != e.names || !same_list(b.list_name, e.list)) continue;
            if (b.draw.seed == e.seed) return i;
            // The seed from before the last name means a break: that name was recorded but the
            // saved state had not moved on.
            if (b.last_line != 0 && b.before_last.seed == e.seed) return i;
        }
        return -1;
    }

    // Accepts one room's number for each pledged draw, before its first name and before its
    // reveal, then changes the generator to the order that the number gives.
    void room(int line, const RecordEntry& e) {
        Begun* b = at(current_);
        if (b == nullptr || b->old) {
            problem(line, nullptr, "a room's number outside a draw with a fingerprint");
            return;
        }
        if (b->fingerprint != e.fingerprint) {
            // If the reveal of the other fingerprint fits the current draw's names, the start line
            // was changed, not this one.
            if (changed_start_for(e.fingerprint) == current_)
                blame_start(current_, e.fingerprint, line);
            else
                problem(line, b, "a room's number for another fingerprint than the draw's it stands in");
            return;
        }
        if (b->room_given) {
            problem(line, b, "a second room's number for one draw");
            return;
        }
        // A reveal clears the current draw, so this is reached when a continuation has taken the
        // revealed draw up again.
        if (b->reveal_line != 0) {
            problem(line, b, "a room's number after its draw was revealed: with the seed known, it could be chosen");
            return;
        }
        // The second test catches a draw taken over with part of its names already gone: none was
        // drawn in this record, yet its pool is not full.
        if (b->drawn > 0 || b->draw.remaining != b->names) {
            problem(line, b, "a room's number after the draw's first name");
            return;
        }
        b->room_given = true;
        b->room = e.room;
        // Without the seed and salt the check cannot be computed; the number is kept all the same,
        // to be compared with the one the reveal names.
        if (b->secrets == nullptr) return;
        if (room_check(b->digest, b->secrets->seed, b->secrets->salt, e.room) != e.check) {
            problem(line, b, "this room's number is not the one the draw was given: its check does not match");
            b->order_known = false;
            return;
        }
        // From here the names must follow the order made from the list, the seed, the salt and the
        // room's number together, no longer that of the revealed seed alone.
        b->draw.seed = order_seed(b->digest, b->secrets->seed, b->secrets->salt, e.room);
    }

    void say_name(Report& r, const Begun& b, int number) {
        r.append(b.list != nullptr ? printable(b.list->name(number)).view() : std::string_view("?"));
        r.append(" (");
        append_number(r, number);
        r.append(")");
    }

    // Finds the draw a name belongs to and picks the test that its known state allows.
    void drawn(int line, const RecordEntry& e) {
        Begun* b = at(current_);
        // Stored before any test, so an absent mark can be matched even when this name is wrong or
        // outside any draw. The false clears the mark of the name before.
        last_ = {line, current_, e, false};
        if (b == nullptr) {
            problem(line, nullptr, "a name drawn outside any draw: the line where its draw begins is missing above it");
            return;
        }
        if (b->problem_line != 0) return;
        // A pledged cycle needs a new start line when its pool is empty. An older draw goes on to
        // its next cycle without one, and check_draw expects that.
        if (!b->old && b->draw.remaining == 0) {
            problem(line, b, "a name drawn after its cycle was all drawn, with no next cycle begun");
            return;
        }
        if (b->pool_known)
            check_draw(line, *b, e);
        else
            check_unknown_pool(line, *b, e);
    }

    // The next name by the pool (and the order, when it is known).
    void check_draw(int line, Begun& b, const RecordEntry& e) {
        // The step is tried on a copy and stored at the end, so a name that fails leaves the draw
        // as it was.
        Draw next = b.draw;
        bool refill = next.remaining == 0;
        if (b.cycle_from_line) {
            // One less on a refill, because the expected cycle below adds it again: a line that
            // says cycle 3 then meets an expected 3 either way.
            next.cycle = refill ? e.cycle - 1 : e.cycle;
            b.cycle_from_line = false;
        }
        // With 40 names and 38 still to draw, two are gone and draw 3 comes next; with none left,
        // it is draw 1 of the next cycle.
        int expected_draw = refill ? 1 : b.names - next.remaining + 1;
        std::int32_t expected_cycle = refill ? next.cycle + 1 : next.cycle;
        Report r;
        if (e.cycle != expected_cycle || e.draw != expected_draw) {
            r.append("draw ");
            append_number(r, e.draw);
            r.append(" of cycle ");
            append_number(r, e.cycle);
            r.append(" where draw ");
            append_number(r, expected_draw);
            r.append(" of cycle ");
            append_number(r, expected_cycle);
            r.append(" comes: a line is missing, or out of its place");
            problem(line, &b, r.view());
            return;
        }
        // Asked before the order is tried, because without the room's line the seed's own order
        // would most likely give another name, and the report would blame the name in place of the
        // missing line.
        if (b.order_known && room_line_missing(b, next, e)) {
            r.append("the room's number ");
            append_number(r, b.secrets->room.value);
            r.append(" that the reveal at line ");
            append_number(r, b.secrets->line);
            r.append(" names, and that gives this name, is missing above: its line was taken out");
            problem(line, &b, r.view());
            return;
        }
        if (b.order_known) {
            // Moves the copy on by one name, so next is the state after this draw when the numbers
            // agree.
            DrawStep step = take_next(next, b.names);
            if (step.number != e.number) {
                r.append("by the order, draw ");
                append_number(r, e.draw);
                r.append(" of cycle ");
                append_number(r, e.cycle);
                r.append(" is ");
                say_name(r, b, step.number);
                r.append("; the record has ");
                r.append(e.name.view());
                r.append(" (");
                append_number(r, e.number);
                r.append(")");
                problem(line, &b, r.view());
                return;
            }
        } else if (!take_number(next, b.names, e.number)) {
            problem(line, &b, "a name drawn twice in one cycle, or a number its list does not have");
            return;
        }
        if (!check_name(line, b, e)) return;
        // Both states are kept, as a continuation may match either; the order matters, since the
        // next line overwrites the current one.
        b.before_last = b.draw;
        b.draw = next;
        b.last_line = line;
        b.last_number = e.number;
        // A name drawn once more after a break is no new name of the draw.
        if (b.expect_again != 0 && b.expect_again == e.number)
            ++b.again;
        else
            ++b.drawn;
        b.expect_again = 0;
    }

    // The cycle's first name follows the order of the room's number that the
    // reveal names, not the seed's, though no line gives the number.
    bool room_line_missing(const Begun& b, const Draw& next, const RecordEntry& e) const {
        // Asks only at a full pool, where the room's number would first show, and only when the
        // reveal names a number that no line gave.
        if (b.room_given || b.secrets == nullptr || !b.secrets->room_given || next.remaining != b.names) return false;
        // A second copy, so that trying the room's order does not move the caller's draw.
        Draw by_room = next;
        by_room.seed = order_seed(b.digest, b.secrets->seed, b.secrets->salt, b.secrets->room);
        return take_next(by_room, b.names).number == e.number;
    }

    // Without the order: the number leaves the pool (a full one when the
    // cycle was all drawn).
    static bool take_number(Draw& draw, int names, int number) {
        if (draw.remaining == 0) {
            start_afresh(draw, names, draw.seed);
            draw.cycle += 1;
        }
        auto* end = draw.pool.begin() + draw.remaining;
        auto* at = std::find(draw.pool.begin(), end, static_cast<std::uint8_t>(number));
        if (at == end) return false;
        // Closes the gap by shifting and not by swapping in the last number: 1 2 4 5 without 2
        // becomes 1 4 5. same_pool depends on this order.
        std::copy(at + 1, end, at);
        draw.remaining -= 1;
        return true;
    }

    // An older draw continued from outside the record: only the names.
    void check_unknown_pool(int line, Begun& b, const RecordEntry& e) {
        // Must come before check_name, which uses the number to look the name up in the list.
        if (e.number > b.names) {
            problem(line, &b, "a number its list does not have");
            return;
        }
        // Neither repeats nor the order can be judged here, since the names drawn before this
        // record are not known.
        if (check_name(line, b, e)) ++b.drawn;
    }

    bool check_name(int line, Begun& b, const RecordEntry& e) {
        if (b.list == nullptr) return true;  // said at its start
        // Both sides are compared in the printable form, as a name with control characters would
        // otherwise differ from its own record line.
        Text<256> shown = printable(b.list->name(e.number));
        if (shown.view() == e.name.view()) return true;
        Report r;
        r.append("number ");
        append_number(r, e.number);
        r.append(" of the list is ");
        r.append(shown.view());
        r.append("; the record has ");
        r.append(e.name.view());
        problem(line, &b, r.view());
        return false;
    }

    // Matches the mark with the latest name line by cycle, draw, number and name, and allows one
    // mark for each. The draw may be null here when that name stood outside any draw.
    void absent(int line, const RecordEntry& e) {
        Begun* b = at(last_.begun);
        if (last_.line == 0) {
            problem(line, nullptr, "a name marked absent before any name was drawn");
            return;
        }
        const RecordEntry& d = last_.entry;
        if (d.cycle != e.cycle || d.draw != e.draw || d.number != e.number || d.name.view() != e.name.view()) {
            Report r;
            r.append("it marks absent another name than the one drawn last, at line ");
            append_number(r, last_.line);
            problem(line, b, r.view());
            return;
        }
        if (last_.marked) {
            problem(line, b, "a name marked absent twice");
            return;
        }
        last_.marked = true;
        if (b != nullptr) ++b->absent;
    }

    // Tests a reveal against the draw it names: the same secrets as the first reveal, the
    // fingerprint they give, the names drawn so far and the room's number. The draw counts as
    // revealed only when all four hold.
    void reveal(int line, const RecordEntry& e) {
        // Found in the first pass, so it may be this very line; the comparison below then agrees
        // by itself.
        const Revealed* first = revealed_of(e.fingerprint);
        int i = -1;
        for (int k = count_ - 1; k >= 0 && i < 0; --k)
            if (!table_[static_cast<std::size_t>(k)].old &&
                table_[static_cast<std::size_t>(k)].fingerprint == e.fingerprint)
                i = k;
        Begun* b = at(i);
        if (b == nullptr && changed_start_for(e.fingerprint) >= 0) {
            blame_start(changed_start_for(e.fingerprint), e.fingerprint, line);
            return;
        }
        if (b == nullptr) {
            problem(line, nullptr, "it reveals a draw that no line above begins");
            return;
        }
        if (first != nullptr && (first->seed != e.seed || first->salt != e.salt)) {
            Report r;
            r.append("it reveals another seed or salt for this fingerprint than line ");
            append_number(r, first->line);
            problem(line, b, r.view());
            return;
        }
        if (fingerprint_of(b->digest, e.seed, e.salt) != b->fingerprint) {
            Report r;
            r.append("seed ");
            append_number(r, e.seed);
            r.append(" and this salt give the fingerprint ");
            r.append(shown_fingerprint(fingerprint_of(b->digest, e.seed, e.salt)).view());
            r.append(", not ");
            r.append(shown_fingerprint(b->fingerprint).view());
            problem(line, b, r.view());
            return;
        }
        // Counted from the pool and not from b->drawn, which leaves out names drawn before a draw
        // was taken over: 40 names with 25 left make 15.
        int drawn = b->names - b->draw.remaining;
        if (e.draw != drawn) {
            Report r;
            r.append("it says ");
            append_number(r, e.draw);
            r.append(e.draw == 1 ? " name of the cycle was drawn; the lines above have "
                                 : " names of the cycle were drawn; the lines above have ");
            append_number(r, drawn);
            problem(line, b, r.view());
            return;
        }
        if (e.room_given != b->room_given || (e.room_given && e.room != b->room)) {
            problem(line, b, "it names another room's number for the draw than the line that gave it, or none");
            return;
        }
        // A further reveal that agrees is accepted, but the first one's line is kept for the
        // reports.
        if (b->reveal_line == 0) b->reveal_line = line;
        if (current_ == i) current_ = -1;  // the draw goes on only after a line that continues it
    }

    // Runs after the last line, when it is certain that no reveal will follow. Missing reveals
    // must be reported before each summary, which prints the problem found.
    void finish() {
        for (int i = 0; i < count_; ++i) {
            Begun& b = table_[static_cast<std::size_t>(i)];
            // Names drawn without a reveal are a problem; a pledge left before its first name has
            // nothing to compare and counts as not checked.
            if (!b.old && b.reveal_line == 0 && b.drawn > 0) {
                Report r;
                r.append("the draw begun at line ");
                append_number(r, b.line);
                r.append(" ends here and is never revealed: its ");
                append_number(r, b.drawn);
                r.append(b.drawn == 1 ? " name cannot" : " names cannot");
                r.append(" be checked against its fingerprint");
                // Charged to the last line that belongs to the draw, the place where the reveal
                // was still to come.
                problem(std::max(b.last_seen, b.line), &b, r.view());
            }
            if (!b.old && b.reveal_line == 0 && b.drawn == 0) ++result_.not_checked;
            summary(b);
        }
        result_.draws_begun = count_;
        Report r;
        r.append("zelto --verify: ");
        append_number(r, count_);
        r.append(count_ == 1 ? " draw begun; " : " draws begun; ");
        if (result_.problems > 0) {
            append_number(r, result_.problems);
            r.append(result_.problems == 1 ? " problem: the record does not match"
                                           : " problems: the record does not match");
        } else if (result_.not_checked > 0) {
            r.append("everything that can be checked matches (see what cannot be, above)");
        } else {
            r.append("everything matches");
        }
        out_.line(r.view());
        // What could not be checked does not make the result fail; the caller can read it from
        // not_checked.
        result_.ok = result_.problems == 0;
    }

    // Puts one draw into one line: how it began, its list, its counts, its secrets and the
    // verdict. It changes nothing, so it must run after the last problem of the draw is known.
    void summary(const Begun& b) {
        Report r;
        r.append("draw begun at line ");
        append_number(r, b.line);
        r.append(", ");
        r.append(b.stamp.view());
        r.append(": ");
        if (b.old) {
            r.append("a draw of an older Zelto, without fingerprint (its seed was not fixed before its first name), ");
        } else {
            r.append(b.how == PledgeStart::next_cycle ? "cycle " : "a draw, cycle ");
            append_number(r, b.first_cycle);
            r.append(", fingerprint ");
            r.append(shown_fingerprint(b.fingerprint).view());
            r.append(", ");
        }
        r.append(b.where.view());
        r.append(", ");
        append_number(r, b.names);
        r.append(" names");
        if (b.room_given) {
            r.append(", room ");
            append_number(r, b.room.value);
        }
        r.append(": ");
        if (b.drawn == 0) {
            r.append("left before its first name");
        } else {
            append_number(r, b.drawn);
            r.append(b.drawn == 1 ? " name drawn" : " names drawn");
        }
        if (b.absent > 0) {
            r.append(", ");
            append_number(r, b.absent);
            r.append(" absent");
        }
        if (b.continuations > 0) {
            r.append(b.continuations == 1 ? ", continued at line " : ", continued at lines ");
            r.append(b.continued_at.view());
        }
        if (b.again > 0) {
            r.append(", ");
            append_number(r, b.again);
            r.append(b.again == 1 ? " name drawn again after a break" : " names drawn again after a break");
        }
        if (b.old) {
            r.append("; seed ");
            append_number(r, b.old_seed);
            if (!b.pool_known)
                r.append("; it continues a draw this record does not begin: its order cannot be checked");
        } else if (b.reveal_line == 0) {
            r.append("; never revealed");
        } else if (b.secrets != nullptr) {
            r.append("; revealed at line ");
            append_number(r, b.reveal_line);
            r.append(": seed ");
            append_number(r, b.secrets->seed);
            r.append(", salt ");
            r.append(hex_of(b.secrets->salt).view());
            if (b.room_given) {
                r.append(", order seed ");
                // Computed again here, so a reader can replay the order from the printed seed
                // without the room's number.
                append_number(r, order_seed(b.digest, b.secrets->seed, b.secrets->salt, b.room));
            }
        }
        // A problem outranks the other verdicts, and its line leads back to the report printed
        // above.
        if (b.problem_line != 0) {
            r.append(": does not match (line ");
            append_number(r, b.problem_line);
            r.append(")");
        } else if (!b.old && b.reveal_line == 0) {
            r.append(": cannot be checked");
        } else {
            r.append(b.old ? ": matches as far as it can be checked" : ": matches");
        }
        out_.line(r.view());
    }

    ListShelf& shelf_;
    VerifyOutput& out_;
    VerifyResult result_;
    std::array<Revealed, verify_draws_max> reveals_{};
    int reveal_count_ = 0;
    std::array<Begun, verify_draws_max> table_{};
    int count_ = 0;
    int current_ = -1;   // the draw that the next name belongs to
    int previous_ = -1;  // the draw begun or continued last
    LastDraw last_;
    // The latest time of the lines read so far; at 0, no line with a time from 1970 on is taken as
    // early.
    std::int64_t last_instant_ = 0;
};

}  // namespace

VerifyResult verify_record(std::string_view record, ListShelf& shelf, VerifyOutput& out) {
    // Held on the heap because the two tables are part of the object, with verify_draws_max
    // entries each, which is much to ask of a stack.
    auto verifier = std::make_unique<Verifier>(shelf, out);
    return verifier->run(record);
}

}  // namespace zelto
