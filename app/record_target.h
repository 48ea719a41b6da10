// The file --record appends to must not be one of the files the program
// keeps in its folder: appending lines to the list, to a list the chooser
// offers or to the resume file would spoil it. With --list, the list named
// and the files the chooser offers beside it (its folder, its extension)
// are lists too.
#pragma once

#include <string_view>

namespace zelto {

enum class RecordClash {
    none,
    list,         // ZELTO.ZLT, the list in use
    resume_file,  // ZELTO.DAT
    other_list,   // another *.ZLT of the folder (the extension in any case)
    named_list,   // the --list file
    listed_list,  // another file of the --list file's folder with its extension (in any case)
};

// By name alone: what the file named `base_name` in the program's folder is.
RecordClash clash_of_name(std::string_view base_name);

// What the record file `path` would clash with: by its name when it lies in
// the current folder or the --list file's (however the path reaches it), or
// by being the same file as one of their lists (a link, another way there).
// `list_path`: the --list file as given, empty without one.
RecordClash record_clash(std::string_view path, std::string_view list_path = {});

// The message for standard error, one line; empty for RecordClash::none.
std::string_view record_clash_text(RecordClash clash);

}  // namespace zelto
