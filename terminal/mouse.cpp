/*
 * Turns mouse reports into events in screen cells. MouseState::take folds those events into the
 * pointer's cell and two buttons. look then reads the buttons and uses up the presses it watches.
 */
#include "terminal/mouse.h"

#include "terminal/screen_model.h"

namespace zelto {
namespace {

int clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

}  // namespace

// top and left are what lies before the screen's first cell: with left 10, column 15 becomes 5,
// and column 8 is clamped to 1.
InputEvent mouse_event(const MouseReport& r, int top, int left) {
    InputEvent event;
    event.kind = InputEvent::Kind::move;
    event.cell = {clamp(r.row - top, 1, screen_rows), clamp(r.column - left, 1, screen_columns)};
    int b = r.button;
    // Tested first because the wheel's low bits look like a button: 64 & 3 is 0, which would read
    // as a left press.
    if (b & 64) return event;  // wheel
    int button = b & 3;        // modifier bits 4, 8, 16 do not change the button
    if (button == 3) {         // motion with no button held, or the legacy release of any button
        event.kind = InputEvent::Kind::release;
        return event;
    }
    if (b & 32) return event;       // motion with a button held
    if (button == 1) return event;  // the middle button
    event.kind = r.release ? InputEvent::Kind::release : InputEvent::Kind::press;
    event.button = button == 0 ? MouseButton::left : MouseButton::right;
    return event;
}

void MouseState::take(const InputEvent& event) {
    if (!event.is_mouse()) return;
    pointer_ = event.cell;
    auto press = [](Button& b) { b = {true, true, false}; };
    // pressed is left as it is, for look to use up.
    auto release = [](Button& b) {
        b.held = false;
        b.set_aside = false;
    };
    switch (event.kind) {
        case InputEvent::Kind::press: press(event.button == MouseButton::left ? left_ : right_); break;
        case InputEvent::Kind::release:
            if (event.button != MouseButton::right) release(left_);
            if (event.button != MouseButton::left) release(right_);
            break;
        case InputEvent::Kind::move:
        case InputEvent::Kind::key: break;  // the pointer only
    }
}

Buttons MouseState::look(MouseButton watched) {
    // Read before pressed is cleared below, so the answer shows the buttons as they were.
    bool left = left_.down(), right = right_.down();
    if (watched != MouseButton::right) left_.pressed = false;
    if (watched != MouseButton::left) right_.pressed = false;
    return left && !right   ? Buttons::left
           : right && !left ? Buttons::right
           : left && right  ? Buttons::both
                            : Buttons::none;
}

bool MouseState::drop_buttons() {
    bool down = left_.down() || right_.down();
    left_ = Button{};
    right_ = Button{};
    return down;
}

void MouseState::set_aside(MouseButton button) {
    Button& b = button == MouseButton::left ? left_ : right_;
    // Only a held button is marked, and its release removes the mark.
    b.set_aside = b.held;
    b.pressed = false;
}

}  // namespace zelto
