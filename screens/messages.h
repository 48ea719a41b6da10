// The messages of the file services, as the screen shows them.
#pragma once

#include <string_view>

#include "platform/file_error.h"

namespace zelto {

// The Shift-JIS message of a failure; empty for FileError::none.
std::string_view file_error_text(FileError error);

}  // namespace zelto
