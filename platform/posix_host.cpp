#include "platform/posix_host.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/locale_name.h"
#include "platform/secret_random.h"
#include "platform/temporary_files.h"
#include "text/utf8.h"
#include "text/width.h"

namespace zelto {
namespace {

// Signal state lives at file scope because a signal handler can reach nothing
// else; so do the names of pending temporary files (temporary_files.cpp).
termios saved_modes;
termios raw_modes;
volatile sig_atomic_t modes_saved = 0;
volatile sig_atomic_t mouse_on = 0;
volatile sig_atomic_t own_colours = 0;
std::string_view picture_erase;  // set once, before the alternate screen is first left
volatile sig_atomic_t alternate_screen = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t stop_signal = 0;
volatile sig_atomic_t stopping = 0;  // a stop was taken: the last writes may not wait long
// What a suspend switched off, to be switched on again after the continue.
volatile sig_atomic_t resume_mouse = 0;
volatile sig_atomic_t resume_colours = 0;
volatile sig_atomic_t resume_alternate = 0;
int wake_pipe[2] = {-1, -1};  // the handlers write a byte: every wait wakes

constexpr char mouse_on_bytes[] = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr char mouse_off_bytes[] = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
// The cursor is hidden while the program's screens show: it would stand on
// the blank screen and run along the rising rows. The alternate screen is
// cleared before it is left: GNU screen without "altscreen on" has none, and
// would keep the picture under the shell's prompt.
constexpr char alternate_on_bytes[] = "\x1b[?1049h\x1b[?25l";
constexpr char alternate_off_bytes[] = "\x1b[0m\x1b[2J\x1b[?25h\x1b[?1049l";

// Signals whose default action ends the process. A stop is acted on by the
// program at its next wait: it saves the draw, restores the terminal and ends
// by the same signal. The real-time signals (SIGRTMIN..SIGRTMAX, known only at
// run time) are stops too. A crash may leave the program's state damaged:
// only the terminal is restored and a pending temporary file removed.
constexpr int stop_signals[] = {SIGHUP,    SIGTERM, SIGINT,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM,
                                SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR,  SIGSTKFLT, SIGIO};
constexpr int crash_signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP};
// Signals whose default action stops the process: the terminal goes back to
// the shell first, and comes back at the continue.
constexpr int suspend_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

void wake() {
    if (wake_pipe[1] >= 0) {
        char b = 1;
        ssize_t ignored = ::write(wake_pipe[1], &b, 1);
        (void)ignored;
    }
}

// Async-signal-safe: only write, fcntl and tcsetattr. The last bytes go
// out without waiting: a terminal that does not read gets what fits.
void restore_now() {
    int flags = fcntl(1, F_GETFL);
    if (flags >= 0) fcntl(1, F_SETFL, flags | O_NONBLOCK);
    if (own_colours) {
        ssize_t ignored = ::write(1, "\x1b[0m", 4);
        (void)ignored;
        own_colours = 0;
    }
    if (mouse_on) {
        ssize_t ignored = ::write(1, mouse_off_bytes, sizeof mouse_off_bytes - 1);
        (void)ignored;
        mouse_on = 0;
    }
    if (alternate_screen) {
        ssize_t ignored = ::write(1, picture_erase.data(), picture_erase.size());
        ignored = ::write(1, alternate_off_bytes, sizeof alternate_off_bytes - 1);
        (void)ignored;
        alternate_screen = 0;
    }
    if (flags >= 0) fcntl(1, F_SETFL, flags);
    if (modes_saved) tcsetattr(0, TCSANOW, &saved_modes);
}

void on_resize(int) {
    int saved = errno;
    resized = 1;
    wake();
    errno = saved;
}

void on_stop(int sig) {
    int saved = errno;
    if (stop_signal == 0) stop_signal = sig;
    wake();
    errno = saved;
}

// The terminal is the process's to change only while its process group is in
// the foreground; otherwise it belongs to the shell. A terminal that is not
// the controlling one has no foreground: it is always the program's.
bool in_foreground() {
    pid_t group = tcgetpgrp(0);
    return group < 0 || group == getpgrp();
}

// Gives the terminal back, then stops; returns once the process is
// continued. SIGSTOP rather than the signal's default, which the kernel
// discards in a process group without a shell: the sender of the suspend
// meant it. Async-signal-safe.
void on_suspend(int) {
    int saved = errno;
    if (modes_saved && in_foreground()) {
        if (mouse_on) resume_mouse = 1;
        if (own_colours) resume_colours = 1;
        if (alternate_screen) resume_alternate = 1;
        restore_now();
    }
    raise(SIGSTOP);
    continued = 1;
    wake();
    errno = saved;
}

void on_continue(int) {
    int saved = errno;
    continued = 1;
    wake();
    errno = saved;
}

void on_crash(int sig) {
    restore_now();
    remove_temporary_files_now();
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

void drain_wake_pipe() {
    char buffer[64];
    while (::read(wake_pipe[0], buffer, sizeof buffer) > 0) {}
}

std::int64_t monotonic_now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Milliseconds from now to the deadline, for poll: -1 for none, rounded up so
// that a wait never ends before its deadline.
int poll_timeout(std::int64_t deadline_us) {
    if (deadline_us == no_deadline) return -1;
    std::int64_t left = deadline_us - monotonic_now();
    if (left <= 0) return 0;
    std::int64_t ms = (left + 999) / 1000;
    return ms > 1000000 ? 1000000 : static_cast<int>(ms);
}

bool events_pending() { return resized || continued || stop_signal; }

}  // namespace

bool PosixHost::open_terminal() {
    if (!isatty(0)) return false;
    if (tcgetattr(0, &saved_modes) != 0) return false;
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    modes_saved = 1;
    raw_modes = saved_modes;
    raw_modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT | PARMRK);
    raw_modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the bytes go out exactly as written
    raw_modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw_modes.c_cflag |= CS8;
    raw_modes.c_cc[VMIN] = 0;
    raw_modes.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &raw_modes);

    install(SIGWINCH, on_resize, 0);  // no SA_RESTART: a blocked write wakes too
    install(SIGCONT, on_continue, 0);
    for (int sig : stop_signals) install(sig, on_stop, 0);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, on_stop, 0);
    for (int sig : suspend_signals) install(sig, on_suspend, 0);
    for (int sig : crash_signals) install(sig, on_crash, SA_RESETHAND);
    signal(SIGPIPE, SIG_IGN);  // a closed terminal must not kill the program before it saves
    signal(SIGXFSZ, SIG_IGN);  // a file-size limit makes the write fail instead
    return true;
}

const char* PosixHost::locale_charset() {
    if (std::setlocale(LC_ALL, "") != nullptr) return nl_langinfo(CODESET);
    static CharsetName charset;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return charset_of(value, charset);
    }
    return nullptr;
}

namespace {

// Once a stop is on its way, a write waits at most a tenth of a second for a
// terminal that does not read: the program saves and ends all the same.
void write_while_stopping(const char* p, std::size_t count) {
    int flags = fcntl(1, F_GETFL);
    if (flags >= 0) fcntl(1, F_SETFL, flags | O_NONBLOCK);
    while (count > 0) {
        ssize_t n = ::write(1, p, count);
        if (n > 0) {
            p += n;
            count -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd w{1, POLLOUT, 0};
            if (poll(&w, 1, 100) > 0) continue;
        }
        break;
    }
    if (flags >= 0) fcntl(1, F_SETFL, flags);
}

}  // namespace

void PosixHost::write(std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t count = bytes.size();
    if (stopping) {
        write_while_stopping(p, count);
        return;
    }
    while (count > 0) {
        // A stop goes first: a terminal that does not read must not hold it up,
        // also after a write the signal cut short.
        if (stop_signal) return;
        ssize_t n = ::write(1, p, count);
        if (n < 0) {
            if (errno == EINTR) {
                if (stop_signal) return;  // the terminal does not read: the stop goes first
                continue;
            }
            if (errno == EAGAIN) {
                pollfd w{1, POLLOUT, 0};
                if (poll(&w, 1, 100) == 0 && stop_signal) return;
                continue;
            }
            return;  // failed writes are ignored
        }
        p += n;
        count -= static_cast<std::size_t>(n);
    }
}

int PosixHost::read(char* buffer, int capacity, std::int64_t deadline_us) {
    for (;;) {
        if (events_pending()) return 0;
        pollfd p[2] = {{0, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        int ready = poll(p, wake_pipe[0] >= 0 ? 2 : 1, poll_timeout(deadline_us));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        if (ready == 0) return 0;
        if (p[1].revents & POLLIN) drain_wake_pipe();
        if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL) && !(p[0].revents & POLLIN)) {
            if (stop_signal == 0) stop_signal = SIGHUP;  // the terminal is gone
            return 0;
        }
        if (!(p[0].revents & POLLIN)) continue;
        ssize_t n = ::read(0, buffer, static_cast<size_t>(capacity));
        if (n > 0) return static_cast<int>(n);
        if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            if (stop_signal == 0) stop_signal = SIGHUP;
            return 0;
        }
    }
}

bool PosixHost::size(int& rows, int& columns) {
    winsize ws{};
    if (ioctl(1, TIOCGWINSZ, &ws) != 0 && ioctl(0, TIOCGWINSZ, &ws) != 0) return false;
    if (ws.ws_row == 0 || ws.ws_col == 0) return false;
    rows = ws.ws_row;
    columns = ws.ws_col;
    return true;
}

bool PosixHost::pixel_size(int& width, int& height) {
    winsize ws{};
    if (ioctl(1, TIOCGWINSZ, &ws) != 0 && ioctl(0, TIOCGWINSZ, &ws) != 0) return false;
    if (ws.ws_xpixel == 0 || ws.ws_ypixel == 0) return false;
    width = ws.ws_xpixel;
    height = ws.ws_ypixel;
    return true;
}

void PosixHost::set_mouse_reports(bool on) {
    if (on) {
        mouse_on = 1;
        write({mouse_on_bytes, sizeof mouse_on_bytes - 1});
    } else if (mouse_on) {
        write({mouse_off_bytes, sizeof mouse_off_bytes - 1});
        mouse_on = 0;
    }
}

TimeOfDay PosixHost::time_of_day() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return {static_cast<std::uint16_t>(t.tm_hour), static_cast<std::uint16_t>(t.tm_min),
            static_cast<std::uint16_t>(t.tm_sec)};
}

void PosixHost::timestamp(char (&out)[32]) {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char zone[8];
    std::size_t n = std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%S", &t);
    // strftime writes the offset as +0900; ISO 8601 wants +09:00.
    if (std::strftime(zone, sizeof zone, "%z", &t) == 5 && n + 6 < sizeof out) {
        out[n++] = zone[0];
        out[n++] = zone[1];
        out[n++] = zone[2];
        out[n++] = ':';
        out[n++] = zone[3];
        out[n++] = zone[4];
    }
    out[n] = '\0';
}

std::int64_t PosixHost::now_us() { return monotonic_now(); }

bool PosixHost::secret_bytes(std::span<std::uint8_t> out) { return read_system_random(out); }

void PosixHost::sleep_until(std::int64_t deadline_us) {
    while (!events_pending()) {
        std::int64_t now = monotonic_now();
        if (now >= deadline_us) return;
        if (wake_pipe[0] < 0) {
            std::int64_t left = deadline_us - now;
            timespec ts{static_cast<time_t>(left / 1000000), static_cast<long>(left % 1000000) * 1000};
            nanosleep(&ts, nullptr);
            continue;
        }
        // Exact to the microsecond: ppoll takes a timespec.
        std::int64_t left = deadline_us - now;
        timespec ts{static_cast<time_t>(left / 1000000), static_cast<long>(left % 1000000) * 1000};
        pollfd p{wake_pipe[0], POLLIN, 0};
        if (ppoll(&p, 1, &ts, nullptr) > 0) drain_wake_pipe();
    }
}

bool PosixHost::take_resize() {
    if (!resized) return false;
    resized = 0;
    return true;
}

bool PosixHost::take_continued() {
    if (!continued) return false;
    continued = 0;
    return true;
}

int PosixHost::take_stop_signal() {
    int sig = stop_signal;
    stop_signal = 0;
    if (sig != 0) stopping = 1;
    return sig;
}

void PosixHost::restore_terminal() { restore_now(); }

bool PosixHost::resume_terminal() {
    if (!modes_saved) return false;
    // Continued in the background: stop again until the shell hands over the
    // terminal.
    if (!in_foreground()) raise(SIGTTOU);
    continued = 0;
    sigset_t suspends, old;
    sigemptyset(&suspends);
    for (int sig : suspend_signals) sigaddset(&suspends, sig);
    pthread_sigmask(SIG_BLOCK, &suspends, &old);
    const bool ours = in_foreground();
    if (ours) {
        if (resume_mouse) mouse_on = 1;
        if (resume_colours) own_colours = 1;
        bool alternate = resume_alternate;
        resume_mouse = 0;
        resume_colours = 0;
        resume_alternate = 0;
        tcsetattr(0, TCSANOW, &raw_modes);
        if (alternate) set_alternate_screen(true);
        if (mouse_on) write({mouse_on_bytes, sizeof mouse_on_bytes - 1});
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ours;
}

void PosixHost::set_own_colours(bool on) { own_colours = on ? 1 : 0; }

void PosixHost::set_picture_erase(std::string_view bytes) { picture_erase = bytes; }

void PosixHost::set_alternate_screen(bool on) {
    if (on) {
        alternate_screen = 1;
        write({alternate_on_bytes, sizeof alternate_on_bytes - 1});
    } else if (alternate_screen) {
        write(picture_erase);
        write({alternate_off_bytes, sizeof alternate_off_bytes - 1});
        alternate_screen = 0;
    }
}

void PosixHost::exit(int status) { _exit(status); }

void PosixHost::die_by_signal(int signal_number) {
    restore_now();
    signal(signal_number, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal_number);
    _exit(128 + signal_number);
}

const char* PosixHost::environment(const char* name) { return std::getenv(name); }

namespace {

// A message names what the user gave (a path, a heading, an option's word):
// a control character in it must not act on the terminal, so it shows as
// "?", as everywhere else text is shown. Bytes that form no UTF-8 character
// pass: a Shift-JIS terminal's file names are such bytes, and none of them
// is a control.
std::string shown_message(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    while (!message.empty()) {
        Utf8Char c = decode_utf8(message);
        std::string_view bytes = message.substr(0, c.length);
        message.remove_prefix(c.length);
        bool control = c.status == Utf8Status::whole && bytes != "\n" && is_unprintable(c.code_point);
        out += control ? std::string_view("?") : bytes;
    }
    return out;
}

}  // namespace

void report_error(std::string_view message) {
    std::string shown = shown_message(message);
    ssize_t ignored = ::write(2, shown.data(), shown.size());
    (void)ignored;
}

const char* error_text(int e) { return std::strerror(e); }

int print_out(std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(1, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

}  // namespace zelto
