#pragma once

namespace zelto {

// Reads ZELTO.ZLT into the name table and `name_count`; ends the program
// when the file is missing or cannot be opened.
void load_name_list();

}  // namespace zelto
