/*
 * Reads one line of a draw record back into a RecordEntry, or into a damaged entry that says why
 * the line was refused. read_record_line cuts the line at its tabs, checks the time in the first
 * field with read_stamp, and hands the fields to the reader for that kind of line. The kind
 * readers share small strict parsers that answer with an empty optional or false instead of a
 * partial value, so one bad field condemns the whole line. No state is kept between lines; whether
 * lines fit together, such as a draw with its start, is not judged here.
 */
#include "app/record_reader.h"

#include <optional>

namespace zelto {
namespace {

// One slot more than the longest accepted line, a continued pledge start with 8 fields, so a line
// with one field too many is still counted and then refused by its reader.
constexpr std::size_t most_fields = 9;
using Fields = std::array<std::string_view, most_fields>;

// The fields between the tabs; how many, or -1 when there are more than
// any line has.
int split(std::string_view line, Fields& fields) {
    int count = 0;
    for (;;) {
        // Tested before the store, so nine fields still return 9 and only a tenth gives -1. An
        // empty line counts as one empty field.
        if (count == static_cast<int>(most_fields)) return -1;
        std::size_t tab = line.find('\t');
        fields[static_cast<std::size_t>(count++)] = line.substr(0, tab);
        if (tab == std::string_view::npos) return count;
        line.remove_prefix(tab + 1);
    }
}

// Plain decimal digits, no sign, no leading zero, within low..high.
std::optional<std::int64_t> decimal(std::string_view text, std::int64_t low, std::int64_t high) {
    // Eighteen digits at most keep the sum below within 64 bits, so the range test sees the true
    // value. "0" passes, "07" does not.
    if (text.empty() || text.size() > 18 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    std::int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < low || n > high) return std::nullopt;
    return n;
}

// "<word> <value>": the value, or nothing when the field is another.
std::optional<std::string_view> value_of(std::string_view field, std::string_view word) {
    // The length test comes first: it refuses an empty value and keeps field[word.size()] inside
    // the field. With the word "seed", "seed 42" gives "42", while "seed " and "seeds 42" give
    // nothing.
    if (field.size() <= word.size() + 1 || !field.starts_with(word) || field[word.size()] != ' ') return std::nullopt;
    return field.substr(word.size() + 1);
}

std::optional<std::int64_t> number_field(std::string_view field, std::string_view word, std::int64_t low,
                                         std::int64_t high) {
    std::optional<std::string_view> value = value_of(field, word);
    if (!value) return std::nullopt;
    return decimal(*value, low, high);
}

std::optional<Fingerprint> fingerprint_field(std::string_view field, std::string_view word) {
    std::optional<std::string_view> value = value_of(field, word);
    if (!value) return std::nullopt;
    return parse_fingerprint(*value);
}

// The kind stays at RecordEntry's default, which has to be EntryKind::damaged: absent_entry and
// read_record_line recognise a refusal by it. Since this is a new entry, nothing a reader had
// already filled in gets out with the refusal.
RecordEntry damaged(std::string_view why) {
    RecordEntry e;
    e.problem = why;
    return e;
}

// The caller makes sure that at + count lies within s. A character that is no digit gives -1,
// which no valid part of a date can be.
int digits(std::string_view s, std::size_t at, std::size_t count) {
    int n = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        n = n * 10 + (s[i] - '0');
    }
    return n;
}

// Days from 1970-01-01 to the date (the proleptic Gregorian calendar).
std::int64_t days_from_civil(int y, int m, int d) {
    // The year is counted from March, which puts the leap day at its end; January and February
    // belong to the year before. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe
    // 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2 ? 1 : 0;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

bool read_list_name(std::string_view field, ListName& list) {
    std::optional<std::string_view> value = value_of(field, "list");
    if (!value) return false;
    // The counterpart of list_field in app/record.cpp: the bare name, the name with a source after
    // "from", or else a roster's path, taken whole with any spaces in it.
    constexpr std::string_view zlt = "ZELTO.ZLT";
    constexpr std::string_view from = "ZELTO.ZLT from ";
    if (*value == zlt) return true;
    if (value->starts_with(from) && value->size() > from.size()) return list.source.assign(value->substr(from.size()));
    list.roster = true;
    return list.path.assign(*value);
}

bool read_pool(std::string_view field, RecordEntry& e) {
    std::optional<std::string_view> value = value_of(field, "pool");
    if (!value) return false;
    // "-" stands for an empty pool, which leaves pool_count as it was.
    if (*value == "-") return true;
    int previous = 0;
    for (;;) {
        std::size_t space = value->find(' ');
        std::optional<std::int64_t> n = decimal(value->substr(0, space), 1, pool_capacity);
        // Numbers must rise strictly, which also rules out duplicates: "3 7 12" is read, "3 3" and
        // "7 3" are not. A doubled or trailing space leaves an empty piece, which decimal refuses.
        // The cast below needs pool_capacity to be at most 255.
        if (!n || *n <= previous || e.pool_count == pool_capacity) return false;
        e.pool[static_cast<std::size_t>(e.pool_count++)] = static_cast<std::uint8_t>(*n);
        previous = static_cast<int>(*n);
        if (space == std::string_view::npos) return true;
        value->remove_prefix(space + 1);
    }
}

std::optional<PledgeStart> start_kind(std::string_view word) {
    // The position in pledge_start_words becomes the enum's value, so the words must stay in the
    // order of PledgeStart.
    for (std::size_t i = 0; i < std::size(pledge_start_words); ++i)
        if (word == pledge_start_words[i]) return static_cast<PledgeStart>(i);
    return std::nullopt;
}

// A list with readings gives its draws a sixth field, the name's reading:
// no part of the order.
RecordEntry draw_entry(const Fields& f, int count) {
    // f[0] is the time, already checked by read_record_line.
    if (count != 5 && count != 6) return damaged("not a line of a record");
    RecordEntry e;
    std::optional<std::int64_t> cycle = decimal(f[1], 1, 2147483647), draw = decimal(f[2], 1, pool_capacity),
                                number = decimal(f[3], 1, pool_capacity);
    if (!cycle || !draw || !number) return damaged("the cycle, the draw or the number is no number of a draw");
    if (f[4].empty() || !e.name.assign(f[4])) return damaged("no name, or a name longer than a list holds");
    e.kind = EntryKind::draw;
    e.cycle = static_cast<std::int32_t>(*cycle);
    e.draw = static_cast<int>(*draw);
    e.number = static_cast<int>(*number);
    return e;
}

// Takes the five fields that record_start_line writes; hash_entry has checked the count.
RecordEntry old_start_entry(const Fields& f) {
    RecordEntry e;
    std::optional<std::int64_t> names = number_field(f[2], "names", 0, pool_capacity),
                                seed = number_field(f[3], "seed", 0, 999999);
    if (!read_list_name(f[1], e.list) || !names || !seed || (f[4] != "fresh draw" && f[4] != "continues a saved draw"))
        return damaged("a draw's start that is not as the program writes it");
    e.kind = EntryKind::old_start;
    e.names = static_cast<int>(*names);
    e.seed = static_cast<std::int32_t>(*seed);
    e.continued = f[4] != "fresh draw";
    return e;
}

RecordEntry pledge_start_entry(const Fields& f, int count) {
    RecordEntry e;
    std::optional<std::int64_t> names = number_field(f[2], "names", 0, pool_capacity),
                                cycle = number_field(f[5], "cycle", 1, 2147483647);
    std::optional<Fingerprint> fingerprint = fingerprint_field(f[3], "fingerprint");
    std::optional<PledgeStart> how = start_kind(f[4]);
    std::optional<std::string_view> digest = value_of(f[6], "digest");
    if (!read_list_name(f[1], e.list) || !names || !fingerprint || !how || !cycle || !digest ||
        !parse_hex(*digest, e.digest))
        return damaged("a draw's start that is not as the program writes it");
    bool continues = *how == PledgeStart::continued || *how == PledgeStart::continued_unpledged;
    // Only a continued draw carries the pool as an eighth field. The count is compared first, so
    // read_pool runs only when that field exists.
    if (count != (continues ? 8 : 7) || (continues && !read_pool(f[7], e)))
        return damaged("a draw's start that is not as the program writes it");
    e.kind = EntryKind::pledge_start;
    e.names = static_cast<int>(*names);
    e.fingerprint = *fingerprint;
    e.how = *how;
    e.cycle = static_cast<std::int32_t>(*cycle);
    return e;
}

RecordEntry room_entry(const Fields& f, int count) {
    RecordEntry e;
    std::optional<std::int64_t> room = number_field(f[1], "room", 0, 999999999);
    std::optional<Fingerprint> fingerprint = fingerprint_field(f[2], "fingerprint"),
                               check = fingerprint_field(f[3], "check");
    // The count can be tested after the fields are parsed because fields the line lacks are empty
    // views, which value_of refuses.
    if (count != 4 || !room || !fingerprint || !check)
        return damaged("a room's number that is not as the program writes it");
    e.kind = EntryKind::room;
    e.room.value = static_cast<std::int32_t>(*room);
    e.fingerprint = *fingerprint;
    e.check = *check;
    return e;
}

RecordEntry reveal_entry(const Fields& f, int count) {
    RecordEntry e;
    std::optional<Fingerprint> fingerprint = fingerprint_field(f[2], "fingerprint");
    std::optional<std::int64_t> seed = number_field(f[3], "seed", 0, 999999);
    std::optional<std::string_view> salt = value_of(f[4], "salt");
    std::optional<std::int64_t> drawn = number_field(f[5], "drawn", 0, pool_capacity);
    // The room is an optional seventh field: without it room_given is false, but when it is there
    // it must be valid or the whole line is refused.
    std::optional<std::int64_t> room = count == 7 ? number_field(f[6], "room", 0, 999999999) : std::nullopt;
    if ((count != 6 && count != 7) || !fingerprint || !seed || !salt || !parse_hex(*salt, e.salt) || !drawn ||
        (count == 7 && !room))
        return damaged("a reveal that is not as the program writes it");
    e.kind = EntryKind::reveal;
    e.fingerprint = *fingerprint;
    e.seed = static_cast<std::int32_t>(*seed);
    e.draw = static_cast<int>(*drawn);
    e.room_given = room.has_value();
    if (room) e.room.value = static_cast<std::int32_t>(*room);
    return e;
}

RecordEntry absent_entry(const Fields& f, int count) {
    if (count != 6) return damaged("an absent mark that is not as the program writes it");
    Fields drawn{};
    // Drops the word "absent" so that draw_entry can check the rest: f[0], f[2], f[3], f[4], f[5]
    // become fields 0 to 4, the layout of a draw without a reading.
    for (int i = 0; i < 5; ++i) drawn[static_cast<std::size_t>(i)] = f[static_cast<std::size_t>(i + (i == 0 ? 0 : 1))];
    RecordEntry e = draw_entry(drawn, 5);
    if (e.kind != EntryKind::draw) return damaged("an absent mark that is not as the program writes it");
    e.kind = EntryKind::absent;
    return e;
}

// A "#" line by its second field.
RecordEntry hash_entry(const Fields& f, int count) {
    if (count < 2) return damaged("not a line of a record");
    if (f[1] == "reveal") return reveal_entry(f, count);
    if (f[1] == "absent") return absent_entry(f, count);
    if (f[1].starts_with("room ")) return room_entry(f, count);
    // The number of fields tells the two kinds of start apart: five for the older form, seven or
    // more for a pledge. Six fits neither and falls through to damaged.
    if (f[1].starts_with("list ") && count == 5) return old_start_entry(f);
    if (f[1].starts_with("list ") && count >= 7) return pledge_start_entry(f, count);
    return damaged("not a line of a record");
}

}  // namespace

bool read_stamp(std::string_view s, std::int64_t& instant) {
    // YYYY-MM-DDTHH:MM:SS+HH:MM
    if (s.size() != 25 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' ||
        (s[19] != '+' && s[19] != '-') || s[22] != ':')
        return false;
    int year = digits(s, 0, 4), month = digits(s, 5, 2), day = digits(s, 8, 2), hour = digits(s, 11, 2),
        minute = digits(s, 14, 2), second = digits(s, 17, 2), zone_hours = digits(s, 20, 2),
        zone_minutes = digits(s, 23, 2);
    // A -1 from digits fails the lower bounds here. Second 60 is let through for a leap second and
    // gives the same instant as second 0 of the next minute.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60 ||
        zone_hours > 23 || zone_minutes > 59 || hour < 0 || minute < 0 || second < 0 || zone_hours < 0 ||
        zone_minutes < 0)
        return false;
    // Local time less its offset is UTC: 1970-01-02T09:00:00+09:00 gives 86400 + 32400 - 32400 =
    // 86400. A "-" zone makes the offset negative, so it is added.
    std::int64_t offset = (zone_hours * 60 + zone_minutes) * 60 * (s[19] == '-' ? -1 : 1);
    instant = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
    return true;
}

// The line must come without its line feed, which would otherwise stay on the last field and spoil
// the match with "fresh draw" or end up in a name.
RecordEntry read_record_line(std::string_view line) {
    Fields f{};
    int count = split(line, f);
    if (count < 0) return damaged("not a line of a record");
    bool hash = line.starts_with('#');
    std::string_view stamp = hash ? f[0].substr(1) : f[0];
    std::int64_t instant = 0;
    if (!read_stamp(stamp, instant)) return damaged("no time at its start as the program writes it");
    RecordEntry e = hash ? hash_entry(f, count) : draw_entry(f, count);
    if (e.kind == EntryKind::damaged) return e;
    e.stamp.assign(stamp);
    e.instant = instant;
    return e;
}

}  // namespace zelto
