// `zelto --verify RECORD`: the check of a record (app/verify.h) with the
// lists of this folder, or the --list FILE, printed on standard output.
#pragma once

#include <string_view>

#include "app/command_line.h"

namespace zelto {

// 0 when everything the record holds matches, 1 otherwise (or when the
// record cannot be read or the lines cannot be written).
int verify_draws(const CommandLine& command);

}  // namespace zelto
