// The record reader over any bytes: it always ends, each record within its
// capacities, its lines counting up, and what it reads, written out again
// with every field quoted, reads back the same; with fields added past the
// capacity, the first ones are held and the record says more were there.
#include <memory>
#include <string>
#include <vector>

#include "names/csv.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zelto::CsvReader;
using zelto::CsvRecord;
using zelto::CsvStatus;

using Fields = std::vector<std::string>;

struct Read {
    std::vector<Fields> records;
    bool cut = false;
    bool more_fields = false;  // a record had more fields than it holds
    CsvStatus last = CsvStatus::end;
};

Read read_all(std::string_view bytes, char separator) {
    Read out;
    CsvReader reader{bytes, separator};
    auto record = std::make_unique<CsvRecord>();
    std::size_t line_ends = 0;
    for (char c : bytes) line_ends += c == '\n' || c == '\r';
    int line = 1;
    for (;;) {
        std::size_t before = reader.rest.size();
        out.last = read_record(reader, *record);
        if (out.last != CsvStatus::record) break;
        FUZZ_CHECK(reader.rest.size() < before);  // every record takes bytes
        FUZZ_CHECK(record->fields >= 1 && record->fields <= CsvRecord::field_capacity);
        FUZZ_CHECK(record->line >= line && record->line <= static_cast<int>(line_ends) + 1);
        line = record->line;
        std::size_t total = 0;
        Fields fields;
        for (std::size_t i = 0; i < record->fields; ++i) {
            total += record->field(i).size();
            fields.emplace_back(record->field(i));
        }
        FUZZ_CHECK(total <= CsvRecord::byte_capacity);
        FUZZ_CHECK(record->field(record->fields).empty());
        FUZZ_CHECK(!record->more_fields || (record->cut && record->fields == CsvRecord::field_capacity));
        out.cut = out.cut || record->cut;
        out.more_fields = out.more_fields || record->more_fields;
        out.records.push_back(fields);
    }
    if (out.last == CsvStatus::unterminated_quote) FUZZ_CHECK(reader.quote_line >= 1);
    return out;
}

std::string quoted(const std::vector<Fields>& records, char separator) {
    std::string out;
    for (const Fields& fields : records) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) out += separator;
            out += '"';
            // A quote inside a field is doubled: a"b becomes "a""b". Separators and line breaks
            // need no more than the quotes around the field.
            for (char c : fields[i]) out += c == '"' ? std::string("\"\"") : std::string(1, c);
            out += '"';
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    char separator = (data[0] & 1) != 0 ? '\t' : ',';
    std::string_view bytes = fuzz::bytes_of(data + 1, size - 1);
    Read first = read_all(bytes, separator);
    if (first.cut) return 0;
    std::string again = quoted(first.records, separator);
    Read second = read_all(again, separator);
    FUZZ_CHECK(second.last == CsvStatus::end);
    FUZZ_CHECK(second.records == first.records);
    FUZZ_CHECK(!second.more_fields);
    // The first record with fields added past the capacity: the fields held
    // are its first ones, and the record says that more were there.
    if (!first.records.empty()) {
        Fields wide = first.records[0];
        wide.resize(CsvRecord::field_capacity + 6);
        Read third = read_all(quoted({wide}, separator), separator);
        wide.resize(CsvRecord::field_capacity);
        FUZZ_CHECK(third.records.size() == 1 && third.records[0] == wide && third.more_fields);
    }
    return 0;
}
