#include "driver/timing.h"

#include "driver/state.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/services.h"

namespace zelto {
namespace {

void delay_units(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) delay_unit();
}

}  // namespace

void calibrate_delay() {
    read_clock();
    std::uint16_t second = clock_second;
    // Start at the turn of a second; a unit between the looks keeps the
    // processor idle and costs at most one unit of precision.
    while (clock_second == second) {
        delay_unit();
        read_clock();
    }
    second = clock_second;
    read_clock();
    while (clock_second == second) {
        delay_unit();
        ++state.units_per_second;
        read_clock();
    }
}

void delay_twentieth() { delay_units((state.units_per_second - 1) / 20); }
void delay_tenth() { delay_units(state.units_per_second / 10); }
void delay_half() {
    for (int i = 0; i < 5; ++i) delay_tenth();
}
void delay_second() { delay_units(state.units_per_second); }
void delay_two_seconds() {
    delay_second();
    delay_second();
}

void wait_key_quiet() {
    for (;;) {
        while (poll_key()) {
        }
        delay_half();
        if (!poll_key()) return;
    }
}

void park_cursor() { move_cursor(24, 79); }

bool right_held_long() {
    for (int i = 0; i < 15; ++i) {
        delay_tenth();
        if (!right_down()) return false;
    }
    return true;
}

}  // namespace zelto
