// `zelto --replay SEED N`: the first N draws that a fresh draw from SEED
// gives for the list in this folder, cycle after cycle, without a terminal,
// so that anyone can check an order against a record.
#pragma once

#include <cstdint>
#include <string_view>

#include "names/name_list.h"

#include "names/list_loader.h"

namespace zelto {

// Prints one line per draw, tab-separated: cycle, draw in the cycle, name
// number, name (UTF-8). Returns the exit status: 0, or 1 when the list
// cannot be read or the lines cannot be written. `roster`: the --list file's
// names, already loaded; none = ZELTO.ZLT.
int replay_draw(std::int32_t seed, std::int32_t count, const ListLoad* roster = nullptr);

// Where the lines of a replay go; false when a line could not be taken.
class ReplayOutput {
public:
    virtual bool line(std::string_view text) = 0;

protected:
    ~ReplayOutput() = default;
};

// The lines of replay_draw for `list`, each with its LF; false once `out`
// refused one (no more lines are made).
bool replay_lines(std::int32_t seed, std::int32_t count, const NameList& list, ReplayOutput& out);

}  // namespace zelto
