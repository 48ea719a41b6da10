// `zelto --replay SEED N`: the first N draws that a fresh draw from SEED
// gives for the list in this folder, cycle after cycle, without a terminal,
// so that anyone can check an order against a record.
#pragma once

#include <cstdint>
#include <string_view>

#include "names/name_list.h"

namespace zelto {

// Prints one line per draw, tab-separated: cycle, draw in the cycle, name
// number, name (UTF-8). Returns the exit status: 0, or 1 when the list
// cannot be read.
int replay_draw(std::int32_t seed, std::int32_t count);

// The lines of replay_draw for `list`, each with its LF, handed to `emit`.
struct ReplaySink {
    void (*emit)(void* context, std::string_view line) = nullptr;
    void* context = nullptr;
};
void replay_lines(std::int32_t seed, std::int32_t count, const NameList& list, ReplaySink sink);

}  // namespace zelto
