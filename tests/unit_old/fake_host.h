// A scripted terminal and a fake clock under the real console, input and
// timing code, for unit tests. Time moves only when the program sleeps or
// waits for input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fake {

// Thrown by the fake process end, so that tests can watch fatal_stop and
// normal_exit: the status, and the output up to that point stays readable.
struct Exit {
    int status;
};

// Thrown when fake time runs far past any scripted input: a test whose
// program waits for input that never comes fails instead of hanging.
struct Timeout {};

struct Event {
    std::int64_t at_us;  // fake monotonic time at which the bytes arrive
    std::string bytes;
};

struct Host {
    std::string output;            // every byte the program wrote
    std::vector<Event> events;     // input still to arrive, in time order
    std::int64_t now_us = 0;       // monotonic clock
    std::int64_t day_start_s = 0;  // time of day at now_us = 0, in seconds since midnight
    int rows = 25, columns = 80;   // terminal size reported
    bool has_size = true;
    bool resized = false;                 // a resize waiting to be taken
    int stop_signal = 0;                  // a stop signal waiting to be taken
    bool restored = false;                // restore_terminal was called
    bool mouse_reports = false;           // mouse reporting is on
    std::int64_t slept_us = 0;            // total time spent in sleeps
    std::int64_t give_up_us = 600000000;  // fake time after which the test gives up
};

inline Host host;

// Fresh fake host and fresh program state (state record, input, console in
// Shift-JIS mode at 80 x 25).
void reset();
// Input that is there at once / that arrives at a given fake time.
void type(const std::string& bytes);
void type_at(std::int64_t at_us, const std::string& bytes);
// Takes what was written so far.
std::string take_output();

}  // namespace fake
