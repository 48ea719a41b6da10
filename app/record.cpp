// The record of every draw (--record FILE): a line per draw, appended before
// the name is revealed, and a "#" line whenever a draw begins. A record that
// cannot be written never stops the draw: a notice says so for 3 s, and the
// next draw tries again.
#include "app/record.h"

#include "app/folder_files.h"
#include "platform/append_file.h"
#include "text/numbers.h"
#include "text/width.h"

namespace zelto {
namespace {

constexpr std::string_view failure_notice = " ★ 記録のファイルに書けません ★ ";

void add_field(RecordLine& line, std::int64_t n) {
    line.append("\t");
    append_number(line, n);
}

// A field of its own after the name, for a list with readings: empty for a
// name without one, so that every line of the list has as many fields.
void add_reading(RecordLine& line, std::optional<std::string_view> reading) {
    if (!reading) return;
    line.append("\t");
    line.append(printable(*reading).view());
}

void write_line(const RecordOut& out, const RecordLine& line) { write_record_line(out, line.view()); }

}  // namespace

void write_record_line(const RecordOut& out, std::string_view line) {
    if (out.file.empty()) return;
    if (append_to_file(out.file.c_str(), line) == FileError::none) return;
    show_main_notice(out.ui, out.notice, failure_notice);
}

ListField list_field(std::string_view roster_path, std::string_view list_source) {
    ListField line;
    if (!roster_path.empty()) {
        line.append("list ");  // as given; a path that is no UTF-8 text gets "?"
        line.append(printable(roster_path).view());
    } else {
        line.append("list ZELTO.ZLT");
    }
    if (roster_path.empty() && !list_source.empty() && list_source != list_file_name) {
        // As the file system spells it; a name that is no UTF-8 text gets "?".
        line.append(" from ");
        line.append(printable(list_source).view());
    }
    return line;
}

RecordLine record_start_line(std::string_view stamp, std::string_view roster_path, std::string_view list_source,
                             int name_count, std::int32_t seed, bool continued) {
    RecordLine line;
    line.append("#");
    line.append(printable(stamp).view());
    line.append("\t");
    line.append(list_field(roster_path, list_source).view());
    line.append("\tnames ");
    append_number(line, name_count);
    line.append("\tseed ");
    append_number(line, seed);
    line.append(continued ? "\tcontinues a saved draw\n" : "\tfresh draw\n");
    return line;
}

RecordLine record_draw_line(std::string_view stamp, std::int64_t cycle, std::int64_t draw, std::int64_t number,
                            std::string_view name, std::optional<std::string_view> reading) {
    RecordLine line;
    line.append(printable(stamp).view());
    add_field(line, cycle);
    add_field(line, draw);
    add_field(line, number);
    line.append("\t");
    line.append(printable(name).view());
    add_reading(line, reading);
    line.append("\n");
    return line;
}

// The reading field of name n: none at all for a list without readings,
// whose record stays as it always was.
std::optional<std::string_view> recorded_reading(const NameList& list, int n) {
    if (!list.has_readings()) return std::nullopt;
    return list.reading(n);
}

void record_start(const RecordOut& out, const ListInUse& list, bool continued) {
    if (out.file.empty()) return;
    char stamp[32];
    out.ui.con.host().timestamp(stamp);
    std::string_view roster = list.roster.active() ? std::string_view(list.roster.path) : std::string_view();
    write_line(out, record_start_line(stamp, roster, list.list_source.view(), list.load.list.count, list.draw.seed,
                                      continued));
}

void record_draw(const RecordOut& out, const ListInUse& list, DrawStep step) {
    if (out.file.empty()) return;
    char stamp[32];
    out.ui.con.host().timestamp(stamp);
    const NameList& names = list.load.list;
    write_line(out, record_draw_line(stamp, list.draw.cycle, names.count - list.draw.remaining, step.number,
                                     names.name(step.number), recorded_reading(names, step.number)));
}

}  // namespace zelto
