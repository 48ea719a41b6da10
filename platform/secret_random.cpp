/*
 * Fills the caller's buffer with kernel random bytes, asking again after short reads.
 */
#include "platform/secret_random.h"

#include <sys/random.h>

#include <cerrno>

namespace zelto {

bool read_system_random(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::getrandom(out.data() + done, out.size() - done, 0);
        if (n < 0 && errno == EINTR) continue;  // a signal before any byte came
        // Zero counts as failure too, or the loop might never end; `out` may be partly filled.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace zelto
