// The input decoder over any bytes from the terminal. The first byte picks
// the encoding (bit 0) and where the input is split in two (the rest); the
// events must not depend on how the bytes were cut into reads. The same
// bytes inside a string are no event, and a CSI of any length is one key.
#include <string>
#include <vector>

#include "terminal/input_decoder.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

struct Event {
    enum Kind { key, mouse, cursor, terminal } kind;
    int a, b, c;
    bool release;
    int d = 0;  // a kitty answer's image
    bool operator==(const Event&) const = default;
};

class Recorder final : public zelto::InputSink {
public:
    std::vector<Event> events;
    void key(zelto::Key key) override { events.push_back({Event::key, static_cast<int>(key), 0, 0, false}); }
    void mouse(const zelto::MouseReport& r) override {
        events.push_back({Event::mouse, r.button, r.column, r.row, r.release});
    }
    void cursor_report(int row, int column) override { events.push_back({Event::cursor, row, column, 0, false}); }
    void terminal_report(const zelto::TerminalReport& r) override {
        events.push_back({Event::terminal, static_cast<int>(r.kind), r.height, r.width, r.sixel, r.image});
    }
};

bool on_screen(int n) { return n >= 1 && n < 1000000; }

// Every event is a named key or a printable character, or a mouse or cursor
// report with its numbers on a screen; no byte gives more than one event.
void check_events(const std::vector<Event>& events, std::size_t byte_count) {
    FUZZ_CHECK(events.size() <= byte_count);
    for (const Event& e : events) {
        switch (e.kind) {
            case Event::key: {
                auto key = static_cast<zelto::Key>(e.a);
                FUZZ_CHECK(e.a >= 0 && (e.a <= 0x7E || zelto::is_wide_digit_key(key)));
                FUZZ_CHECK(key != zelto::Key::none);
                FUZZ_CHECK(zelto::is_char_key(key) || key <= zelto::Key::other || zelto::is_wide_digit_key(key));
                break;
            }
            case Event::mouse:
                FUZZ_CHECK(e.a >= 0 && e.a <= 255);
                FUZZ_CHECK(on_screen(e.b) && on_screen(e.c));
                break;
            case Event::cursor: FUZZ_CHECK(on_screen(e.a) && on_screen(e.b)); break;
            // The terminal's sizes saturate: no answer gives a number past them.
            case Event::terminal:
                FUZZ_CHECK(e.b >= 0 && e.b <= 1000000 && e.c >= 0 && e.c <= 1000000);
                FUZZ_CHECK(e.d >= 0 && e.d <= 1000000);
                break;
        }
    }
}

// Feeds the bytes in reads of the given sizes (the last takes the rest),
// then lets the escape delay run out.
std::vector<Event> decode(zelto::Encoding encoding, std::string_view bytes, std::size_t split, bool byte_by_byte) {
    zelto::InputDecoder decoder(encoding);
    Recorder sink;
    if (byte_by_byte) {
        for (char c : bytes) decoder.feed(&c, 1, sink);
    } else {
        decoder.feed(bytes.data(), static_cast<int>(split), sink);
        decoder.feed(bytes.data() + split, static_cast<int>(bytes.size() - split), sink);
    }
    decoder.flush_pending(sink);
    FUZZ_CHECK(!decoder.pending());
    return std::move(sink.events);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    auto encoding = (data[0] & 1) != 0 ? zelto::Encoding::utf8 : zelto::Encoding::sjis;
    std::string_view bytes = fuzz::bytes_of(data + 1, size - 1);
    std::size_t split = (data[0] >> 1) * (bytes.size() + 1) / 128;  // anywhere in the input

    std::vector<Event> whole = decode(encoding, bytes, bytes.size(), false);
    check_events(whole, bytes.size());
    FUZZ_CHECK(decode(encoding, bytes, split, false) == whole);
    FUZZ_CHECK(decode(encoding, bytes, 0, true) == whole);

    // The same bytes but BEL and ESC inside any kind of string: no event at
    // all, however long the string, but kitty's answer to its graphics query
    // when the bytes make one (an APC string).
    std::string inner, parameters;
    for (char c : bytes) {
        if (c != '\a' && c != '\x1b') inner += c;
        if (c >= 0x20 && c <= 0x3F) parameters += c;
    }
    for (char introducer : {']', 'P', '_', '^', 'X'}) {
        std::string string = std::string("\x1b") + introducer + inner + "\x1b\\";
        std::vector<Event> events = decode(encoding, string, string.size() / 2, false);
        auto kitty = static_cast<int>(zelto::TerminalReport::Kind::kitty_graphics);
        bool answer =
            introducer == '_' && events.size() == 1 && events[0].kind == Event::terminal && events[0].a == kitty;
        FUZZ_CHECK(events.empty() || answer);
    }
    // Their parameter bytes in a CSI longer than the decoder keeps: one key
    // of no name, and nothing else.
    std::string csi = "\x1b[?" + parameters + std::string(64, '1') + "~";
    std::vector<Event> one = decode(encoding, csi, csi.size() / 2, false);
    FUZZ_CHECK(one.size() == 1 && one[0] == (Event{Event::key, static_cast<int>(zelto::Key::unnamed), 0, 0, false}));
    return 0;
}
