// The input decoder: the terminal's bytes as the keys of a PC console and as
// mouse reports in cells.
//
// Keys come out as the byte codes such a console delivers: a cursor key is
// ESC and its scan letter ("H" up, "P" down, "K" left, "M" right), Delete is
// ESC ESC, any other escape sequence ESC "~" (an Esc-prefixed key of no
// meaning), a typed non-ASCII character one two-byte code. Mouse reports
// (xterm SGR mode 1006, and the legacy form) come out in terminal cells; a
// report that does not parse, or whose numbers are out of range, is dropped
// whole. Cursor position reports answer the program's width probe.
#pragma once

#include <cstdint>

#include "terminal/encoding.h"

namespace zelto {

struct MouseReport {
    int button;  // xterm button code: low bits 0 left, 1 middle, 2 right, 3 release; +32 motion; +64 wheel
    int column;  // terminal cell, 1-based
    int row;
    bool release;  // an SGR release ("m")
};

class InputSink {
public:
    virtual void key(std::uint16_t code) = 0;
    virtual void mouse(const MouseReport& report) = 0;
    virtual void cursor_report(int row, int column) = 0;

protected:
    ~InputSink() = default;
};

class InputDecoder {
public:
    explicit InputDecoder(Encoding encoding = Encoding::sjis) : encoding_(encoding) {}
    void set_encoding(Encoding encoding) { encoding_ = encoding; }

    void feed(const char* bytes, int count, InputSink& sink);
    // An ESC (or an unfinished sequence) waits at the end of the input.
    bool escape_pending() const { return sequence_length_ > 0; }
    // No more bytes came: decides what is left (a lone Esc, or an unknown key).
    void flush_pending_escape(InputSink& sink);

private:
    void feed_byte(char ch, InputSink& sink);
    void finish_csi(InputSink& sink);
    void finish_utf8(InputSink& sink);

    Encoding encoding_;
    char sequence_[40]{};  // an escape sequence not yet complete
    int sequence_length_ = 0;
    int utf8_length_ = 0, utf8_needed_ = 0;  // a UTF-8 character not yet complete
};

}  // namespace zelto
