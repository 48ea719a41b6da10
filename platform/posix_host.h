// The real host: the controlling terminal on descriptors 0 and 1, the system
// clocks, and signal handlers that record stops, resizes and continues through
// a pipe so that every wait wakes for them at once. A suspend (SIGTSTP,
// SIGTTIN, SIGTTOU) gives the terminal back before the process stops.
#pragma once

#include "platform/host.h"

namespace zelto {

class PosixHost final : public Host {
public:
    // Puts the terminal in raw mode (no echo, no line editing, no signals
    // from keys, CR unchanged, output unprocessed) and installs the signal
    // handlers. False when standard input is not a terminal.
    bool open_terminal();
    // The character set of the user's locale: nl_langinfo after setlocale,
    // or, when the locale is not installed, the charset named in LC_ALL,
    // LC_CTYPE or LANG ("ja_JP.SJIS" gives "SJIS").
    const char* locale_charset();

    void write(std::string_view bytes) override;
    int read(char* buffer, int capacity, std::int64_t deadline_us) override;
    bool size(int& rows, int& columns) override;
    bool pixel_size(int& width, int& height) override;
    void set_mouse_reports(bool on) override;
    TimeOfDay time_of_day() override;
    void timestamp(char (&out)[32]) override;
    std::int64_t now_us() override;
    bool secret_bytes(std::span<std::uint8_t> out) override;
    void sleep_until(std::int64_t deadline_us) override;
    bool take_resize() override;
    bool take_continued() override;
    int take_stop_signal() override;
    void restore_terminal() override;
    bool resume_terminal() override;
    void set_own_colours(bool on) override;
    void set_picture_erase(std::string_view bytes) override;
    void set_alternate_screen(bool on) override;
    [[noreturn]] void exit(int status) override;
    [[noreturn]] void die_by_signal(int signal_number) override;
    const char* environment(const char* name) override;
};

// Writes a message to standard error (before or without the screen); its
// control characters but the line feeds are written as "?".
void report_error(std::string_view message);
// Writes text to standard output (the help text, --version, --replay);
// 0, or the errno of the failure.
int print_out(std::string_view text);
// The system's words for an errno.
const char* error_text(int e);

}  // namespace zelto
