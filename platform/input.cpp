#include "platform/input.h"

#include <cstring>

#include "driver/state.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/text.h"

namespace zelto {
namespace {

// Keys waiting for poll_key, as the console would deliver them byte by byte:
// a cursor key is ESC and its scan letter, which normalize_key joins.
struct KeyQueue {
    std::uint16_t codes[256];
    int head = 0, count = 0;
};

struct Input {
    KeyQueue queue;
    std::uint16_t pending = 0;   // pushed back with push_back_key
    char sequence[40];           // an escape sequence not yet complete
    int sequence_length = 0;
    char utf8[4];                // a UTF-8 character not yet complete
    int utf8_length = 0, utf8_needed = 0;
    bool left = false, right = false;  // buttons held
    // A press not yet reported to a poll of its button keeps the button down
    // for a few more polls: a quick click whose release comes in the same
    // read (a touchpad tap, a click while the program was busy) still counts.
    bool left_unseen = false, right_unseen = false;
    int left_release_waits = 0, right_release_waits = 0;  // polls the release still waits
    bool mouse_news = false;     // a mouse report arrived that mouse_state has not reported
    bool mouse_ready = false;
    int cursor_report = 0;       // column of the latest cursor position report
    int empty_polls = 0;         // polls in a row that found nothing
};
Input in;

void queue_key(std::uint16_t code) {
    if (in.queue.count == static_cast<int>(std::size(in.queue.codes))) return;  // typed far ahead: drop
    in.queue.codes[(in.queue.head + in.queue.count) % std::size(in.queue.codes)] = code;
    ++in.queue.count;
}

bool take_queued(std::uint16_t& code) {
    if (in.queue.count == 0) return false;
    code = in.queue.codes[in.queue.head];
    in.queue.head = (in.queue.head + 1) % static_cast<int>(std::size(in.queue.codes));
    --in.queue.count;
    return true;
}

int parse_number(const char*& p, const char* end) {
    int n = 0;
    while (p < end && *p >= '0' && *p <= '9') n = n * 10 + (*p++ - '0');
    return n;
}

void set_pointer(int row, int column) {
    int r = row - row_offset();
    int c = column - column_offset();
    if (r < 1) r = 1;
    if (r > 25) r = 25;
    if (c < 1) c = 1;
    if (c > 80) c = 80;
    // The middle of the cell's pixel range.
    mouse_y = static_cast<std::uint16_t>(16 * (r - 1) + 8);
    mouse_x = static_cast<std::uint16_t>(8 * (c - 1) + 4);
}

// A release waits at most this many polls for its press to be reported: a
// loop that never asks about that button must not find it held for ever.
constexpr int release_patience = 3;

void press(bool& held, bool& unseen, int& release_waits) {
    held = true;
    unseen = true;
    release_waits = 0;
}

void release(bool& held, bool unseen, int& release_waits) {
    if (held && unseen) release_waits = release_patience;
    else held = false;
}

void release_both() {
    release(in.left, in.left_unseen, in.left_release_waits);
    release(in.right, in.right_unseen, in.right_release_waits);
}

void mouse_report(int b, int column, int row, bool release_report) {
    in.mouse_news = true;
    set_pointer(row, column);
    if (b & 64) return;  // wheel
    int button = b & 3;  // modifier bits 4, 8, 16 do not change the button
    if (b & 32) {
        // Motion: the buttons it reports held are the truth, which also
        // clears a press whose release happened outside the window.
        if (button == 3) release_both();
        else if (button == 0 && !in.left) press(in.left, in.left_unseen, in.left_release_waits);
        else if (button == 2 && !in.right) press(in.right, in.right_unseen, in.right_release_waits);
        return;
    }
    if (button == 3) {  // legacy release of any button
        release_both();
        return;
    }
    if (button == 0) {
        if (release_report) release(in.left, in.left_unseen, in.left_release_waits);
        else press(in.left, in.left_unseen, in.left_release_waits);
    }
    if (button == 2) {
        if (release_report) release(in.right, in.right_unseen, in.right_release_waits);
        else press(in.right, in.right_unseen, in.right_release_waits);
    }
}

// A complete CSI sequence: ESC [ parameters final.
void finish_csi(const char* s, int n) {
    char final = s[n - 1];
    const char* p = s + 2;
    const char* end = s + n - 1;
    if (n >= 3 && s[2] == '<' && (final == 'M' || final == 'm')) {
        ++p;
        int b = parse_number(p, end);
        if (p < end && *p == ';') ++p;
        int x = parse_number(p, end);
        if (p < end && *p == ';') ++p;
        int y = parse_number(p, end);
        mouse_report(b, x, y, final == 'm');
        return;
    }
    if (final == 'R' && p < end && *p >= '0' && *p <= '9') {
        parse_number(p, end);
        if (p < end && *p == ';') {
            ++p;
            in.cursor_report = parse_number(p, end);
            return;
        }
    }
    switch (final) {
        case 'A': queue_key(27); queue_key('H'); return;
        case 'B': queue_key(27); queue_key('P'); return;
        case 'C': queue_key(27); queue_key('M'); return;
        case 'D': queue_key(27); queue_key('K'); return;
        default: break;
    }
    if (final == '~' && n == 4 && s[2] == '3') {  // Delete
        queue_key(27);
        queue_key(27);
        return;
    }
    // Known to no one here: one Esc-prefixed key of no meaning.
    queue_key(27);
    queue_key('~');
}

void finish_ss3(char final) {
    switch (final) {
        case 'A': queue_key(27); queue_key('H'); return;
        case 'B': queue_key(27); queue_key('P'); return;
        case 'C': queue_key(27); queue_key('M'); return;
        case 'D': queue_key(27); queue_key('K'); return;
        default: queue_key(27); queue_key('~'); return;
    }
}

// Typed UTF-8 characters outside ASCII arrive as one two-byte code, as an
// input method's characters do on a Shift-JIS console.
void finish_utf8() {
    queue_key(0x81);
    queue_key(0x48);
    in.utf8_length = in.utf8_needed = 0;
}

void feed_byte(char ch) {
    auto b = static_cast<unsigned char>(ch);
    if (in.sequence_length > 0) {
        if (in.sequence_length < static_cast<int>(sizeof in.sequence)) in.sequence[in.sequence_length++] = ch;
        const char* s = in.sequence;
        int n = in.sequence_length;
        if (n == 2) {
            if (ch == '[' || ch == 'O') return;
            // ESC and an ordinary byte: a lone Esc, then that byte.
            in.sequence_length = 0;
            queue_key(27);
            feed_byte(ch);
            return;
        }
        if (s[1] == 'O') {
            in.sequence_length = 0;
            finish_ss3(ch);
            return;
        }
        // CSI: legacy mouse reports carry three raw bytes after "M".
        if (n >= 3 && s[2] == 'M') {
            if (n == 6) {
                in.sequence_length = 0;
                int cb = static_cast<unsigned char>(s[3]) - 32;
                mouse_report(cb, static_cast<unsigned char>(s[4]) - 32, static_cast<unsigned char>(s[5]) - 32, false);
            }
            return;
        }
        if (b >= 0x40 && b <= 0x7E) {
            in.sequence_length = 0;
            finish_csi(s, n);
        } else if (n == static_cast<int>(sizeof in.sequence) || b < 0x20) {
            in.sequence_length = 0;  // runaway sequence: drop it as one unknown key
            queue_key(27);
            queue_key('~');
        }
        return;
    }
    if (in.utf8_needed > 0) {
        if ((b & 0xC0) == 0x80) {
            in.utf8[in.utf8_length++] = ch;
            if (in.utf8_length == in.utf8_needed) finish_utf8();
            return;
        }
        finish_utf8();  // broken character: still one code
    }
    if (b == 0x1B) {
        in.sequence[0] = ch;
        in.sequence_length = 1;
        return;
    }
    if (console_encoding() == Encoding::utf8 && b >= 0x80) {
        if (b >= 0xC2 && b <= 0xF4) {
            in.utf8[0] = ch;
            in.utf8_length = 1;
            in.utf8_needed = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        }
        return;  // a stray continuation byte means nothing
    }
    queue_key(b);
}

// Reads what the terminal has sent; waits at most timeout_ms for it. An ESC
// left at the end gets a short wait of its own to tell Esc from a sequence.
bool pump(int timeout_ms) {
    char buffer[256];
    int n = host::terminal_read(buffer, sizeof buffer, timeout_ms);
    if (n > 0) feed_input(buffer, n);
    while (in.sequence_length > 0) {
        int more = host::terminal_read(buffer, sizeof buffer, 30);
        if (more <= 0) {
            flush_pending_escape();
            break;
        }
        feed_input(buffer, more);
        n += more;
    }
    return n > 0;
}

// One look at the terminal for a poll. After two empty polls in a row the
// next one waits up to 20 ms for input, so that polling loops use
// almost no processor time while any byte still wakes them at once.
void look(bool nothing_waiting) {
    service_events();
    bool got = pump(nothing_waiting && in.empty_polls >= 2 ? 20 : 0);
    if (got) in.empty_polls = 0;
}

std::uint16_t take_byte() {
    std::uint16_t code;
    if (in.pending != 0) {
        code = in.pending;
        if (code > 0xFF) {
            in.pending = code & 0xFF;
            return code >> 8;
        }
        in.pending = 0;
        return code;
    }
    if (take_queued(code)) return code;
    return 0x100;  // nothing
}

void mouse_check() {
    if (!in.mouse_ready) fatal_stop("｢マウス初期化｣が行われていません。"_sj);
}

}  // namespace

void feed_input(const char* bytes, int count) {
    for (int i = 0; i < count; ++i) feed_byte(bytes[i]);
}

void flush_pending_escape() {
    if (in.sequence_length == 1) queue_key(27);
    else if (in.sequence_length > 1) {
        queue_key(27);  // an unfinished sequence counts as one unknown key
        queue_key('~');
    }
    in.sequence_length = 0;
}

void reset_input() {
    in = Input{};
    key_code = 0;
    mouse_x = mouse_y = 0;
}

bool poll_key() {
    if (in.pending == 0 && in.queue.count == 0) look(true);
    std::uint16_t b = take_byte();
    if (b == 0x100) {
        ++in.empty_polls;
        key_code = 0;
        return false;
    }
    in.empty_polls = 0;
    if (b == 127 || b == 0) b = 27;
    if (is_lead_byte(static_cast<unsigned char>(b))) {
        if (in.pending == 0 && in.queue.count == 0) pump(0);
        std::uint16_t trail = take_byte();
        if (trail == 0x100) trail = 0;
        b = static_cast<std::uint16_t>(b * 256 + trail);
    }
    key_code = b;
    // Ctrl-L, which no screen uses, repaints a garbled display wherever it is typed.
    if (key_code == 12) repaint_screen();
    return true;
}

void normalize_key() {
    if (key_code != 27) return;
    if (!poll_key()) {
        key_code = 27;
        return;
    }
    switch (key_code) {
        case 'H': key_code = 30; break;
        case 'P': key_code = 31; break;
        case 'K': key_code = 29; break;
        case 'M': key_code = 28; break;
        case 'S': key_code = 49; break;
        case 'T': key_code = 50; break;
        case 'U': key_code = 51; break;
        case 'V': key_code = 52; break;
        case 'W': key_code = 53; break;
        default: key_code = 27; break;
    }
}

void push_back_key(std::uint16_t code) { in.pending = code; }

void mouse_init() {
    host::enable_mouse_reports();
    in.mouse_ready = true;
}

void mouse_end() {
    mouse_check();
    host::disable_mouse_reports();
    in.mouse_ready = false;
}

void pointer_on() { mouse_check(); }
void pointer_off() { mouse_check(); }

namespace {

void settle_release(bool& held, bool& unseen, int& release_waits, bool seen) {
    if (seen) unseen = false;
    if (release_waits == 0) return;
    if (seen || --release_waits == 0) {
        held = false;
        unseen = false;
        release_waits = 0;
        in.mouse_news = true;
    }
}

// The button state, after a look at the terminal. A press counts as seen by
// the caller that asks about its button: right_down does not use up a quick
// left click that arrived while it looked, and left_down not a right one.
std::uint8_t read_buttons(bool see_left, bool see_right) {
    mouse_check();
    look(!in.mouse_news);
    if (in.mouse_news) in.empty_polls = 0;
    else ++in.empty_polls;
    in.mouse_news = false;
    std::uint8_t buttons = in.left && !in.right ? 1 : in.right && !in.left ? 2 : in.left && in.right ? 3 : 0;
    // Releases that waited for their press to be reported take effect for
    // the next look.
    settle_release(in.left, in.left_unseen, in.left_release_waits, see_left);
    settle_release(in.right, in.right_unseen, in.right_release_waits, see_right);
    return buttons;
}

}  // namespace

std::uint8_t mouse_state() { return read_buttons(true, true); }
bool left_down() { return read_buttons(true, false) == 1; }
bool right_down() { return read_buttons(false, true) == 2; }

void set_mouse_position(int y, int x) {
    pointer_off();
    mouse_check();
    mouse_y = static_cast<std::uint16_t>(y);
    mouse_x = static_cast<std::uint16_t>(x);
    pointer_on();
}

void note_delay() { in.empty_polls = 0; }

void service_events() {
    if (host::take_resize()) {
        int rows = 25, columns = 80;
        if (!host::terminal_size(rows, columns)) rows = 25, columns = 80;
        set_terminal_size(rows, columns);
        repaint_screen();
    }
    if (int sig = host::take_stop_signal()) {
        if (stop_handler) stop_handler(sig);
        host::die_by_signal(sig);
    }
}

int ask_cursor_column(int timeout_ms) {
    in.cursor_report = 0;
    host::terminal_write("\x1b[6n", 4);
    std::int64_t until = host::monotonic_microseconds() + timeout_ms * 1000LL;
    while (in.cursor_report == 0) {
        std::int64_t left = until - host::monotonic_microseconds();
        if (left <= 0) break;
        char buffer[64];
        int n = host::terminal_read(buffer, sizeof buffer, static_cast<int>(left / 1000) + 1);
        if (n > 0) feed_input(buffer, n);  // keys typed meanwhile stay queued
    }
    return in.cursor_report;
}

}  // namespace zelto
