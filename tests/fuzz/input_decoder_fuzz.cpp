// The input decoder over any bytes from the terminal. The first byte picks
// the encoding (bit 0) and where the input is split in two (the rest); the
// events must not depend on how the bytes were cut into reads.
#include <vector>

#include "terminal/input_decoder.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

struct Event {
    enum Kind { key, mouse, cursor } kind;
    int a, b, c;
    bool release;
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
    return 0;
}
