/*
 * Stands in for the terminal, clock, signals and process end, all working on the one shared
 * fake::host. Scripted input waits there as events in time order, and terminal_read hands them out
 * once the clock has reached them. The clock moves only in sleeps and in timed reads, so a test
 * runs at once and gives the same times on each run. Ending the process becomes an exception that
 * the test can catch. Call reset before each test, since the host and the program's state are
 * global.
 */
#include "tests/fake_host.h"

#include <csignal>

#include "driver/state.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/services.h"

namespace fake {

void reset() {
    host = Host{};
    zelto::state = zelto::ProgramState{};
    zelto::reset_input();
    zelto::delay_factor = 532;
    zelto::delay_deadline = 0;
    zelto::console_configure(zelto::Encoding::sjis, 1);
    zelto::set_terminal_size(25, 80);
    zelto::clear_screen();
    zelto::move_cursor(1, 1);
    // Cleared last, so that what the console setup wrote does not count as a test's output.
    host.output.clear();
}

void type(const std::string& bytes) { type_at(host.now_us, bytes); }

void type_at(std::int64_t at_us, const std::string& bytes) {
    // Going past equal times keeps events for the same moment in the order they were typed.
    auto it = host.events.begin();
    while (it != host.events.end() && it->at_us <= at_us) ++it;
    host.events.insert(it, Event{at_us, bytes});
}

std::string take_output() {
    std::string out;
    out.swap(host.output);
    return out;
}

}  // namespace fake

namespace zelto::host {

using fake::host;

void terminal_write(const char* bytes, int count) { host.output.append(bytes, static_cast<std::size_t>(count)); }

int terminal_read(char* buffer, int capacity, int timeout_ms) {
    if (host.events.empty() || host.events.front().at_us > host.now_us) {
        if (timeout_ms <= 0) return 0;
        std::int64_t until = host.now_us + timeout_ms * 1000LL;
        // Time stops at the next event if that comes first: a 500 ms wait at 0 with input due at
        // 300000 us ends at 300000.
        if (!host.events.empty() && host.events.front().at_us < until) until = host.events.front().at_us;
        host.now_us = until;
        if (host.now_us > host.give_up_us) throw fake::Timeout{};
        if (host.events.empty() || host.events.front().at_us > host.now_us) return 0;
    }
    fake::Event& e = host.events.front();
    // At most one event a call; what exceeds the capacity stays for the next read.
    int n = static_cast<int>(e.bytes.size()) < capacity ? static_cast<int>(e.bytes.size()) : capacity;
    e.bytes.copy(buffer, static_cast<std::size_t>(n));
    e.bytes.erase(0, static_cast<std::size_t>(n));
    if (e.bytes.empty()) host.events.erase(host.events.begin());
    return n;
}

bool terminal_size(int& rows, int& columns) {
    if (!host.has_size) return false;
    rows = host.rows;
    columns = host.columns;
    return true;
}

TimeOfDay time_of_day() {
    std::int64_t s = (host.day_start_s + host.now_us / 1000000) % 86400;
    return {static_cast<std::uint16_t>(s / 3600), static_cast<std::uint16_t>(s / 60 % 60),
            static_cast<std::uint16_t>(s % 60)};
}

std::int64_t monotonic_microseconds() { return host.now_us; }

void sleep_microseconds(std::int64_t us) {
    host.now_us += us;
    // Waits in terminal_read are not added here, so this total measures delays alone.
    host.slept_us += us;
    if (host.now_us > host.give_up_us) throw fake::Timeout{};
}

bool take_resize() {
    bool r = host.resized;
    host.resized = false;
    return r;
}

int take_stop_signal() {
    int s = host.stop_signal;
    host.stop_signal = 0;
    return s;
}

bool open_terminal() { return true; }
void restore_terminal() {
    host.restored = true;
    host.mouse_reports = false;
}
void enable_mouse_reports() { host.mouse_reports = true; }
void disable_mouse_reports() { host.mouse_reports = false; }
void exit_process(int status) { throw fake::Exit{status}; }
// Same form as a shell's status for a signal: signal 2 gives 130.
void die_by_signal(int signal_number) { throw fake::Exit{128 + signal_number}; }
const char* environment(const char*) { return nullptr; }
const char* locale_charset() { return "UTF-8"; }

}  // namespace zelto::host

namespace zelto::host {
void report_error(const char*) {}
}  // namespace zelto::host
