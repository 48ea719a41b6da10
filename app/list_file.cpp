// Loading ZELTO.ZLT: a first pass decides whether the list is UTF-8, the
// second reads the names; the loader's warnings are shown once it is done.
#include "app/list_file.h"

#include "app/program.h"
#include "names/list_loader.h"
#include "platform/directory.h"
#include "platform/text_file.h"
#include "screens/list_warnings.h"
#include "screens/messages.h"

namespace zelto {
namespace {

FileError survey_list(ListSurvey& survey) {
    FileBlock block;
    FileError e = open_for_reading(block, list_file_name);
    if (e != FileError::none) return e;
    for (bool first = true;; first = false) {
        std::string_view line;
        e = read_line(block, line);
        if (e != FileError::none || line.empty()) break;
        if (!survey_list_line(survey, line, first, line.size() >= block.line.bytes.size())) break;
    }
    close_file(block);
    return e;
}

}  // namespace

FileError read_list_file(ListLoad& load) {
    ListSurvey survey;
    FileError e = survey_list(survey);
    if (e != FileError::none) return e;
    FileBlock block;
    e = open_for_reading(block, list_file_name);
    if (e != FileError::none) return e;
    begin_list(load, survey);
    for (bool first = true;; first = false) {
        std::string_view line;
        e = read_line(block, line);
        if (e != FileError::none) break;
        if (!take_list_line(load, line, first)) break;
    }
    close_file(block);
    return e;
}

void load_name_list(Program& p) {
    if (!file_exists(list_file_name)) {
        show_list_missing(p.ui);
        p.con.fatal_stop("");
    }
    FileError e = read_list_file(p.load);
    if (e != FileError::none) p.con.fatal_stop(file_error_text(e));
    show_list_warnings(p.ui, p.load);
}

}  // namespace zelto
