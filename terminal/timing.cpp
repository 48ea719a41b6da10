#include "terminal/timing.h"

#include "text/numbers.h"

namespace zelto {

void read_delay_factor(Timing& timing, const char* mdelay) {
    if (mdelay == nullptr) return;
    // A unit of zero or negative length would make every delay vanish.
    Number n = text_to_number(mdelay);
    if (n.ok && n.value > 0) timing.unit_us = n.value;
}

void delay_units(Console& con, Timing& timing, std::int32_t count) {
    if (count <= 0) return;
    std::int64_t now = con.now_us();
    // After a pause of more than 10 ms between delays the beat starts afresh.
    if (timing.beat < now - 10000 || timing.beat > now) timing.beat = now;
    timing.beat += static_cast<std::int64_t>(count) * timing.unit_us;
    con.sleep_until(timing.beat);
}

void calibrate_delay(Console& con, Timing& timing) {
    TimeOfDay t = con.host().time_of_day();
    std::uint16_t second = t.second;
    // Start at the turn of a second; a unit between the looks keeps the
    // processor idle and costs at most one unit of precision.
    while (t.second == second) {
        delay_units(con, timing, 1);
        t = con.host().time_of_day();
    }
    second = t.second;
    t = con.host().time_of_day();
    // Units are counted by their deadlines from the turn of the second: a
    // late wake-up on a busy machine is caught up by the next units instead
    // of stretching the one it ends.
    timing.beat = con.now_us();
    while (t.second == second) {
        timing.beat += timing.unit_us;
        con.sleep_until(timing.beat);
        ++timing.units_per_second;
        t = con.host().time_of_day();
    }
}

void delay_twentieth(Console& con, Timing& timing) { delay_units(con, timing, (timing.units_per_second - 1) / 20); }
void delay_tenth(Console& con, Timing& timing) { delay_units(con, timing, timing.units_per_second / 10); }
// Five tenths, each truncated on its own, in one sleep.
void delay_half(Console& con, Timing& timing) { delay_units(con, timing, 5 * (timing.units_per_second / 10)); }
void delay_second(Console& con, Timing& timing) { delay_units(con, timing, timing.units_per_second); }
void delay_two_seconds(Console& con, Timing& timing) {
    delay_second(con, timing);
    delay_second(con, timing);
}

void wait_key_quiet(Console& con, Timing& timing) {
    for (;;) {
        while (con.take_any_key()) {}
        delay_half(con, timing);
        if (!con.take_any_key()) return;
    }
}

void park_cursor(Console& con) { con.out.move_cursor(parked_row, parked_column); }

bool right_held_long(Console& con, Timing& timing) {
    for (int i = 0; i < 15; ++i) {
        delay_tenth(con, timing);
        if (con.mouse_state(MouseButton::right) != Buttons::right) return false;
    }
    return true;
}

void wait_buttons_up(Console& con) {
    con.wait_left_up();
    con.wait_right_up();
    // Both were down, so neither wait above waited.
    auto both_held = [&con] { return con.button_held(MouseButton::left) && con.button_held(MouseButton::right); };
    while (con.mouse_state() == Buttons::both && both_held() && !con.key_typed()) con.wait_for_input();
}

void pause_for_notice(Console& con, Timing& timing, int tenths, bool mouse) {
    for (int i = 0; i < tenths; ++i) {
        if (con.take_any_key()) return;
        if (mouse) {
            Buttons buttons = con.mouse_state();
            if (buttons == Buttons::left || buttons == Buttons::right) {
                wait_buttons_up(con);
                return;
            }
        }
        delay_tenth(con, timing);
    }
}

}  // namespace zelto
