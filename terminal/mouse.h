// The mouse as the program polls it: which button is held, and where the
// pointer is, in cells of the 80 x 25 screen.
//
// A terminal reports presses and releases; the program asks "is the left
// button down?". A press not yet reported to a poll of its button keeps the
// button down for a few more polls, so a quick click whose release comes in
// the same read (a touchpad tap, a click while the program was busy) still
// counts.
#pragma once

#include <cstdint>

#include "terminal/input_decoder.h"

namespace zelto {

enum class Buttons : std::uint8_t { none, left, right, both };

struct CellPos {
    int row = 1, column = 1;
    bool operator==(const CellPos&) const = default;
};

class MouseState {
public:
    // A report from the terminal, in terminal cells; `top` and `left` are the
    // offset of the picture in a larger terminal.
    void report(const MouseReport& r, int top, int left);
    // The buttons for a poll of `see_left` / `see_right`: a press counts as
    // seen by the caller that asks about its button, so right_down does not
    // use up a quick left click that arrived while it looked.
    Buttons poll(bool see_left, bool see_right);
    // A release waits for its press to be seen: the next polls change the
    // state even if nothing more comes from the terminal.
    bool settling() const { return left_.release_waits > 0 || right_.release_waits > 0; }
    CellPos pointer() const { return pointer_; }
    // Lets go of every button; true when one was held.
    bool drop_buttons();
    // The button is held, but that press is used up: it counts again only
    // once it is pressed anew (a key ended the wait for its release).
    void set_aside_left() { left_.set_aside = left_.held; }
    void set_aside_right() { right_.set_aside = right_.held; }
    void set_pointer(CellPos p) { pointer_ = p; }

private:
    struct Button {
        bool held = false;
        bool unseen = false;     // pressed, and no poll of it has seen that
        int release_waits = 0;   // polls a release still waits for its press to be seen
        bool set_aside = false;  // held, but not to be reported until pressed again
        bool down() const { return held && !set_aside; }
    };
    static void press(Button& b);
    static void release(Button& b);
    void settle(Button& b, bool seen);

    Button left_, right_;
    CellPos pointer_;
};

}  // namespace zelto
