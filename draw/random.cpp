/*
 * Makes a starting seed from clock values and steps it to give numbers in a range, leaving the new
 * seed with the caller.
 */
#include "draw/random.h"

#include "text/numbers.h"

namespace zelto {

std::int32_t seed_from_time(std::uint16_t minute, std::uint16_t second) {
    Text<24> digits;
    digits.append(number_to_text(second).view());
    digits.append(number_to_text(minute).view());
    return text_to_number(digits.view()).value + 900429;
}

std::optional<std::int32_t> random_in_range(std::int32_t& seed, std::int32_t lo, std::int32_t hi) {
    std::int64_t range = static_cast<std::int64_t>(hi) - lo + 1;
    // In 64 bits: a seed restored from outside may be anything.
    seed = static_cast<std::int32_t>((static_cast<std::int64_t>(seed) * 97 + 17) % 1000000);
    if (range <= 0) return std::nullopt;
    // Seed 900486 steps to 347159; for 1..75, 347 % 75 = 47 gives 48.
    return static_cast<std::int32_t>(lo + (seed / 1000) % range);
}

}  // namespace zelto
