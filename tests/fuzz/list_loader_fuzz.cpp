// The list loader over any file: whatever the bytes, the name table holds
// only names the big letters and the terminal can take.
#include <memory>

#include "names/list_loader.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zelto::ListLoad;
using zelto::ListWarning;

void check_name(std::string_view name) {
    FUZZ_CHECK(name.size() >= 1 && name.size() <= 12);
    // A name line starting with a lead byte is a comment, never a name.
    FUZZ_CHECK(!zelto::is_lead_byte(static_cast<unsigned char>(name[0])));
    int weight = 0;
    for (std::size_t i = 0; i < name.size();) {
        std::size_t n = zelto::char_length(name.substr(i));
        auto b = static_cast<unsigned char>(name[i]);
        FUZZ_CHECK(b >= 0x20 && b != 0x7F);
        if (zelto::is_lead_byte(b)) {
            FUZZ_CHECK(n == 2);
            FUZZ_CHECK(zelto::is_trail_byte(static_cast<unsigned char>(name[i + 1])));
        } else {
            FUZZ_CHECK(n == 1);
        }
        weight += zelto::character_weight(name.substr(i, n));
        i += n;
    }
    FUZZ_CHECK(weight <= zelto::width_limit);
}

bool same_load(const ListLoad& a, const ListLoad& b) {
    if (a.list.count != b.list.count || a.warning_count != b.warning_count || a.utf8 != b.utf8) return false;
    for (int k = 1; k <= a.list.count; ++k)
        if (a.list.name(k) != b.list.name(k)) return false;
    for (int i = 0; i < a.warning_count; ++i) {
        const ListWarning& x = a.warnings[static_cast<std::size_t>(i)];
        const ListWarning& y = b.warnings[static_cast<std::size_t>(i)];
        if (x.kind != y.kind || x.name.view() != y.name.view() || x.character.view() != y.character.view() ||
            x.rest.view() != y.rest.view())
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view file = fuzz::bytes_of(data, size);
    auto first = std::make_unique<ListLoad>();
    zelto::load_list_bytes(*first, file);
    const ListLoad& load = *first;

    FUZZ_CHECK(load.list.count >= 0 && load.list.count <= zelto::max_names);
    for (int k = 1; k <= load.list.count; ++k) check_name(load.list.name(k));

    FUZZ_CHECK(load.warning_count >= 0 && load.warning_count <= static_cast<int>(load.warnings.size()));
    int cut = 0, too_many = 0, lost = 0;
    for (int i = 0; i < load.warning_count; ++i) {
        const ListWarning& w = load.warnings[static_cast<std::size_t>(i)];
        switch (w.kind) {
            case ListWarning::Kind::cut_name:
                ++cut;
                // The report shows the name as stored and the character
                // that did not fit: neither may carry a control byte.
                FUZZ_CHECK(w.name.length >= 1 && w.name.length <= 12);
                FUZZ_CHECK(w.character.length >= 1 && w.character.length <= 2);
                for (char c : w.character.view()) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
                for (char c : w.rest.view()) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
                break;
            case ListWarning::Kind::too_many: ++too_many; break;
            case ListWarning::Kind::characters_lost: ++lost; break;
            default: FUZZ_CHECK(false);  // a kind this target does not know
        }
    }
    FUZZ_CHECK(cut <= load.list.count);  // at most one cut per name
    FUZZ_CHECK(too_many <= 1);
    FUZZ_CHECK(too_many == 0 || load.list.count == zelto::max_names);
    FUZZ_CHECK(lost <= 1);
    FUZZ_CHECK(lost == 0 || load.utf8);  // only a UTF-8 list has characters without a Shift-JIS form

    // No state survives between loads.
    auto second = std::make_unique<ListLoad>();
    zelto::load_list_bytes(*second, file);
    FUZZ_CHECK(same_load(load, *second));
    return 0;
}
