// The end of a file named by a path of any folder: for the last lines of
// the record of the draws.
#pragma once

#include <cstddef>

#include "platform/file_bytes.h"

namespace zelto {

// Reads the last `capacity` bytes of the regular file at `path` (all of it
// when it is shorter); `more` says that bytes before them were left out.
FileBytes read_file_end(const char* path, char* buffer, std::size_t capacity);

}  // namespace zelto
