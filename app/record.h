// The record of every draw (--record FILE).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/list_in_use.h"
#include "app/main_notice.h"
#include "draw/draw.h"
#include "screens/ui.h"
#include "text/fixed_text.h"

namespace zelto {

// One line of the record, LF at its end, in UTF-8; a name with a control
// character or a broken byte has "?" in its place.
using RecordLine = Text<512>;
// "#<stamp>\tlist ZELTO.ZLT[ from <source>]\tnames <count>\tseed <seed>\t<fresh draw | continues a saved draw>"
RecordLine record_start_line(std::string_view stamp, std::string_view roster_path, std::string_view list_source,
                             int name_count, std::int32_t seed, bool continued);
// "list ZELTO.ZLT[ from <source>]" or "list <roster path>": the list field
// of a "#" line (a path of at most 256 bytes, a source of 63).
using ListField = Text<272>;
ListField list_field(std::string_view roster_path, std::string_view list_source);
// "<stamp>\t<cycle>\t<draw in the cycle>\t<number>\t<name>", and
// "\t<reading>" when the list has readings (empty for a name without one).
RecordLine record_draw_line(std::string_view stamp, std::int64_t cycle, std::int64_t draw, std::int64_t number,
                            std::string_view name, std::optional<std::string_view> reading = std::nullopt);
std::optional<std::string_view> recorded_reading(const NameList& list, int n);

// Where the record's lines go: the --record file (none when empty), and the
// main screen, whose notice says a line that could not be written.
struct RecordOut {
    const std::string& file;
    Ui& ui;
    MainNotice& notice;
};

// Appends a line to the record, when there is one; a failure shows the
// notice and never stops the draw.
void write_record_line(const RecordOut& out, std::string_view line);

// "#" and the time, the list, its name count, the seed and whether the draw
// continues a saved one.
void record_start(const RecordOut& out, const ListInUse& list, bool continued);
// The time, cycle, draw in the cycle, number and name of the draw just made.
void record_draw(const RecordOut& out, const ListInUse& list, DrawStep step);

}  // namespace zelto
