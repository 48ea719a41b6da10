// Delays counted in calibrated units, and the small waits built on them.
//
// Every pause of the program is a count of delay units. The count per second
// is measured once against the clock (or given with /L); each delay is then
// one sleep to its own deadline. A delay that follows another starts from
// the previous deadline, so late wake-ups do not add up.
#pragma once

#include <cstdint>

#include "terminal/console.h"

namespace zelto {

struct Timing {
    std::int32_t units_per_second = 0;  // 0 = not yet known
    std::int32_t unit_us = 532;         // MDELAY: the length of one unit
    std::int64_t beat = 0;              // deadline of the latest delay
};

// MDELAY from the environment: the unit's length, if it is a positive number.
void read_delay_factor(Timing& timing, const char* mdelay);

// Counts the units of one clock second, starting at the turn of a second.
void calibrate_delay(Console& con, Timing& timing);
void delay_units(Console& con, Timing& timing, std::int32_t count);
void delay_twentieth(Console& con, Timing& timing);
void delay_tenth(Console& con, Timing& timing);
void delay_half(Console& con, Timing& timing);
void delay_second(Console& con, Timing& timing);
void delay_two_seconds(Console& con, Timing& timing);

// Discards waiting keys and returns once half a second has passed without one.
void wait_key_quiet(Console& con, Timing& timing);
// Cursor to 24, 79, out of the way of the screen's contents.
void park_cursor(Console& con);
// True when the right button stays down through 15 tenth-second checks.
bool right_held_long(Console& con, Timing& timing);
// Waits until neither mouse button is down.
void wait_buttons_up(Console& con);
// Leaves a notice on the screen long enough to read: returns after `tenths`
// tenths of a second, or sooner at a key or (in mouse mode) at a click, once
// the button is released.
void pause_for_notice(Console& con, Timing& timing, int tenths, bool mouse);

}  // namespace zelto
