/*
 * Adds to and removes from a ring of slots, keeping the count of queued keys in step.
 */
#include "terminal/input_queue.h"

namespace zelto {

void InputQueue::push(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::move && count_ > 0 && at(count_ - 1).event.kind == InputEvent::Kind::move) {
        // The new number makes a replaced move news again, even after mark_waited.
        at(count_ - 1) = {event, pushed_++};
        return;
    }
    if (count_ == capacity) return;
    at(count_++) = {event, pushed_++};
    if (!event.is_mouse()) ++keys_;
}

void InputQueue::pop() {
    if (count_ == 0) return;
    if (!front().is_mouse()) --keys_;
    head_ = (head_ + 1) % capacity;
    --count_;
}

void InputQueue::clear() {
    count_ = 0;
    keys_ = 0;
}

}  // namespace zelto
