// The name table: slot k (1..75) holds the k-th name line of the list file,
// as Shift-JIS bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace zelto {

constexpr int max_names = 75;
constexpr int width_limit = 12;  // a name's weight: the 72 columns of the big-letter field

struct NameList {
    std::array<Text<12>, max_names + 1> slots{};  // index 0 unused
    std::int32_t count = 0;                       // names loaded, 0..75

    // Slot k's name; empty outside 1..count (a resume file written for a
    // longer list names slots this list does not have).
    std::string_view name(int k) const {
        return k >= 1 && k <= count ? slots[static_cast<std::size_t>(k)].view() : std::string_view{};
    }
};

// "ﾞ", "ﾟ" and "_" weigh 1 (narrow glyphs), every other character 2.
constexpr int character_weight(std::string_view character) {
    if (character.size() == 1) {
        auto b = static_cast<unsigned char>(character[0]);
        if (b == 0xDE || b == 0xDF || b == '_') return 1;
    }
    return 2;
}

}  // namespace zelto
