/*
 * Keeps the numbers not yet drawn packed at the front of the pool, in ascending order, and removes
 * one per draw. start_afresh sets up the first cycle; take_next then advances the seed held in the
 * same Draw. A used-up pool stays empty until the next draw refills it.
 */
#include "draw/draw.h"

#include "draw/random.h"

namespace zelto {
namespace {

void fill_pool(Draw& draw, int name_count) {
    for (int n = 1; n <= name_count; ++n) draw.pool[static_cast<std::size_t>(n - 1)] = static_cast<std::uint8_t>(n);
    draw.remaining = name_count;
}

int clamped_count(int name_count) {
    if (name_count < 0) return 0;
    return name_count > pool_capacity ? pool_capacity : name_count;
}

}  // namespace

DrawStep take_next(Draw& draw, int name_count) {
    name_count = clamped_count(name_count);
    if (name_count == 0) return {};
    DrawStep step;
    if (cycle_used_up(draw)) {
        fill_pool(draw, name_count);
        ++draw.cycle;
        step.new_cycle = true;
    }
    // The seed is never negative (0..999999 after a step), so r is in 1..remaining.
    auto r = static_cast<std::size_t>(*random_in_range(draw.seed, 1, draw.remaining));
    auto size = static_cast<std::size_t>(draw.remaining);
    step.number = draw.pool[r - 1];
    // With 2, 5, 9 in the pool and r = 2, 9 moves down over 5, leaving 2, 9 once remaining drops.
    for (std::size_t i = r - 1; i + 1 < size; ++i) draw.pool[i] = draw.pool[i + 1];
    draw.remaining -= 1;
    return step;
}

void start_afresh(Draw& draw, int name_count, std::int32_t seed) {
    fill_pool(draw, clamped_count(name_count));
    draw.seed = seed;
    draw.cycle = 1;
    draw.reveal_style = RevealStyle::rising;
}

}  // namespace zelto
