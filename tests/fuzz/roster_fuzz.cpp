// The loader of a --list file over any bytes: well-formed names of 40
// characters at most, a cut only where a name reached that; the warnings
// within their counts; a refused file leaves no names; in a file of lines,
// a name for every line with something on it that is no comment, however
// long the line or its blanks; the same bytes load the same way twice.
//
// First byte: bits 0-1 the format (lines, csv, tsv), bit 2 no header, bits
// 3-4 the column less one, bit 5 the column by the heading "name", bit 6 the
// readings from the column after the name's, bit 7 by the heading "reading".
#include <memory>

#include "names/roster_loader.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/same_load.h"
#include "text/lines.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace {

using zelto::ListLoad;
using zelto::ListWarning;

// Wide characters 14 columns, the rest 6.
struct Measure final : zelto::LetterMeasure {
    int columns(char32_t ch) const override { return ch < 0x1100 ? 6 : 14; }
};

// The lines of a file of lines that hold a name: something beside blanks
// (space, tab, full-width space), not first "#"; read here on their own.
int name_lines(std::string_view file, bool utf8) {
    if (utf8 && file.starts_with(zelto::utf8_byte_order_mark)) file.remove_prefix(zelto::utf8_byte_order_mark.size());
    int names = 0;
    while (!file.empty()) {
        // A line ends at CR or LF; CR LF is one end, and an empty line between
        // them holds no name.
        std::size_t end = file.find_first_of("\r\n");
        std::string_view line = zelto::trim_line_end(file.substr(0, end));
        line = line.substr(0, line.find('\t'));  // after a tab: the name's reading
        file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
        while (!line.empty()) {
            std::size_t length = 1;
            bool blank = line[0] == ' ' || line[0] == '\t';
            if (utf8) {
                length = zelto::decode_utf8(line).length;
                blank = blank || line.starts_with("\u3000");
            } else if (line.size() > 1 && zelto::is_lead_byte(static_cast<unsigned char>(line[0])) &&
                       zelto::is_trail_byte(static_cast<unsigned char>(line[1]))) {
                length = 2;
                blank = line.starts_with("\x81\x40");
            }
            if (!blank) {
                if (line[0] != '#') ++names;
                break;
            }
            line.remove_prefix(length);
        }
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    zelto::RosterRequest request;
    int format = data[0] & 3;
    request.format = format == 1   ? zelto::RosterFormat::csv
                     : format == 2 ? zelto::RosterFormat::tsv
                                   : zelto::RosterFormat::lines;
    request.header = (data[0] & 4) == 0;
    request.column = ((data[0] >> 3) & 3) + 1;
    if ((data[0] & 32) != 0) request.heading = "name";
    if ((data[0] & 64) != 0) request.reading_column = request.column + 1;
    if ((data[0] & 128) != 0) request.reading_heading = "reading";
    std::string_view file = fuzz::bytes_of(data + 1, size - 1);
    auto first = std::make_unique<ListLoad>();
    zelto::RosterOutcome outcome = zelto::load_roster(file, request, *first);
    const ListLoad& load = *first;

    FUZZ_CHECK(load.list.count >= 0 && load.list.count <= zelto::max_names);
    if (outcome.problem != zelto::RosterProblem::none) FUZZ_CHECK(load.list.count == 0 && load.warning_count == 0);
    if (outcome.problem == zelto::RosterProblem::unterminated_quote) FUZZ_CHECK(outcome.line >= 1);
    int full = 0;  // names of the slot's whole 40 characters
    for (int k = 1; k <= load.list.count; ++k) {
        std::string_view name = load.list.name(k);
        FUZZ_CHECK(!name.empty() && zelto::is_utf8(name));
        if (request.format == zelto::RosterFormat::lines) FUZZ_CHECK(name[0] != '#');
        int characters = 0;
        bool blank = true;
        for (std::string_view rest = name; !rest.empty(); ++characters) {
            zelto::Utf8Char c = zelto::decode_utf8(rest);
            rest.remove_prefix(c.length);
            blank = blank && (c.code_point == U' ' || c.code_point == U'　');
        }
        FUZZ_CHECK(characters <= zelto::name_characters_max);
        if (characters == zelto::name_characters_max) ++full;
        FUZZ_CHECK(!blank);
        // A reading is well-formed, within its 40 characters, without the
        // blanks around it.
        std::string_view reading = load.list.reading(k);
        FUZZ_CHECK(zelto::is_utf8(reading) && reading.size() <= zelto::reading_capacity);
        FUZZ_CHECK(!reading.starts_with(' ') && !reading.ends_with(' ') && !reading.starts_with('\t'));
    }

    FUZZ_CHECK(load.warning_count >= 0 && load.warning_count <= static_cast<int>(load.warnings.size()));
    int cut = 0, too_many = 0, short_rows = 0, no_reading = 0;
    for (int i = 0; i < load.warning_count; ++i) {
        const ListWarning& w = load.warnings[static_cast<std::size_t>(i)];
        switch (w.kind) {
            case ListWarning::Kind::cut_name: ++cut; break;
            case ListWarning::Kind::too_many: ++too_many; break;
            case ListWarning::Kind::characters_lost:
            case ListWarning::Kind::undrawable: FUZZ_CHECK(false); break;
            case ListWarning::Kind::short_rows:
                FUZZ_CHECK(short_rows == 0 && w.count > 0 && request.format != zelto::RosterFormat::lines);
                short_rows = w.count;
                break;
            case ListWarning::Kind::no_reading:
                FUZZ_CHECK(no_reading == 0 && w.count > 0 && w.count <= load.list.count &&
                           request.format != zelto::RosterFormat::lines);
                no_reading = w.count;
                break;
        }
    }
    FUZZ_CHECK(cut <= full);
    if (request.format == zelto::RosterFormat::lines && outcome.problem == zelto::RosterProblem::none) {
        int expected = name_lines(file, load.utf8);
        FUZZ_CHECK(load.list.count == (expected > zelto::max_names ? zelto::max_names : expected));
        FUZZ_CHECK(too_many == (expected > zelto::max_names ? 1 : 0));
    }
    FUZZ_CHECK(too_many <= 1 && (too_many == 0 || load.list.count == zelto::max_names));

    // A saved draw's old digest is one of the names as the field cut them.
    const Measure measure;
    if (cut == 0 && load.list.count > 0) {
        std::uint64_t whole = zelto::names_digest(load.list), as_cut = zelto::cut_names_digest(load.list, measure);
        bool every_name_fit = true;
        for (int k = 1; k <= load.list.count; ++k) {
            int columns = 0;
            for (std::string_view rest = load.list.name(k); !rest.empty();) {
                zelto::Utf8Char c = zelto::decode_utf8(rest);
                rest.remove_prefix(c.length);
                columns += measure.columns(c.code_point);
            }
            every_name_fit = every_name_fit && columns <= zelto::field_columns && load.list.name(k).size() <= 48;
        }
        if (every_name_fit) FUZZ_CHECK(whole == as_cut);
    }

    auto second = std::make_unique<ListLoad>();
    zelto::RosterOutcome again = zelto::load_roster(file, request, *second);
    FUZZ_CHECK(again.problem == outcome.problem && again.line == outcome.line);
    FUZZ_CHECK(fuzz::same_load(load, *second));
    FUZZ_CHECK(zelto::names_digest(load.list) == zelto::names_digest(second->list));
    return 0;
}
