/*
 * Records load warnings in a fixed array; a cut name's warning splits the dropped text into its
 * first character and the rest.
 */
#include "names/name_rules.h"

#include "text/utf8.h"

namespace zelto {

ListWarning& add_warning(ListLoad& load, ListWarning::Kind kind) {
    // With all 229 slots used, the count steps back to 228, so the index below stays inside the
    // array.
    if (load.warning_count == static_cast<int>(load.warnings.size())) --load.warning_count;
    ListWarning& w = load.warnings[static_cast<std::size_t>(load.warning_count++)];
    w = ListWarning{};
    w.kind = kind;
    return w;
}

void warn_cut(ListLoad& load, int number, std::string_view name, std::string_view left_out) {
    ListWarning& w = add_warning(load, ListWarning::Kind::cut_name);
    w.number = number;
    w.name.assign(name);
    std::size_t first = decode_utf8(left_out).length;
    w.character.assign(left_out.substr(0, first));
    left_out.remove_prefix(first);
    // Goes character by character, so that a full `rest` ends between characters.
    while (!left_out.empty()) {
        std::size_t length = decode_utf8(left_out).length;
        if (!w.rest.append(left_out.substr(0, length))) break;
        left_out.remove_prefix(length);
    }
}

}  // namespace zelto
