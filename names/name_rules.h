// The rules of a name that every loader keeps: what a control character is,
// how wide the field is, the warnings a load gives and what a load yields.
// ZELTO.ZLT (list_loader.h) and a list the user names (roster_loader.h)
// read their files their own ways, and meet here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "names/name_list.h"
#include "text/fixed_text.h"

namespace zelto {

// C0 controls and DEL. A name keeps them one for one: the big letters draw
// them as the blank glyph, and text on the screen and in the record shows
// them as "?".
constexpr bool is_control(char32_t ch) { return ch < 0x20 || ch == 0x7F; }

// The big-letter field: 72 columns. A ZELTO.ZLT name's characters weigh 1
// or 2 (character_weight), a unit of weight six columns of the built-in
// font's letters, so its weights add up to 12 at most.
constexpr int field_columns = 72;
constexpr int weight_columns = 6;
constexpr int width_limit = field_columns / weight_columns;
// "ﾞ", "ﾟ" and "_" weigh 1 (narrow glyphs), every other character 2.
constexpr int character_weight(char32_t ch) { return ch == U'ﾞ' || ch == U'ﾟ' || ch == U'_' ? 1 : 2; }

// The rest of a ZELTO.ZLT line as the loader holds it: what 150 bytes of
// Shift-JIS hold, as UTF-8 up to three bytes a byte. A cut warning keeps as
// much of any list's line.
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

// What loading a list yields, whichever file it came from.
struct ListLoad {
    NameList list;
    std::array<ListWarning, list_warnings_max> warnings{};
    int warning_count = 0;
    bool utf8 = false;  // the list was read as UTF-8
};

// A new warning of the load, after the ones before it. There is room for
// every warning a list can give; the last one is taken again if more come.
ListWarning& add_warning(ListLoad& load, ListWarning::Kind kind);

// Warns that name `number` was cut: `name` is what it keeps, `left_out` the
// characters after it (UTF-8, not empty): the first of them, and as many
// whole ones after it as the warning holds.
void warn_cut(ListLoad& load, int number, std::string_view name, std::string_view left_out);

}  // namespace zelto
