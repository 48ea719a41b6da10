// Records of a spreadsheet export: fields split at a separator (a comma or a
// tab), with the double-quote quoting of RFC 4180: a field that begins with
// `"` runs to the next lone `"`, may hold separators and line breaks, and
// `""` in it is one `"`. A record ends at LF, CR LF or a lone CR outside
// quotes. Bytes after a closing quote and before the separator are kept, as
// spreadsheet programs read them; a `"` inside an unquoted field is itself.
//
// The reader works on bytes only: the separators, the quote and the line
// ends are ASCII, and no byte of a Shift-JIS or UTF-8 character is one of
// them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zelto {

struct CsvRecord {
    static constexpr std::size_t byte_capacity = 4096;
    static constexpr std::size_t field_capacity = 64;
    std::array<char, byte_capacity> bytes{};           // the fields' bytes, unquoted, one after another
    std::array<std::uint16_t, field_capacity> ends{};  // where field i ends in `bytes`
    std::size_t fields = 0;                            // fields held, 1.. for a record
    bool cut = false;                                  // bytes or fields beyond the capacities were dropped
    bool more_fields = false;                          // fields beyond field_capacity were dropped
    int line = 0;                                      // the line the record begins on, from 1

    // Field i (0-based); empty beyond `fields`.
    std::string_view field(std::size_t i) const {
        if (i >= fields) return {};
        std::size_t begin = i == 0 ? 0 : ends[i - 1];
        return {bytes.data() + begin, ends[i] - begin};
    }
};

enum class CsvStatus : std::uint8_t {
    record,              // a record was read
    end,                 // no bytes are left
    unterminated_quote,  // the bytes end inside a quoted field: `quote_line` says where it opened
};

struct CsvReader {
    std::string_view rest;  // the bytes not yet read
    char separator = ',';
    int line = 1;        // the line of the next byte
    int quote_line = 0;  // unterminated_quote: the line of the opening quote
};

// Reads the next record from the front of `reader.rest`.
CsvStatus read_record(CsvReader& reader, CsvRecord& record);

}  // namespace zelto
