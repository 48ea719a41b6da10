// Key and mouse input, polled: no operation here waits for the user.
#pragma once

#include <cstdint>

namespace zelto {

inline std::uint16_t key_code;  // key read by the latest poll_key: 0 none, a byte, or lead*256+trail
inline std::uint16_t mouse_y;   // pointer position in the 640 x 400 pixel geometry
inline std::uint16_t mouse_x;

bool poll_key();
void normalize_key();
void push_back_key(std::uint16_t code);

void mouse_init();
void mouse_end();
void pointer_on();
void pointer_off();
std::uint8_t mouse_state();  // 1 = left alone, 2 = right alone, other = no button
bool left_down();
bool right_down();
void set_mouse_position(int y, int x);

// The terminal's bytes go through this decoder: keys are queued in arrival
// order, mouse reports update the button state and the pointer.
void feed_input(const char* bytes, int count);
// Decides a lone ESC left at the end of the input (no more bytes came).
void flush_pending_escape();
void reset_input();  // back to the state at start (tests)

}  // namespace zelto

namespace zelto {

// Acts on what signal handlers recorded: a resize repaints the screen, a stop
// from outside calls `stop_handler` (which saves and ends the program).
// Called at every poll and every delay.
void service_events();
inline void (*stop_handler)(int signal_number) = nullptr;

// A delay has passed: the next poll does not wait for input first.
void note_delay();

// Sends the cursor position request and waits briefly for the answer;
// returns the reported column, or 0 when the terminal did not answer.
int ask_cursor_column(int timeout_ms);

}  // namespace zelto
