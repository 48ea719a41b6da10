// Loading ZELTO.ZLT: a first pass decides whether the list is UTF-8, the
// second reads the names; the loader's warnings are shown once it is done.
#include "app/program.h"
#include "names/list_loader.h"
#include "platform/directory.h"
#include "platform/text_file.h"
#include "screens/list_warnings.h"
#include "screens/messages.h"

namespace zelto {
namespace {

void stop_on_error(Program& p, FileBlock& block, FileError error) {
    if (error == FileError::none) return;
    if (block.file_state != FileState::closed) close_file(block);
    p.con.fatal_stop(file_error_text(error));
}

ListSurvey survey_list(Program& p) {
    ListSurvey survey;
    FileBlock block;
    stop_on_error(p, block, open_for_reading(block, list_file_name));
    for (bool first = true;; first = false) {
        std::string_view line;
        stop_on_error(p, block, read_line(block, line));
        if (line.empty()) break;
        if (!survey_list_line(survey, line, first, line.size() >= block.line.bytes.size())) break;
    }
    close_file(block);
    return survey;
}

}  // namespace

void load_name_list(Program& p) {
    if (!file_exists(list_file_name)) {
        show_list_missing(p.ui);
        p.con.fatal_stop("");
    }
    ListSurvey survey = survey_list(p);
    FileBlock block;
    stop_on_error(p, block, open_for_reading(block, list_file_name));
    begin_list(p.load, survey);
    for (bool first = true;; first = false) {
        std::string_view line;
        stop_on_error(p, block, read_line(block, line));
        if (!take_list_line(p.load, line, first)) break;
    }
    close_file(block);
    show_list_warnings(p.ui, p.load);
}

}  // namespace zelto
