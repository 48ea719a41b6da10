#include "terminal/input_decoder.h"

#include <string_view>

#include "text/sjis.h"

namespace zelto {
namespace {

constexpr int largest_number = 1000000;  // saturates: nothing on a screen is that far

// Digits at p as a number; false when there is none. Saturates.
bool parse_number(const char*& p, const char* end, int& n) {
    n = 0;
    const char* start = p;
    while (p < end && *p >= '0' && *p <= '9') {
        if (n < largest_number) n = n * 10 + (*p - '0');
        ++p;
    }
    if (n > largest_number) n = largest_number;
    return p > start;
}

bool in_screen_range(int n) { return n >= 1 && n < largest_number; }

// A typed character outside ASCII: a full-width digit is its own key
// ("０" is EF BC 90 in UTF-8, 82 4F in Shift-JIS).
Key wide_character_key(const char* utf8, int length) {
    if (length != 3) return Key::other;
    auto a = static_cast<unsigned char>(utf8[0]), b = static_cast<unsigned char>(utf8[1]),
         c = static_cast<unsigned char>(utf8[2]);
    if (a == 0xEF && b == 0xBC && c >= 0x90 && c <= 0x99)
        return static_cast<Key>(static_cast<int>(Key::wide_0) + (c - 0x90));
    return Key::other;
}
Key sjis_character_key(unsigned char lead, unsigned char trail) {
    if (lead == 0x82 && trail >= 0x4F && trail <= 0x58)
        return static_cast<Key>(static_cast<int>(Key::wide_0) + (trail - 0x4F));
    return Key::other;
}

// A single byte typed on its own.
Key byte_key(unsigned char b) {
    switch (b) {
        case 0:
        case 127: return Key::esc;  // NUL and Delete act as the Esc byte
        case 13: return Key::enter;
        case 11:
        case 30: return Key::up;
        case 10:
        case 31: return Key::down;
        case 12: return Key::ctrl_l;
        default: return b >= 0x20 && b <= 0x7E ? char_key(static_cast<char>(b)) : Key::other;
    }
}

// The final letter of ESC [ 1 ; m X or ESC O X: cursor keys, Home, End, F1 to F4.
Key letter_key(char final) {
    switch (final) {
        case 'A': return Key::up;
        case 'B': return Key::down;
        case 'C': return Key::right;
        case 'D': return Key::left;
        case 'H': return Key::home;
        case 'F': return Key::end;
        case 'P': return Key::f1;
        case 'Q': return Key::f2;
        case 'R': return Key::f3;
        case 'S': return Key::f4;
        default: return Key::unnamed;
    }
}

// The number of ESC [ n ~ and ESC [ n ; m ~ (xterm, VTE, kitty, the Linux
// console; 1 and 4 are the Linux console's Home and End, 7, 8 and 11 to 14
// those of rxvt and older xterms).
Key tilde_key(int n) {
    switch (n) {
        case 1:
        case 7: return Key::home;
        case 2: return Key::insert;
        case 3: return Key::del;
        case 4:
        case 8: return Key::end;
        case 5: return Key::page_up;
        case 6: return Key::page_down;
        case 11: return Key::f1;
        case 12: return Key::f2;
        case 13: return Key::f3;
        case 14: return Key::f4;
        case 15: return Key::f5;
        case 17: return Key::f6;
        case 18: return Key::f7;
        case 19: return Key::f8;
        case 20: return Key::f9;
        case 21: return Key::f10;
        case 23: return Key::f11;
        case 24: return Key::f12;
        default: return Key::unnamed;
    }
}

// The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
Key linux_function_key(char final) {
    if (final < 'A' || final > 'E') return Key::unnamed;
    return static_cast<Key>(static_cast<int>(Key::f1) + (final - 'A'));
}

// Parameters of a key sequence: numbers and ";" only (modifiers do not
// change the key).
bool key_parameters(const char* p, const char* end, int& first) {
    first = 1;
    int n = 0;
    if (parse_number(p, end, n)) first = n;
    while (p < end) {
        if (*p++ != ';') return false;
        parse_number(p, end, n);
    }
    return true;
}

// CSI ? class ; feature ; ... c: the class comes first, feature 4 is sixel.
void report_attributes(const char* p, const char* end, InputSink& sink) {
    TerminalReport report;
    int n = 0;
    bool first = true;
    while (p < end) {
        if (!parse_number(p, end, n)) return;
        if (!first && n == 4) report.sixel = true;
        first = false;
        if (p < end && *p++ != ';') return;
    }
    sink.terminal_report(report);
}

// CSI 6 ; h ; w t (a cell in pixels), 4 (the text area in pixels), 8 (in cells).
void report_size(const char* p, const char* end, InputSink& sink) {
    int kind = 0, height = 0, width = 0;
    bool ok = parse_number(p, end, kind) && p < end && *p++ == ';' && parse_number(p, end, height) && p < end &&
              *p++ == ';' && parse_number(p, end, width) && p == end;
    if (!ok) return;
    TerminalReport report;
    switch (kind) {
        case 6: report.kind = TerminalReport::Kind::cell_pixels; break;
        case 4: report.kind = TerminalReport::Kind::text_pixels; break;
        case 8: report.kind = TerminalReport::Kind::text_cells; break;
        default: return;
    }
    report.height = height;
    report.width = width;
    sink.terminal_report(report);
}

// G key=value,... ; message: kitty's answer, reported when its message is
// OK and its keys name the image (i=).
void report_kitty_graphics(std::string_view text, InputSink& sink) {
    std::size_t semicolon = text.find(';');
    if (!text.starts_with('G') || semicolon == std::string_view::npos || text.substr(semicolon + 1) != "OK") return;
    std::string_view keys = text.substr(1, semicolon - 1);
    while (!keys.empty()) {
        std::size_t comma = keys.find(',');
        std::string_view key = keys.substr(0, comma);
        keys = comma == std::string_view::npos ? std::string_view{} : keys.substr(comma + 1);
        if (!key.starts_with("i=")) continue;
        const char* p = key.data() + 2;
        const char* end = key.data() + key.size();
        TerminalReport report;
        report.kind = TerminalReport::Kind::kitty_graphics;
        if (parse_number(p, end, report.image) && p == end) sink.terminal_report(report);
        return;
    }
}

bool is_parameter_byte(unsigned char b) { return b >= 0x20 && b <= 0x3F; }  // with the intermediates
bool is_final_byte(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

}  // namespace

// ESC [ < b ; x ; y M|m, ESC [ row ; col R, and the keys.
void InputDecoder::finish_csi(InputSink& sink) {
    const char* s = sequence_;
    int n = sequence_length_;
    char final = s[n - 1];
    const char* p = s + 2;
    const char* end = s + n - 1;
    if (n >= 3 && s[2] == '<') {
        if (final != 'M' && final != 'm') return;  // a report with a wrong final byte is no key either
        ++p;
        int b = 0, x = 0, y = 0;
        bool ok = parse_number(p, end, b) && p < end && *p++ == ';' && parse_number(p, end, x) && p < end &&
                  *p++ == ';' && parse_number(p, end, y) && p == end;
        if (ok && b <= 255 && in_screen_range(x) && in_screen_range(y)) sink.mouse({b, x, y, final == 'm'});
        return;  // a report that does not parse is no click
    }
    if (final == 'R' && p < end && *p >= '0' && *p <= '9') {
        int row = 0, column = 0;
        parse_number(p, end, row);
        if (p < end && *p == ';') {
            ++p;
            if (parse_number(p, end, column) && p == end && in_screen_range(row) && in_screen_range(column))
                sink.cursor_report(row, column);
            return;
        }
    }
    if (final == 'n') return;  // a status report: the terminal's answer, no key
    if (final == 'c' && p < end && *p == '?') {
        report_attributes(p + 1, end, sink);
        return;
    }
    if (final == 't') {
        report_size(p, end, sink);
        return;
    }
    int first = 1;
    if (!key_parameters(p, end, first)) {
        sink.key(Key::unnamed);
        return;
    }
    sink.key(final == '~' ? tilde_key(first) : letter_key(final));
}

void InputDecoder::finish_utf8(InputSink& sink) {
    sink.key(utf8_length_ == utf8_needed_ ? wide_character_key(utf8_, utf8_length_) : Key::other);
    utf8_length_ = utf8_needed_ = 0;
}

// ESC [ < (SGR) or ESC [ M (legacy): what follows is a mouse report, never a key.
bool InputDecoder::in_mouse_report() const {
    return sequence_length_ >= 3 && sequence_[1] == '[' && (sequence_[2] == '<' || sequence_[2] == 'M');
}

// A byte of a mouse report (already stored). The next ESC cuts a report
// short: the report goes, and the ESC begins the next sequence. Any other
// byte stays inside the report, so nothing of a broken one is a key.
void InputDecoder::feed_mouse_report_byte(char ch, InputSink& sink) {
    auto b = static_cast<unsigned char>(ch);
    const char* s = sequence_;
    int n = sequence_length_;
    if (b == 0x1B) {
        sequence_length_ = 0;
        feed_byte(ch, sink);
        return;
    }
    // Legacy reports carry three raw bytes after "M", each 32 or more.
    if (s[2] == 'M') {
        if (n < 6) return;
        sequence_length_ = 0;
        int cb = static_cast<unsigned char>(s[3]) - 32;
        int x = static_cast<unsigned char>(s[4]) - 32;
        int y = static_cast<unsigned char>(s[5]) - 32;
        if (cb >= 0 && x >= 1 && y >= 1) sink.mouse({cb, x, y, false});
        return;
    }
    if (is_final_byte(b)) {
        finish_csi(sink);
        sequence_length_ = 0;
        return;
    }
    if (is_parameter_byte(b) && n < static_cast<int>(sizeof sequence_)) return;
    // Longer than any real report, or a byte no report holds (a control
    // byte, DEL, one above 0x7F): the report goes, and the rest of its bytes
    // up to its final one.
    sequence_length_ = 0;
    dropping_report_ = true;
}

// While a broken report is dropped: true when `ch` is one of its bytes. Its
// final byte ends it; so does the next ESC, which then counts on its own.
bool InputDecoder::drop_report_byte(char ch) {
    auto b = static_cast<unsigned char>(ch);
    if (b == 0x1B || is_final_byte(b)) dropping_report_ = false;
    return b != 0x1B;
}

void InputDecoder::feed_sequence_byte(char ch, InputSink& sink) {
    auto b = static_cast<unsigned char>(ch);
    if (sequence_length_ < static_cast<int>(sizeof sequence_)) sequence_[sequence_length_++] = ch;
    const char* s = sequence_;
    int n = sequence_length_;
    if (n > 3 && in_mouse_report()) {
        feed_mouse_report_byte(ch, sink);
        return;
    }
    if (n == 2) {
        if (ch == '[' || ch == 'O') return;
        if (ch == ']' || ch == 'P' || ch == '_' || ch == '^' || ch == 'X') {
            // An OSC, DCS, APC, PM or SOS string: a terminal's answer or
            // message, never keys, however long.
            sequence_length_ = 0;
            in_string_ = true;
            string_introducer_ = ch;
            string_escape_ = false;
            string_length_ = 0;
            string_cut_ = false;
            return;
        }
        // ESC and an ordinary byte: a lone Esc, then that byte.
        sequence_length_ = 0;
        sink.key(Key::esc);
        feed_byte(ch, sink);
        return;
    }
    if (n == 3 && in_mouse_report()) return;  // the report's own bytes follow
    if (s[1] == '[' && n == 4 && s[2] == '[') {
        sequence_length_ = 0;
        sink.key(linux_function_key(ch));
        return;
    }
    if (s[1] == '[' && n == 3 && ch == '[') return;  // the Linux console's F1 to F5 go on
    if (is_final_byte(b)) {
        int first = 1;
        if (s[1] == '[')
            finish_csi(sink);
        else
            sink.key(key_parameters(s + 2, s + n - 1, first) ? letter_key(ch) : Key::unnamed);
        sequence_length_ = 0;
        return;
    }
    if (is_parameter_byte(b)) {
        if (n < static_cast<int>(sizeof sequence_)) return;
        // Longer than the buffer: its bytes are counted off up to its final
        // one, so that none of them is a key.
        sequence_length_ = 0;
        overlong_ = true;
        return;
    }
    end_broken_sequence(ch, sink);
}

// A byte that cannot be in a sequence ends it: one unnamed key; a control
// byte then counts on its own.
void InputDecoder::end_broken_sequence(char ch, InputSink& sink) {
    sequence_length_ = 0;
    overlong_ = false;
    sink.key(Key::unnamed);
    if (static_cast<unsigned char>(ch) < 0x20) feed_byte(ch, sink);
}

// A byte of a sequence longer than the buffer: the sequence is whole at its
// final byte, one unnamed key as any sequence of no named key.
void InputDecoder::feed_overlong_byte(char ch, InputSink& sink) {
    auto b = static_cast<unsigned char>(ch);
    if (is_parameter_byte(b)) return;
    if (!is_final_byte(b)) {
        end_broken_sequence(ch, sink);
        return;
    }
    overlong_ = false;
    sink.key(Key::unnamed);
}

// Collects a string (OSC, DCS, APC, PM, SOS) up to BEL or ST (ESC
// backslash), its first bytes kept; the colour query's answer is an OSC
// that starts "4;16;", kitty's graphics answer a whole APC that starts "G".
void InputDecoder::feed_string_byte(char ch, InputSink& sink) {
    bool ends = ch == '\a' || (string_escape_ && ch == '\\');
    if (string_escape_ && !ends) {
        // ESC and another byte: the string is over, and that ESC starts anew.
        in_string_ = false;
        string_escape_ = false;
        sequence_[0] = '\x1b';
        sequence_length_ = 1;
        feed_byte(ch, sink);
        return;
    }
    if (ends) {
        in_string_ = false;
        string_escape_ = false;
        std::string_view text(sequence_, static_cast<std::size_t>(string_length_));
        if (string_introducer_ == ']' && text.starts_with("4;16;")) sink.colour_report();
        if (string_introducer_ == '_' && !string_cut_) report_kitty_graphics(text, sink);
        return;
    }
    if (ch == '\x1b') {
        string_escape_ = true;
        return;
    }
    if (string_length_ < static_cast<int>(sizeof sequence_))
        sequence_[string_length_++] = ch;
    else
        string_cut_ = true;
}

void InputDecoder::feed_byte(char ch, InputSink& sink) {
    auto b = static_cast<unsigned char>(ch);
    if (in_string_) {
        feed_string_byte(ch, sink);
        return;
    }
    if (dropping_report_ && drop_report_byte(ch)) return;
    if (overlong_) {
        feed_overlong_byte(ch, sink);
        return;
    }
    if (sequence_length_ > 0) {
        feed_sequence_byte(ch, sink);
        return;
    }
    if (utf8_needed_ > 0) {
        if ((b & 0xC0) == 0x80) {
            utf8_[utf8_length_] = ch;
            if (++utf8_length_ == utf8_needed_) finish_utf8(sink);
            return;
        }
        finish_utf8(sink);  // broken character: still one key
    }
    if (sjis_lead_) {
        sjis_lead_ = false;
        // A two-byte character, or a broken one.
        sink.key(is_trail_byte(b) ? sjis_character_key(sjis_lead_byte_, b) : Key::other);
        if (is_trail_byte(b)) return;
    }
    if (b == 0x1B) {
        sequence_[0] = ch;
        sequence_length_ = 1;
        return;
    }
    if (b >= 0x80) {
        if (encoding_ == Encoding::utf8) {
            if (b >= 0xC2 && b <= 0xF4) {
                utf8_[0] = ch;
                utf8_length_ = 1;
                utf8_needed_ = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            }
            return;  // a stray continuation byte means nothing
        }
        if (is_lead_byte(b)) {
            sjis_lead_ = true;
            sjis_lead_byte_ = b;
            return;
        }
    }
    sink.key(byte_key(b));
}

void InputDecoder::feed(const char* bytes, int count, InputSink& sink) {
    for (int i = 0; i < count; ++i) feed_byte(bytes[i], sink);
}

void InputDecoder::flush_pending(InputSink& sink) {
    if (in_string_) {
        in_string_ = false;
        if (string_introducer_ != ']' && string_length_ == 0 && !string_escape_) {
            // Esc and "P" typed by hand: the PC console's two-key form of a
            // cursor key ("_", "^" and "X" as well), and no string.
            sink.key(Key::esc);
            sink.key(byte_key(static_cast<unsigned char>(string_introducer_)));
        } else {
            sink.key(Key::unnamed);  // cut short: typed by hand, it counts as one key
        }
        string_escape_ = false;
    }
    if (sequence_length_ == 1)
        sink.key(Key::esc);
    else if (in_mouse_report())
        ;  // a report cut short at the end of the input is no key
    else if (sequence_length_ > 1 || overlong_)
        sink.key(Key::unnamed);  // an unfinished sequence counts as one unnamed key
    sequence_length_ = 0;
    overlong_ = false;
    dropping_report_ = false;
    if (utf8_needed_ > 0) finish_utf8(sink);
    if (sjis_lead_) sink.key(Key::other);
    sjis_lead_ = false;
}

}  // namespace zelto
