#include "terminal/input_decoder.h"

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

void esc_key(InputSink& sink, char scan) {
    sink.key(27);
    sink.key(static_cast<unsigned char>(scan));
}

void cursor_key(InputSink& sink, char final) {
    switch (final) {
        case 'A': esc_key(sink, 'H'); return;
        case 'B': esc_key(sink, 'P'); return;
        case 'C': esc_key(sink, 'M'); return;
        case 'D': esc_key(sink, 'K'); return;
        default: esc_key(sink, '~'); return;  // known to no one here
    }
}

bool in_screen_range(int n) { return n >= 1 && n < largest_number; }

}  // namespace

// ESC [ < b ; x ; y M|m, ESC [ row ; col R, and the keys.
void InputDecoder::finish_csi(InputSink& sink) {
    const char* s = sequence_;
    int n = sequence_length_;
    char final = s[n - 1];
    const char* p = s + 2;
    const char* end = s + n - 1;
    if (n >= 3 && s[2] == '<' && (final == 'M' || final == 'm')) {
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
    if (final >= 'A' && final <= 'D') {
        cursor_key(sink, final);
        return;
    }
    if (final == '~' && n == 4 && s[2] == '3') {  // Delete
        esc_key(sink, 27);
        return;
    }
    esc_key(sink, '~');
}

// Typed UTF-8 characters outside ASCII arrive as one two-byte code, as an
// input method's characters do on a Shift-JIS console.
void InputDecoder::finish_utf8(InputSink& sink) {
    sink.key(0x81);
    sink.key(0x48);
    utf8_length_ = utf8_needed_ = 0;
}

void InputDecoder::feed_byte(char ch, InputSink& sink) {
    auto b = static_cast<unsigned char>(ch);
    if (sequence_length_ > 0) {
        if (sequence_length_ < static_cast<int>(sizeof sequence_)) sequence_[sequence_length_++] = ch;
        const char* s = sequence_;
        int n = sequence_length_;
        if (n == 2) {
            if (ch == '[' || ch == 'O') return;
            // ESC and an ordinary byte: a lone Esc, then that byte.
            sequence_length_ = 0;
            sink.key(27);
            feed_byte(ch, sink);
            return;
        }
        if (s[1] == 'O') {
            sequence_length_ = 0;
            cursor_key(sink, ch);
            return;
        }
        // Legacy mouse reports carry three raw bytes after "M".
        if (n >= 3 && s[2] == 'M') {
            if (n == 6) {
                sequence_length_ = 0;
                int cb = static_cast<unsigned char>(s[3]) - 32;
                int x = static_cast<unsigned char>(s[4]) - 32;
                int y = static_cast<unsigned char>(s[5]) - 32;
                if (cb >= 0 && x >= 1 && y >= 1) sink.mouse({cb, x, y, false});
            }
            return;
        }
        if (b >= 0x40 && b <= 0x7E) {
            finish_csi(sink);
            sequence_length_ = 0;
        } else if (n == static_cast<int>(sizeof sequence_) || b < 0x20) {
            sequence_length_ = 0;  // runaway sequence: drop it as one unknown key
            esc_key(sink, '~');
        }
        return;
    }
    if (utf8_needed_ > 0) {
        if ((b & 0xC0) == 0x80) {
            if (++utf8_length_ == utf8_needed_) finish_utf8(sink);
            return;
        }
        finish_utf8(sink);  // broken character: still one code
    }
    if (b == 0x1B) {
        sequence_[0] = ch;
        sequence_length_ = 1;
        return;
    }
    if (encoding_ == Encoding::utf8 && b >= 0x80) {
        if (b >= 0xC2 && b <= 0xF4) {
            utf8_length_ = 1;
            utf8_needed_ = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        }
        return;  // a stray continuation byte means nothing
    }
    sink.key(b);
}

void InputDecoder::feed(const char* bytes, int count, InputSink& sink) {
    for (int i = 0; i < count; ++i) feed_byte(bytes[i], sink);
}

void InputDecoder::flush_pending_escape(InputSink& sink) {
    if (sequence_length_ == 1)
        sink.key(27);
    else if (sequence_length_ > 1)
        esc_key(sink, '~');  // an unfinished sequence counts as one unknown key
    sequence_length_ = 0;
}

}  // namespace zelto
