// The record's two kinds of line, over any time stamp, list file name and
// name (split at NUL bytes) and numbers from the input's first bytes: one
// line each, LF at its end, well-formed UTF-8 of printable characters, and
// its fields between exactly the tabs expected.
#include <cstring>
#include <string>
#include <vector>

#include "app/record.h"
#include "tests/fuzz/fuzz_check.h"
#include "text/utf8.h"
#include "text/width.h"

namespace {

std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

// One line: LF only at its end, and nothing else unprintable or malformed.
void check_line(std::string_view line) {
    FUZZ_CHECK(line.ends_with("\n"));
    line.remove_suffix(1);
    while (!line.empty()) {
        zelto::Utf8Char c = zelto::decode_utf8(line);
        FUZZ_CHECK(c.status == zelto::Utf8Status::whole);
        FUZZ_CHECK(c.code_point == U'\t' || !zelto::is_unprintable(c.code_point));
        line.remove_prefix(c.length);
    }
}

// The text as the record holds it: itself when it is printable UTF-8.
bool printable_text(std::string_view text) {
    while (!text.empty()) {
        zelto::Utf8Char c = zelto::decode_utf8(text);
        if (c.status != zelto::Utf8Status::whole || zelto::is_unprintable(c.code_point)) return false;
        text.remove_prefix(c.length);
    }
    return true;
}

std::int64_t take(std::string_view& bytes, int count) {
    std::uint64_t n = 0;
    for (int i = 0; i < count && !bytes.empty(); ++i) {
        n = n << 8 | static_cast<unsigned char>(bytes[0]);
        bytes.remove_prefix(1);
    }
    return static_cast<std::int64_t>(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes = fuzz::bytes_of(data, size);
    std::int64_t flags = take(bytes, 1);
    bool continued = (flags & 1) != 0;
    auto count = static_cast<int>(take(bytes, 1) % 76);
    auto seed = static_cast<std::int32_t>(take(bytes, 4));
    std::int64_t cycle = take(bytes, 4), draw = take(bytes, 1), number = take(bytes, 1);
    std::vector<std::string_view> texts;
    for (int i = 0; i < 4; ++i) {
        std::size_t end = bytes.find('\0');
        texts.push_back(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    // The host's stamp is 31 bytes at most, a list file's name 63, a name 12
    // characters; a --list path (bit 1 of the first byte) as long as a shell gives.
    std::string_view stamp = texts[0].substr(0, 31), source = texts[1].substr(0, 63), name = texts[2].substr(0, 48);
    std::string_view roster = (flags & 2) != 0 ? texts[3].substr(0, 200) : std::string_view();

    zelto::RecordLine start = zelto::record_start_line(stamp, roster, source, count, seed, continued);
    check_line(start.view());
    std::vector<std::string_view> f = fields_of(start.view());
    FUZZ_CHECK(f.size() == 5);
    FUZZ_CHECK(f[0].starts_with("#"));
    if (printable_text(stamp)) FUZZ_CHECK(f[0].substr(1) == stamp);
    bool from = roster.empty() && !source.empty() && source != "ZELTO.ZLT";
    if (!roster.empty()) {
        FUZZ_CHECK(f[1].starts_with("list "));
        if (printable_text(roster)) FUZZ_CHECK(f[1].substr(5) == roster);
    } else {
        FUZZ_CHECK(f[1].starts_with("list ZELTO.ZLT"));
        FUZZ_CHECK((f[1].size() > 14) == from);
    }
    if (from) {
        FUZZ_CHECK(f[1].substr(14, 6) == " from ");
        if (printable_text(source)) FUZZ_CHECK(f[1].substr(20) == source);
    }
    FUZZ_CHECK(f[2] == "names " + std::to_string(count));
    FUZZ_CHECK(f[3] == "seed " + std::to_string(seed));
    FUZZ_CHECK(f[4] == (continued ? "continues a saved draw\n" : "fresh draw\n"));

    zelto::RecordLine line = zelto::record_draw_line(stamp, cycle, draw, number, name);
    check_line(line.view());
    f = fields_of(line.view());
    FUZZ_CHECK(f.size() == 5);
    if (printable_text(stamp)) FUZZ_CHECK(f[0] == stamp);
    FUZZ_CHECK(f[1] == std::to_string(cycle));
    FUZZ_CHECK(f[2] == std::to_string(draw));
    FUZZ_CHECK(f[3] == std::to_string(number));
    FUZZ_CHECK(f[4].ends_with("\n"));
    std::string_view shown = f[4].substr(0, f[4].size() - 1);
    if (printable_text(name)) FUZZ_CHECK(shown == name);
    // Every character of the name has one in the line, itself or "?".
    std::size_t characters = 0;
    for (zelto::Utf8Reader r(shown); !r.done(); r.next()) ++characters;
    std::size_t given = 0;
    for (std::string_view n = name; !n.empty(); ++given) n.remove_prefix(zelto::decode_utf8(n).length);
    FUZZ_CHECK(characters == given);
    return 0;
}
