// The console: the terminal as the program uses it. It owns the output, the
// input decoder, the one queue of what the user typed and clicked, the mouse
// state that queue feeds, and the clock that delays count in, over the host.
// Every wait of the program passes through here: output is sent first, and a
// resize or a stop from outside is acted on at once.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/host.h"
#include "terminal/graphics.h"
#include "terminal/input_decoder.h"
#include "terminal/input_queue.h"
#include "terminal/keys.h"
#include "terminal/mouse.h"
#include "terminal/output.h"

namespace zelto {

// What the program does on the ways out that pass through the console.
class ExitSteps {
public:
    // A stop came from outside (the window closed, a kill): keep the draw as
    // the ending would. The program then ends by the signal.
    virtual void on_stop(int signal_number) = 0;
    // Just before the process ends, on every way out (the sound); `at_once`
    // when a stop from outside ends it, which must not wait.
    virtual void on_exit(bool at_once) = 0;

protected:
    ~ExitSteps() = default;
};

// How long a lone Esc waits for the rest of a sequence: long enough for the
// bytes of one key to arrive together, short enough to feel at once.
inline constexpr int default_escape_delay_ms = 10;

// How the console is set up at start.
struct ConsoleSetup {
    Encoding encoding = Encoding::utf8;
    // What the environment decided; when it decided nothing, the start-up
    // probe asks the terminal for a colour.
    PaletteChoice palette;
    int ambiguous_width = 0;  // 1 or 2; 0 = measure it on a UTF-8 terminal
    int escape_delay_ms = default_escape_delay_ms;
    // Inside GNU screen, which holds a lone Esc while a mouse mode is on
    // until the terminal sends more.
    bool in_gnu_screen = false;
    // Straight in xterm, which with -cjk_width paints a run of ambiguous
    // characters one column apart while it moves the cursor two for each.
    bool in_xterm = false;
    // Whether to ask the terminal for pictures (on a UTF-8 terminal, or
    // whenever the probe runs anyway), or what was said instead.
    GraphicsWish graphics = GraphicsWish::off;
};

class Console : private InputSink {
public:
    explicit Console(Host& host);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Prepares the console: the encoding and palette, the screen size
    // (waiting while the terminal is too small), and the width of ambiguous
    // characters (given, or measured by a probe); then the alternate screen,
    // where everything is drawn.
    void start(const ConsoleSetup& setup);
    // Sets encoding and ambiguous width directly (tests, and start).
    void configure(Encoding encoding, int ambiguous_width);

    Host& host() { return host_; }
    Output out;

    // ---- keys
    // One key, after the rule of an Esc and the key typed right after it;
    // Key::none when nothing was typed. The Delete key comes out as Esc. The
    // mouse events queued before the key go to the mouse on the way.
    Key read_key();
    // Takes one typed key, whatever it is; false when there was none.
    bool take_any_key();
    // A key has been typed and not yet read (it ends a wait for a release).
    bool key_typed() const { return queue_.has_key(); }

    // ---- mouse
    // Between the two, mouse reports are events of the queue; before and
    // after, they mean nothing (key mode). Any other use of the mouse before
    // it is started ends the program with a message.
    void start_mouse();
    void end_mouse();
    // One look at the buttons, after what the terminal has sent so far: a
    // button held, or pressed since the last look at it (see MouseState).
    // The presses of `watched` it saw are used up: a screen watches both, a
    // wait on one button (the release of a press taken, a long press) that
    // one, and leaves the other's click to the screen.
    Buttons mouse_state(MouseButton watched = MouseButton::any);
    // Wait until the button is up. A key typed meanwhile ends the wait too:
    // a release that never comes must not block the keys.
    void wait_left_up();
    void wait_right_up();
    // The button is held now, as the last look found it.
    bool button_held(MouseButton button) const { return mouse_.held(button); }
    CellPos pointer() const { return mouse_.pointer(); }
    // The program moves the pointer; the moves already queued came before.
    void set_pointer(CellPos p);
    // The pointer to the row, in the column it has after what the terminal
    // has sent so far; the presses among it stay for the next look.
    void set_pointer_row(int row);

    // ---- waiting
    // Nothing to do until the user does something: sends the output and
    // sleeps until input, a resize or a stop comes. It does not sleep on an
    // event queued since the last wait (a key read while the buttons were
    // looked at): the loop gets a pass over it first.
    void wait_for_input();
    // The same, but no later than the monotonic deadline. Inside GNU screen
    // with the mouse on, a wait with nothing read asks the terminal for its
    // status now and then (passed through screen): its answer lets go of an
    // Esc that screen holds back.
    void wait_for_input(std::int64_t deadline_us);
    // Sleeps until the monotonic deadline, acting on resizes and stops meanwhile.
    void sleep_until(std::int64_t deadline_us);
    std::int64_t now_us() { return host_.now_us(); }
    // Acts on what the signal handlers recorded: a resize repaints, a
    // continue puts the modes back and repaints, a stop runs the stop hook
    // and ends the program by that signal.
    void service_events();

    ExitSteps* exit_steps = nullptr;
    int escape_delay_ms = default_escape_delay_ms;

    // ---- ending
    [[noreturn]] void fatal_stop(std::string_view message);
    [[noreturn]] void normal_exit();
    // Leaves the alternate screen for the user's own, where what is written
    // from here on stays after the end (the banner, a fatal message).
    void leave_screen();

    // Sends the cursor position request and waits briefly for the answer;
    // returns the reported column, or 0 when the terminal did not answer.
    int ask_cursor_column(int timeout_ms);
    // The pictures the terminal can show, as the start-up probe found.
    Graphics graphics() const { return graphics_; }

private:
    void key(Key key) override { queue_.push(InputEvent::of_key(key)); }
    void mouse(const MouseReport& report) override;
    void cursor_report(int row, int column) override {
        cursor_report_ = column;
        (void)row;
    }
    void colour_report() override { colour_answered_ = true; }
    void terminal_report(const TerminalReport& report) override;
    // The questions about pictures, sent with the probe and answered before
    // its position report.
    void ask_graphics(const ConsoleSetup& setup);
    void add_kernel_pixels(GraphicsAnswers& answers);
    void use_graphics(GraphicsProtocol protocol);
    // The start-up probe: the colour query when the palette is not settled,
    // and the width of ambiguous characters when it is to be measured, both
    // answered before the one cursor position report.
    void probe_terminal(const ConsoleSetup& setup, bool measure_width, int& ambiguous);

    // The next key in the queue; the mouse events before it go to the mouse.
    bool take_key(Key& key);
    // The same, looking at the terminal once when no key is queued.
    bool next_key(Key& key);
    // Reads what the terminal has sent, waiting until the deadline for it.
    bool pump(std::int64_t deadline_us);
    // Reads what the terminal has sent without waiting; true when it sent something.
    bool look();
    void take_mouse_events();
    void wait_up(Buttons alone, MouseButton button);
    // While the picture cannot be seen, nothing may change the draw: keys
    // and clicks are dropped, with a bell.
    void drop_unseen_input();
    void require_mouse_started();
    void resume_after_stop();
    [[noreturn]] void end_process(int status);

    Host& host_;
    InputDecoder decoder_;
    InputQueue queue_;
    MouseState mouse_;
    bool mouse_started_ = false;
    int cursor_report_ = 0;
    bool colour_answered_ = false;
    bool asking_graphics_ = false;
    GraphicsAnswers graphics_answers_;
    Graphics graphics_;
    bool in_gnu_screen_ = false;
};

}  // namespace zelto
