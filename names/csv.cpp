/*
 * Reads one record per call in a single pass over the bytes at the front of `reader.rest`.
 * `read_record` tracks whether it is inside quotes and passes bytes and field ends to a `Builder`,
 * which fills the caller's record up to its capacities. Input beyond them is still consumed, so
 * the next call starts at the next record.
 */
#include "names/csv.h"

namespace zelto {
namespace {

struct Builder {
    CsvRecord& record;
    std::size_t size = 0;

    // Bytes are also refused once every field slot is used, even with room left: no entry in
    // `ends` could cover them.
    void put(char c) {
        if (record.fields >= CsvRecord::field_capacity || size >= CsvRecord::byte_capacity) {
            record.cut = true;
            return;
        }
        record.bytes[size++] = c;
    }
    void end_field() {
        if (record.fields >= CsvRecord::field_capacity) {
            record.cut = true;
            record.more_fields = true;
            return;
        }
        // Only the end is stored, so an empty field repeats the one before: `a,,b` gives 1, 1, 2.
        record.ends[record.fields++] = static_cast<std::uint16_t>(size);
    }
};

}  // namespace

CsvStatus read_record(CsvReader& reader, CsvRecord& record) {
    record.fields = 0;
    record.cut = false;
    record.more_fields = false;
    record.line = reader.line;
    std::string_view& s = reader.rest;
    if (s.empty()) return CsvStatus::end;
    Builder b{record};
    bool field_start = true;
    bool quoted = false;
    std::size_t i = 0;
    auto line_end = [&](std::size_t at) -> std::size_t {  // bytes of the line end at `at`; 0 if none
        if (s[at] == '\n') return 1;
        if (s[at] == '\r') return at + 1 < s.size() && s[at + 1] == '\n' ? 2 : 1;
        return 0;
    };
    while (i < s.size()) {
        char c = s[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < s.size() && s[i + 1] == '"') {
                    b.put('"');
                    i += 2;
                } else {
                    quoted = false;
                    ++i;
                }
                continue;
            }
            // CR LF is kept as two bytes but counts as one line.
            std::size_t n = line_end(i);
            if (n > 0) ++reader.line;
            for (std::size_t k = 0; k < (n > 0 ? n : 1); ++k) b.put(s[i + k]);
            i += n > 0 ? n : 1;
            continue;
        }
        if (field_start && c == '"') {
            quoted = true;
            reader.quote_line = reader.line;
            field_start = false;
            ++i;
            continue;
        }
        if (c == reader.separator) {
            b.end_field();
            field_start = true;
            ++i;
            continue;
        }
        if (std::size_t n = line_end(i); n > 0) {
            ++reader.line;
            s.remove_prefix(i + n);
            b.end_field();
            return CsvStatus::record;
        }
        b.put(c);
        field_start = false;
        ++i;
    }
    s.remove_prefix(i);
    // The open field gets no end, so `fields` leaves it out.
    if (quoted) return CsvStatus::unterminated_quote;
    // Input ending without a line end still closes its last field: `a,` gives `a` and an empty
    // one.
    b.end_field();
    return CsvStatus::record;
}

}  // namespace zelto
