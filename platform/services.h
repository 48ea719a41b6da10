// Clock, the delay unit, the random generator, number conversions and the
// cue device.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace zelto {

inline std::uint16_t clock_hour, clock_minute, clock_second;  // from the latest read_clock
inline std::int32_t delay_factor = 532;                       // MDELAY: length of the delay unit
inline std::int64_t delay_deadline = 0;  // monotonic time at which the latest delay unit ends

void read_clock();
// One delay unit: a sleep of delay_factor microseconds, so that waiting
// costs no processor time; its length is measured by the calibration. A
// unit of about half a millisecond makes the shortest delay, a twentieth of
// a second, some 80 units: fine enough that its rounding stays below 2 %.
void delay_unit();
void seed_from_clock();
std::int32_t random_in_range(std::int32_t lo, std::int32_t hi);

Text<12> number_to_text(std::int32_t n);
struct Number {
    std::int32_t value;
    bool ok;
};
Number text_to_number(std::string_view text);

// MDELAY from the environment (the value after "MDELAY=", if it is a number).
void read_delay_factor(const char* mdelay);

void send_cue(std::uint16_t value);
// Sees every cue value sent (tests); no cue device exists on this host.
inline void (*cue_observer)(std::uint16_t value) = nullptr;

}  // namespace zelto
