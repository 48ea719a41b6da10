// Delays counted in calibrated units, and the small waits built on them.
#pragma once

namespace zelto {

void calibrate_delay();
void delay_twentieth();
void delay_tenth();
void delay_half();
void delay_second();
void delay_two_seconds();
void wait_key_quiet();
void park_cursor();
bool right_held_long();

}  // namespace zelto
