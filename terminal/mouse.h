// The mouse as the screens look at it: which button is down, and where the
// pointer is, in cells of the 80 x 25 screen. Its one state changes only by
// the mouse events it takes from the input queue, oldest first.
//
// A terminal reports presses and releases; a screen asks "which button is
// down?". A look sees a button down while it is held, and also once after a
// press that no look at that button has seen yet: a quick click whose release
// came before the look (a touchpad tap, a click while the program was busy)
// still counts, once. A screen looks at both buttons; a wait on one button
// (its release, a long press) looks at that one, and leaves the other's
// click to the screen's next look.
#pragma once

#include <cstdint>

#include "terminal/input_decoder.h"
#include "terminal/input_queue.h"

namespace zelto {

enum class Buttons : std::uint8_t { none, left, right, both };

// A report from the terminal as an event of the queue, in cells of the
// screen; `top` and `left` are the offset of the picture in a larger
// terminal. The wheel, the middle button and motion press nothing: urxvt
// goes on naming the last button pressed in every motion report after its
// release. Motion with no button held lets go of both, which also clears a
// press whose release happened outside the window.
InputEvent mouse_event(const MouseReport& report, int top, int left);

class MouseState {
public:
    // A mouse event taken from the queue.
    void take(const InputEvent& event);
    // The buttons down; the presses of `watched` (`any`: both) are used up.
    Buttons look(MouseButton watched);
    // The button is held now (a click over before the look is not).
    bool held(MouseButton button) const { return (button == MouseButton::left ? left_ : right_).held; }
    CellPos pointer() const { return pointer_; }
    // Lets go of every button; true when one was down.
    bool drop_buttons();
    // The button is held, but that press is used up: it counts again only
    // once it is pressed anew (a key ended the wait for its release).
    void set_aside(MouseButton button);
    void set_pointer(CellPos p) { pointer_ = p; }

private:
    struct Button {
        bool held = false;
        bool pressed = false;    // pressed since the last look
        bool set_aside = false;  // held, but not to be reported until pressed again
        bool down() const { return (held && !set_aside) || pressed; }
    };

    Button left_, right_;
    CellPos pointer_;
};

}  // namespace zelto
