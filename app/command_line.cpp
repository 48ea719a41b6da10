/*
 * Turns the words of argv into one CommandLine value. parse_command_line lets getopt_long walk the
 * words in order: options with a DOS-style twin and words that are no options are gathered in
 * `tail`, while the other options set fields of their own. The take_ helpers check and convert a
 * value and answer false for a bad one, and the caller then words the message. The first fault
 * ends the parse through fail; options that depend on each other are judged after the last word,
 * as they may come in any order.
 */
#include "app/command_line.h"

#include <getopt.h>

#include "draw/fair_draw.h"
#include "names/roster_loader.h"
#include "text/numbers.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace zelto {
namespace {

// A plain decimal number within `low`..`high`.
bool decimal(std::string_view text, std::int32_t low, std::int32_t high, std::int32_t& value) {
    // An empty text would pass the loop below without a single digit being seen. The loop also
    // refuses signs and spaces, and `value` is written only on success.
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    Number n = text_to_number(text);
    if (!n.ok || n.value < low || n.value > high) return false;
    value = n.value;
    return true;
}

// Builds a fresh CommandLine, so whatever was gathered before the fault is dropped and the caller
// gets only the action and the message.
CommandLine fail(std::string message) {
    CommandLine c;
    c.action = CommandLine::Action::error;
    c.error = "zelto: " + message + "\nTry 'zelto --help' for more information.\n";
    return c;
}

constexpr std::int32_t last_column = 64;  // the fields a record holds

// --column: a number (digits, a sign allowed so that "-1" is no heading) or
// a heading, which a Shift-JIS terminal gives in Shift-JIS.
bool take_column_into(std::string_view value, int& column, std::string& heading) {
    // The sign is set aside only to decide whether this is a number: "+3" is column 3, while a
    // lone "+" has no digits left and is taken as a heading.
    std::string_view digits = value;
    if (digits.starts_with('+') || digits.starts_with('-')) digits.remove_prefix(1);
    bool number = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (number) {
        std::int32_t n;
        // A number out of range is refused, not looked up as a heading: "0", "65" and "-1" all end
        // here.
        if (value[0] == '-' || !decimal(digits, 1, last_column, n)) return false;
        column = n;
        // The last option wins: "--column Name --column 3" must not leave the heading behind. The
        // other way round the old number stays, so a heading that is not empty has to be looked at
        // before the number.
        heading.clear();
        return true;
    }
    if (value.empty()) return false;
    if (is_utf8(value)) {
        heading = std::string(value);
    } else {
        // One byte of Shift-JIS can need three of UTF-8 (a half-width katakana does), so the
        // buffer is made for the worst case and then cut to the length written.
        std::string text(value.size() * 3, '\0');
        text.resize(sjis_to_utf8(value, text.data(), text.size()));
        heading = text;
    }
    return true;
}

bool take_column(CommandLine& c, std::string_view value) { return take_column_into(value, c.column, c.heading); }

// --reading-column: as --column, for the field of the names' readings.
bool take_reading_column(CommandLine& c, std::string_view value) {
    return take_column_into(value, c.reading_column, c.reading_heading);
}

// What --list, --column, --reading-column and --no-header say together.
CommandLine check_list_options(CommandLine c, bool column_given) {
    if (c.action == CommandLine::Action::error) return c;
    // No separate flag is needed here: 0 and an empty heading are the defaults, and
    // take_column_into accepts neither as a value.
    bool reading_given = c.reading_column > 0 || !c.reading_heading.empty();
    if (c.list_file.empty()) {
        if (column_given) return fail("option '--column' needs '--list FILE'");
        if (reading_given) return fail("option '--reading-column' needs '--list FILE'");
        if (c.no_header) return fail("option '--no-header' needs '--list FILE'");
        return c;
    }
    // The format is judged from the list's file, so this has to wait until the list is known. A
    // list of lines has neither fields nor a header row for these options to speak of.
    if (roster_format(c.list_file) == RosterFormat::lines && (column_given || c.no_header))
        return fail("options '--column' and '--no-header' are for .csv and .tsv lists");
    if (roster_format(c.list_file) == RosterFormat::lines && reading_given)
        return fail(
            "option '--reading-column' is for .csv and .tsv lists: a list of lines gives a name's "
            "reading after a tab");
    // Only headings clash with --no-header; a column given by number works with or without a
    // header row.
    if (c.no_header && (!c.heading.empty() || !c.reading_heading.empty()))
        return fail(
            "a heading for '--column' or '--reading-column' needs the header row that '--no-header' says is "
            "missing");
    return c;
}

// --room-number: digits, half-width or full-width (in the terminal's
// encoding), nine at most.
bool take_room_number(CommandLine& c, std::string_view value) {
    std::string text(value);
    if (!is_utf8(value)) {
        text.assign(value.size() * 3, '\0');
        text.resize(sjis_to_utf8(value, text.data(), text.size()));
    }
    // The text is UTF-8 by now, so full-width digits read alike whichever encoding the terminal
    // uses.
    RoomReading reading = read_room_number(text);
    if (reading.problem != RoomProblem::none) return false;
    // A room number asks for a fair draw by itself, so --fair may be left out. Nothing in `c` is
    // changed before the number is accepted.
    c.fair = true;
    c.room_given = true;
    c.room_number = reading.number.value;
    return true;
}

// Joins with one space and puts none at the front: "/M" and then "/L5" give "/M /L5".
void add_word(std::string& tail, std::string_view word) {
    if (!tail.empty()) tail += ' ';
    tail += word;
}

// The values start at 256, above every one-byte letter, so that they never meet a short option's
// letter. option_name and the unknown-option message tell the two kinds apart by this bound.
enum LongOnly : int {
    version_option = 256,
    record_option,
    replay_option,
    clicker_option,
    list_option,
    column_option,
    reading_column_option,
    no_header_option,
    fair_option,
    room_number_option,
    verify_option,
    say_option,
};

// A long option with a short twin returns the twin's letter, so both reach the same case of the
// switch. The null third field makes getopt_long return the fourth one, and the entry of zeros
// ends the table.
constexpr option long_options[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, version_option},
    {"mouse", no_argument, nullptr, 'm'},
    {"cues", no_argument, nullptr, 'b'},
    {"reverse-video", no_argument, nullptr, 'f'},
    {"units", required_argument, nullptr, 'l'},
    {"clicker", no_argument, nullptr, clicker_option},
    {"record", required_argument, nullptr, record_option},
    {"replay", required_argument, nullptr, replay_option},
    {"list", required_argument, nullptr, list_option},
    {"column", required_argument, nullptr, column_option},
    {"reading-column", required_argument, nullptr, reading_column_option},
    {"no-header", no_argument, nullptr, no_header_option},
    {"fair", no_argument, nullptr, fair_option},
    {"room-number", required_argument, nullptr, room_number_option},
    {"verify", required_argument, nullptr, verify_option},
    {"say", no_argument, nullptr, say_option},
    {nullptr, 0, nullptr, 0},
};

// "-" first: words that are no options come back in their place, as the
// DOS-style words they are; ":" next: a missing value is told apart from an
// unknown option.
constexpr const char* short_options = "-:hmbfl:";

// A word with a single dash may hold several letters ("-mbl"), so the option is named by its own
// letter. Other words are cut at '=': "--units=x" gives "--units", and a word without '=' stays
// whole.
std::string option_name(int opt, const char* word) {
    if (opt > 0 && opt < 256 && word != nullptr && word[0] == '-' && word[1] != '-')
        return std::string("-") + char(opt);
    std::string_view w = word != nullptr ? word : "";
    return std::string(w.substr(0, w.find('=')));
}

}  // namespace

// Reads from left to right and stops at the first fault, --help or --version: "--help --bogus"
// gives the help, "--bogus --help" an error. Options before and after that point are not checked
// against each other then.
CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine c;
    // `column` starts at 1, so "--column 1" would look the same as no option at all;
    // check_list_options needs to know the difference.
    bool column_given = false;
    // getopt_long keeps its place in globals: start afresh on every call.
    optind = 0;
    // Keeps getopt_long from printing messages of its own; the wording comes from fail.
    opterr = 0;
    // getopt_long's signature wants this type. The leading '-' of short_options makes it read in
    // order, without moving the words of argv about.
    auto* args = const_cast<char* const*>(argv);
    for (;;) {
        int index = -1;
        int opt = getopt_long(argc, args, short_options, long_options, &index);
        if (opt == -1) break;
        const char* word = argv[optind - 1];
        switch (opt) {
            case 1: add_word(c.tail, optarg); break;  // a DOS-style option, or a word ignored in silence
            case 'h': c.action = CommandLine::Action::help; return c;
            case version_option: c.action = CommandLine::Action::version; return c;
            case 'm': add_word(c.tail, "/M"); break;
            case 'b': add_word(c.tail, "/B"); break;
            case 'f': add_word(c.tail, "/F"); break;
            case 'l': {
                std::int32_t n;
                // The number is only checked here; the digits go on as typed, so "050" becomes
                // "/L050".
                if (!decimal(optarg, 0, 2147483647, n))
                    return fail("'" + std::string(optarg) + "' is not a number of delay units for '" +
                                option_name(opt, word) + "'");
                add_word(c.tail, "/L" + std::string(optarg));
                break;
            }
            case clicker_option: c.clicker = true; break;
            case record_option:
                // "--record=" gives an empty value, which in record_file would mean no record and
                // be passed over in silence.
                if (*optarg == '\0') return fail("option '--record' needs a file name");
                c.record_file = optarg;
                break;
            case replay_option: {
                std::string_view seed = optarg;
                // getopt_long hands over a single value, the seed. The count is the next word,
                // taken by hand, and moving optind past it keeps it from coming back as a word for
                // `tail`: in "--replay 123 40" the seed is 123 and the count 40.
                if (optind >= argc) return fail("option '--replay' needs a seed and a count");
                std::string_view count = argv[optind++];
                if (!decimal(seed, 0, 999999, c.replay_seed))
                    return fail("'" + std::string(seed) + "' is not a seed (0 to 999999)");
                if (!decimal(count, 0, 1000000, c.replay_count))
                    return fail("'" + std::string(count) + "' is not a count of draws");
                c.action = CommandLine::Action::replay;
                break;
            }
            case list_option:
                if (*optarg == '\0') return fail("option '--list' needs a file name");
                c.list_file = optarg;
                break;
            case column_option:
                if (!take_column(c, optarg))
                    return fail("'" + std::string(optarg) + "' is no column for '--column': give a number from 1 to " +
                                std::to_string(last_column) + " or a heading of the list's first row");
                // Set only once the value is accepted, and for a number and a heading alike.
                column_given = true;
                break;
            case reading_column_option:
                if (!take_reading_column(c, optarg))
                    return fail("'" + std::string(optarg) +
                                "' is no column for '--reading-column': give a number from 1 to " +
                                std::to_string(last_column) + " or a heading of the list's first row");
                break;
            case no_header_option: c.no_header = true; break;
            case fair_option: c.fair = true; break;
            case room_number_option:
                if (!take_room_number(c, optarg))
                    return fail("'" + std::string(optarg) +
                                "' is no room number for '--room-number': give a number of up to 9 digits");
                break;
            case verify_option:
                if (*optarg == '\0') return fail("option '--verify' needs a record file");
                c.verify_file = optarg;
                // Of --replay and --verify the later one decides the action, though the fields of
                // both stay filled.
                c.action = CommandLine::Action::verify;
                break;
            case say_option: c.say = true; break;
            case ':': {
                // For ':' optopt tells which option lacks its value: the letter of a short one,
                // the table's fourth field of a long one.
                int missing = optopt != 0 ? optopt : opt;
                std::string name = option_name(missing, argv[optind - 1]);
                if (missing == record_option) return fail("option '--record' needs a file name");
                if (missing == replay_option) return fail("option '--replay' needs a seed and a count");
                if (missing == list_option) return fail("option '--list' needs a file name");
                if (missing == column_option) return fail("option '--column' needs a column number or a heading");
                if (missing == room_number_option) return fail("option '--room-number' needs a number");
                if (missing == verify_option) return fail("option '--verify' needs a record file");
                if (missing == reading_column_option)
                    return fail("option '--reading-column' needs a column number or a heading");
                // Only the delay units are left by now, and `name` keeps the spelling that was
                // typed, "-l" or "--units".
                return fail("option '" + name + "' needs a number");
            }
            default: {
                // A long option given a value it does not take.
                std::string_view given = argv[optind - 1];
                if (given.starts_with("--") && given.find('=') != std::string_view::npos && optopt != 0)
                    return fail("option '" + option_name(0, argv[optind - 1]) + "' takes no value");
                // An unknown letter is named alone, so "-mx" complains of "-x". An unknown long
                // option leaves optopt at 0 and is named by its word up to '='.
                std::string unknown =
                    optopt != 0 && optopt < 256 ? std::string("-") + char(optopt) : option_name(0, argv[optind - 1]);
                return fail("unknown option '" + unknown + "'");
            }
        }
    }
    // Words after "--" are words, not options.
    for (int i = optind; i < argc; ++i) add_word(c.tail, argv[i]);
    // Checked only here, because --list may follow the options that need it.
    return check_list_options(std::move(c), column_given);
}

}  // namespace zelto
