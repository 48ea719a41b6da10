// The list loader over any file, through the lines in memory (BytesLines
// splits them as the file reader does): whatever the bytes, the name table
// holds only names the big letters and the terminal can take.
#include <memory>

#include "names/list_loader.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/same_load.h"
#include "text/lines.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace {

using zelto::ListLoad;
using zelto::ListWarning;

// Well-formed UTF-8, each character one that a Shift-JIS list can hold, or
// a control character (kept one for one, drawn as the blank glyph), or
// U+FFFD for a Shift-JIS pair that is no character; returns its weight.
int check_text(std::string_view text, const ListLoad& load) {
    FUZZ_CHECK(zelto::is_utf8(text));
    int weight = 0;
    for (zelto::Utf8Reader r(text); !r.done();) {
        char32_t ch = r.next();
        FUZZ_CHECK(zelto::is_control(ch) || zelto::sjis_code(ch) != 0 || (ch == 0xFFFD && !load.utf8));
        weight += zelto::character_weight(ch);
    }
    return weight;
}

void check_name(std::string_view name, const ListLoad& load) {
    FUZZ_CHECK(!name.empty() && name.size() <= zelto::name_capacity);
    FUZZ_CHECK(check_text(name, load) <= zelto::width_limit);
    // A line starting with a two-byte Shift-JIS character is a comment, never a name.
    FUZZ_CHECK(zelto::sjis_length(zelto::Utf8Reader(name).next()) != 2);
}

std::unique_ptr<ListLoad> load_of(std::string_view file) {
    auto load = std::make_unique<ListLoad>();
    zelto::BytesLines lines(file);
    zelto::load_list(lines, *load);
    return load;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view file = fuzz::bytes_of(data, size);
    std::unique_ptr<ListLoad> first = load_of(file);
    const ListLoad& load = *first;

    FUZZ_CHECK(load.list.count >= 0 && load.list.count <= zelto::max_names);
    for (int k = 1; k <= load.list.count; ++k) check_name(load.list.name(k), load);
    // A byte of no character is the blank glyph (a control character), never
    // a "?" that the file does not hold.
    if (file.find('?') == std::string_view::npos)
        for (int k = 1; k <= load.list.count; ++k) FUZZ_CHECK(load.list.name(k).find('?') == std::string_view::npos);

    FUZZ_CHECK(load.warning_count >= 0 && load.warning_count <= static_cast<int>(load.warnings.size()));
    int cut = 0, too_many = 0, lost = 0;
    for (int i = 0; i < load.warning_count; ++i) {
        const ListWarning& w = load.warnings[static_cast<std::size_t>(i)];
        switch (w.kind) {
            case ListWarning::Kind::cut_name: {
                ++cut;
                // The report shows the name as stored, the character that did
                // not fit and the rest of the line: none may carry a broken
                // character (the screen shows control characters as "?").
                check_name(w.name.view(), load);
                bool stored = false;
                for (int k = 1; k <= load.list.count; ++k) stored = stored || load.list.name(k) == w.name.view();
                FUZZ_CHECK(stored);
                FUZZ_CHECK(!w.character.empty());
                zelto::Utf8Reader one(w.character.view());
                int weight = check_text(w.character.view(), load);
                one.next();
                FUZZ_CHECK(one.done());  // exactly one character
                FUZZ_CHECK(check_text(w.name.view(), load) + weight > zelto::width_limit);
                check_text(w.rest.view(), load);
                break;
            }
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
    FUZZ_CHECK(fuzz::same_load(load, *load_of(file)));
    return 0;
}
