// The name table: slot k (1..75) holds the k-th name of the list, as UTF-8
// text, whole as the list holds it (up to 40 characters).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "text/fixed_text.h"

namespace zelto {

constexpr int max_names = 75;
// A name of a list the user names keeps up to 40 characters of any script;
// the big letters fit it to the field when it is drawn. Four bytes a
// character hold any 40; twelve units of weight are far less.
constexpr int name_characters_max = 40;
constexpr std::size_t name_capacity = 4 * name_characters_max;
// A name's reading (ふりがな) from the list, in any script: as long as a name
// may be, so that a reading in romaji fits as well as one in kana.
constexpr int reading_characters_max = 40;
constexpr std::size_t reading_capacity = 4 * reading_characters_max;

// Where the names come from: ZELTO.ZLT (and the *.ZLT files copied over
// it), whose names keep the big letters they have always had, or a list the
// user names (--list), whose names are set by their letters' ink.
enum class NameSource : std::uint8_t { list_file, roster };

struct NameList {
    std::array<Text<name_capacity>, max_names + 1> slots{};  // index 0 unused
    std::int32_t count = 0;                                  // names loaded, 0..75
    NameSource source = NameSource::list_file;
    // How to say slot k's name, when the list gives it; empty otherwise. Apart
    // from the names so that the digest of a saved draw never sees them.
    std::array<Text<reading_capacity>, max_names + 1> readings{};

    // Slot k's name; empty outside 1..count (a resume file written for a
    // longer list names slots this list does not have).
    std::string_view name(int k) const {
        return k >= 1 && k <= count ? slots[static_cast<std::size_t>(k)].view() : std::string_view{};
    }
    std::string_view reading(int k) const {
        return k >= 1 && k <= count ? readings[static_cast<std::size_t>(k)].view() : std::string_view{};
    }
    // Any name of the list has a reading: only then do the screens and the
    // record make room for one.
    bool has_readings() const {
        for (int k = 1; k <= count; ++k)
            if (!reading(k).empty()) return true;
        return false;
    }
};

}  // namespace zelto
