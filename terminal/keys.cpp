/*
 * Holds typed keys in a ring, oldest first, and decides from the key after an Esc what the pair
 * means.
 */
#include "terminal/keys.h"

namespace zelto {

void KeyQueue::push(Key key) {
    if (count_ == keys_.size()) return;
    // Wraps past the array's end: head_ 250 and count_ 10 give slot 4.
    keys_[(head_ + count_) % keys_.size()] = key;
    ++count_;
}

bool KeyQueue::pop(Key& key) {
    if (count_ == 0) return false;
    key = keys_[head_];
    head_ = (head_ + 1) % keys_.size();
    --count_;
    return true;
}

Key key_after_esc(Key next) {
    switch (key_char(next)) {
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
