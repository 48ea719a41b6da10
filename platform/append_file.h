// Appending whole lines to a file that another program may read at any time
// (the record of the draws).
#pragma once

#include <string_view>

#include "platform/file_error.h"

namespace zelto {

// Appends the bytes to the file at `path` (created if missing) in one write
// on a descriptor opened O_APPEND, then syncs it. A write that stores only
// part of the bytes is taken back, so the file never holds half a line.
FileError append_to_file(const char* path, std::string_view bytes);

}  // namespace zelto
