// The name table: slot k (1..75) holds the k-th name line of the list file,
// as UTF-8 text.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "text/fixed_text.h"

namespace zelto {

constexpr int max_names = 75;
constexpr int width_limit = 12;  // a name's weight: the 72 columns of the big-letter field
// Twelve units of weight are at most twelve characters of three bytes (the
// half-width sound marks) or six of four.
constexpr std::size_t name_capacity = 48;

struct NameList {
    std::array<Text<name_capacity>, max_names + 1> slots{};  // index 0 unused
    std::int32_t count = 0;                                  // names loaded, 0..75

    // Slot k's name; empty outside 1..count (a resume file written for a
    // longer list names slots this list does not have).
    std::string_view name(int k) const {
        return k >= 1 && k <= count ? slots[static_cast<std::size_t>(k)].view() : std::string_view{};
    }
};

// "ﾞ", "ﾟ" and "_" weigh 1 (narrow glyphs), every other character 2.
constexpr int character_weight(char32_t ch) { return ch == U'ﾞ' || ch == U'ﾟ' || ch == U'_' ? 1 : 2; }

}  // namespace zelto
