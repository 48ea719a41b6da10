#include "app/roster_file.h"

#include <array>

#include "platform/file_bytes.h"
#include "screens/big_letters.h"

namespace zelto {
namespace {

// Far more than 76 records of a school's export take; beyond it the loader
// would have stopped long before.
constexpr std::size_t read_capacity = 256 * 1024;

std::string_view file_part(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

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
        case RosterProblem::unknown_reading_heading:
            return en ? "no column has the heading '" + roster.reading_heading + "' in the first row"
                      : "見出し「" + roster.reading_heading + "」の列がありません";
    }
    return {};
}

}  // namespace

Roster roster_from(const CommandLine& command) {
    Roster roster;
    if (command.list_file.empty()) return roster;
    roster.path = command.list_file;
    roster.absolute = absolute_path(roster.path);
    roster.folder = folder_of(roster.path);
    roster.heading = command.heading;
    roster.request.format = roster_format(file_part(roster.path));
    roster.request.header = !command.no_header;
    roster.request.column = command.column;
    roster.reading_heading = command.reading_heading;
    roster.request.reading_column = command.reading_column;
    return roster;
}

void switch_roster(Roster& roster, std::string_view file) {
    bool here = roster.path.find('/') == std::string::npos;
    roster.path = here                   ? std::string(file)
                  : roster.folder == "/" ? "/" + std::string(file)
                                         : roster.folder + "/" + std::string(file);
    roster.absolute = absolute_path(roster.path);
}

std::string roster_pattern(const Roster& roster) {
    std::string_view name = file_part(roster.path);
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::string(name);
    return "*" + std::string(name.substr(dot));
}

std::string read_roster(Roster& roster, ListLoad& load, RosterMessages language) {
    // Scratch space for the file's bytes while it loads; nothing is kept in it.
    static std::array<char, read_capacity> bytes;
    load = ListLoad{};
    FileBytes file = read_file_start(roster.path.c_str(), bytes.data(), bytes.size());
    std::string prefix = language == RosterMessages::english ? roster.path + ": " : "";
    if (file.status != FileBytesStatus::read) return prefix + file_message(file.status, language);
    std::string_view text(bytes.data(), file.size);
    // A file longer than the buffer: its last, partly read line is not taken.
    if (file.more) text = text.substr(0, text.rfind('\n') + 1);
    RosterRequest request = roster.request;
    request.heading = roster.heading;
    request.reading_heading = roster.reading_heading;
    RosterOutcome outcome = load_roster(text, request, load);
    if (outcome.problem != RosterProblem::none) return prefix + problem_message(roster, outcome, language);
    roster.digest = names_digest(load.list);
    roster.cut_digests = {cut_names_digest(load.list, BigLetterMeasure(PixelRows::seven)),
                          cut_names_digest(load.list, BigLetterMeasure(PixelRows::fourteen))};
    return {};
}

}  // namespace zelto
