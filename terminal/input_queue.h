// What the user did, in the order the terminal told it: one queue of typed
// events, keys and the mouse's presses, releases and moves alike. The keys
// are read from it (Console::read_key); the mouse's state changes only by the
// mouse events it takes from it (MouseState).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "terminal/keys.h"

namespace zelto {

// A cell of the 80 x 25 screen, 1-based.
struct CellPos {
    int row = 1, column = 1;
    bool operator==(const CellPos&) const = default;
};

// `any`: a release that names no button (the legacy form, or motion with no
// button held), which lets go of every button.
enum class MouseButton : std::uint8_t { left, right, any };

struct InputEvent {
    enum class Kind : std::uint8_t {
        key,
        press,    // a button went down at `cell`
        release,  // a button went up at `cell`
        move,     // the pointer is at `cell`, and no button changed (motion, the wheel, the middle button)
    };
    Kind kind = Kind::key;
    Key key = Key::none;                    // a key event's key
    MouseButton button = MouseButton::any;  // a press's or a release's button
    CellPos cell;                           // a mouse event's cell

    static InputEvent of_key(Key k) { return {Kind::key, k, MouseButton::any, {}}; }
    bool is_mouse() const { return kind != Kind::key; }
};

class InputQueue {
public:
    // Typed far ahead of the reader, past the queue's room: dropped. A move
    // right after a move replaces it: only where the pointer ends matters.
    void push(const InputEvent& event);
    bool empty() const { return count_ == 0; }
    // The oldest event; only when not empty.
    const InputEvent& front() const { return slots_[head_].event; }
    void pop();
    void clear();
    bool has_key() const { return keys_ > 0; }

    // Hands every mouse event to `take`, oldest first, and leaves the keys
    // queued in their order.
    template <typename Take>
    void take_mouse_events(Take&& take);

    // A wait sleeps only on events it has already returned for once: an
    // event queued since the last wait (a key read while the buttons were
    // looked at) is news, and the loop gets a pass over it first.
    bool has_news() const { return count_ > 0 && at(count_ - 1).number >= waited_; }
    void mark_waited() { waited_ = pushed_; }

private:
    struct Slot {
        InputEvent event;
        std::uint64_t number = 0;  // the how-manieth event pushed
    };
    static constexpr std::size_t capacity = 256;
    Slot& at(std::size_t i) { return slots_[(head_ + i) % capacity]; }
    const Slot& at(std::size_t i) const { return slots_[(head_ + i) % capacity]; }

    std::array<Slot, capacity> slots_{};
    std::size_t head_ = 0, count_ = 0, keys_ = 0;
    std::uint64_t pushed_ = 0, waited_ = 0;
};

template <typename Take>
void InputQueue::take_mouse_events(Take&& take) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        Slot& slot = at(i);
        if (slot.event.is_mouse())
            take(slot.event);
        else
            at(kept++) = slot;
    }
    count_ = kept;
}

}  // namespace zelto
