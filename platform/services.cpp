#include "platform/services.h"

#include "driver/state.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/input.h"

namespace zelto {

void read_clock() {
    host::TimeOfDay t = host::time_of_day();
    clock_hour = t.hour;
    clock_minute = t.minute;
    clock_second = t.second;
}

void delay_unit() {
    service_events();
    // Units in a row keep a steady beat: each sleeps until its own deadline,
    // so a late wake-up shortens the next sleeps instead of adding up. After
    // a pause of more than 10 ms between delays the beat starts afresh.
    std::int64_t& deadline = delay_deadline;
    std::int64_t now = host::monotonic_microseconds();
    if (deadline < now - 10000 || deadline > now + delay_factor) deadline = now;
    deadline += delay_factor;
    if (deadline > now) host::sleep_microseconds(deadline - now);
    note_delay();
}

void seed_from_clock() {
    read_clock();
    Text<24> digits;
    digits.append(number_to_text(clock_second).view());
    digits.append(number_to_text(clock_minute).view());
    state.seed = text_to_number(digits.view()).value + 900429;
}

std::int32_t random_in_range(std::int32_t lo, std::int32_t hi) {
    std::int32_t range = hi - lo + 1;
    state.seed = (state.seed * 97 + 17) % 1000000;
    if (range == 0) fatal_stop("ゼロで除算しました。"_sj);
    return lo + (state.seed / 1000) % range;
}

Text<12> number_to_text(std::int32_t n) {
    char digits[12];
    int count = 0;
    // Work with the negative value so that the most negative number converts too.
    std::int32_t v = n < 0 ? n : -n;
    do {
        digits[count++] = static_cast<char>('0' - v % 10);
        v /= 10;
    } while (v != 0);
    Text<12> out;
    if (n < 0) out.append("-");
    while (count > 0) out.append(std::string_view(&digits[--count], 1));
    return out;
}

Number text_to_number(std::string_view text) {
    constexpr std::string_view wide_minus = "－"_sj;
    constexpr std::string_view wide_zero = "０"_sj;
    bool minus = false;
    if (text.starts_with("-")) {
        minus = true;
        text.remove_prefix(1);
    } else if (text.starts_with(wide_minus)) {
        minus = true;
        text.remove_prefix(wide_minus.size());
    }
    if (text.empty()) return {0, false};
    std::int64_t n = 0;
    while (!text.empty()) {
        int digit;
        if (text[0] >= '0' && text[0] <= '9') {
            digit = text[0] - '0';
            text.remove_prefix(1);
        } else if (text.size() >= 2 && text[0] == wide_zero[0] &&
                   static_cast<unsigned char>(text[1]) >= static_cast<unsigned char>(wide_zero[1]) &&
                   static_cast<unsigned char>(text[1]) <= static_cast<unsigned char>(wide_zero[1]) + 9) {
            digit = static_cast<unsigned char>(text[1]) - static_cast<unsigned char>(wide_zero[1]);
            text.remove_prefix(2);
        } else {
            return {0, false};
        }
        // A number beyond 32 bits is no number: refuse it rather than wrap round.
        n = n * 10 + digit;
        if (n > 2147483647) return {0, false};
    }
    return {static_cast<std::int32_t>(minus ? -n : n), true};
}

void read_delay_factor(const char* mdelay) {
    if (mdelay == nullptr) return;
    Number n = text_to_number(mdelay);
    // A unit of zero or negative length would make every delay vanish.
    if (n.ok && n.value > 0) delay_factor = n.value;
}

void send_cue(std::uint16_t value) {
    // No cue device exists on this host; the calls are kept so that the cue
    // points stay where the program makes them.
    if (cue_observer) cue_observer(value);
}

}  // namespace zelto
