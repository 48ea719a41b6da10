// The list loader: the lines of a list file into the name table, with the
// warnings a presenter must see.
//
// A list is text, one name per line, in Shift-JIS or UTF-8. A line whose
// first character is a two-byte (full-width) Shift-JIS character is a
// comment, the first empty line ends the list, and a name keeps its
// characters from the front until their weights would pass 12, the 72
// columns of the field in the built-in font's letters. At most 75 names are
// taken.
//
// Choices beyond that:
// - Long lines. The work line holds what 150 bytes of Shift-JIS hold: only
//   the whole characters that fit are taken, the rest of the line is dropped
//   unseen. The width rule cuts every name long before that.
// - Two-byte characters after the first character of a name line stay in
//   the name as one character of weight 2 (drawn from the bitmap fonts),
//   never split.
// - Control characters stay in the name, one for one, and are drawn as the
//   blank glyph, as a space is; only text output (the screen's text, the
//   record) shows them as "?". In a Shift-JIS list a byte that is no
//   character of its own (0x80, 0xA0, 0xFD to 0xFF, a lead byte without a
//   valid second byte) is such a control character too, SUB, and a pair
//   that stands for no character is U+FFFD.
// - UTF-8 lists. Today's editors save UTF-8. The file is read once, each line
//   both ways; it is UTF-8 when it begins with a byte-order mark, or when its
//   lines up to where the loading stops are well-formed UTF-8 with at least
//   one character of three or more bytes (every Japanese character in UTF-8
//   has three; pairs of half-width katakana in Shift-JIS are two-byte UTF-8
//   and do not count). The mark at the start of the first line is dropped. A
//   character with no Shift-JIS form is left out with a warning, so that the
//   rules stay the ones a Shift-JIS list has; a line that loses every
//   character to this is skipped: it was not empty in the file, so it must
//   not end the list.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "names/name_list.h"
#include "text/fixed_text.h"
#include "text/lines.h"

namespace zelto {

// The work line: what 150 bytes of Shift-JIS hold, as UTF-8 up to three
// bytes a byte.
constexpr std::size_t work_line_capacity = 450;

struct ListWarning {
    enum class Kind : std::uint8_t {
        cut_name,         // a name was cut: longer than the slot, or a picture wider than the field at its narrowest
        too_many,         // a 76th name line ended the list
        characters_lost,  // characters without a Shift-JIS form were left out (once)
        undrawable,       // a name has characters no font has (kept, drawn as boxes)
        short_rows,       // a spreadsheet export: `count` records lacked the name's field (once)
        no_reading,       // a spreadsheet export: `count` names' records lacked the reading's field (once)
    };
    Kind kind;
    std::int32_t count = 0;         // undrawable: such characters in the name; short_rows, no_reading: the records
    std::int32_t number = 0;        // cut_name, undrawable: the name's number in the list
    Text<name_capacity> name;       // cut_name: the name as kept; undrawable: the name
    Text<4> character;              // cut_name: the first character left out
    Text<work_line_capacity> rest;  // cut_name: the rest of the line after that character
    Text<32> characters;            // undrawable: the name's characters that no font has, each once
};

// In the order they arose: for each name a cut and the characters no font
// has, and a cut of its picture; the end of the list and the warnings given
// once.
constexpr std::size_t list_warnings_max = 3 * max_names + 4;

struct ListLoad {
    NameList list;
    std::array<ListWarning, list_warnings_max> warnings{};
    int warning_count = 0;
    bool utf8 = false;  // the list was read as UTF-8
};

// A new warning of the load, after the ones before it. There is room for
// every warning a list can give; the last one is taken again if more come.
ListWarning& add_warning(ListLoad& load, ListWarning::Kind kind);

// Reads the list's lines, each once, into `load`; stops where the list ends
// (an empty line, the 76th name): the rest of the file is not read. A name
// keeps its characters from the front while their weights add up to 12 at
// most (6 columns a unit of weight, as the built-in font draws them): the
// same names on every terminal.
void load_list(LineSource& lines, ListLoad& load);

}  // namespace zelto
