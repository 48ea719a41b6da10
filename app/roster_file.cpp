/*
 * Turns the command line's list options into a Roster, reads the file it names into a ListLoad,
 * and words each failure in English or Japanese. roster_from comes first; switch_roster may then
 * point the Roster at another file of the folder. Either one leaves the digests unfilled or stale
 * until read_roster succeeds, and the saved draw is matched by those digests. An empty string from
 * the message functions means that nothing is wrong.
 */
#include "app/roster_file.h"

#include <array>

#include "draw/resume_data.h"
#include "names/csv.h"
#include "platform/file_bytes.h"
#include "screens/big_letters.h"

namespace zelto {
namespace {

// Far more than 76 records of a school's export take. A file that goes on
// beyond it is used only when its list ends (the 76th name) inside it.
constexpr std::size_t read_capacity = 256 * 1024;

std::string_view file_part(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "names.csv" gives ".", "/names.csv" gives "/", and "lists/names.csv" gives "lists". Without the
// root case, a file at the root would get an empty folder.
std::string folder_of(std::string_view path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string file_message(FileBytesStatus status, RosterMessages language) {
    bool en = language == RosterMessages::english;
    switch (status) {
        case FileBytesStatus::read: break;
        case FileBytesStatus::missing: return en ? "no such file" : "ファイルが見つかりません";
        case FileBytesStatus::folder: return en ? "is a folder, not a list" : "フォルダです";
        case FileBytesStatus::not_regular:
            return en ? "is not a regular file (a FIFO or a device)" : "ふつうのファイルではありません";
        case FileBytesStatus::refused: return en ? "cannot be opened" : "ファイルを開けません";
        case FileBytesStatus::read_failed: return en ? "cannot be read" : "ファイルを読めません";
    }
    return {};
}

// The headings quoted come from `roster`, so it must be the Roster whose request produced
// `outcome`. The line number is used for an unclosed quote alone.
std::string problem_message(const Roster& roster, RosterOutcome outcome, RosterMessages language) {
    bool en = language == RosterMessages::english;
    switch (outcome.problem) {
        case RosterProblem::none: break;
        case RosterProblem::binary:
            return en ? "is not a text file (it holds NUL bytes or mostly bytes that form no text); give a list "
                        "of names, one a line, or a .csv or .tsv export"
                      : "テキストのファイルではありません";
        case RosterProblem::unterminated_quote:
            return en ? "line " + std::to_string(outcome.line) + ": a quoted field is never closed (a '\"' is missing)"
                      : std::to_string(outcome.line) + " 行目の「\"」が閉じていません";
        case RosterProblem::unknown_heading:
            return en ? "no column has the heading '" + roster.heading + "' in the first row"
                      : "見出し「" + roster.heading + "」の列がありません";
        case RosterProblem::heading_beyond: {
            // The bound in the text follows the CSV reader's field capacity, so the message stays
            // right when that changes.
            const std::string last = std::to_string(CsvRecord::field_capacity);
            return en ? "no column from 1 to " + last + " has the heading '" + roster.heading +
                            "' in the first row (a name's column is one of 1 to " + last + ")"
                      : "見出し「" + roster.heading + "」の列が 1～" + last + " 列目にありません";
        }
        case RosterProblem::unknown_reading_heading:
            return en ? "no column has the heading '" + roster.reading_heading + "' in the first row"
                      : "見出し「" + roster.reading_heading + "」の列がありません";
    }
    return {};
}

std::string too_long_message(RosterMessages language) {
    return language == RosterMessages::english
               ? "is longer than " + std::to_string(read_capacity / 1024) +
                     " KiB before its 76th name (a line or a quoted field that long?), and the names after that "
                     "would be lost; give a list of names, one a line, or a shorter export"
               : "ファイルが長すぎます";
}

// The loader stopped at a 76th name: nothing after it is needed.
bool list_ended(const ListLoad& load) {
    // The stop is recorded as a warning, not as a problem, so the warnings have to be searched for
    // it.
    for (int i = 0; i < load.warning_count; ++i)
        if (load.warnings[static_cast<std::size_t>(i)].kind == ListWarning::Kind::too_many) return true;
    return false;
}

// Read only as far as the buffer, a longer file would lose every name after
// it unseen, and a quote that closes beyond it would pass for one never
// closed. Not text, or a heading missing from the first row, is so anyway.
bool cut_short(const FileBytes& file, const ListLoad& load, RosterOutcome outcome) {
    // A 300 KiB file whose 76th name lies in the first 10 KiB is accepted; one that has given just
    // 40 names when the buffer ends is refused.
    if (!file.more || list_ended(load)) return false;
    return outcome.problem == RosterProblem::none || outcome.problem == RosterProblem::unterminated_quote;
}

}  // namespace

// Without a list file the Roster stays inactive, and the heading and column options are not
// copied.
Roster roster_from(const CommandLine& command) {
    Roster roster;
    if (command.list_file.empty()) return roster;
    roster.path = command.list_file;
    roster.absolute = absolute_path(roster.path);
    roster.folder = folder_of(roster.path);
    roster.heading = command.heading;
    // The format comes from the file name alone. The headings are not put in this request;
    // read_roster adds them to its own copy.
    roster.request.format = roster_format(file_part(roster.path));
    roster.request.header = !command.no_header;
    roster.request.column = command.column;
    roster.reading_heading = command.reading_heading;
    roster.request.reading_column = command.reading_column;
    return roster;
}

// Only the two paths change. Format, headings and columns carry over to the new file, and the
// digests still describe the old one until read_roster runs.
void switch_roster(Roster& roster, std::string_view file) {
    bool here = roster.path.find('/') == std::string::npos;
    // A bare path stays bare, and the root gets no second slash: "/" with "b.csv" gives "/b.csv",
    // not "//b.csv".
    roster.path = here                   ? std::string(file)
                  : roster.folder == "/" ? "/" + std::string(file)
                                         : roster.folder + "/" + std::string(file);
    roster.absolute = absolute_path(roster.path);
}

std::string roster_pattern(const Roster& roster) {
    std::string_view name = file_part(roster.path);
    std::size_t dot = name.rfind('.');
    // With no extension, or a dot only at the front, the pattern is the name itself: "names.csv"
    // gives "*.csv", but ".csv" stays ".csv".
    if (dot == std::string_view::npos || dot == 0) return std::string(name);
    return "*" + std::string(name.substr(dot));
}

std::string read_roster(Roster& roster, ListLoad& load, RosterMessages language) {
    // Scratch space for the file's bytes while it loads; nothing is kept in it.
    static std::array<char, read_capacity> bytes;
    // Cleared before the read, so a file that cannot be opened leaves no names from an earlier
    // list.
    load = ListLoad{};
    FileBytes file = read_file_start(roster.path.c_str(), bytes.data(), bytes.size());
    std::string prefix = language == RosterMessages::english ? roster.path + ": " : "";
    if (file.status != FileBytesStatus::read) return prefix + file_message(file.status, language);
    // When the file goes on but the buffer holds no LF, rfind gives npos and adding 1 wraps to 0,
    // so the text becomes empty instead of ending in half a line.
    std::string_view text(bytes.data(), file.size);
    // A file longer than the buffer: its last, partly read line is not taken.
    if (file.more) text = text.substr(0, text.rfind('\n') + 1);
    RosterRequest request = roster.request;
    request.heading = roster.heading;
    request.reading_heading = roster.reading_heading;
    RosterOutcome outcome = load_roster(text, request, load);
    // Checked before the loader's own problem, or a quote cut off by the buffer's end would be
    // reported as missing from the file. The names read so far are dropped, since they are only
    // part of the list.
    if (cut_short(file, load, outcome)) {
        load = ListLoad{};
        return prefix + too_long_message(language);
    }
    if (outcome.problem != RosterProblem::none) return prefix + problem_message(roster, outcome, language);
    // Reached only on success; after a failed read the digests are still those of the last list
    // that loaded.
    roster.digest = names_digest(load.list);
    roster.cut_digests = {cut_names_digest(load.list, BigLetterMeasure(PixelRows::seven)),
                          cut_names_digest(load.list, BigLetterMeasure(PixelRows::fourteen))};
    return {};
}

// Looks at the absolute path alone, so it can be asked before the file is read, but must be asked
// again after switch_roster.
std::string roster_path_problem(const Roster& roster, RosterMessages language) {
    if (list_line_holds(roster.absolute)) return {};
    return language == RosterMessages::english
               ? roster.path +
                     ": its path, made absolute, is too long (more than about 1,000 bytes) or holds a line break, "
                     "and ZELTO.DAT could not name the list of a draw to continue; move or rename it"
               : "パスが長すぎて続きを記録できません";
}

}  // namespace zelto
