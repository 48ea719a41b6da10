// The record of every draw (--record FILE): a line per draw, appended before
// the name is revealed, and a "#" line whenever a draw begins. A record that
// cannot be written never stops the draw: a notice says so for 3 s, and the
// next draw tries again.
#include "app/record.h"
#include "platform/append_file.h"
#include "screens/layout.h"
#include "screens/notice.h"
#include "text/numbers.h"
#include "text/width.h"

namespace zelto {
namespace {

constexpr std::string_view failure_notice = " ★ 記録のファイルに書けません ★ ";
constexpr std::int64_t notice_us = 3000000;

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

void write_line(Program& p, const RecordLine& line) { write_record_line(p, line.view()); }

}  // namespace

void write_record_line(Program& p, std::string_view line) {
    if (p.settings.record_file.empty()) return;
    if (append_to_file(p.settings.record_file.c_str(), line) == FileError::none) return;
    show_notice(p.ui, layout::notice_row, Style::bright_on_red, failure_notice);
    p.notice_until = p.con.now_us() + notice_us;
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

void record_start(Program& p, bool continued) {
    if (p.settings.record_file.empty()) return;
    char stamp[32];
    p.con.host().timestamp(stamp);
    std::string_view roster = p.roster.active() ? std::string_view(p.roster.path) : std::string_view();
    write_line(p, record_start_line(stamp, roster, p.list_source.view(), p.load.list.count, p.draw.seed, continued));
}

void record_draw(Program& p, DrawStep step) {
    if (p.settings.record_file.empty()) return;
    char stamp[32];
    p.con.host().timestamp(stamp);
    write_line(p, record_draw_line(stamp, p.draw.cycle, p.load.list.count - p.draw.remaining, step.number,
                                   p.load.list.name(step.number), recorded_reading(p.load.list, step.number)));
}

}  // namespace zelto
