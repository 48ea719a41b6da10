#include "app/command_line.h"

#include "names/roster_loader.h"
#include "text/numbers.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace zelto {
namespace {

// A plain decimal number within `low`..`high`.
bool decimal(std::string_view text, std::int32_t low, std::int32_t high, std::int32_t& value) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    Number n = text_to_number(text);
    if (!n.ok || n.value < low || n.value > high) return false;
    value = n.value;
    return true;
}

CommandLine fail(std::string message) {
    CommandLine c;
    c.action = CommandLine::Action::error;
    c.error = "zelto: " + message + "\nTry 'zelto --help' for more information.\n";
    return c;
}

constexpr std::int32_t last_column = 64;  // the fields a record holds

// --column: a number (digits, a sign allowed so that "-1" is no heading) or
// a heading, which a Shift-JIS terminal gives in Shift-JIS.
bool take_column(CommandLine& c, std::string_view value) {
    std::string_view digits = value;
    if (digits.starts_with('+') || digits.starts_with('-')) digits.remove_prefix(1);
    bool number = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (number) {
        std::int32_t n;
        if (value[0] == '-' || !decimal(digits, 1, last_column, n)) return false;
        c.column = n;
        c.heading.clear();
        return true;
    }
    if (value.empty()) return false;
    if (is_utf8(value)) {
        c.heading = std::string(value);
    } else {
        std::string text(value.size() * 3, '\0');
        text.resize(sjis_to_utf8(value, text.data(), text.size()));
        c.heading = text;
    }
    return true;
}

// What --list, --column and --no-header say together.
CommandLine check_list_options(CommandLine c, bool column_given) {
    if (c.action == CommandLine::Action::error) return c;
    if (c.list_file.empty()) {
        if (column_given) return fail("option '--column' needs '--list FILE'");
        if (c.no_header) return fail("option '--no-header' needs '--list FILE'");
        return c;
    }
    if (roster_format(c.list_file) == RosterFormat::lines && (column_given || c.no_header))
        return fail("options '--column' and '--no-header' are for .csv and .tsv lists");
    if (c.no_header && !c.heading.empty())
        return fail("a heading for '--column' needs the header row that '--no-header' says is missing");
    return c;
}

void add_word(std::string& tail, std::string_view word) {
    if (!tail.empty()) tail += ' ';
    tail += word;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine c;
    bool column_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view word = argv[i];
        auto next = [&](std::string_view option, std::string_view& value) {
            if (i + 1 >= argc) return false;
            value = argv[++i];
            (void)option;
            return true;
        };
        if (word.empty() || word[0] != '-') {
            add_word(c.tail, word);  // a DOS-style option, or a word ignored in silence
        } else if (word == "-h" || word == "--help") {
            c.action = CommandLine::Action::help;
            return c;
        } else if (word == "--version") {
            c.action = CommandLine::Action::version;
            return c;
        } else if (word == "-m" || word == "--mouse") {
            add_word(c.tail, "/M");
        } else if (word == "-b" || word == "--cues") {
            add_word(c.tail, "/B");
        } else if (word == "-f" || word == "--reverse-video") {
            add_word(c.tail, "/F");
        } else if (word == "-l" || word.starts_with("--units=") || word == "--units") {
            std::string_view value;
            if (word.starts_with("--units="))
                value = word.substr(8);
            else if (!next(word, value))
                return fail("option '" + std::string(word) + "' needs a number");
            std::int32_t n;
            if (!decimal(value, 0, 2147483647, n))
                return fail("'" + std::string(value) + "' is not a number of delay units for '" + std::string(word) +
                            "'");
            add_word(c.tail, "/L" + std::string(value));
        } else if (word == "--clicker") {
            c.clicker = true;
        } else if (word == "--record" || word.starts_with("--record=")) {
            std::string_view value;
            if (word.starts_with("--record="))
                value = word.substr(9);
            else if (!next(word, value))
                return fail("option '--record' needs a file name");
            if (value.empty()) return fail("option '--record' needs a file name");
            c.record_file = std::string(value);
        } else if (word == "--replay") {
            std::string_view seed, count;
            if (!next(word, seed) || !next(word, count)) return fail("option '--replay' needs a seed and a count");
            if (!decimal(seed, 0, 999999, c.replay_seed))
                return fail("'" + std::string(seed) + "' is not a seed (0 to 999999)");
            if (!decimal(count, 0, 1000000, c.replay_count))
                return fail("'" + std::string(count) + "' is not a count of draws");
            c.action = CommandLine::Action::replay;
        } else if (word == "--list" || word.starts_with("--list=")) {
            std::string_view value;
            if (word.starts_with("--list="))
                value = word.substr(7);
            else if (!next(word, value))
                return fail("option '--list' needs a file name");
            if (value.empty()) return fail("option '--list' needs a file name");
            c.list_file = std::string(value);
        } else if (word == "--column" || word.starts_with("--column=")) {
            std::string_view value;
            if (word.starts_with("--column="))
                value = word.substr(9);
            else if (!next(word, value))
                return fail("option '--column' needs a column number or a heading");
            if (!take_column(c, value))
                return fail("'" + std::string(value) + "' is no column for '--column': give a number from 1 to " +
                            std::to_string(last_column) + " or a heading of the list's first row");
            column_given = true;
        } else if (word == "--no-header") {
            c.no_header = true;
        } else {
            return fail("unknown option '" + std::string(word) + "'");
        }
    }
    return check_list_options(std::move(c), column_given);
}

}  // namespace zelto
