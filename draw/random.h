// The program's own random generator. Its arithmetic is part of the
// program's behaviour: a draw order is reproduced from a stored seed.
#pragma once

#include <cstdint>
#include <optional>

namespace zelto {

// The seed made from the clock's seconds and minutes: their decimal texts
// joined ("57" for 5 s and 7 min) plus 900429.
std::int32_t seed_from_time(std::uint16_t minute, std::uint16_t second);

// seed := (seed * 97 + 17) mod 1000000; the result is lo + (seed div 1000)
// mod (hi - lo + 1). An empty range (hi < lo) has no result, as a division
// by zero has none.
std::optional<std::int32_t> random_in_range(std::int32_t& seed, std::int32_t lo, std::int32_t hi);

}  // namespace zelto
