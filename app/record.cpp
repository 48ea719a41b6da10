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

using Line = Text<512>;

void add_time(Program& p, Line& line) {
    char stamp[32];
    p.con.host().timestamp(stamp);
    line.append(stamp);
}

void add_field(Line& line, std::int64_t n) {
    line.append("\t");
    append_number(line, n);
}

void write_line(Program& p, const Line& line) {
    if (p.settings.record_file.empty()) return;
    if (append_to_file(p.settings.record_file.c_str(), line.view()) == FileError::none) return;
    show_notice(p.ui, layout::notice_row, Style::bright_on_red, failure_notice);
    p.notice_until = p.con.now_us() + notice_us;
}

}  // namespace

void record_start(Program& p, bool continued) {
    if (p.settings.record_file.empty()) return;
    Line line;
    line.append("#");
    add_time(p, line);
    if (p.roster.active()) {
        line.append("\tlist ");  // as given: the file system's own bytes
        line.append(p.roster.path);
    } else {
        line.append("\tlist ZELTO.ZLT");
    }
    if (!p.roster.active() && !p.list_source.empty() && p.list_source.view() != list_file_name) {
        // As the file system spells it.
        line.append(" from ");
        line.append(p.list_source.view());
    }
    line.append("\tnames ");
    append_number(line, p.load.list.count);
    line.append("\tseed ");
    append_number(line, p.draw.seed);
    line.append(continued ? "\tcontinues a saved draw\n" : "\tfresh draw\n");
    write_line(p, line);
}

void record_draw(Program& p, DrawStep step) {
    if (p.settings.record_file.empty()) return;
    Line line;
    add_time(p, line);
    add_field(line, p.draw.cycle);
    add_field(line, p.load.list.count - p.draw.remaining);
    add_field(line, step.number);
    line.append("\t");
    line.append(printable(p.load.list.name(step.number)).view());
    line.append("\n");
    write_line(p, line);
}

}  // namespace zelto
