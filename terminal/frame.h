// The frame buffer: output is composed here and leaves in one write wherever
// the screen must be visible (before a wait, a delay or an exit).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/host.h"

namespace zelto {

class Frame {
public:
    explicit Frame(Host& host) : host_(host) {}
    void append(std::string_view bytes);
    // Sends what was composed, in one write; nothing when it is empty.
    void flush();
    bool empty() const { return size_ == 0; }
    // Drops what was composed (the picture cannot be seen).
    void discard() { size_ = 0; }

private:
    Host& host_;
    std::array<char, 65536> bytes_;
    std::size_t size_ = 0;
};

}  // namespace zelto
