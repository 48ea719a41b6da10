// The draw: the pool of names not yet drawn in this cycle, the generator's
// seed, the cycle it is in, and the reveal style that is saved with them.
//
// Every name is drawn exactly once per cycle, in random order: the pool
// holds the number (1..75) of each name not yet drawn, always in ascending
// order, and each draw takes one out at a random position.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zelto {

// The longest list: a pool holds at most this many numbers.
inline constexpr int pool_capacity = 75;

// The reveal style: how a drawn name appears, and the frame and title that
// go with it.
enum class RevealStyle : std::uint8_t {
    still,   // all at once, in a frame of stars with "ちゃん"
    rising,  // rising into view in seven steps, in a frame of dots with " さん "
};

struct Draw {
    std::array<std::uint8_t, pool_capacity> pool{};  // the first `remaining` entries: the names not yet drawn
    std::int32_t remaining = 0;                      // names not yet drawn in this cycle, 0..75
    std::int32_t seed = 0;                           // the generator's state
    std::int32_t cycle = 1;                          // the cycle of this draw, counted from 1
    RevealStyle reveal_style = RevealStyle::still;
};

// The numbers still in the pool, ascending.
inline std::span<const std::uint8_t> pool_numbers(const Draw& draw) {
    return std::span<const std::uint8_t>(draw.pool).first(static_cast<std::size_t>(draw.remaining));
}

// Every name of the cycle is drawn: the next draw begins a new cycle.
inline bool cycle_used_up(const Draw& draw) { return draw.remaining <= 0; }

// What one draw did.
struct DrawStep {
    int number = 0;          // the name drawn, 1..75; 0 = none (an empty list)
    bool new_cycle = false;  // the cycle was used up: this draw began the next one with the whole list
};

// Takes the next name. A cycle that is used up begins again with the whole
// list, without new seeding; then r = random_in_range(1, pool size) picks the
// r-th number of the pool, which leaves it, the rest keeping its order. With
// no names nothing is drawn and nothing changes.
DrawStep take_next(Draw& draw, int name_count);

// A fresh draw from `seed`: the whole list in the pool, cycle 1, the rising
// style.
void start_afresh(Draw& draw, int name_count, std::int32_t seed);

}  // namespace zelto
