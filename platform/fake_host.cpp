/*
 * Plays a terminal and a clock out of memory. Scripted input waits in `events`, sorted by arrival
 * time, and read hands it out once `now` has reached it; a read that waits or a sleep moves `now`
 * forward. A pending resize, continue or stop makes both return early until its take_ call clears
 * it.
 */
#include "platform/fake_host.h"

#include <cstdio>

namespace zelto {

void FakeHost::type_at(std::int64_t at_us, const std::string& bytes) {
    // Passes events with an equal time, so bytes typed for the same moment arrive in the order
    // they were typed.
    auto it = events.begin();
    while (it != events.end() && it->at_us <= at_us) ++it;
    events.insert(it, Event{at_us, bytes});
}

std::string FakeHost::take_output() {
    std::string out;
    out.swap(output);
    return out;
}

void FakeHost::write(std::string_view bytes) {
    output.append(bytes);
    writes.push_back(bytes.size());
}

int FakeHost::read(char* buffer, int capacity, std::int64_t deadline_us) {
    if (deadline_us > now) read_deadlines.push_back(deadline_us);
    if (stop_signal != 0 || resized || continued) return 0;
    if (events.empty() || events.front().at_us > now) {
        if (deadline_us <= now) return 0;
        std::int64_t until = deadline_us;
        // The wait ends at the earlier of deadline and next event: from 0, with a deadline of
        // 5000000 and bytes due at 2000000, the clock stops at 2000000 and those bytes are
        // returned.
        if (!events.empty() && events.front().at_us < until) until = events.front().at_us;
        if (until == no_deadline || until > give_up_us) throw Timeout{};
        now = until;
        if (events.empty() || events.front().at_us > now) return 0;
    }
    Event& e = events.front();
    int n = static_cast<int>(e.bytes.size()) < capacity ? static_cast<int>(e.bytes.size()) : capacity;
    e.bytes.copy(buffer, static_cast<std::size_t>(n));
    // Bytes beyond `capacity` stay in front with their old arrival time, so the next read gets
    // them without waiting.
    e.bytes.erase(0, static_cast<std::size_t>(n));
    if (e.bytes.empty()) events.erase(events.begin());
    return n;
}

bool FakeHost::size(int& r, int& c) {
    if (!has_size) return false;
    r = rows;
    c = columns;
    return true;
}

TimeOfDay FakeHost::time_of_day() {
    // Wraps at midnight: a start of 86399 and two seconds on the clock give 86401, which leaves 1,
    // or 00:00:01.
    std::int64_t s = (day_start_s + now / 1000000) % 86400;
    return {static_cast<std::uint16_t>(s / 3600), static_cast<std::uint16_t>(s / 60 % 60),
            static_cast<std::uint16_t>(s % 60)};
}

void FakeHost::timestamp(char (&out)[32]) {
    TimeOfDay t = time_of_day();
    std::snprintf(out, sizeof out, "2026-12-21T%02u:%02u:%02u+09:00", t.hour % 24u, t.minute % 60u, t.second % 60u);
}

// splitmix64: a fixed sequence, so that a test's salts and seeds repeat.
bool FakeHost::secret_bytes(std::span<std::uint8_t> out) {
    if (secret_fails) return false;
    for (std::uint8_t& b : out) {
        // One step of the state per byte, so two requests for 4 bytes give the same sequence as
        // one for 8.
        std::uint64_t z = (secret_state += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        b = static_cast<std::uint8_t>(z ^ (z >> 31));
    }
    return true;
}

void FakeHost::sleep_until(std::int64_t deadline_us) {
    ++sleeps;
    if (stop_signal != 0 || resized || continued) return;
    if (deadline_us <= now) return;
    slept_us += deadline_us - now;
    now = deadline_us;
    if (now > give_up_us) throw Timeout{};
}

bool FakeHost::take_resize() {
    bool r = resized;
    resized = false;
    return r;
}

bool FakeHost::take_continued() {
    bool c = continued;
    continued = false;
    return c;
}

int FakeHost::take_stop_signal() {
    int s = stop_signal;
    stop_signal = 0;
    return s;
}

void FakeHost::set_alternate_screen(bool on) {
    // Written only on the change from on to off, so restoring the terminal twice erases once.
    if (!on && alternate_screen) output += picture_erase;
    alternate_screen = on;
}

void FakeHost::restore_terminal() {
    restored = true;
    mouse_reports = false;
    set_alternate_screen(false);
    if (own_colours) output += "\x1b[0m";
    own_colours = false;
}

void FakeHost::exit(int status) { throw Exit{status}; }

void FakeHost::die_by_signal(int signal_number) { throw Exit{128 + signal_number}; }

const char* FakeHost::environment(const char* name) {
    // The first match wins; the pointer returned belongs to `env` and lasts only while that entry
    // is unchanged.
    for (const auto& [key, value] : env)
        if (key == name) return value.c_str();
    return nullptr;
}

}  // namespace zelto
