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
// whole and never counts as a key. A sequence longer than the decoder keeps
// is still taken whole, up to its final byte. Cursor position reports
// answer the program's width probe, and a string (OSC ESC ], DCS ESC P,
// APC ESC _, PM ESC ^, SOS ESC X, up to BEL or ST) of any length is never
// keys: the answer to the colour query and kitty's graphics answer are
// reported. ESC and the introducer
// alone at the end of the input are keys typed by hand (ESC ] one unnamed
// key, the others Esc and the letter, the PC console's two-key form).
#pragma once

#include <cstdint>

#include "terminal/encoding.h"
#include "terminal/keys.h"

namespace zelto {

// What the terminal tells about itself when asked: its device attributes
// (CSI ? class ; feature ... c), its sizes (CSI 6|4|8 ; height ; width t)
// and kitty's graphics answer that all went well (APC G i=id ; OK).
struct TerminalReport {
    enum class Kind : std::uint8_t { attributes, cell_pixels, text_pixels, text_cells, kitty_graphics };
    Kind kind = Kind::attributes;
    bool sixel = false;         // attributes: feature 4 is listed
    int height = 0, width = 0;  // the sizes: pixels, or rows and columns
    int image = 0;              // kitty_graphics: the image the answer is for
};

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
    // An answer to the probe of the terminal's pictures; never a key.
    virtual void terminal_report(const TerminalReport& report) { (void)report; }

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
        return sequence_length_ > 0 || utf8_needed_ > 0 || sjis_lead_ || in_string_ || dropping_report_ || overlong_;
    }
    // No more bytes came: decides what is left (a lone Esc, an unnamed key,
    // a broken character).
    void flush_pending(InputSink& sink);

private:
    void feed_byte(char ch, InputSink& sink);
    void feed_sequence_byte(char ch, InputSink& sink);
    void finish_csi(InputSink& sink);
    void finish_utf8(InputSink& sink);
    void end_broken_sequence(char ch, InputSink& sink);
    void feed_overlong_byte(char ch, InputSink& sink);
    void feed_string_byte(char ch, InputSink& sink);
    bool in_mouse_report() const;
    void feed_mouse_report_byte(char ch, InputSink& sink);
    bool drop_report_byte(char ch);

    Encoding encoding_;
    char sequence_[64]{};  // room for a long device attributes answer  // an escape sequence not yet complete
    int sequence_length_ = 0;
    bool overlong_ = false;       // a sequence longer than `sequence_`: its bytes go up to its final one
    bool in_string_ = false;      // inside a string (OSC, DCS, APC, PM, SOS): up to BEL or ESC backslash
    char string_introducer_ = 0;  // "]" (OSC), "P" (DCS), "_" (APC), "^" (PM) or "X" (SOS)
    bool string_escape_ = false;
    int string_length_ = 0;
    bool string_cut_ = false;                // longer than `sequence_`: its end was not kept
    int utf8_length_ = 0, utf8_needed_ = 0;  // a UTF-8 character not yet complete
    char utf8_[4]{};                         // its bytes so far
    bool sjis_lead_ = false;                 // the first byte of a two-byte Shift-JIS character came
    unsigned char sjis_lead_byte_ = 0;
    bool dropping_report_ = false;  // a mouse report too long to keep: its bytes go up to its final one
};

}  // namespace zelto
