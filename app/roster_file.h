// A list the user names (--list FILE): where it is, how it is read, and the
// messages of a file that cannot be used. ZELTO.ZLT is neither read nor
// written while one is in use.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "names/roster_loader.h"

namespace zelto {

struct Roster {
    std::string path;      // as given, or the folder as given and a name the chooser found; empty = ZELTO.ZLT
    std::string absolute;  // `path` made absolute, for the saved draw
    std::string folder;    // the folder of the file, as given ("." when none)
    std::string heading;   // --column HEADING (UTF-8)
    // --reading-column HEADING (UTF-8)
    std::string reading_heading;
    RosterRequest request;
    std::uint64_t digest = 0;  // of the names loaded last
    // The same names' digests as a draw saved before names were kept whole
    // has them: cut to the field at seven rows and at fourteen.
    std::array<std::uint64_t, 2> cut_digests{};
    bool active() const { return !path.empty(); }
};

Roster roster_from(const CommandLine& command);
// Names another file of the same folder (a chooser's choice).
void switch_roster(Roster& roster, std::string_view file);
// "*" and the file's extension: the lists the chooser offers.
std::string roster_pattern(const Roster& roster);

enum class RosterMessages : std::uint8_t { english, japanese };
// Reads the file into `load` and notes the names' digest; the message of why
// it cannot be used, or "" when it can. English for standard error, Japanese
// on the screen.
std::string read_roster(Roster& roster, ListLoad& load, RosterMessages language);
// Why a draw of this list could not be saved so that it is offered again
// (its path, made absolute, too long for ZELTO.DAT's line or holding a line
// break), or "" when it can. Asked before a draw of the list begins.
std::string roster_path_problem(const Roster& roster, RosterMessages language);

}  // namespace zelto
