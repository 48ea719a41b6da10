#include "terminal/keys.h"

namespace zelto {

void KeyQueue::push(std::uint16_t code) {
    if (count_ == codes_.size()) return;
    codes_[(head_ + count_) % codes_.size()] = code;
    ++count_;
}

bool KeyQueue::pop(std::uint16_t& code) {
    if (count_ == 0) return false;
    code = codes_[head_];
    head_ = (head_ + 1) % codes_.size();
    --count_;
    return true;
}

Key key_of(std::uint16_t code) {
    switch (code) {
        case 13: return Key::enter;
        case 27: return Key::esc;
        case 32: return Key::space;
        case 30:
        case 11: return Key::up;
        case 31:
        case 10: return Key::down;
        default: return Key::other;
    }
}

// Esc and the scan letter of a cursor key: H up, P down; K, M (left, right)
// and S..W (the keys of a PC keypad) mean nothing here; anything else after
// an Esc, another Esc included, leaves the Esc and swallows that key.
Key key_after_esc(std::uint16_t next_code) {
    switch (next_code) {
        case 'H': return Key::up;
        case 'P': return Key::down;
        case 'K':
        case 'M':
        case 'S':
        case 'T':
        case 'U':
        case 'V':
        case 'W': return Key::other;
        default: return Key::esc;
    }
}

}  // namespace zelto
