#include "terminal/mouse.h"

#include "terminal/screen_model.h"

namespace zelto {
namespace {

// A release waits at most this many polls for its press to be reported: a
// loop that never asks about that button must not find it held for ever.
constexpr int release_patience = 3;

int clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

}  // namespace

void MouseState::press(Button& b) {
    b.set_aside = false;
    b.held = true;
    b.unseen = true;
    b.release_waits = 0;
}

void MouseState::release(Button& b) {
    if (b.held && b.unseen)
        b.release_waits = release_patience;
    else
        b.held = false;
}

void MouseState::report(const MouseReport& r, int top, int left) {
    pointer_ = {clamp(r.row - top, 1, screen_rows), clamp(r.column - left, 1, screen_columns)};
    int b = r.button;
    if (b & 64) return;  // wheel
    int button = b & 3;  // modifier bits 4, 8, 16 do not change the button
    if (b & 32) {
        // Motion with no button held clears a press whose release happened
        // outside the window. A button that motion reports held is no press:
        // urxvt goes on naming the last button pressed in every motion
        // report after its release.
        if (button == 3) {
            release(left_);
            release(right_);
        }
        return;
    }
    if (button == 3) {  // legacy release of any button
        release(left_);
        release(right_);
        return;
    }
    if (button == 0) r.release ? release(left_) : press(left_);
    if (button == 2) r.release ? release(right_) : press(right_);
}

void MouseState::settle(Button& b, bool seen) {
    if (seen) b.unseen = false;
    if (b.release_waits == 0) return;
    if (seen || --b.release_waits == 0) {
        b.held = false;
        b.unseen = false;
        b.release_waits = 0;
    }
}

bool MouseState::drop_buttons() {
    bool held = left_.held || right_.held;
    left_ = Button{};
    right_ = Button{};
    return held;
}

Buttons MouseState::poll(bool see_left, bool see_right) {
    bool left = left_.down(), right = right_.down();
    Buttons buttons = left && !right   ? Buttons::left
                      : right && !left ? Buttons::right
                      : left && right  ? Buttons::both
                                       : Buttons::none;
    // Releases that waited for their press to be reported take effect for
    // the next poll.
    settle(left_, see_left);
    settle(right_, see_right);
    return buttons;
}

}  // namespace zelto
