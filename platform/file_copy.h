// Copying a file over another by atomic replacement.
#pragma once

#include <string_view>

#include "platform/file_error.h"

namespace zelto {

// Copies source over destination with its date, time and permission bits.
// `before_replace`, when given, runs once the copy is complete and on disk,
// just before it replaces the destination: what must go with the old file
// goes there, so that a crash leaves the old pair or the new one.
FileError copy_file(std::string_view source, std::string_view destination, void (*before_replace)(void*) = nullptr,
                    void* context = nullptr);

}  // namespace zelto
