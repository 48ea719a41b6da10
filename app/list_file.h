// Reading the list in use: ZELTO.ZLT, or the --list file.
#pragma once

#include "app/roster_file.h"
#include "names/list_loader.h"
#include "platform/file_error.h"
#include "screens/ui.h"

namespace zelto {

// ZELTO.ZLT into `load`, in one pass over its lines, with no screen: the
// first failure of the file services, or none.
FileError read_list_file(ListLoad& load);

// Reads the list in use (ZELTO.ZLT, or the --list file of `roster`) into
// `load`; ends the program when it is missing or cannot be read.
void read_name_list(Ui& ui, Roster& roster, ListLoad& load);
// The list just read on this terminal: the warnings of its names' pictures
// join the loader's, and the screen shows them as the list is read.
void take_up_list(Ui& ui, ListLoad& load);
// Both.
void load_name_list(Ui& ui, Roster& roster, ListLoad& load);

}  // namespace zelto
