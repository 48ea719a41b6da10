// Whether two loads of a list are the same: the names and readings, the warnings and
// what each warning says, and the encoding the list was read in.
#pragma once

#include <cstddef>

#include "names/list_loader.h"

namespace fuzz {

inline bool same_load(const zelto::ListLoad& a, const zelto::ListLoad& b) {
    if (a.list.count != b.list.count || a.warning_count != b.warning_count || a.utf8 != b.utf8) return false;
    for (int k = 1; k <= a.list.count; ++k)
        if (a.list.name(k) != b.list.name(k) || a.list.reading(k) != b.list.reading(k)) return false;
    for (int i = 0; i < a.warning_count; ++i) {
        const zelto::ListWarning& x = a.warnings[static_cast<std::size_t>(i)];
        const zelto::ListWarning& y = b.warnings[static_cast<std::size_t>(i)];
        if (x.kind != y.kind || x.count != y.count || x.name.view() != y.name.view() ||
            x.character.view() != y.character.view() || x.rest.view() != y.rest.view())
            return false;
    }
    return true;
}

}  // namespace fuzz
