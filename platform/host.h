// The operating system under the console and the clock. The real program
// links host_posix.cpp; unit tests link a fake with a scripted terminal and a
// fake clock.
#pragma once

#include <cstdint>

namespace zelto::host {

// Writes every byte to the terminal (errors are ignored).
void terminal_write(const char* bytes, int count);
// Reads what the terminal has sent, waiting at most timeout_ms for the first
// byte (0 = do not wait). Returns the bytes read, 0 when none came.
int terminal_read(char* buffer, int capacity, int timeout_ms);
// Rows and columns of the terminal; false when it reports no size.
bool terminal_size(int& rows, int& columns);

struct TimeOfDay {
    std::uint16_t hour, minute, second;
};
TimeOfDay time_of_day();
std::int64_t monotonic_microseconds();
void sleep_microseconds(std::int64_t microseconds);

// Events recorded by signal handlers, taken (and cleared) by the program at
// its next poll or wait.
bool take_resize();
int take_stop_signal();  // SIGHUP, SIGTERM, SIGINT or SIGQUIT sent from outside; 0 = none

// Checks that standard input and output are a terminal, puts it in raw mode
// (no echo, no line editing, no signals from keys, CR unchanged) and installs
// the signal handlers. False when standard input is not a terminal.
bool open_terminal();
// Puts the terminal back as it was, turns off mouse reporting if it was on.
void restore_terminal();
void enable_mouse_reports();
void disable_mouse_reports();
[[noreturn]] void exit_process(int status);
// Ends the process as the given signal would have, after the program has
// cleaned up after it.
[[noreturn]] void die_by_signal(int signal_number);
// Writes a message to standard error (before the screen is in use).
void report_error(const char* message);
// The environment variable's value, or nullptr.
const char* environment(const char* name);
// The character set of the user's locale (after setlocale), e.g. "UTF-8".
const char* locale_charset();

}  // namespace zelto::host
