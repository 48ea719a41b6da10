#include "terminal/console.h"

#include <cstdlib>

#include "platform/text_file.h"
#include "text/sjis.h"

namespace zelto {

Console::Console(Host& host) : out(host), host_(host) {}

void Console::configure(Encoding encoding, int ambiguous_width) {
    out.configure(encoding, ambiguous_width);
    decoder_.set_encoding(encoding);
}

void Console::start(const ConsoleSetup& setup) {
    Encoding encoding = setup.encoding;
    escape_delay_ms = setup.escape_delay_ms;
    in_gnu_screen_ = setup.in_gnu_screen;
    out.set_places_ambiguous_runs(setup.in_xterm);
    out.set_palette(setup.palette.palette);
    decoder_.set_encoding(encoding);
    int rows = 25, columns = 80;
    if (!host_.size(rows, columns)) rows = 25, columns = 80;  // no size reported: the classic screen
    out.set_terminal_size(rows, columns);
    if (out.too_small()) {
        // Nothing is drawn and no file is touched until the picture fits.
        out.repaint();
        while (out.too_small()) {
            out.flush();
            host_.sleep_until(no_deadline);
            service_events();
        }
        out.put_raw("\x1b[2J");
    }
    int ambiguous = setup.ambiguous_width != 0 ? setup.ambiguous_width : 1;
    bool measure_width = setup.ambiguous_width == 0 && encoding == Encoding::utf8;
    bool ask_pictures = setup.graphics != GraphicsWish::off &&
                        (encoding == Encoding::utf8 || setup.graphics != GraphicsWish::automatic);
    if (measure_width || !setup.palette.settled || ask_pictures) probe_terminal(setup, measure_width, ambiguous);
    host_.set_own_colours(own_colours(out.palette()));
    configure(encoding, ambiguous);
    // The probe's character is wiped from the user's own screen; everything
    // drawn from here on goes to the alternate one, which the end leaves.
    out.enter_alternate_screen();
}

void Console::probe_terminal(const ConsoleSetup& setup, bool measure_width, int& ambiguous) {
    // A terminal answers in order: a position report with no colour answer
    // before it means the terminal has none, and nothing more is waited for.
    colour_answered_ = false;
    bool query = !setup.palette.settled;
    if (query) out.put_raw("\r\x1b]4;16;?\x07");
    // One ambiguous character drawn at the start of the cursor's line shows
    // where the cursor ends up; a terminal that does not answer counts as
    // narrow. It may be the user's own screen: the character is wiped.
    if (measure_width) out.put_raw("\r\xe2\x96\xa0");
    ask_graphics(setup);
    int column = ask_cursor_column(300);
    asking_graphics_ = false;
    add_kernel_pixels(graphics_answers_);
    graphics_ = choose_graphics(setup.graphics, graphics_answers_);
    use_graphics(graphics_.protocol);
    if (measure_width && column == 3) ambiguous = 2;
    // Wiped: the character, and the query on a terminal that shows it as text.
    if (query)
        out.put_raw("\r        \r");
    else if (measure_width)
        out.put_raw("\r  \r");
    out.set_palette(palette_after_probe(setup.palette, colour_answered_));
}

// Kitty's graphics query, the device attributes (sixel is feature 4), and
// the cell size in pixels: directly, or as the text area in pixels and in
// cells. None of it moves the cursor or shows.
void Console::ask_graphics(const ConsoleSetup& setup) {
    graphics_answers_ = {};
    if (setup.graphics == GraphicsWish::off) return;
    asking_graphics_ = true;
    out.put_raw(kitty_query);
    out.put_raw("\x1b[16t\x1b[14t\x1b[18t\x1b[c");
}

// A kitty picture stays over a clear and after the end: each clear and
// every way out deletes it.
void Console::use_graphics(GraphicsProtocol protocol) {
    std::string_view erase = protocol == GraphicsProtocol::kitty ? kitty_delete : std::string_view{};
    out.set_graphic_erase(erase);
    host_.set_picture_erase(erase);
}

// A terminal that keeps its sizes to itself (xterm, unless its window
// operations are allowed) may still have told the kernel its pixels.
void Console::add_kernel_pixels(GraphicsAnswers& a) {
    if (a.cell.width > 0 || a.window.width > 0) return;
    int rows = 0, columns = 0, width = 0, height = 0;
    if (!host_.size(rows, columns) || !host_.pixel_size(width, height)) return;
    a.window = {width, height};
    a.text_rows = rows;
    a.text_columns = columns;
}

void Console::terminal_report(const TerminalReport& report) {
    if (!asking_graphics_) return;  // late, or unasked: it means nothing
    GraphicsAnswers& a = graphics_answers_;
    switch (report.kind) {
        case TerminalReport::Kind::attributes:
            a.attributes = true;
            a.sixel = report.sixel;
            break;
        case TerminalReport::Kind::cell_pixels: a.cell = {report.width, report.height}; break;
        case TerminalReport::Kind::text_pixels: a.window = {report.width, report.height}; break;
        case TerminalReport::Kind::text_cells:
            a.text_rows = report.height;
            a.text_columns = report.width;
            break;
        case TerminalReport::Kind::kitty_graphics:
            if (report.image == kitty_query_id) a.kitty = true;
            break;
    }
}

// ------------------------------------------------------------------ input

// Reports that come while the mouse is not in use (key mode) mean nothing.
void Console::mouse(const MouseReport& report) {
    if (mouse_started_) queue_.push(mouse_event(report, out.row_offset(), out.column_offset()));
}

bool Console::pump(std::int64_t deadline_us) {
    char buffer[256];
    int n = host_.read(buffer, sizeof buffer, deadline_us);
    if (n > 0) decoder_.feed(buffer, n, *this);
    // An ESC (or part of a character) left at the end gets a short wait of
    // its own, to tell Esc from the start of a sequence.
    while (decoder_.pending()) {
        int more = host_.read(buffer, sizeof buffer, host_.now_us() + escape_delay_ms * 1000LL);
        if (more <= 0) {
            decoder_.flush_pending(*this);
            break;
        }
        decoder_.feed(buffer, more, *this);
        n += more;
    }
    return n > 0;
}

void Console::drop_unseen_input() {
    if (!out.too_small()) return;
    // A key or a click rings; a mere move of the pointer does not.
    bool dropped = false;
    for (; !queue_.empty(); queue_.pop()) {
        InputEvent::Kind kind = queue_.front().kind;
        if (kind == InputEvent::Kind::key || kind == InputEvent::Kind::press) dropped = true;
    }
    if (mouse_.drop_buttons()) dropped = true;
    if (dropped) host_.write("\a");
}

bool Console::look() {
    service_events();
    out.flush();
    bool read = pump(0);
    drop_unseen_input();
    return read;
}

bool Console::take_key(Key& key) {
    for (; !queue_.empty(); queue_.pop()) {
        const InputEvent& event = queue_.front();
        if (event.kind == InputEvent::Kind::key) {
            key = event.key;
            queue_.pop();
            return true;
        }
        mouse_.take(event);
    }
    return false;
}

bool Console::next_key(Key& key) {
    if (!queue_.has_key()) look();
    return take_key(key);
}

// An Esc takes the key typed right after it when one is waiting, so that a
// console's two-key forms (Esc H, Esc P) are one key.
Key Console::read_key() {
    Key key;
    if (!next_key(key)) return Key::none;
    if (key == Key::del) return Key::esc;  // the Delete key is Esc, but alone
    if (key != Key::esc) return key;
    // Input that brings no key (a mouse report) does not hide the key that
    // waits behind it.
    while (!queue_.has_key() && look()) {}
    Key next;
    if (!take_key(next)) return Key::esc;
    return key_after_esc(next);
}

bool Console::take_any_key() {
    Key key;
    return next_key(key);
}

// ------------------------------------------------------------------ mouse

void Console::require_mouse_started() {
    if (!mouse_started_) fatal_stop("｢マウス初期化｣が行われていません。");
}

void Console::start_mouse() {
    out.flush();
    host_.set_mouse_reports(true);
    mouse_started_ = true;
}

void Console::end_mouse() {
    require_mouse_started();
    out.flush();
    host_.set_mouse_reports(false);
    mouse_started_ = false;
}

void Console::take_mouse_events() {
    queue_.take_mouse_events([this](const InputEvent& event) { mouse_.take(event); });
}

Buttons Console::mouse_state(MouseButton watched) {
    require_mouse_started();
    look();
    take_mouse_events();
    return mouse_.look(watched);
}

// A click of the button that came meanwhile is the wait's: it is used up,
// and the button is up.
void Console::wait_up(Buttons alone, MouseButton button) {
    while (mouse_state(button) == alone && mouse_.held(button)) {
        if (key_typed()) {
            mouse_.set_aside(button);
            return;
        }
        wait_for_input();
    }
}

void Console::wait_left_up() { wait_up(Buttons::left, MouseButton::left); }
void Console::wait_right_up() { wait_up(Buttons::right, MouseButton::right); }

void Console::set_pointer(CellPos p) {
    require_mouse_started();
    take_mouse_events();
    mouse_.set_pointer(p);
}

void Console::set_pointer_row(int row) {
    require_mouse_started();
    look();
    take_mouse_events();
    mouse_.set_pointer({row, mouse_.pointer().column});
}

// ---------------------------------------------------------------- waiting

void Console::service_events() {
    if (host_.take_resize()) {
        int rows = 25, columns = 80;
        if (!host_.size(rows, columns)) rows = 25, columns = 80;
        out.set_terminal_size(rows, columns);
        out.repaint();
        out.flush();
    }
    if (host_.take_continued()) resume_after_stop();
    if (int sig = host_.take_stop_signal()) {
        if (exit_steps != nullptr) exit_steps->on_stop(sig);
        out.flush();
        if (exit_steps != nullptr) exit_steps->on_exit(true);
        host_.die_by_signal(sig);
        std::abort();
    }
}

// Back from a stop: the shell had the terminal, in its own modes and with
// its own picture.
void Console::resume_after_stop() {
    if (!host_.resume_terminal()) return;
    out.repaint();
    out.flush();
}

void Console::wait_for_input() { wait_for_input(no_deadline); }

namespace {

// How long a held Esc may wait inside GNU screen, and the status request
// (ESC [ 5 n, answered ESC [ 0 n) that screen passes through to the terminal.
constexpr std::int64_t held_escape_wait_us = 150000;
constexpr std::string_view status_request_through_screen = "\x1bP\x1b[5n\x1b\\";

}  // namespace

void Console::wait_for_input(std::int64_t deadline_us) {
    service_events();
    out.flush();
    std::int64_t until = queue_.has_news() ? 0 : deadline_us;
    bool ask_status = false;
    if (in_gnu_screen_ && mouse_started_ && until != 0) {
        std::int64_t soon = host_.now_us() + held_escape_wait_us;
        if (soon < until) {
            until = soon;
            ask_status = true;
        }
    }
    if (!pump(until) && ask_status) host_.write(status_request_through_screen);
    queue_.mark_waited();
    service_events();
    drop_unseen_input();
}

void Console::sleep_until(std::int64_t deadline_us) {
    for (;;) {
        service_events();
        out.flush();
        if (host_.now_us() >= deadline_us) return;
        host_.sleep_until(deadline_us);
    }
}

int Console::ask_cursor_column(int timeout_ms) {
    cursor_report_ = 0;
    out.put_raw("\x1b[6n");
    out.flush();
    std::int64_t until = host_.now_us() + timeout_ms * 1000LL;
    while (cursor_report_ == 0 && host_.now_us() < until) {
        char buffer[64];
        int n = host_.read(buffer, sizeof buffer, until);
        if (n > 0)
            decoder_.feed(buffer, n, *this);  // keys typed meanwhile stay queued
        else
            service_events();
    }
    return cursor_report_;
}

// ------------------------------------------------------------------ ending

void Console::leave_screen() { out.to_user_screen(); }

void Console::end_process(int status) {
    leave_screen();
    if (close_all_files() > 0) {
        out.put_text("オープン中のファイルをクローズします。");
        out.new_line();
    }
    out.flush();
    if (exit_steps != nullptr) exit_steps->on_exit(false);
    host_.restore_terminal();
    host_.exit(status);
    std::abort();  // a host's exit does not return
}

void Console::fatal_stop(std::string_view message) {
    // On the user's own screen, where it stays after the end.
    leave_screen();
    out.put_text(message);
    out.new_line();
    out.ring_bell();
    end_process(1);
}

void Console::normal_exit() { end_process(0); }

}  // namespace zelto
