/*
 * Makes the pledge of a checkable draw, writes it as a line of text, reads it back and replays the
 * draw it fixes. A pledge joins the secrets to a fingerprint taken over them and the list; reading
 * a line builds the pledge anew from its secrets, so the two fingerprints can be compared. The
 * pledge then yields a generator seed, from which the draw can be stepped again from its start. No
 * state is kept between calls.
 */
#include "draw/fair_draw.h"

#include <array>

#include "text/numbers.h"

namespace zelto {
namespace {

constexpr std::string_view pledge_word = "fingerprint\t";
constexpr std::string_view absent_word = "absent";

// A plain decimal number of at most `digits` digits, within low..high.
std::optional<std::int32_t> plain_number(std::string_view text, std::size_t digits, std::int32_t low,
                                         std::int32_t high) {
    // The length limit comes before the arithmetic, so the 64-bit sum cannot overflow for the nine
    // digits at most that callers here allow.
    if (text.empty() || text.size() > digits) return std::nullopt;
    // Each number has one spelling: "0" and "7" pass, "07" does not.
    if (text.size() > 1 && text[0] == '0') return std::nullopt;
    std::int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < low || n > high) return std::nullopt;
    return static_cast<std::int32_t>(n);
}

// The fields of a line between its tabs, as many as `fields` holds; how many
// there were, or -1 for more.
template <std::size_t N>
int split_fields(std::string_view line, std::array<std::string_view, N>& fields) {
    int count = 0;
    for (;;) {
        // Reached with the array full only when another tab was found. An empty line still counts
        // as one empty field.
        if (count == static_cast<int>(N)) return -1;
        std::size_t tab = line.find('\t');
        fields[static_cast<std::size_t>(count++)] = line.substr(0, tab);
        if (tab == std::string_view::npos) return count;
        line.remove_prefix(tab + 1);
    }
}

}  // namespace

std::optional<std::int32_t> pledged_seed(const FairDraw& fair, const ListDigest& list) {
    switch (fair.room_state) {
        case RoomState::none: return fair.seed;
        case RoomState::wanted: return std::nullopt;
        case RoomState::given: return order_seed(list, fair.seed, fair.salt, fair.room);
    }
    // Reached only if the state holds a value outside the enum; it then gives no seed, like a
    // number still wanted.
    return std::nullopt;
}

FairDraw make_pledge(const ListDigest& list, std::int32_t seed, const Salt& salt, RoomState room, std::int32_t cycle) {
    FairDraw fair;
    fair.active = true;
    fair.seed = seed;
    fair.salt = salt;
    // The room's number takes no part in this hash, so the fingerprint can be shown before the
    // number is known and stays the same after it is given.
    fair.fingerprint = fingerprint_of(list, seed, salt);
    fair.room_state = room;
    fair.cycle = cycle;
    return fair;
}

RoomReading read_room_number(std::string_view utf8) {
    RoomReading reading;
    int digits = 0;
    std::int64_t value = 0;
    for (Utf8Reader r(utf8); !r.done();) {
        char32_t c = r.next();
        int d = c >= U'0' && c <= U'9'     ? static_cast<int>(c - U'0')
                : c >= U'０' && c <= U'９' ? static_cast<int>(c - U'０')
                                           : -1;
        if (d < 0) return {{}, RoomProblem::not_digits};
        // Digits past the ninth are counted but not added, so the value stays within 32 bits while
        // the rest of the text is still checked: a letter after ten digits gives not_digits, not
        // too_long. Leading zeros count as digits too.
        if (++digits <= room_digits_max) value = value * 10 + d;
    }
    if (digits == 0) return {{}, RoomProblem::empty};
    if (digits > room_digits_max) return {{}, RoomProblem::too_long};
    reading.number.value = static_cast<std::int32_t>(value);
    return reading;
}

PledgeLine format_pledge_line(const FairDraw& fair) {
    PledgeLine line;
    line.append(pledge_word);
    // At full width the fields take 12 + 11 + 1 + 6 + 1 + 32 + 1 + 9 + 1 + 9 + 2 = 85 bytes, which
    // fits the 128 of the line.
    line.append(shown_fingerprint(fair.fingerprint).view());
    line.append("\t");
    append_number(line, fair.seed);
    line.append("\t");
    line.append(hex_of(fair.salt).view());
    line.append("\t");
    if (fair.room_state == RoomState::none) line.append("-");
    if (fair.room_state == RoomState::wanted) line.append("?");
    if (fair.room_state == RoomState::given) append_number(line, fair.room.value);
    line.append("\t");
    append_number(line, fair.cycle);
    line.append(fair.revealed ? "\t1" : "\t0");
    return line;
}

bool is_pledge_line(std::string_view line) { return line.starts_with(pledge_word); }

std::optional<FairDraw> parse_pledge_line(std::string_view line, const ListDigest& list) {
    std::array<std::string_view, 7> f;
    if (split_fields(line, f) != 7 || f[0] != "fingerprint") return std::nullopt;
    std::optional<Fingerprint> fingerprint = parse_fingerprint(f[1]);
    std::optional<std::int32_t> seed = plain_number(f[2], 6, 0, 999999);
    std::optional<std::int32_t> cycle = plain_number(f[5], 9, 1, 999999999);
    Salt salt{};
    if (!fingerprint || !seed || !cycle || !parse_hex(f[3], salt) || (f[6] != "0" && f[6] != "1")) return std::nullopt;
    RoomState room = f[4] == "-" ? RoomState::none : f[4] == "?" ? RoomState::wanted : RoomState::given;
    // "-" and "?" give no number here, which is right for those two states; any other text has
    // been taken as given and must parse.
    std::optional<std::int32_t> number = plain_number(f[4], room_digits_max, 0, 999999999);
    if (room == RoomState::given && !number) return std::nullopt;
    FairDraw fair = make_pledge(list, *seed, salt, room, *cycle);
    // A line written for another list, or with its seed or salt changed, gives a different
    // fingerprint and is refused.
    if (fair.fingerprint != *fingerprint) return std::nullopt;
    if (number) fair.room.value = *number;
    fair.revealed = f[6] == "1";
    return fair;
}

AbsentLine format_absent_line(std::span<const std::uint8_t> numbers) {
    AbsentLine line;
    line.append(absent_word);
    for (std::uint8_t n : numbers) {
        line.append("\t");
        append_number(line, n);
    }
    return line;
}

// The tab is part of the test so that a longer word beginning with "absent" does not match; the
// bare word is the line of an empty set.
bool is_absent_line(std::string_view line) { return line == absent_word || line.starts_with("absent\t"); }

int parse_absent_line(std::string_view line, int name_count, std::span<std::uint8_t, pool_capacity> numbers) {
    // One field for the word and one for each possible number, so a longer line fails in the split
    // and the writes below stay within the 75 entries.
    std::array<std::string_view, pool_capacity + 1> f;
    int fields = split_fields(line, f);
    if (fields < 1 || f[0] != absent_word) return -1;
    int previous = 0;
    for (int i = 1; i < fields; ++i) {
        std::optional<std::int32_t> n = plain_number(f[static_cast<std::size_t>(i)], 2, 1, name_count);
        // Refusing a number equal to the one before also rules out duplicates: 3, 7, 7 fails at
        // the second 7. The entries before it are already written, so the output means nothing
        // after -1.
        if (!n || *n <= previous) return -1;
        numbers[static_cast<std::size_t>(i - 1)] = static_cast<std::uint8_t>(*n);
        previous = *n;
    }
    return fields - 1;
}

Draw pledged_draw(std::int32_t seed, int name_count, int drawn) {
    Draw draw;
    start_afresh(draw, name_count, seed);
    // Stops at an empty pool, because one more step would begin a new cycle. With 3 names and 5
    // asked for, three steps are made and the pool is left empty.
    for (int i = 0; i < drawn && draw.remaining > 0; ++i) take_next(draw, name_count);
    return draw;
}

}  // namespace zelto
