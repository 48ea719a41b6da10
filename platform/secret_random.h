// The system's random source, for the secrets of a draw (its seed and salt).
#pragma once

#include <cstdint>
#include <span>

namespace zelto {

// Fills `out` with bytes of getrandom(2), waiting until the kernel's pool is
// ready; false when the source fails (a kernel without the call).
bool read_system_random(std::span<std::uint8_t> out);

}  // namespace zelto
