// The command line a Linux user types: --help, --version, long and short
// options beside the DOS-style ones, --record, --fair, --replay and --verify. The DOS-style
// words go on to the option parser as they are; the others are turned into
// the same words ("--mouse" is "/M").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zelto {

struct CommandLine {
    enum class Action : std::uint8_t { run, help, version, replay, verify, error };
    Action action = Action::run;
    std::string tail;         // the words for the option parser (the terminal's encoding), space-separated
    std::string record_file;  // --record FILE; empty = no record
    std::string list_file;    // --list FILE: the list to draw from instead of ZELTO.ZLT; empty = none
    int column = 1;           // --column N: the field of a .csv or .tsv list, from 1
    std::string heading;      // --column HEADING (UTF-8): the field under this heading instead
    bool no_header = false;   // --no-header: the list's first record is a name too
    bool clicker = false;     // --clicker: the keys of presentation remotes
    bool fair = false;        // --fair (or --room-number): the room's number is mixed into each cycle's order
    bool room_given = false;  // --room-number N
    std::int32_t room_number = 0;
    std::string verify_file;  // --verify RECORD
    bool say = false;         // --say: each name spoken after it shows
    // --reading-column N|HEADING: the field of the names' readings, by number
    // from 1 (0 = none) or by its heading (UTF-8).
    int reading_column = 0;
    std::string reading_heading;
    std::int32_t replay_seed = 0;
    std::int32_t replay_count = 0;
    std::string error;  // Action::error: the message for standard error
};

CommandLine parse_command_line(int argc, const char* const* argv);

}  // namespace zelto
