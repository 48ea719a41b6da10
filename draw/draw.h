// The draw: the pool of names not yet drawn in this cycle, the generator's
// seed, and the display style that is saved with them.
//
// Every name is drawn exactly once per cycle, in random order: the pool
// holds one token per name not yet drawn, always in ascending order, and
// each draw takes one out at a random position.
#pragma once

#include <cstdint>

#include "text/fixed_text.h"

namespace zelto {

// How a drawn name appears, and the frame and title that go with it.
enum class RevealStyle : std::uint8_t {
    still,   // all at once, in a frame of stars with "ちゃん"
    rising,  // rising into view in seven steps, in a frame of dots with " さん "
};

struct Draw {
    Text<150> pool;               // tokens of the names not yet drawn, ascending
    std::int32_t remaining = 0;   // draws left in this cycle: the tokens in `pool` after each draw
    std::int32_t draw_range = 0;  // tokens in the pool at the next draw: the pick's upper bound
    Text<2> drawn_token;          // the token taken by the latest draw
    std::int32_t seed = 0;        // the generator's state
    bool pool_fresh = false;      // from a pool (re)build until the number grid is redrawn
    RevealStyle reveal_style = RevealStyle::still;
};

// The full pool of `name_count` tokens; `remaining` = `name_count`.
void build_pool(Draw& draw, std::int32_t name_count);
// Picks r in 1..`draw_range` and moves the r-th token of the pool to
// `drawn_token`. A pool that breaks its rules (only a damaged resume file
// gives one) begins a new cycle from the whole list instead.
void draw_one(Draw& draw, std::int32_t name_count);
// A new seed from the clock, the full pool, the rising style.
void start_afresh(Draw& draw, std::int32_t name_count, std::uint16_t minute, std::uint16_t second);

// Tokens in `pool` when it is a strictly ascending run of valid tokens, none
// above `limit`; -1 otherwise.
int pool_token_count(std::string_view pool, int limit);

}  // namespace zelto
