// The resume file ZELTO.DAT: read once at each start-up pass and checked
// against the list, written at the ending or on the chooser's way back,
// deleted when nothing of the cycle is left to continue.
#include "app/resume_file.h"
#include "text/numbers.h"
#include "draw/resume_data.h"
#include "platform/directory.h"
#include "platform/text_file.h"
#include "screens/ending.h"
#include "screens/messages.h"

namespace zelto {
namespace {

void stop_on_error(Program& p, FileError error) {
    if (error != FileError::none) p.con.fatal_stop(file_error_text(error));
}

// The line after the four: what list the draw belongs to.
ListLine read_list_line(Program& p, FileBlock& block) {
    std::string_view line;
    FileError e = read_line(block, line);
    if (e != FileError::none) {
        close_file(block);
        stop_on_error(p, e);
    }
    ListLine kept;
    kept.assign(line);
    return kept;
}

bool draw_belongs_to_list(const Program& p, std::string_view list_line) {
    if (p.roster.active()) return list_line_matches(list_line, p.roster.absolute, p.roster.digest);
    return !is_list_line(list_line);
}

}  // namespace

SavedDrawFile read_resume_file(Program& p) {
    SavedDrawFile saved;
    if (!file_exists(resume_file_name)) return saved;
    saved.present = true;
    FileBlock block;
    stop_on_error(p, open_for_reading(block, resume_file_name));
    // Each line is kept as it is read: read_line reuses its buffer. Lines
    // missing at the end read as empty.
    std::array<Text<1024>, 4> kept;
    ResumeLines lines;
    for (auto& text : kept) {
        std::string_view line;
        FileError e = read_line(block, line);
        if (e != FileError::none) {
            close_file(block);
            stop_on_error(p, e);
        }
        text.assign(line);
        lines.lines[lines.count++] = text.view();
    }
    ListLine list_line = read_list_line(p, block);
    close_file(block);
    saved.fits = resume_fits(lines, p.load.list.count) && draw_belongs_to_list(p, list_line.view());
    if (saved.fits) saved.draw = resumed_draw(lines);
    return saved;
}

void save_resume_file(Program& p) {
    FileBlock block;
    FileError opened = open_for_writing(block, resume_file_name);
    // Say which file is in the way, or the message names none.
    if (opened == FileError::is_directory) p.con.fatal_stop("ZELTO.DAT はフォルダなので、記録を保存できません。");
    stop_on_error(p, opened);
    write_line(block, number_to_text(p.draw.remaining).view());
    write_line(block, p.draw.pool.view());
    write_line(block, number_to_text(p.draw.seed).view());
    write_line(block, p.draw.reveal_style == RevealStyle::rising ? "1" : "0");
    if (p.roster.active()) write_line(block, format_list_line(p.roster.absolute, p.roster.digest).view());
    // The write is atomic: a failure (a full disk) left the old file as it
    // was, which must not pass for the saved draw.
    stop_on_error(p, close_file(block));
}

void keep_or_forget_draw(Program& p) {
    if (p.draw.remaining == p.load.list.count || p.draw.remaining <= 0) {
        // A file that stays although it had to go would offer a stale draw at
        // the next start: a failed delete is no success either.
        if (file_exists(resume_file_name)) stop_on_error(p, delete_file(resume_file_name));
    } else {
        save_resume_file(p);
    }
}

void finish(Program& p) {
    show_ending_text(p.ui);
    keep_or_forget_draw(p);
    show_ending_banner(p.ui);
    if (p.ui.mouse_mode) p.con.end_mouse();
    p.con.normal_exit();
}

}  // namespace zelto
