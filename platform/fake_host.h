// A scripted terminal and a fake clock, for tests: the program's code runs
// on it unchanged. Time moves only when the program sleeps or waits for
// input, so a test of a five-second wait takes no time. Every piece of state
// is a member: a fresh FakeHost is a fresh terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

namespace zelto {

class FakeHost final : public Host {
public:
    // Thrown by exit and die_by_signal, so that tests can watch the program
    // end: the status, with the output up to that point still readable.
    struct Exit {
        int status;
    };
    // Thrown when fake time runs far past any scripted input: a program that
    // waits for input that never comes fails its test instead of hanging.
    struct Timeout {};

    struct Event {
        std::int64_t at_us;  // fake monotonic time at which the bytes arrive
        std::string bytes;
    };

    std::string output;               // every byte the program wrote
    std::vector<std::size_t> writes;  // size of each write, in order
    std::vector<Event> events;        // input still to arrive, in time order
    std::int64_t now = 0;             // monotonic clock, microseconds
    std::int64_t day_start_s = 0;     // time of day at now = 0, seconds since midnight
    int rows = 25, columns = 80;      // terminal size reported
    bool has_size = true;
    bool resized = false;                      // a resize waiting to be taken
    int stop_signal = 0;                       // a stop waiting to be taken
    bool continued = false;                    // a continue waiting to be taken
    int resumes = 0;                           // resume_terminal calls
    bool in_foreground = true;                 // the terminal is the program's
    bool restored = false;                     // restore_terminal was called
    bool mouse_reports = false;                // mouse reporting is on
    bool own_colours = false;                  // the program paints colours of its own
    bool alternate_screen = false;             // the terminal shows the alternate screen
    std::string_view picture_erase;            // written as the alternate screen is left
    std::int64_t slept_us = 0;                 // total time spent in sleeps
    int sleeps = 0;                            // sleep requests
    std::vector<std::int64_t> read_deadlines;  // the deadline of every read that could wait
    std::int64_t give_up_us = 600000000;       // fake time after which a test gives up
    std::vector<std::pair<std::string, std::string>> env;
    // The random source: a fixed sequence from this state, the same for the
    // same state; `secret_fails` makes it give nothing.
    std::uint64_t secret_state = 0x5eed;
    bool secret_fails = false;

    // Input that is there at once / that arrives at a given fake time.
    void type(const std::string& bytes) { type_at(now, bytes); }
    void type_at(std::int64_t at_us, const std::string& bytes);
    // Takes what was written so far.
    std::string take_output();

    void write(std::string_view bytes) override;
    int read(char* buffer, int capacity, std::int64_t deadline_us) override;
    bool size(int& r, int& c) override;
    void set_mouse_reports(bool on) override { mouse_reports = on; }
    TimeOfDay time_of_day() override;
    void timestamp(char (&out)[32]) override;
    std::int64_t now_us() override { return now; }
    bool secret_bytes(std::span<std::uint8_t> out) override;
    void sleep_until(std::int64_t deadline_us) override;
    bool take_resize() override;
    bool take_continued() override;
    int take_stop_signal() override;
    void restore_terminal() override;
    bool resume_terminal() override {
        ++resumes;
        return in_foreground;
    }
    void set_own_colours(bool on) override { own_colours = on; }
    void set_alternate_screen(bool on) override;
    void set_picture_erase(std::string_view bytes) override { picture_erase = bytes; }
    [[noreturn]] void exit(int status) override;
    [[noreturn]] void die_by_signal(int signal_number) override;
    const char* environment(const char* name) override;
};

}  // namespace zelto
