// Reading the list file ZELTO.ZLT.
#pragma once

#include "names/list_loader.h"
#include "platform/file_error.h"

namespace zelto {

// Both passes over ZELTO.ZLT into `load`, with no screen: the first failure
// of the file services, or none. `measure`: as load_list.
FileError read_list_file(ListLoad& load);

struct Program;
// Reads ZELTO.ZLT into the program's name list and shows the loader's
// warnings; ends the program when it is missing or cannot be read.
void load_name_list(Program& p);

}  // namespace zelto
