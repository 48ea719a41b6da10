// `zelto --replay SEED N`: the first N draws that a fresh draw from SEED
// gives for the list in this folder, cycle after cycle, without a terminal,
// so that anyone can check an order against a record.
#pragma once

#include <cstdint>

#include "names/list_loader.h"

namespace zelto {

// Prints one line per draw, tab-separated: cycle, draw in the cycle, token
// number, name (UTF-8). Returns the exit status: 0, or 1 when the list
// cannot be read. `roster`: the --list file's names, already loaded; none =
// ZELTO.ZLT.
int replay_draw(std::int32_t seed, std::int32_t count, const ListLoad* roster = nullptr);

}  // namespace zelto
