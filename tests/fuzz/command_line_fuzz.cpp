// The command line over any argv: the input's NUL bytes separate the words.
// The result is compared with a reading of the options of our own, after
// getopt_long's rules as the program sets them (words in order, an
// unambiguous prefix of a long option is that option, "--" ends the options).
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "names/roster_loader.h"
#include "tests/fuzz/fuzz_check.h"
#include "text/utf8.h"

namespace {

using zelto::CommandLine;
using Action = CommandLine::Action;

// Words past the 64th are dropped. The parser and the model both read the shortened list, so the
// cut cannot make them differ.
constexpr std::size_t most_words = 64;

// Splits at each NUL and keeps empty words: "a", NUL, "b" gives two words, and a trailing NUL adds
// an empty one. Empty input gives one empty word, so the list is never empty.
std::vector<std::string> words_of(std::string_view bytes) {
    std::vector<std::string> words;
    while (words.size() < most_words) {
        std::size_t end = bytes.find('\0');
        words.emplace_back(bytes.substr(0, end));
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return words;
}

// Builds argv as main would get it: a program name first and a null pointer last, which argc does
// not count. One word makes three entries and argc 2. The pointers borrow from `words`, which must
// outlive the call.
CommandLine parse(const std::vector<std::string>& words) {
    std::vector<const char*> argv{"zelto"};
    for (const std::string& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);
    return zelto::parse_command_line(static_cast<int>(argv.size() - 1), argv.data());
}

// A plain decimal number within low..high.
bool decimal(const std::string& text, long long high, std::int32_t& value) {
    if (text.empty()) return false;
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
        // Testing after each digit stops n just past `high`, so a long run of digits cannot
        // overflow it. Leading zeros pass ("007" is 7), the lower bound is 0, and `value` is
        // written only on success.
        if (n > high) return false;
    }
    value = static_cast<std::int32_t>(n);
    return true;
}

enum class Opt {
    help,
    version,
    mouse,
    cues,
    reverse,
    units,
    clicker,
    record,
    replay,
    list,
    column,
    no_header,
    fair,
    room_number,
    verify,
    say,
    reading_column,
    bad
};

struct LongOption {
    const char* name;
    Opt opt;
    // True when the option needs a value, either after "=" or as the following word.
    bool value;
};
constexpr LongOption long_options[] = {
    {"help", Opt::help, false},
    {"version", Opt::version, false},
    {"mouse", Opt::mouse, false},
    {"cues", Opt::cues, false},
    {"reverse-video", Opt::reverse, false},
    {"units", Opt::units, true},
    {"clicker", Opt::clicker, false},
    {"record", Opt::record, true},
    {"replay", Opt::replay, true},
    {"list", Opt::list, true},
    {"column", Opt::column, true},
    {"no-header", Opt::no_header, false},
    {"fair", Opt::fair, false},
    {"room-number", Opt::room_number, true},
    {"verify", Opt::verify, true},
    {"say", Opt::say, false},
    {"reading-column", Opt::reading_column, true},
};

// The long option a name stands for: an exact name, or the prefix of one only.
const LongOption* long_option(const std::string& name) {
    const LongOption* found = nullptr;
    // Counts the names that begin with `name`: "rec" fits only record, while "ver" fits version
    // and verify and so gives null. An empty name, as in "--=x", is a prefix of every entry and
    // gives null too.
    int prefixes = 0;
    for (const LongOption& o : long_options) {
        if (name == o.name) return &o;
        if (std::strncmp(o.name, name.c_str(), name.size()) == 0) {
            found = &o;
            ++prefixes;
        }
    }
    return prefixes == 1 ? found : nullptr;
}

struct Model {
    CommandLine line;
    // Remembers that --column came at all, whatever it set, for the check of combinations at the
    // end of expected.
    bool column_given = false;
    std::vector<std::string> pieces;  // what the tail is made of, in order
};

// A fresh line, so that whatever earlier options set is dropped. The message is not modelled; the
// fuzz entry tests only its form.
CommandLine error() {
    CommandLine c;
    c.action = Action::error;
    return c;
}

// Acts on one option; false when the command line ends here (help, version,
// an error). `next` gives the following word, if any, for a value.
template <typename Next>
bool act(Model& m, Opt opt, const std::string* value, Next&& next) {
    // Options without a value are finished here; the others fall through to the value handling
    // below.
    switch (opt) {
        case Opt::help: m.line.action = Action::help; return false;
        case Opt::version: m.line.action = Action::version; return false;
        case Opt::mouse: m.pieces.push_back("/M"); return true;
        case Opt::cues: m.pieces.push_back("/B"); return true;
        case Opt::reverse: m.pieces.push_back("/F"); return true;
        case Opt::clicker: m.line.clicker = true; return true;
        case Opt::no_header: m.line.no_header = true; return true;
        case Opt::fair: m.line.fair = true; return true;
        case Opt::say: m.line.say = true; return true;
        case Opt::bad: m.line = error(); return false;
        default: break;
    }
    // No attached value, so the following word is taken whatever it looks like: in "--record -m"
    // the file is named "-m".
    if (value == nullptr) value = next();
    if (value == nullptr) {
        m.line = error();
        return false;
    }
    std::int32_t n = 0;
    // In this switch `return true` accepts the value, and a `break` out of it refuses the value
    // and reaches the error at the end.
    switch (opt) {
        case Opt::units:
            if (!decimal(*value, 2147483647, n)) break;
            // The number is only checked; the text goes on as typed, so "007" becomes "/L007".
            m.pieces.push_back("/L" + *value);
            return true;
        case Opt::record:
            if (value->empty()) break;
            m.line.record_file = *value;
            return true;
        case Opt::list:
            if (value->empty()) break;
            m.line.list_file = *value;
            return true;
        case Opt::verify:
            if (value->empty()) break;
            m.line.verify_file = *value;
            // Verify and replay both set the action, so the later of the two on the command line
            // decides it.
            m.line.action = Action::verify;
            return true;
        case Opt::room_number: {
            // One to nine digits, each "0".."9" or "０".."９" (in UTF-8, or
            // in Shift-JIS when the value is no UTF-8).
            std::string_view v = *value;
            // Decided once for the whole value, so one number cannot mix the two encodings'
            // full-width digits.
            bool utf8 = zelto::is_utf8(v);
            int digits = 0;
            std::int64_t number = 0;
            while (!v.empty()) {
                int d = -1;
                if (v[0] >= '0' && v[0] <= '9') {
                    d = v[0] - '0';
                    v.remove_prefix(1);
                } else if (utf8 && v.size() >= 3 && v.substr(0, 2) == "\xEF\xBC" &&
                           static_cast<unsigned char>(v[2]) >= 0x90 && static_cast<unsigned char>(v[2]) <= 0x99) {
                    // The last byte carries the digit: EF BC 95 is 0x95 - 0x90 = 5. In Shift-JIS,
                    // 82 54 is 0x54 - 0x4F = 5.
                    d = static_cast<unsigned char>(v[2]) - 0x90;
                    v.remove_prefix(3);
                } else if (!utf8 && v.size() >= 2 && v[0] == '\x82' && static_cast<unsigned char>(v[1]) >= 0x4F &&
                           static_cast<unsigned char>(v[1]) <= 0x58) {
                    d = static_cast<unsigned char>(v[1]) - 0x4F;
                    v.remove_prefix(2);
                }
                // Leaves only the loop; the unread rest of `v` then marks the value as refused.
                if (d < 0) break;
                number = number * 10 + d;
                if (++digits > 9) break;
            }
            // The digit count needs its own test, because a tenth digit may be the last and leave
            // `v` empty. Nine digits are at most 999999999, which fits in 32 bits.
            if (!v.empty() || digits == 0 || digits > 9) break;
            // A room number turns on fair as well, even without --fair.
            m.line.fair = m.line.room_given = true;
            m.line.room_number = static_cast<std::int32_t>(number);
            return true;
        }
        case Opt::column:
        case Opt::reading_column: {
            // A number of 1 to 64 (a sign makes no heading of it), or a heading.
            bool names = opt == Opt::column;
            int& column = names ? m.line.column : m.line.reading_column;
            std::string& heading = names ? m.line.heading : m.line.reading_heading;
            // The sign is set aside to see whether digits remain: "+5" is column 5, "-5" is an
            // error, and "-x" or "-" alone is a heading.
            std::string digits = *value;
            if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.erase(0, 1);
            bool number = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
            if (names) m.column_given = true;
            if (number) {
                if ((*value)[0] == '-' || !decimal(digits, 64, n) || n < 1) break;
                column = n;
                // A later number replaces an earlier heading, but a later heading leaves an
                // earlier number in place: "--column 3 --column name" keeps both.
                heading.clear();
                return true;
            }
            if (value->empty()) break;
            // A marker for a heading that is not UTF-8. The model does not repeat the conversion,
            // so the fuzz entry then asks only that the parser's heading is not empty.
            heading = zelto::is_utf8(*value) ? *value : "(converted)";
            return true;
        }
        case Opt::replay: {
            // Replay takes a second word for its count, even when the first value is attached, as
            // in "--replay=5 10".
            const std::string* count = next();
            if (count == nullptr || !decimal(*value, 999999, m.line.replay_seed) ||
                !decimal(*count, 1000000, m.line.replay_count))
                break;
            m.line.action = Action::replay;
            return true;
        }
        default: break;
    }
    m.line = error();
    return false;
}

Opt short_option(char c) {
    switch (c) {
        case 'h': return Opt::help;
        case 'm': return Opt::mouse;
        case 'b': return Opt::cues;
        case 'f': return Opt::reverse;
        case 'l': return Opt::units;
        default: return Opt::bad;
    }
}

CommandLine expected(const std::vector<std::string>& words) {
    Model m;
    std::size_t i = 0;
    // Shares `i` with the loop below, so a word taken as a value is not read again as an option.
    auto next = [&]() -> const std::string* { return i < words.size() ? &words[i++] : nullptr; };
    bool options = true;
    bool going = true;
    while (going && i < words.size()) {
        const std::string& w = words[i++];
        // An empty word, a lone "-" and everything after "--" are plain words. A second "--" is
        // therefore kept as a piece.
        if (!options || w.size() < 2 || w[0] != '-') {
            m.pieces.push_back(w);
        } else if (w == "--") {
            options = false;
        } else if (w[1] == '-') {
            // Only the first "=" splits: "--units=a=b" has the value "a=b". The word starts with
            // "--", so `eq` is at least 2 and eq - 2 cannot wrap.
            std::size_t eq = w.find('=');
            const LongOption* o = long_option(w.substr(2, eq == std::string::npos ? std::string::npos : eq - 2));
            if (o == nullptr || (!o->value && eq != std::string::npos)) {
                going = act(m, Opt::bad, nullptr, next);
            } else {
                // "--record=" gives an empty value, not a missing one: act refuses it instead of
                // taking the following word.
                std::string value = eq == std::string::npos ? std::string() : w.substr(eq + 1);
                going = act(m, o->opt, eq == std::string::npos ? nullptr : &value, next);
            }
        } else {
            // Letters may share a word: "-ml5" is mouse, then units with "5". Since units takes
            // the whole rest, "-l5m" has the value "5m" and fails.
            for (std::size_t k = 1; going && k < w.size(); ++k) {
                Opt opt = short_option(w[k]);
                if (opt == Opt::units && k + 1 < w.size()) {
                    std::string value = w.substr(k + 1);
                    going = act(m, opt, &value, next);
                    break;
                }
                going = act(m, opt, nullptr, next);
            }
        }
    }
    // What --list, --column, --reading-column and --no-header say together.
    if (going && m.line.action != Action::error) {
        bool lines = !m.line.list_file.empty() && zelto::roster_format(m.line.list_file) == zelto::RosterFormat::lines;
        bool reading = m.line.reading_column > 0 || !m.line.reading_heading.empty();
        // Without a header line a column can be chosen by number only, so a heading of either kind
        // makes an error.
        bool no_header_heading = m.line.no_header && (!m.line.heading.empty() || !m.line.reading_heading.empty());
        if ((m.line.list_file.empty() && (m.column_given || m.line.no_header || reading)) ||
            (lines && (m.column_given || m.line.no_header || reading)) || no_header_heading)
            m.line = error();
    }
    // Joined only now, since an error discards the pieces. A space is added only once the tail has
    // text: an empty first word leaves no trace, while "a", "", "b" gives two spaces between a and
    // b.
    if (m.line.action != Action::error)
        for (const std::string& p : m.pieces) m.line.tail += (m.line.tail.empty() ? "" : " ") + p;
    return m.line;
}

bool same(const CommandLine& a, const CommandLine& b) {
    if (a.action != b.action) return false;
    // For two errors only the messages are compared.
    if (a.action == Action::error) return a.error == b.error;
    return a.tail == b.tail && a.record_file == b.record_file && a.clicker == b.clicker && a.list_file == b.list_file &&
           a.column == b.column && a.heading == b.heading && a.no_header == b.no_header &&
           a.replay_seed == b.replay_seed && a.replay_count == b.replay_count && a.fair == b.fair &&
           a.room_given == b.room_given && a.room_number == b.room_number && a.verify_file == b.verify_file &&
           a.say == b.say && a.reading_column == b.reading_column && a.reading_heading == b.reading_heading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    std::vector<std::string> words = words_of(fuzz::bytes_of(data, size));
    CommandLine line = parse(words);

    FUZZ_CHECK(line.action == Action::run || line.action == Action::help || line.action == Action::version ||
               line.action == Action::replay || line.action == Action::verify || line.action == Action::error);
    if (line.action == Action::error) {
        FUZZ_CHECK(line.error.starts_with("zelto: "));
        FUZZ_CHECK(line.error.ends_with("\n"));
    } else {
        FUZZ_CHECK(line.error.empty());
    }

    CommandLine model = expected(words);
    FUZZ_CHECK(line.action == model.action);
    // For help and version the action alone is compared with the model.
    if (line.action == Action::run || line.action == Action::replay || line.action == Action::verify) {
        FUZZ_CHECK(line.fair == model.fair && line.room_given == model.room_given);
        FUZZ_CHECK(line.room_number == model.room_number);
        FUZZ_CHECK(line.verify_file == model.verify_file);
        FUZZ_CHECK(line.tail == model.tail);
        FUZZ_CHECK(line.record_file == model.record_file);
        FUZZ_CHECK(line.clicker == model.clicker);
        FUZZ_CHECK(line.replay_seed == model.replay_seed && line.replay_count == model.replay_count);
        FUZZ_CHECK(line.list_file == model.list_file && line.column == model.column);
        FUZZ_CHECK(line.no_header == model.no_header);
        FUZZ_CHECK(model.heading == "(converted)" ? !line.heading.empty() : line.heading == model.heading);
    }

    // getopt_long's place is global: another command line in between must not
    // change how this one reads.
    std::vector<std::string> other(words.begin() + static_cast<std::ptrdiff_t>(words.size() / 2), words.end());
    // Parses the second half of the words, from index 2 when there are five, and drops the result.
    // Only its effect on the next parse matters.
    parse(other);
    FUZZ_CHECK(same(parse(words), line));
    return 0;
}
