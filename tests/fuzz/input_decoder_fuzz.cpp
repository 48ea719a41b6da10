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
    void key(std::uint16_t code) override { events.push_back({Event::key, code, 0, 0, false}); }
    void mouse(const zelto::MouseReport& r) override {
        events.push_back({Event::mouse, r.button, r.column, r.row, r.release});
    }
    void cursor_report(int row, int column) override { events.push_back({Event::cursor, row, column, 0, false}); }
};

bool on_screen(int n) { return n >= 1 && n < 1000000; }

void check_events(const std::vector<Event>& events, zelto::Encoding encoding) {
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        switch (e.kind) {
            case Event::key:
                FUZZ_CHECK(e.a >= 0 && e.a <= 0xFF);
                // On a UTF-8 terminal a byte above ASCII never comes through
                // alone: a typed character is one two-byte code, 81 48.
                if (encoding == zelto::Encoding::utf8 && e.a >= 0x80) {
                    FUZZ_CHECK(e.a == 0x81 && i + 1 < events.size());
                    FUZZ_CHECK(events[i + 1].kind == Event::key && events[i + 1].a == 0x48);
                    ++i;
                }
                break;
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
    decoder.flush_pending_escape(sink);
    FUZZ_CHECK(!decoder.escape_pending());
    return std::move(sink.events);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    auto encoding = (data[0] & 1) != 0 ? zelto::Encoding::utf8 : zelto::Encoding::sjis;
    std::string_view bytes = fuzz::bytes_of(data + 1, size - 1);
    std::size_t split = (data[0] >> 1) * (bytes.size() + 1) / 128;  // anywhere in the input

    std::vector<Event> whole = decode(encoding, bytes, bytes.size(), false);
    check_events(whole, encoding);
    FUZZ_CHECK(decode(encoding, bytes, split, false) == whole);
    FUZZ_CHECK(decode(encoding, bytes, 0, true) == whole);
    return 0;
}
