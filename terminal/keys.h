// Keys as the program acts on them, and the key queue of a PC console that
// they come from.
#pragma once

#include <array>
#include <cstdint>

namespace zelto {

// A key after the two-key forms are joined: what the screens tell apart.
enum class Key : std::uint8_t {
    none,   // nothing typed
    enter,  // 13
    esc,    // 27; also Delete, a lone NUL, and every Esc-prefixed key not below
    space,  // 32
    up,     // cursor up (Esc H), or the single codes 30 and 11
    down,   // cursor down (Esc P), or 31 and 10
    other,  // anything else: ignored by every screen
};

// Keys typed and not yet read, as a console delivers them byte by byte.
class KeyQueue {
public:
    void push(std::uint16_t code);  // typed far ahead of the reader: dropped
    bool pop(std::uint16_t& code);
    bool empty() const { return count_ == 0; }

private:
    std::array<std::uint16_t, 256> codes_{};
    std::size_t head_ = 0, count_ = 0;
};

// The key a console code stands for, once an Esc-prefixed pair is joined:
// `code` is the code read, `after_esc` the code read right after an Esc (0 =
// none came).
Key key_of(std::uint16_t code);
Key key_after_esc(std::uint16_t next_code);

}  // namespace zelto
