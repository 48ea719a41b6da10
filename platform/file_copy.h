// Copying a file over another by atomic replacement.
#pragma once

#include <string_view>

#include "platform/file_error.h"

namespace zelto {

// Copies source over destination with its date, time and permission bits.
FileError copy_file(std::string_view source, std::string_view destination);

// The same in two steps, for a caller that must do something between them:
// the copy is made complete and on disk beside the destination, then it
// replaces the destination. What must go with the old file goes between the
// two, so that a crash leaves the old pair or the new one. After a failed
// prepare there is nothing to install.
FileError prepare_copy(std::string_view source, std::string_view destination);
FileError install_copy(std::string_view destination);

}  // namespace zelto
