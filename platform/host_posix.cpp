// The real host: the controlling terminal on file descriptors 0 and 1, the
// system clock, and the signal handlers that put the terminal back.
#include "platform/host.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "platform/files.h"

namespace zelto::host {
namespace {

termios saved_modes;
// Nonzero once saved_modes is filled; until then restore_now must not apply the zeroed struct.
volatile sig_atomic_t modes_saved = 0;
volatile sig_atomic_t mouse_on = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t stop_signal = 0;

constexpr char mouse_off_bytes[] = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";

// Async-signal-safe: only write and tcsetattr.
void restore_now() {
    if (mouse_on) {
        ssize_t ignored = ::write(1, mouse_off_bytes, sizeof mouse_off_bytes - 1);
        (void)ignored;
        mouse_on = 0;
    }
    if (modes_saved) tcsetattr(0, TCSANOW, &saved_modes);
}

void on_resize(int) { resized = 1; }
void on_stop(int sig) { stop_signal = sig; }

void on_crash(int sig) {
    restore_now();
    remove_temporary_files_now();
    // The default action is put back before the raise, so the process still ends by the signal
    // that hit it, once the terminal and the temporary files are dealt with.
    signal(sig, SIG_DFL);
    raise(sig);
}

void install(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

bool open_terminal() {
    // Both refusals come before any mode or handler has changed, so the caller gets false with the
    // terminal untouched.
    if (!isatty(0)) return false;
    if (tcgetattr(0, &saved_modes) != 0) return false;
    modes_saved = 1;
    termios raw = saved_modes;
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT | PARMRK);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the bytes go out exactly as written
    // Without ISIG, Ctrl-C and Ctrl-Z arrive as plain bytes instead of raising signals; without
    // ICANON, input comes without waiting for Enter.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag |= CS8;
    // With both at zero, read returns at once with whatever is there; the waiting is left to poll
    // in terminal_read.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &raw);

    install(SIGWINCH, on_resize, 0);  // no SA_RESTART: a wait wakes to repaint
    for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) install(sig, on_stop, 0);
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) install(sig, on_crash, SA_RESETHAND);
    signal(SIGPIPE, SIG_IGN);  // a closed terminal must not kill the program before it saves
    return true;
}

void terminal_write(const char* bytes, int count) {
    while (count > 0) {
        ssize_t n = ::write(1, bytes, static_cast<size_t>(count));
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd p{1, POLLOUT, 0};
                poll(&p, 1, 100);
                continue;
            }
            return;  // failed writes are ignored
        }
        bytes += n;
        count -= static_cast<int>(n);
    }
}

int terminal_read(char* buffer, int capacity, int timeout_ms) {
    pollfd p{0, POLLIN, 0};
    int ready = poll(&p, 1, timeout_ms);
    // A timeout and a wait broken by a signal both give 0, so the caller gets back to look at the
    // recorded flags.
    if (ready <= 0) return 0;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        // A hang-up can come with bytes still unread; those are read first, and the stop is
        // recorded here only when none are left.
        if (!(p.revents & POLLIN)) {
            if (stop_signal == 0) stop_signal = SIGHUP;  // the terminal is gone
            return 0;
        }
    }
    ssize_t n = ::read(0, buffer, static_cast<size_t>(capacity));
    if (n > 0) return static_cast<int>(n);
    // poll announced input, so 0 bytes means end of file: the terminal has gone. An interrupted or
    // empty read is no such sign.
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        if (stop_signal == 0) stop_signal = SIGHUP;
    }
    return 0;
}

bool terminal_size(int& rows, int& columns) {
    winsize ws{};
    if (ioctl(1, TIOCGWINSZ, &ws) != 0 && ioctl(0, TIOCGWINSZ, &ws) != 0) return false;
    if (ws.ws_row == 0 || ws.ws_col == 0) return false;
    rows = ws.ws_row;
    columns = ws.ws_col;
    return true;
}

TimeOfDay time_of_day() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return {static_cast<std::uint16_t>(t.tm_hour), static_cast<std::uint16_t>(t.tm_min),
            static_cast<std::uint16_t>(t.tm_sec)};
}

std::int64_t monotonic_microseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void sleep_microseconds(std::int64_t microseconds) {
    // 1500000 becomes 1 s and 500000000 ns; tv_nsec must stay below one second.
    timespec ts{static_cast<time_t>(microseconds / 1000000), static_cast<long>(microseconds % 1000000) * 1000};
    // A signal must not shorten the pause: sleep on for what is left.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

bool take_resize() {
    if (!resized) return false;
    resized = 0;
    return true;
}

int take_stop_signal() {
    int sig = stop_signal;
    stop_signal = 0;
    return sig;
}

void enable_mouse_reports() {
    // Set before the write, and cleared only after the one in disable_mouse_reports: a crash in
    // between then still switches reporting off.
    mouse_on = 1;
    terminal_write("\x1b[?1000h\x1b[?1003h\x1b[?1006h", 24);
}

void disable_mouse_reports() {
    if (!mouse_on) return;
    terminal_write(mouse_off_bytes, sizeof mouse_off_bytes - 1);
    mouse_on = 0;
}

void restore_terminal() { restore_now(); }

// _exit runs no atexit handlers and does not restore the terminal; restore_terminal has to come
// first.
void exit_process(int status) { _exit(status); }

void die_by_signal(int signal_number) {
    restore_now();
    signal(signal_number, SIG_DFL);
    // A blocked signal would only stay pending after raise, so it is unblocked first.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal_number);
    // Reached only when the default action does not end the process; signal 15 would give status
    // 143.
    _exit(128 + signal_number);
}

const char* environment(const char* name) { return std::getenv(name); }

const char* locale_charset() {
    // nl_langinfo answers for the current locale, so setlocale comes first.
    std::setlocale(LC_ALL, "");
    return nl_langinfo(CODESET);
}

}  // namespace zelto::host

namespace zelto::host {

void report_error(const char* message) {
    std::size_t n = 0;
    while (message[n]) ++n;
    ssize_t ignored = ::write(2, message, n);
    (void)ignored;
}

}  // namespace zelto::host
