/*
 * Carries each cycle's pledge from its making to its reveal, keeping it in the ListInUse beside
 * the draw and the list's digest. begin_fair_draw takes the digest, reveals what is left behind
 * and starts or continues a pledge; ask_room_number may then settle the room's number, for which
 * may_draw holds the draw back. after_recorded_draw reveals the pledge of a finished cycle and
 * makes the next. Lines go to the record as things happen, and the seed reaches the generator only
 * while nothing of the cycle is drawn.
 */
#include "app/fair.h"

#include <array>

#include "app/fair_record.h"
#include "app/record.h"
#include "app/record_reader.h"
#include "app/resume_file.h"
#include "platform/file_tail.h"
#include "text/lines.h"

namespace zelto {
namespace {

// How much of the record's end is searched for the last reveal; one further back is not found.
constexpr std::size_t tail_bytes = 64 * 1024;

RecordOut record_out(const DrawWork& w) { return {w.settings.record_file, w.ui, w.notice}; }

// Bytes of the random source; without it no pledge can be made.
void secret(Console& con, std::span<std::uint8_t> out) {
    if (!con.host().secret_bytes(out)) con.fatal_stop("乱数が得られません (getrandom)。");
}

// 0..999999, every value as likely.
std::int32_t new_seed(Console& con) {
    constexpr std::uint32_t limit = 4294000000u;  // the largest multiple of 1000000 below 2^32
    for (;;) {
        std::array<std::uint8_t, 4> b{};
        secret(con, b);
        std::uint32_t n = std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
        // Numbers from the limit up are thrown away and drawn again. 2^32 is 4294967296, so
        // without this the remainders 0 to 967295 would each have one chance more than the rest.
        if (n < limit) return static_cast<std::int32_t>(n % 1000000);
    }
}

Salt new_salt(Console& con) {
    Salt salt{};
    secret(con, salt);
    return salt;
}

// Without --fair a room number has no effect. With it, a number from the command line settles
// every cycle's pledge, while `wanted` makes each new cycle wait for one to be typed.
RoomState room_wanted(const Settings& settings) {
    if (!settings.fair) return RoomState::none;
    return settings.room_number ? RoomState::given : RoomState::wanted;
}

struct Stamp {
    char text[32];
};
Stamp stamp_now(Console& con) {
    Stamp s{};
    con.host().timestamp(s.text);
    return s;
}

// The numbers the pledge's cycle has still to draw: the whole list while
// the cycle before it has ended.
std::span<const std::uint8_t> cycle_pool(const ListInUse& list, std::array<std::uint8_t, pool_capacity>& whole) {
    // The span may point into `whole`, so the caller's array has to outlive it. For a used-up
    // cycle and a list of 3 names it holds 1, 2, 3; the count must fit in pool_capacity.
    if (!cycle_used_up(list.draw)) return pool_numbers(list.draw);
    int count = list.load.list.count;
    for (int n = 1; n <= count; ++n) whole[static_cast<std::size_t>(n - 1)] = static_cast<std::uint8_t>(n);
    return std::span<const std::uint8_t>(whole).first(static_cast<std::size_t>(count));
}

// The line carries the fingerprint but neither seed nor salt: those stay out of the record until
// the reveal.
void record_pledge_start(const DrawWork& w, PledgeStart how) {
    Stamp stamp = stamp_now(w.ui.con);
    std::array<std::uint8_t, pool_capacity> whole{};
    PledgeStartFields f;
    f.stamp = stamp.text;
    f.roster_path = w.list.roster.active() ? std::string_view(w.list.roster.path) : std::string_view();
    f.list_source = w.list.list_source.view();
    f.name_count = w.list.load.list.count;
    f.fingerprint = w.list.fair.fingerprint;
    f.how = how;
    f.cycle = w.list.fair.cycle;
    f.digest = w.list.list_digest;
    f.pool = cycle_pool(w.list, whole);
    write_record_line(record_out(w), pledge_start_line(f).view());
}

void record_room(const DrawWork& w) {
    Stamp stamp = stamp_now(w.ui.con);
    // The check ties the number to the list, the seed and the salt, so `room` has to be set before
    // this is called.
    Fingerprint check = room_check(w.list.list_digest, w.list.fair.seed, w.list.fair.salt, w.list.fair.room);
    write_record_line(record_out(w), room_line(stamp.text, w.list.fair.room, w.list.fair.fingerprint, check).view());
}

// `drawn`: the names of the pledge's cycle drawn by now.
void reveal(const DrawWork& w, FairDraw& fair, int drawn) {
    // Makes a reveal happen once per pledge: callers may ask at any time, and one that is inactive
    // or already revealed writes nothing.
    if (!fair.active || fair.revealed) return;
    Stamp stamp = stamp_now(w.ui.con);
    RevealFields f{.stamp = stamp.text,
                   .fingerprint = fair.fingerprint,
                   .seed = fair.seed,
                   .salt = fair.salt,
                   .drawn = drawn,
                   .room_given = fair.room_state == RoomState::given,
                   .room = fair.room};
    write_record_line(record_out(w), reveal_line(f).view());
    fair.revealed = true;
    w.last_reveal = ShownReveal{fair.fingerprint, fair.seed, fair.salt};
}

// The names of the pledge's cycle drawn: none while its cycle waits to begin.
int drawn_in_cycle(const Draw& draw, const FairDraw& fair, int name_count) {
    // A pledge for the next cycle is made while the draw still stands at the end of the old one,
    // with 0 remaining; without this test it would count as fully drawn. Otherwise 30 names with
    // 12 remaining give 18.
    if (draw.remaining <= 0 && draw.cycle < fair.cycle) return 0;
    return name_count - draw.remaining;
}

void reveal(const DrawWork& w, FairDraw& fair) {
    reveal(w, fair, drawn_in_cycle(w.list.draw, fair, w.list.load.list.count));
}

// The generator takes the pledge's seed once its order is fixed, while
// nothing of its cycle is drawn.
void apply_pledged_seed(ListInUse& list) {
    if (!pledge_untouched(list)) return;
    // No seed comes back while the order is not fixed yet, and the generator is then left as it
    // is.
    if (std::optional<std::int32_t> seed = pledged_seed(list.fair, list.list_digest)) list.draw.seed = *seed;
}

// The pledge's line is written before the room's, so the record shows the fingerprint ahead of the
// number. The seed is applied last, since it depends on the room. Both seed and salt are new for
// each pledge.
void start_pledge(const DrawWork& w, PledgeStart how, std::int32_t cycle) {
    w.list.fair =
        make_pledge(w.list.list_digest, new_seed(w.ui.con), new_salt(w.ui.con), room_wanted(w.settings), cycle);
    // room_wanted answers `given` only when the setting holds a number, so there is one to read
    // here.
    if (w.list.fair.room_state == RoomState::given) w.list.fair.room = *w.settings.room_number;
    record_pledge_start(w, how);
    if (w.list.fair.room_state == RoomState::given) record_room(w);
    apply_pledged_seed(w.list);
}

// The resume file follows the pledge at once, so that a stop before the
// cycle's first name keeps it; a failure says so and the draw goes on.
void keep_pledge(const DrawWork& w) {
    if (w.list.load.list.count == 0) return;
    keep_draw_after_name(w.ui, w.notice, w.list);
}

// The last reveal line of the record's end.
std::optional<ShownReveal> reveal_in_record(const std::string& record_file) {
    if (record_file.empty()) return std::nullopt;
    // Static, to keep 64 KiB off the stack; each call overwrites it, so nothing returned may point
    // into it.
    static std::array<char, tail_bytes> bytes;
    FileBytes tail = read_file_end(record_file.c_str(), bytes.data(), bytes.size());
    if (tail.status != FileBytesStatus::read) return std::nullopt;
    std::string_view text(bytes.data(), tail.size);
    if (tail.more) text.remove_prefix(std::min(text.size(), text.find('\n') + 1));  // a line cut at the front
    // Each later reveal replaces the one before, which leaves the last of the tail; it stays empty
    // when there is none.
    std::optional<ShownReveal> found;
    BytesLines lines(text);
    std::string_view line;
    bool cut = false;
    while (lines.next_line(line, cut)) {
        if (cut) continue;
        RecordEntry e = read_record_line(line);
        if (e.kind == EntryKind::reveal) found = ShownReveal{e.fingerprint, e.seed, e.salt};
    }
    return found;
}

}  // namespace

void take_fair_options(Settings& settings, const CommandLine& command) {
    settings.fair = command.fair;
    if (command.room_given) settings.room_number = RoomNumber{command.room_number};
}

bool fingerprints_on(const Settings& settings) { return settings.fair || !settings.record_file.empty(); }

ListDigest list_digest_of(const NameList& list) {
    return names_sha256(list.count, [&](int k) { return list.name(k); });
}

bool pledge_untouched(const ListInUse& list) {
    // A used-up cycle counts as untouched because the pledge is then taken to be for the next one.
    // Right after a cycle's last name that holds only once after_recorded_draw has replaced the
    // finished pledge.
    return list.fair.active && (cycle_used_up(list.draw) || list.draw.remaining == list.load.list.count);
}

void begin_fair_draw(const DrawWork& w, bool continued, const std::optional<FairDraw>& saved, const Draw& saved_draw) {
    // Comes first: the new pledge, the record's lines and the pledged seed all use this digest.
    w.list.list_digest = list_digest_of(w.list.load.list);
    // The same fingerprint means that the saved pledge is the one this run already holds, so it is
    // not left behind and must not be revealed as if it were.
    bool same = saved && w.list.fair.active && saved->fingerprint == w.list.fair.fingerprint;
    if (continued && saved) {
        if (!same) reveal(w, w.list.fair);  // a pledge of this run left behind
        // The saved copy may be older than a reveal made in this run; taking either one's word
        // prevents a second reveal line.
        bool revealed = saved->revealed || (same && w.list.fair.revealed);
        w.list.fair = *saved;
        w.list.fair.revealed = revealed;
        // The file keeps the pledge's cycle: the draw counts on from it.
        w.list.draw.cycle = cycle_used_up(w.list.draw) ? w.list.fair.cycle - 1 : w.list.fair.cycle;
        // Written after the cycle is put right: with a pledge for cycle 3, the draw stands at 2 if
        // its cycle is used up and at 3 if it is under way. drawn_in_cycle relies on that step of
        // one.
        record_pledge_start(w, PledgeStart::continued);
        apply_pledged_seed(w.list);
    } else if (continued) {
        // Saved without a fingerprint: it goes on as it was, without one.
        reveal(w, w.list.fair);
        w.list.fair = FairDraw{};
        record_start(record_out(w), w.list, true);
    } else {
        // Whatever pledge is left for the fresh draw is revealed first.
        reveal(w, w.list.fair);
        // When both are the same pledge, the call above has already dealt with it. Otherwise the
        // saved one is revealed from a copy, with the count taken from the draw it was saved with.
        if (saved && !same) {
            FairDraw left = *saved;
            reveal(w, left, drawn_in_cycle(saved_draw, left, w.list.load.list.count));
        }
        start_pledge(w, PledgeStart::fresh, 1);
    }
    keep_pledge(w);
}

void show_pledge(Ui& ui, const Settings& settings, const ListInUse& list) {
    if (fingerprints_on(settings) && pledge_untouched(list)) show_pledge_row(ui, list.fair);
}

bool may_draw(Ui& ui, MainNotice& notice, const ListInUse& list) {
    // An empty list is let through, as there is no order for a room number to settle.
    if (!list.fair.active || list.fair.room_state != RoomState::wanted || list.load.list.count == 0) return true;
    show_room_wanted(ui);
    hold_notice(ui, notice);
    return false;
}

void after_recorded_draw(const DrawWork& w, bool first_of_pledge) {
    if (first_of_pledge) clear_pledge_row(w.ui);
    if (!w.list.fair.active || !cycle_used_up(w.list.draw)) return;
    // The reveal has to come before start_pledge, which overwrites the seed and salt. draw.cycle
    // still names the finished cycle: after cycle 2 the new pledge is for 3, and the draw itself
    // stays at 2 until it goes on.
    reveal(w, w.list.fair);
    start_pledge(w, PledgeStart::next_cycle, w.list.draw.cycle + 1);
}

void after_shown_draw(Ui& ui, const Settings& settings, const ListInUse& list) { show_pledge(ui, settings, list); }

void ask_room_number(const DrawWork& w) {
    // Once the seed and salt are known, a number could be picked to suit.
    if (!w.list.fair.active || w.list.fair.room_state != RoomState::wanted || !pledge_untouched(w.list) ||
        w.list.fair.revealed)
        return;
    std::optional<RoomTyping> typed = type_room_number(w.ui, w.list.fair);
    clear_room_hint(w.ui);
    if (typed) {
        RoomReading reading = read_room_number(typed->view());
        // A refused number leaves the state at `wanted`, so it can be typed again.
        if (reading.problem != RoomProblem::none) {
            show_room_refused(w.ui, reading.problem);
            hold_notice(w.ui, w.notice);
        } else {
            // The number and its state are set first, because the record's check and the pledged
            // seed are worked out from them; the save comes last, so that it holds the result.
            w.list.fair.room = reading.number;
            w.list.fair.room_state = RoomState::given;
            record_room(w);
            apply_pledged_seed(w.list);
            keep_pledge(w);
        }
    }
    show_pledge_row(w.ui, w.list.fair);
}

bool mark_shown_absent(const DrawWork& w) {
    int n = w.list.main_screen.drawn_number;
    // 0 means that no name is shown. When mark_absent changes nothing, neither the record nor the
    // resume file is written.
    if (n == 0 || !mark_absent(w.list.called, n)) return false;
    if (!w.settings.record_file.empty()) {
        Stamp stamp = stamp_now(w.ui.con);
        write_record_line(record_out(w),
                          absent_line(stamp.text, w.list.draw.cycle, w.list.load.list.count - w.list.draw.remaining, n,
                                      w.list.load.list.name(n))
                              .view());
    }
    keep_draw_after_name(w.ui, w.notice, w.list);
    return true;
}

void reveal_pledge(const DrawWork& w) { reveal(w, w.list.fair); }

void show_title_reveal(Ui& ui, const Settings& settings, const std::optional<ShownReveal>& last_reveal) {
    if (!fingerprints_on(settings)) return;
    // A reveal of this run comes before one found in the record, and the file is read only when
    // there is none.
    std::optional<ShownReveal> last = last_reveal ? last_reveal : reveal_in_record(settings.record_file);
    if (last) show_last_reveal(ui, *last);
}

void print_end_reveal(Ui& ui, const Settings& settings, const std::optional<ShownReveal>& last_reveal) {
    // Unlike the title screen this does not look in the record: a run that revealed nothing prints
    // nothing.
    if (fingerprints_on(settings) && last_reveal) print_reveal_line(ui, *last_reveal);
}

}  // namespace zelto
