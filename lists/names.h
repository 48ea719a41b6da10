// The name table: slot k (1..75) holds the k-th name line of the list file.
#pragma once

#include <array>

#include "platform/text.h"

namespace zelto {

constexpr int max_names = 75;
inline std::array<Text<12>, max_names + 1> name_table{};  // index 0 unused

}  // namespace zelto
