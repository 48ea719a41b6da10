// Directory search in the current folder or a folder given, for regular
// files (a symbolic link to one counts).
//
// `*` and `?` (one byte) are wildcards; in a pattern with a wildcard the
// extension after the last dot matches in any ASCII case ("*.ZLT" finds
// "a.zlt" too) while the rest matches exactly. A pattern without wildcards
// finds only that exact name. Hidden files (a leading dot), names that are not
// valid file names (control bytes, more than 63 bytes) and, in the current
// folder, names whose base name is longer than 12 bytes are skipped, so
// `found_file` always opens.
#pragma once

#include <dirent.h>

#include <string_view>

#include "text/fixed_text.h"

namespace zelto {

struct DirectorySearch {
    DIR* dir = nullptr;
    Text<63> pattern;
    bool any_base_length = false;  // a folder given: base names are not held to 12 bytes
    Text<63> found_name;           // base name (before the last dot) of the entry found last
    Text<63> found_file;           // the whole name of that entry

    DirectorySearch() = default;
    DirectorySearch(const DirectorySearch&) = delete;
    DirectorySearch& operator=(const DirectorySearch&) = delete;
    ~DirectorySearch();
};

bool find_first(DirectorySearch& search, std::string_view pattern);
// The same in `folder` (a path); `found_file` is then a name in that folder.
bool find_first_in(DirectorySearch& search, std::string_view pattern, const char* folder);
bool find_next(DirectorySearch& search);

// True when the exact name is a regular file (or a link to one) here.
bool file_exists(std::string_view name);

// What stands at a name: nothing, a regular file, a directory, or something
// else (a FIFO, a device, a link that leads nowhere).
enum class NameKind { none, file, directory, other };
NameKind name_kind(std::string_view name);

// True when the pattern (with the rules above) matches the name.
bool name_matches(std::string_view pattern, std::string_view name);

}  // namespace zelto
