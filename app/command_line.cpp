#include "app/command_line.h"

#include "text/numbers.h"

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

void add_word(std::string& tail, std::string_view word) {
    if (!tail.empty()) tail += ' ';
    tail += word;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine c;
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
        } else {
            return fail("unknown option '" + std::string(word) + "'");
        }
    }
    return c;
}

}  // namespace zelto
