// Loading ZELTO.ZLT: one pass over its lines; the loader's warnings are
// shown once it is done.
#include "app/list_file.h"

#include "app/folder_files.h"
#include "names/list_loader.h"
#include "platform/directory.h"
#include "platform/text_file.h"
#include "screens/big_letters.h"
#include "screens/list_warnings.h"
#include "screens/messages.h"

namespace zelto {

FileError read_list_file(ListLoad& load) {
    TextFile file;
    FileError e = open_for_reading(file, list_file_name);
    if (e != FileError::none) return e;
    FileLines lines(file);
    load_list(lines, load);
    close_file(file);
    return lines.error();
}

void read_name_list(Ui& ui, Roster& roster, ListLoad& load) {
    if (roster.active()) {
        // Said in the user's language: the terminal is set up by now.
        std::string problem = read_roster(roster, load, RosterMessages::japanese);
        if (!problem.empty()) ui.con.fatal_stop(problem);
        return;
    }
    if (!file_exists(list_file_name)) {
        show_list_missing(ui);
        // The alternate screen goes with the end: the user's own keeps why.
        ui.con.fatal_stop(list_missing_message);
    }
    FileError e = read_list_file(load);
    if (e != FileError::none) ui.con.fatal_stop(file_error_text(e));
}

void take_up_list(Ui& ui, ListLoad& load) {
    add_picture_warnings(load, sharpest_pixel_rows(ui.con.out));
    show_list_warnings(ui, load);
}

void load_name_list(Ui& ui, Roster& roster, ListLoad& load) {
    read_name_list(ui, roster, load);
    take_up_list(ui, load);
}

}  // namespace zelto
