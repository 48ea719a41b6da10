// The input decoder: the terminal's bytes as typed keys and as mouse reports
// in cells, in one step.
//
// A control byte or a printable character is one key; so is a whole escape
// sequence (CSI or SS3, with or without modifier parameters), named when it
// is a cursor, editing or function key of xterm, VTE, kitty or the Linux
// console, `Key::unnamed` otherwise. A typed character outside ASCII (UTF-8
// or Shift-JIS) is one `Key::other`, but for the full-width digits, which
// are keys of their own (an input method types them). Mouse reports (xterm SGR mode 1006, and
// the legacy form) come out in terminal cells; a report that does not parse,
// whose numbers are out of range, or that is cut short (no final byte, a
// wrong one, a control byte such as the next ESC inside it) is dropped
// whole and never counts as a key. Cursor position reports answer the
// program's width probe, and an OSC string (ESC ] ... BEL or ST) is never
// keys: the answer to the colour query is reported.
#pragma once

#include <cstdint>

#include "terminal/encoding.h"
#include "terminal/keys.h"

namespace zelto {

struct MouseReport {
    int button;  // xterm button code: low bits 0 left, 1 middle, 2 right, 3 release; +32 motion; +64 wheel
    int column;  // terminal cell, 1-based
    int row;
    bool release;  // an SGR release ("m")
};

class InputSink {
public:
    virtual void key(Key key) = 0;
    virtual void mouse(const MouseReport& report) = 0;
    virtual void cursor_report(int row, int column) = 0;
    // The terminal answered the colour query (OSC 4 of colour 16).
    virtual void colour_report() {}

protected:
    ~InputSink() = default;
};

class InputDecoder {
public:
    explicit InputDecoder(Encoding encoding = Encoding::sjis) : encoding_(encoding) {}
    void set_encoding(Encoding encoding) { encoding_ = encoding; }

    void feed(const char* bytes, int count, InputSink& sink);
    // An ESC, an unfinished sequence or part of a character waits at the end
    // of the input.
    bool pending() const {
        return sequence_length_ > 0 || utf8_needed_ > 0 || sjis_lead_ || in_string_ || dropping_report_;
    }
    // No more bytes came: decides what is left (a lone Esc, an unnamed key,
    // a broken character).
    void flush_pending(InputSink& sink);

private:
    void feed_byte(char ch, InputSink& sink);
    void feed_sequence_byte(char ch, InputSink& sink);
    void finish_csi(InputSink& sink);
    void finish_utf8(InputSink& sink);
    void feed_string_byte(char ch, InputSink& sink);
    bool in_mouse_report() const;
    void feed_mouse_report_byte(char ch, InputSink& sink);
    bool drop_report_byte(char ch);

    Encoding encoding_;
    char sequence_[40]{};  // an escape sequence not yet complete
    int sequence_length_ = 0;
    bool in_string_ = false;  // inside an OSC string: up to BEL or ESC backslash
    bool string_escape_ = false;
    int string_length_ = 0;
    int utf8_length_ = 0, utf8_needed_ = 0;  // a UTF-8 character not yet complete
    char utf8_[4]{};                         // its bytes so far
    bool sjis_lead_ = false;                 // the first byte of a two-byte Shift-JIS character came
    unsigned char sjis_lead_byte_ = 0;
    bool dropping_report_ = false;  // a mouse report too long to keep: its bytes go up to its final one
};

}  // namespace zelto
