#include "names/roster_loader.h"

#include "names/csv.h"
#include "text/lines.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace zelto {
namespace {

bool is_blank(char32_t ch) { return ch == U' ' || ch == U'\t' || ch == U'　'; }

TextEncoding encoding_of(bool utf8) { return utf8 ? TextEncoding::utf8 : TextEncoding::shift_jis; }

// One character from the front of `s` (not empty), in the list's encoding.
TextChar decode(std::string_view s, bool utf8) { return decode_char(s, encoding_of(utf8)); }

// A byte-order mark, or well-formed UTF-8 with a character beyond ASCII.
// Unlike ZELTO.ZLT, two-byte characters count: a list in Latin letters with
// diacritics ("José") has nothing else, and Shift-JIS text is well-formed
// UTF-8 only when it is made of half-width katakana that pair up exactly.
bool says_utf8(std::string_view bytes) {
    if (bytes.starts_with(utf8_byte_order_mark)) return true;
    bool beyond_ascii = false;
    while (!bytes.empty()) {
        Utf8Char c = decode_utf8(bytes);
        if (c.status != Utf8Status::whole) return false;
        if (c.length >= 2) beyond_ascii = true;
        bytes.remove_prefix(c.length);
    }
    return beyond_ascii;
}

// NUL bytes, or a quarter or more of the characters controls or broken bytes.
bool looks_binary(std::string_view bytes, bool utf8) {
    if (bytes.find('\0') != std::string_view::npos) return true;
    std::size_t characters = 0, bad = 0;
    while (!bytes.empty()) {
        TextChar c = decode(bytes, utf8);
        bytes.remove_prefix(c.length);
        ++characters;
        char32_t ch = c.code_point;
        bool allowed_control = ch == U'\t' || ch == U'\n' || ch == U'\r' || ch == U'\f' || ch == 0x1A;
        if (c.status != CharStatus::whole || (is_control(ch) && !allowed_control)) ++bad;
    }
    return bad * 4 >= characters && characters > 0;
}

// `text` without the blanks around it (spaces, tabs, full-width spaces):
// spreadsheet cells often carry them, and they would draw as nothing.
std::string_view trimmed(std::string_view text, bool utf8) {
    std::size_t begin = 0, end = 0;
    bool seen = false;
    for (std::size_t at = 0; at < text.size();) {
        TextChar c = decode(text.substr(at), utf8);
        if (!is_blank(c.code_point)) {
            if (!seen) begin = at;
            seen = true;
            end = at + c.length;
        }
        at += c.length;
    }
    return seen ? text.substr(begin, end - begin) : std::string_view{};
}

struct Loading {
    ListLoad& load;
    bool utf8;
    bool done = false;
    int short_rows = 0;
    int no_reading_rows = 0;

    ListWarning& warn(ListWarning::Kind kind) { return add_warning(load, kind); }

    // The name of the next slot, from `text`; a 76th name ends the list.
    void take(std::string_view text) {
        if (load.list.count == max_names) {
            warn(ListWarning::Kind::too_many);
            done = true;
            return;
        }
        ++load.list.count;
        Text<name_capacity>& name = load.list.slots[static_cast<std::size_t>(load.list.count)];
        name.clear();
        for (int kept = 0; !text.empty(); ++kept) {
            TextChar c = decode(text, utf8);
            if (kept < name_characters_max && append_char(name, c.code_point)) {
                text.remove_prefix(c.length);
                continue;
            }
            // As much of the rest as the warning holds.
            Text<4 + work_line_capacity> left_out;
            while (!text.empty()) {
                TextChar r = decode(text, utf8);
                text.remove_prefix(r.length);
                if (!append_char(left_out, r.code_point)) break;
            }
            warn_cut(load, load.list.count, name.view(), left_out.view());
            break;
        }
    }

    // The reading of the name just taken; the characters past the slot's
    // 40 are left out (a reading says how to call the name, not all of it).
    void take_reading(std::string_view text) {
        if (done || load.list.count == 0) return;
        Text<reading_capacity>& reading = load.list.readings[static_cast<std::size_t>(load.list.count)];
        reading.clear();
        for (int kept = 0; !text.empty() && kept < reading_characters_max; ++kept) {
            TextChar c = decode(text, utf8);
            text.remove_prefix(c.length);
            if (!append_char(reading, c.code_point)) break;
        }
        // Cut inside a run of blanks, the reading keeps none at its end.
        Text<reading_capacity> whole = reading;
        reading.assign(trimmed(whole.view(), true));
    }

    void finish() {
        if (short_rows > 0) warn(ListWarning::Kind::short_rows).count = short_rows;
        if (no_reading_rows > 0) warn(ListWarning::Kind::no_reading).count = no_reading_rows;
    }
};

// Lines as BytesLines splits them, but whole: however many blanks come
// first, the name after them is found, and a long one is cut at its 40
// characters with the warning.
// A line of a list the user names ends at LF, CR LF or a CR alone, as the
// spreadsheet reader's records do: exports of old Mac programs end their
// lines with CR.
void load_lines(std::string_view bytes, Loading& loading) {
    while (!loading.done && !bytes.empty()) {
        std::size_t end = bytes.find_first_of("\r\n");
        std::string_view line = trim_line_end(bytes.substr(0, end));
        std::size_t after = end == std::string_view::npos           ? bytes.size()
                            : bytes.substr(end).starts_with("\r\n") ? end + 2
                                                                    : end + 1;
        bytes.remove_prefix(after);
        std::string_view whole = trimmed(line, loading.utf8);
        if (whole.empty() || whole.starts_with('#')) continue;
        // A tab is no byte of a Shift-JIS or UTF-8 character: the first one
        // ends the name, and what follows it is the name's reading.
        std::size_t tab = line.find('\t');
        std::string_view name = trimmed(line.substr(0, tab), loading.utf8);
        if (name.empty()) continue;
        loading.take(name);
        if (tab != std::string_view::npos) loading.take_reading(trimmed(line.substr(tab + 1), loading.utf8));
    }
}

// Finds the field of the heading in the header record; -1 when none is it.
int heading_field(const CsvRecord& header, std::string_view heading, bool utf8) {
    for (std::size_t i = 0; i < header.fields; ++i) {
        std::string_view field = header.field(i);
        Text<CsvRecord::byte_capacity> text;
        while (!field.empty()) {
            TextChar c = decode(field, utf8);
            field.remove_prefix(c.length);
            if (!append_char(text, c.code_point)) break;
        }
        if (text.view() == heading) return static_cast<int>(i);
    }
    return -1;
}

constexpr std::size_t no_field = static_cast<std::size_t>(-1);

// The reading of the record's name, when the list has a reading column.
void take_record_reading(const CsvRecord& record, std::size_t field, Loading& loading) {
    // The record past the last slot named nobody: no reading of it is missed.
    if (field == no_field || loading.done) return;
    if (record.fields <= field) {
        ++loading.no_reading_rows;
        return;
    }
    loading.take_reading(trimmed(record.field(field), loading.utf8));
}

RosterOutcome load_records(std::string_view bytes, const RosterRequest& request, Loading& loading) {
    CsvReader reader{bytes, request.format == RosterFormat::tsv ? '\t' : ','};
    CsvRecord record;
    std::size_t field = static_cast<std::size_t>(request.column > 0 ? request.column - 1 : 0);
    std::size_t reading = request.reading_column > 0 ? static_cast<std::size_t>(request.reading_column - 1) : no_field;
    bool header = request.header || !request.heading.empty() || !request.reading_heading.empty();
    while (!loading.done) {
        CsvStatus status = read_record(reader, record);
        if (status == CsvStatus::end) break;
        if (status == CsvStatus::unterminated_quote) return {RosterProblem::unterminated_quote, reader.quote_line};
        if (header) {
            header = false;
            if (!request.heading.empty()) {
                int found = heading_field(record, request.heading, loading.utf8);
                // A heading past the columns a record holds is out of reach too.
                if (found < 0)
                    return {record.more_fields ? RosterProblem::heading_beyond : RosterProblem::unknown_heading,
                            record.line};
                field = static_cast<std::size_t>(found);
            }
            if (!request.reading_heading.empty()) {
                int found = heading_field(record, request.reading_heading, loading.utf8);
                if (found < 0) return {RosterProblem::unknown_reading_heading, record.line};
                reading = static_cast<std::size_t>(found);
            }
            continue;
        }
        if (record.fields <= field) {
            // A line with nothing on it is a blank line, not a short record.
            if (!(record.fields == 1 && record.field(0).empty())) ++loading.short_rows;
            continue;
        }
        std::string_view name = trimmed(record.field(field), loading.utf8);
        if (name.empty()) continue;
        loading.take(name);
        take_record_reading(record, reading, loading);
    }
    if (header && !request.heading.empty()) return {RosterProblem::unknown_heading, 0};
    if (header && !request.reading_heading.empty()) return {RosterProblem::unknown_reading_heading, 0};
    return {};
}

}  // namespace

RosterFormat roster_format(std::string_view file_name) {
    std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos || file_name.size() - dot != 4) return RosterFormat::lines;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    char e[3] = {lower(file_name[dot + 1]), lower(file_name[dot + 2]), lower(file_name[dot + 3])};
    std::string_view extension(e, 3);
    if (extension == "csv") return RosterFormat::csv;
    if (extension == "tsv") return RosterFormat::tsv;
    return RosterFormat::lines;
}

RosterOutcome load_roster(std::string_view bytes, const RosterRequest& request, ListLoad& load) {
    load = ListLoad{};
    bool utf8 = says_utf8(bytes);
    if (looks_binary(bytes, utf8)) return {RosterProblem::binary, 0};
    if (utf8 && bytes.starts_with(utf8_byte_order_mark)) bytes.remove_prefix(utf8_byte_order_mark.size());
    load.utf8 = utf8;
    load.list.source = NameSource::roster;
    Loading loading{load, utf8};
    RosterOutcome outcome;
    if (request.format == RosterFormat::lines)
        load_lines(bytes, loading);
    else
        outcome = load_records(bytes, request, loading);
    if (outcome.problem != RosterProblem::none) {
        load = ListLoad{};
        load.utf8 = utf8;
        return outcome;
    }
    loading.finish();
    return outcome;
}

namespace {

struct Fnv1a {
    std::uint64_t hash = 0xcbf29ce484222325u;
    void add(std::string_view bytes) {
        for (char c : bytes) add(static_cast<unsigned char>(c));
    }
    void add(unsigned char b) {
        hash ^= b;
        hash *= 0x100000001b3u;
    }
};

// The 48 bytes a name kept before names were kept whole.
constexpr std::size_t cut_name_capacity = 48;

// A name as it was kept when names were cut to the field: the characters
// from the front whose big letters fit its 72 columns.
std::string_view as_cut(std::string_view name, const LetterMeasure& measure) {
    int columns = 0;
    std::size_t end = 0;
    for (std::string_view rest = name; !rest.empty();) {
        Utf8Char c = decode_utf8(rest);
        columns += measure.columns(c.code_point);
        if (columns > field_columns || end + c.length > cut_name_capacity) break;
        end += c.length;
        rest.remove_prefix(c.length);
    }
    return name.substr(0, end);
}

}  // namespace

std::uint64_t names_digest(const NameList& list) {
    Fnv1a digest;
    for (int k = 1; k <= list.count; ++k) {
        digest.add(list.name(k));
        digest.add(static_cast<unsigned char>(0));
    }
    return digest.hash;
}

std::uint64_t cut_names_digest(const NameList& list, const LetterMeasure& measure) {
    Fnv1a digest;
    for (int k = 1; k <= list.count; ++k) {
        digest.add(as_cut(list.name(k), measure));
        digest.add(static_cast<unsigned char>(0));
    }
    return digest.hash;
}

}  // namespace zelto
