// The loader of a list the user names (--list FILE): one name a line, or a
// column of a spreadsheet export, in any script.
//
// - The text is UTF-8 (with or without a byte-order mark) or Shift-JIS: a
//   mark, or well-formed UTF-8 with a character beyond ASCII, is UTF-8.
// - A name is a line, or a field, without the blanks around it (spaces,
//   tabs, full-width spaces).
// - A file of lines: one name a line; blank lines and lines that begin with
//   "#" (after any blanks) are skipped.
// - A .csv or .tsv file: records split by csv.h at commas or tabs; the first
//   record is the header unless `header` is false; the name is field
//   `column`, or the field under the heading `heading`. An empty (or blank)
//   field is skipped; a record with fewer fields than the column is skipped
//   and counted in one warning.
// - A reading (ふりがな) may go with each name: in a file of lines, after the
//   first tab of the name's line; in a .csv or .tsv file, field
//   `reading_column` or the field under `reading_heading`. It is kept as a
//   name is, up to 40 characters. A record too short for the reading gives
//   its name none, counted in one warning.
// - A name is kept whole, in any script: no character is dropped or
//   changed. A control character stays, one for one: the big letters draw
//   it as the blank glyph, and text on the screen and in the record shows it
//   as "?". Bytes that form no character read as decode_char reads them: a
//   Shift-JIS pair that stands for none is U+FFFD, any other such byte SUB,
//   a control character too. Only a name longer than the slot's 40 characters
//   is cut, with the warning a cut name of ZELTO.ZLT has. The big letters fit
//   a name to the field when it is drawn, on whatever terminal. At most 75
//   names are taken; a 76th ends the list with its warning, and nothing
//   after it is read.
// - A file with a NUL byte, or one where at least a quarter of the
//   characters are control characters or bytes that form none, is refused as
//   binary rather than read as garbage names.
#pragma once

#include <cstdint>
#include <string_view>

#include "names/letter_measure.h"
#include "names/name_rules.h"

namespace zelto {

enum class RosterFormat : std::uint8_t { lines, csv, tsv };

// By the file name's extension, in any case: .csv, .tsv, anything else lines.
RosterFormat roster_format(std::string_view file_name);

struct RosterRequest {
    RosterFormat format = RosterFormat::lines;
    bool header = true;        // csv, tsv: the first record is the header
    int column = 1;            // csv, tsv: the field of the name, from 1
    std::string_view heading;  // csv, tsv: when not empty, the field under this heading (UTF-8)
    // csv, tsv: the field of the names' readings, from 1 (0 = none), or when
    // not empty the field under `reading_heading`.
    int reading_column = 0;
    std::string_view reading_heading;
};

enum class RosterProblem : std::uint8_t {
    none,
    binary,              // not text: refused
    unterminated_quote,  // a quoted field runs to the end of the file: refused
    unknown_heading,     // no field of the header is `heading`: refused
    heading_beyond,      // none of the fields a record holds is `heading`, and the header has more: refused
    // No field of the header is `reading_heading`: refused.
    unknown_reading_heading,
};

struct RosterOutcome {
    RosterProblem problem = RosterProblem::none;
    int line = 0;  // unterminated_quote: the line where the quote opened
};

// Loads the names of `bytes` into `load` (emptied first). On a problem the
// list is left empty.
RosterOutcome load_roster(std::string_view bytes, const RosterRequest& request, ListLoad& load);

// A 64-bit FNV-1a digest of the loaded names' UTF-8 bytes, each name followed
// by a NUL byte, so that a saved draw can tell the list it belongs to.
std::uint64_t names_digest(const NameList& list);

// The digest that a saved draw of the same list carries from the time when
// names were cut to the field as they were read: each name cut to the
// characters whose big letters, as `measure` gives their columns, fit the
// 72 columns (and 48 bytes). That cut depended on the terminal, so a saved
// draw is checked against the cut of each resolution.
std::uint64_t cut_names_digest(const NameList& list, const LetterMeasure& measure);

}  // namespace zelto
