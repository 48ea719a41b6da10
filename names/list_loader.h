// The list loader: the lines of a list file into the name table, with the
// warnings a presenter must see.
//
// A list is Shift-JIS text, one name per line. A line whose first byte is a
// Shift-JIS lead byte is a comment, the first empty line ends the list, and
// a name keeps its characters from the front until their weights would pass
// 12, the width of the big-letter field.
//
// Choices beyond that:
// - Long lines. The work line holds 150 bytes: only the whole characters
//   that fit in its first 150 bytes are taken, the rest of the line is
//   dropped unseen. The width rule cuts every name long before that.
// - Two-byte characters after the first byte of a name line stay in the name
//   as one character of weight 2 (drawn as the blank full-size glyph), never
//   split. Since no character has more bytes than weight, the width limit
//   also keeps a name within its 12 bytes.
// - Control bytes (below 0x20, and 0x7F) would reach the terminal raw in the
//   truncation report and in the name frame: each becomes "?" when the line
//   is taken, one byte for one byte, so the weights stay as they were. A lead
//   byte without a valid trail byte after it becomes "?" as well, so that it
//   cannot swallow the byte after it on a Shift-JIS terminal.
// - UTF-8 lists. Today's editors save UTF-8. A first pass over the list (its
//   lines up to the first empty one, which is all the loader ever uses)
//   decides: a UTF-8 byte-order mark, or well-formed UTF-8 throughout with at
//   least one character of three or more bytes (every Japanese character in
//   UTF-8 has three; pairs of half-width katakana in Shift-JIS are two-byte
//   UTF-8 and do not count). A UTF-8 list is converted line by line and then
//   read by the same rules; a mark at the start of the first line is
//   dropped. A character with no Shift-JIS form is left out with a warning.
//   A line that loses every character to this is skipped: it was not empty
//   in the file, so it must not end the list.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "names/name_list.h"
#include "platform/text.h"
#include "terminal/codec.h"

namespace zelto {

struct ListWarning {
    enum class Kind : std::uint8_t {
        cut_name,         // a name wider than the limit was cut
        too_many,         // a 76th name line ended the list
        characters_lost,  // characters without a Shift-JIS form were left out (once)
    };
    Kind kind;
    Text<12> name;      // cut_name: the name as stored
    Text<2> character;  // cut_name: the character that did not fit
    Text<150> rest;     // cut_name: the rest of the line after that character
};

struct ListLoad {
    NameList list;
    std::array<ListWarning, max_names + 2> warnings{};  // in the order they arose
    int warning_count = 0;
    bool utf8 = false;  // the list is converted from UTF-8 while it is read
    bool done = false;  // the list has ended: no more lines are taken
};

// First pass: each line of the file up to the first empty one. False when
// the survey has seen enough: nothing more can make the list UTF-8, or the
// loader would stop before the next line whichever way the list is read (it
// reads no more than 76 name lines).
struct ListSurvey {
    Utf8Survey utf8;
    int names_as_sjis = 0;  // name lines so far, read as Shift-JIS
    int names_as_utf8 = 0;  // and read as UTF-8
};
bool survey_list_line(ListSurvey& survey, std::string_view line, bool first, bool cut);

// Second pass: starts a load with what the survey decided, then takes the
// lines one by one. False once the list has ended (an empty line, the 76th
// name): the rest of the file is not read.
void begin_list(ListLoad& load, const ListSurvey& survey);
bool take_list_line(ListLoad& load, std::string_view line, bool first);

// The whole load from a file's bytes, lines split as the file reader splits
// them (line feed; CR, NUL and 0x1A at a line's end dropped; 1024 bytes a line).
void load_list_bytes(ListLoad& load, std::string_view file);

}  // namespace zelto
