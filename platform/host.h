// The operating system under the terminal and the clock: the only door from
// the program to its tty, its time and its signals. The program runs on a
// PosixHost; the tests run it on a FakeHost with a scripted terminal and a
// clock that moves only when the program waits.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zelto {

struct TimeOfDay {
    std::uint16_t hour, minute, second;
};

// A deadline that never comes: wait until something happens.
inline constexpr std::int64_t no_deadline = INT64_MAX;

class Host {
public:
    virtual ~Host() = default;

    // Writes every byte to the terminal; failures are ignored, and a stop
    // from outside cuts a write to a terminal that does not read.
    virtual void write(std::string_view bytes) = 0;
    // Reads what the terminal has sent. Waits until `deadline_us` (monotonic
    // time; 0 = do not wait, no_deadline = as long as it takes) for the first
    // byte, and returns early, with 0 bytes, when a resize or a stop comes.
    virtual int read(char* buffer, int capacity, std::int64_t deadline_us) = 0;
    // Rows and columns of the terminal; false when it reports no size.
    virtual bool size(int& rows, int& columns) = 0;
    // The text area in pixels, as the terminal told the kernel (xterm does);
    // false when it did not.
    virtual bool pixel_size(int& width, int& height) {
        (void)width, (void)height;
        return false;
    }
    virtual void set_mouse_reports(bool on) = 0;

    virtual TimeOfDay time_of_day() = 0;
    // The local time in ISO 8601 with its offset: "2026-12-21T10:15:03+09:00".
    virtual void timestamp(char (&out)[32]) = 0;
    virtual std::int64_t now_us() = 0;
    // Fills `out` from the system's random source (getrandom), for the
    // secrets of a draw; false when the source gives nothing.
    virtual bool secret_bytes(std::span<std::uint8_t> out) = 0;
    // Sleeps until the deadline, or less when a resize or a stop comes.
    virtual void sleep_until(std::int64_t deadline_us) = 0;

    // What the signal handlers recorded, taken (and cleared) by the program.
    virtual bool take_resize() = 0;
    // The process was stopped (a suspend from the shell, SIGSTOP) and has
    // been continued: the program's modes are to be put back.
    virtual bool take_continued() = 0;
    virtual int take_stop_signal() = 0;  // 0 = none

    // Puts the terminal back as it was found (modes, mouse reporting, and
    // the default colours when the program set colours of its own).
    virtual void restore_terminal() = 0;
    // Puts the program's own modes back after a continue: raw mode, and mouse
    // reporting when it was on; the caller then repaints the screen. False
    // when the terminal is not the program's now (it runs in the background):
    // nothing to repaint until the next continue.
    virtual bool resume_terminal() = 0;
    virtual void set_own_colours(bool on) = 0;
    // Switches to the terminal's alternate screen (true) or back to the
    // user's own (false); restoring the terminal also goes back, so that the
    // shell's screen returns as it was on every way out.
    virtual void set_alternate_screen(bool on) = 0;
    // Bytes that delete a picture the terminal keeps over a clear, sent
    // before the alternate screen is left on every way out; a constant, kept
    // as given (empty: none).
    virtual void set_picture_erase(std::string_view bytes) = 0;
    [[noreturn]] virtual void exit(int status) = 0;
    // Ends the process as the signal would have, once the program has cleaned up.
    [[noreturn]] virtual void die_by_signal(int signal_number) = 0;
    // The environment variable's value, or nullptr.
    virtual const char* environment(const char* name) = 0;
};

}  // namespace zelto
