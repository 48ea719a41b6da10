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

constexpr std::int64_t notice_us = 3000000;
constexpr std::size_t tail_bytes = 64 * 1024;

// Bytes of the random source; without it no pledge can be made.
void secret(Program& p, std::span<std::uint8_t> out) {
    if (!p.con.host().secret_bytes(out)) p.con.fatal_stop("乱数が得られません (getrandom)。");
}

// 0..999999, every value as likely.
std::int32_t new_seed(Program& p) {
    constexpr std::uint32_t limit = 4294000000u;  // the largest multiple of 1000000 below 2^32
    for (;;) {
        std::array<std::uint8_t, 4> b{};
        secret(p, b);
        std::uint32_t n = std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
        if (n < limit) return static_cast<std::int32_t>(n % 1000000);
    }
}

Salt new_salt(Program& p) {
    Salt salt{};
    secret(p, salt);
    return salt;
}

RoomState room_wanted(const Program& p) {
    if (!p.settings.fair) return RoomState::none;
    return p.settings.room_number ? RoomState::given : RoomState::wanted;
}

struct Stamp {
    char text[32];
};
Stamp stamp_now(Program& p) {
    Stamp s{};
    p.con.host().timestamp(s.text);
    return s;
}

// The numbers the pledge's cycle has still to draw: the whole list while
// the cycle before it has ended.
std::span<const std::uint8_t> cycle_pool(const Program& p, std::array<std::uint8_t, pool_capacity>& whole) {
    if (!cycle_used_up(p.draw)) return pool_numbers(p.draw);
    int count = p.load.list.count;
    for (int n = 1; n <= count; ++n) whole[static_cast<std::size_t>(n - 1)] = static_cast<std::uint8_t>(n);
    return std::span<const std::uint8_t>(whole).first(static_cast<std::size_t>(count));
}

void record_pledge_start(Program& p, PledgeStart how) {
    Stamp stamp = stamp_now(p);
    std::array<std::uint8_t, pool_capacity> whole{};
    PledgeStartFields f;
    f.stamp = stamp.text;
    f.roster_path = p.roster.active() ? std::string_view(p.roster.path) : std::string_view();
    f.list_source = p.list_source.view();
    f.name_count = p.load.list.count;
    f.fingerprint = p.fair.fingerprint;
    f.how = how;
    f.cycle = p.fair.cycle;
    f.digest = p.list_digest;
    f.pool = cycle_pool(p, whole);
    write_record_line(p, pledge_start_line(f).view());
}

void record_room(Program& p) {
    Stamp stamp = stamp_now(p);
    Fingerprint check = room_check(p.list_digest, p.fair.seed, p.fair.salt, p.fair.room);
    write_record_line(p, room_line(stamp.text, p.fair.room, p.fair.fingerprint, check).view());
}

// `drawn`: the names of the pledge's cycle drawn by now.
void reveal(Program& p, FairDraw& fair, int drawn) {
    if (!fair.active || fair.revealed) return;
    Stamp stamp = stamp_now(p);
    RevealFields f{.stamp = stamp.text,
                   .fingerprint = fair.fingerprint,
                   .seed = fair.seed,
                   .salt = fair.salt,
                   .drawn = drawn,
                   .room_given = fair.room_state == RoomState::given,
                   .room = fair.room};
    write_record_line(p, reveal_line(f).view());
    fair.revealed = true;
    p.last_reveal = ShownReveal{fair.fingerprint, fair.seed, fair.salt};
}

// The names of the pledge's cycle drawn: none while its cycle waits to begin.
int drawn_in_cycle(const Draw& draw, const FairDraw& fair, int name_count) {
    if (draw.remaining <= 0 && draw.cycle < fair.cycle) return 0;
    return name_count - draw.remaining;
}

void reveal(Program& p, FairDraw& fair) { reveal(p, fair, drawn_in_cycle(p.draw, fair, p.load.list.count)); }

// The generator takes the pledge's seed once its order is fixed, while
// nothing of its cycle is drawn.
void apply_pledged_seed(Program& p) {
    if (!pledge_untouched(p)) return;
    if (std::optional<std::int32_t> seed = pledged_seed(p.fair, p.list_digest)) p.draw.seed = *seed;
}

void start_pledge(Program& p, PledgeStart how, std::int32_t cycle) {
    p.fair = make_pledge(p.list_digest, new_seed(p), new_salt(p), room_wanted(p), cycle);
    if (p.fair.room_state == RoomState::given) p.fair.room = *p.settings.room_number;
    record_pledge_start(p, how);
    if (p.fair.room_state == RoomState::given) record_room(p);
    apply_pledged_seed(p);
}

// The resume file follows the pledge at once, so that a stop before the
// cycle's first name keeps it; a failure says so and the draw goes on.
void keep_pledge(Program& p) {
    if (p.load.list.count == 0) return;
    keep_draw_after_name(p);
}

// The last reveal line of the record's end.
std::optional<ShownReveal> reveal_in_record(const Program& p) {
    if (p.settings.record_file.empty()) return std::nullopt;
    static std::array<char, tail_bytes> bytes;
    FileBytes tail = read_file_end(p.settings.record_file.c_str(), bytes.data(), bytes.size());
    if (tail.status != FileBytesStatus::read) return std::nullopt;
    std::string_view text(bytes.data(), tail.size);
    if (tail.more) text.remove_prefix(std::min(text.size(), text.find('\n') + 1));  // a line cut at the front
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

bool fingerprints_on(const Program& p) { return p.settings.fair || !p.settings.record_file.empty(); }

ListDigest list_digest_of(const NameList& list) {
    return names_sha256(list.count, [&](int k) { return list.name(k); });
}

bool pledge_untouched(const Program& p) {
    return p.fair.active && (cycle_used_up(p.draw) || p.draw.remaining == p.load.list.count);
}

void begin_fair_draw(Program& p, bool continued, const std::optional<FairDraw>& saved, const Draw& saved_draw) {
    p.list_digest = list_digest_of(p.load.list);
    bool same = saved && p.fair.active && saved->fingerprint == p.fair.fingerprint;
    if (continued && saved) {
        if (!same) reveal(p, p.fair);  // a pledge of this run left behind
        bool revealed = saved->revealed || (same && p.fair.revealed);
        p.fair = *saved;
        p.fair.revealed = revealed;
        // The file keeps the pledge's cycle: the draw counts on from it.
        p.draw.cycle = cycle_used_up(p.draw) ? p.fair.cycle - 1 : p.fair.cycle;
        record_pledge_start(p, PledgeStart::continued);
        apply_pledged_seed(p);
    } else if (continued) {
        // Saved without a fingerprint: it goes on as it was, without one.
        reveal(p, p.fair);
        p.fair = FairDraw{};
        record_start(p, true);
    } else {
        // Whatever pledge is left for the fresh draw is revealed first.
        reveal(p, p.fair);
        if (saved && !same) {
            FairDraw left = *saved;
            reveal(p, left, drawn_in_cycle(saved_draw, left, p.load.list.count));
        }
        start_pledge(p, PledgeStart::fresh, 1);
    }
    keep_pledge(p);
}

void show_pledge(Program& p) {
    if (fingerprints_on(p) && pledge_untouched(p)) show_pledge_row(p.ui, p.fair);
}

bool may_draw(Program& p) {
    if (!p.fair.active || p.fair.room_state != RoomState::wanted || p.load.list.count == 0) return true;
    show_room_wanted(p.ui);
    p.notice_until = p.con.now_us() + notice_us;
    return false;
}

void after_recorded_draw(Program& p, bool first_of_pledge) {
    if (first_of_pledge) clear_pledge_row(p.ui);
    if (!p.fair.active || !cycle_used_up(p.draw)) return;
    reveal(p, p.fair);
    start_pledge(p, PledgeStart::next_cycle, p.draw.cycle + 1);
}

void after_shown_draw(Program& p) { show_pledge(p); }

void ask_room_number(Program& p) {
    // Once the seed and salt are known, a number could be picked to suit.
    if (!p.fair.active || p.fair.room_state != RoomState::wanted || !pledge_untouched(p) || p.fair.revealed) return;
    std::optional<RoomTyping> typed = type_room_number(p.ui, p.fair);
    clear_room_hint(p.ui);
    if (typed) {
        RoomReading reading = read_room_number(typed->view());
        if (reading.problem != RoomProblem::none) {
            show_room_refused(p.ui, reading.problem);
            p.notice_until = p.con.now_us() + notice_us;
        } else {
            p.fair.room = reading.number;
            p.fair.room_state = RoomState::given;
            record_room(p);
            apply_pledged_seed(p);
            keep_pledge(p);
        }
    }
    show_pledge_row(p.ui, p.fair);
}

bool mark_shown_absent(Program& p) {
    int n = p.main_screen.drawn_number;
    if (n == 0 || !mark_absent(p.called, n)) return false;
    if (!p.settings.record_file.empty()) {
        Stamp stamp = stamp_now(p);
        write_record_line(
            p,
            absent_line(stamp.text, p.draw.cycle, p.load.list.count - p.draw.remaining, n, p.load.list.name(n)).view());
    }
    keep_draw_after_name(p);
    return true;
}

void reveal_pledge(Program& p) { reveal(p, p.fair); }

void show_title_reveal(Program& p) {
    if (!fingerprints_on(p)) return;
    std::optional<ShownReveal> last = p.last_reveal ? p.last_reveal : reveal_in_record(p);
    if (last) show_last_reveal(p.ui, *last);
}

void print_end_reveal(Program& p) {
    if (fingerprints_on(p) && p.last_reveal) print_reveal_line(p.ui, *p.last_reveal);
}

}  // namespace zelto
