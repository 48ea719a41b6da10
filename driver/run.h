// The program's spine: options, the start-up pass and the polling loop.
#pragma once

#include <string_view>

namespace zelto {

// The command-line tail as Shift-JIS text (the words after the program's
// name, joined by spaces). Set once by the entry before `run`.
void set_command_tail(std::string_view tail);
void parse_options();

// Runs the program; it ends only in `finish` or `fatal_stop`.
[[noreturn]] void run();

// What one poll of the main screen asks for: +1 advance, -1 menu, 0 nothing.
int poll_action();

}  // namespace zelto
