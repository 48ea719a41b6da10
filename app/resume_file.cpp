#include "app/resume_file.h"

#include <algorithm>
#include <array>
#include <optional>

#include "app/folder_files.h"
#include "draw/resume_data.h"
#include "platform/directory.h"
#include "platform/text_file.h"
#include "screens/messages.h"
#include "text/lines.h"

namespace zelto {
namespace {

void stop_on_error(Console& con, FileError error) {
    if (error != FileError::none) con.fatal_stop(file_error_text(error));
}

// The line after the four: what list the draw belongs to; empty when none.
std::string_view fifth_line(std::string_view file) {
    BytesLines lines(file);
    std::string_view line;
    bool cut = false;
    for (int i = 0; i < 5; ++i)
        if (!lines.next_line(line, cut)) return {};
    return line;
}

// The lines this version adds after the four and the list's: the pledge
// and the names marked absent (a Zelto before them does not look there).
void append_fair_lines(const ListInUse& in_use, Text<resume_read_limit>& bytes) {
    if (in_use.fair.active) {
        bytes.append(format_pledge_line(in_use.fair).view());
        bytes.append("\r\n");
    }
    std::array<std::uint8_t, max_names> absent{};
    int count = absent_numbers(in_use.called, absent);
    if (count > 0) {
        bytes.append(
            format_absent_line(std::span<const std::uint8_t>(absent).first(static_cast<std::size_t>(count))).view());
        bytes.append("\r\n");
    }
}

// Whether the four lines are the draw that the pledge gives: its generator
// and pool after the names of its cycle drawn so far.
bool draw_fits_pledge(const Draw& draw, const FairDraw& fair, const ListDigest& list, int name_count) {
    std::optional<std::int32_t> seed = pledged_seed(fair, list);
    if (!seed || cycle_used_up(draw)) return true;  // the order is not fixed yet, or its cycle not begun
    Draw expected = pledged_draw(*seed, name_count, name_count - draw.remaining);
    return expected.seed == draw.seed && expected.remaining == draw.remaining &&
           std::equal(expected.pool.begin(), expected.pool.begin() + expected.remaining, draw.pool.begin());
}

// The pledge and the absent names of the lines after the fourth; false when
// a pledge is there that does not fit the list or the draw.
bool read_fair_lines(const ListInUse& in_use, std::string_view file, SavedDrawFile& saved) {
    BytesLines lines(file);
    std::string_view line;
    bool cut = false;
    for (int i = 0; i < 4; ++i)
        if (!lines.next_line(line, cut)) return true;
    ListDigest digest = names_sha256(in_use.load.list.count, [&](int k) { return in_use.load.list.name(k); });
    while (lines.next_line(line, cut)) {
        if (is_pledge_line(line)) {
            saved.pledge = parse_pledge_line(line, digest);
            if (!saved.pledge || !draw_fits_pledge(saved.draw, *saved.pledge, digest, in_use.load.list.count))
                return false;
        } else if (is_absent_line(line)) {
            saved.absent_count = std::max(0, parse_absent_line(line, in_use.load.list.count, saved.absent));
        }
    }
    return true;
}

}  // namespace

Text<resume_read_limit> resume_file_bytes(const ListInUse& in_use) {
    Text<resume_read_limit> bytes;
    bytes.append(format_resume(in_use.draw).view());
    if (in_use.roster.active()) {
        bytes.append(format_list_line(in_use.roster.absolute, in_use.roster.digest).view());
        bytes.append("\r\n");
    }
    append_fair_lines(in_use, bytes);
    return bytes;
}

namespace {

bool draw_belongs_to_list(const ListInUse& in_use, std::string_view list_line) {
    if (in_use.roster.active()) {
        // A draw saved before names were kept whole carries the digest of
        // the names as they were cut then; the next save writes today's.
        const Roster& r = in_use.roster;
        return list_line_matches(list_line, r.absolute, r.digest) ||
               list_line_matches(list_line, r.absolute, r.cut_digests[0]) ||
               list_line_matches(list_line, r.absolute, r.cut_digests[1]);
    }
    return !is_list_line(list_line);
}

}  // namespace

SavedDrawFile read_resume_file(Console& con, const ListInUse& in_use) {
    SavedDrawFile saved;
    if (!file_exists(resume_file_name)) return saved;
    saved.present = true;
    std::array<char, resume_read_limit> bytes;
    std::size_t length = 0;
    stop_on_error(con, read_file_start(resume_file_name, bytes, length));
    std::string_view file{bytes.data(), length};
    std::optional<Draw> draw = parse_resume(file, in_use.load.list.count);
    saved.fits = draw.has_value() && draw_belongs_to_list(in_use, fifth_line(file));
    if (saved.fits) saved.draw = *draw;
    if (saved.fits && !read_fair_lines(in_use, file, saved)) saved = {.present = true, .fits = false, .draw = {}};
    return saved;
}

void save_resume_file(Console& con, const ListInUse& in_use) {
    FileError error = replace_file(resume_file_name, resume_file_bytes(in_use).view());
    // Say which file is in the way, or the message names none.
    if (error == FileError::is_directory) con.fatal_stop("ZELTO.DAT はフォルダなので、記録を保存できません。");
    // The write is atomic: a failure (a full disk) left the old file as it
    // was, which must not pass for the saved draw.
    stop_on_error(con, error);
}

void keep_or_forget_draw(Console& con, const ListInUse& in_use) {
    if (in_use.draw.remaining == in_use.load.list.count || in_use.draw.remaining <= 0) {
        // A file that stays although it had to go would offer a stale draw at
        // the next start: a failed delete is no success either.
        if (file_exists(resume_file_name)) stop_on_error(con, delete_file(resume_file_name));
    } else {
        save_resume_file(con, in_use);
    }
}

void keep_draw_after_name(Ui& ui, MainNotice& notice, const ListInUse& in_use) {
    FileError error = FileError::none;
    // A cycle all drawn is kept while the next cycle's pledge waits for its first name.
    if (in_use.draw.remaining <= 0 && !in_use.fair.active) {
        if (file_exists(resume_file_name)) error = delete_file(resume_file_name);
    } else {
        error = replace_file(resume_file_name, resume_file_bytes(in_use).view());
    }
    if (error == FileError::none) return;
    show_main_notice(ui, notice, " ★ 続きの記録を保存できません ★ ");
}

}  // namespace zelto
