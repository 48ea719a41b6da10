// The keys and the mouse as the program polls them: the console's read_key
// (an Esc takes the key waiting after it) and the mouse's press and release
// state, over the input decoder, on a fake terminal whose every read gives
// the next piece of the input. The first byte picks the encoding (bit 0) and
// how the input is cut into reads (the rest).
#include <string>
#include <vector>

#include "platform/fake_host.h"
#include "terminal/console.h"
#include "terminal/input_decoder.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zelto::Buttons;
using zelto::Key;

// The decoder alone over the whole input: its keys and mouse reports.
class Recorder final : public zelto::InputSink {
public:
    std::vector<Key> keys;
    std::vector<zelto::MouseReport> reports;
    void key(Key key) override { keys.push_back(key); }
    void mouse(const zelto::MouseReport& r) override { reports.push_back(r); }
    void cursor_report(int, int) override {}
};

// The keys read_key gives when all of them are there at once.
std::vector<Key> keys_read(const std::vector<Key>& decoded) {
    std::vector<Key> keys;
    for (std::size_t i = 0; i < decoded.size();) {
        Key key = decoded[i++];
        if (key == Key::del)
            keys.push_back(Key::esc);
        else if (key != Key::esc)
            keys.push_back(key);
        else
            keys.push_back(i < decoded.size() ? zelto::key_after_esc(decoded[i++]) : Key::esc);
    }
    return keys;
}

// Which buttons the reports leave held, and how often each was pressed. A
// motion report never presses a button (urxvt names the last button pressed
// in its motion reports after the release); with no button it releases both.
struct Held {
    bool left = false, right = false;
    int left_presses = 0, right_presses = 0;
};

Held held_after(const std::vector<zelto::MouseReport>& reports) {
    Held h;
    auto press = [](bool& held, int& presses) {
        held = true;
        ++presses;
    };
    for (const zelto::MouseReport& r : reports) {
        int b = r.button;
        if ((b & 64) != 0) continue;  // the wheel
        int button = b & 3;
        bool motion = (b & 32) != 0;
        if (button == 3) {
            h.left = h.right = false;
        } else if (motion) {
            continue;
        } else if (button == 0) {
            if (r.release)
                h.left = false;
            else
                press(h.left, h.left_presses);
        } else if (button == 2) {
            if (r.release)
                h.right = false;
            else
                press(h.right, h.right_presses);
        }
    }
    return h;
}

struct Seen {
    std::vector<Key> keys;
    int left_episodes = 0, right_episodes = 0;  // polls that found a button down after one that did not
    Buttons last = Buttons::none;
};

bool has_left(Buttons b) { return b == Buttons::left || b == Buttons::both; }
bool has_right(Buttons b) { return b == Buttons::right || b == Buttons::both; }

// Polls the buttons and reads the keys by turns until everything has arrived;
// a bounded number of turns must do.
Seen run(zelto::Encoding encoding, const std::vector<std::string>& reads) {
    zelto::FakeHost host;
    zelto::Console con(host);
    con.configure(encoding, 1);
    con.out.set_terminal_size(25, 80);
    con.start_mouse();
    for (const std::string& r : reads) host.events.push_back({0, r});
    Seen seen;
    Buttons before = Buttons::none;
    auto poll = [&] {
        Buttons b = con.mouse_state();
        seen.left_episodes += has_left(b) && !has_left(before);
        seen.right_episodes += has_right(b) && !has_right(before);
        before = b;
        return b;
    };
    std::size_t turns = 0;
    try {
        do {
            FUZZ_CHECK(++turns <= 2 * reads.size() + 8);
            poll();
            for (Key k = con.read_key(); k != Key::none; k = con.read_key()) seen.keys.push_back(k);
        } while (!host.events.empty() || con.key_typed());
        // Nothing more comes: one poll may still see a quick click that no
        // poll has seen yet; the next finds the buttons as the reports leave
        // them, and they stay so.
        poll();
        seen.last = poll();
        for (int i = 0; i < 3; ++i) FUZZ_CHECK(poll() == seen.last);
    } catch (const zelto::FakeHost::Timeout&) {
        FUZZ_CHECK(!"a poll waited for input that never comes");
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // More keys than the queue holds would be dropped, which depends on the reads.
    if (size == 0 || size > 200) return 0;
    auto encoding = (data[0] & 1) != 0 ? zelto::Encoding::utf8 : zelto::Encoding::sjis;
    std::string bytes(fuzz::bytes_of(data + 1, size - 1));

    zelto::InputDecoder decoder(encoding);
    Recorder decoded;
    decoder.feed(bytes.data(), static_cast<int>(bytes.size()), decoded);
    decoder.flush_pending(decoded);
    std::vector<Key> keys = keys_read(decoded.keys);
    Held held = held_after(decoded.reports);

    // Whole, one byte at a time, and in pieces of 1 to 8 bytes after the first byte's bits.
    std::vector<std::vector<std::string>> splits(3);
    if (!bytes.empty()) splits[0].push_back(bytes);
    for (char c : bytes) splits[1].push_back(std::string(1, c));
    unsigned pattern = data[0] >> 1;
    for (std::size_t i = 0, k = 0; i < bytes.size(); ++k) {
        std::size_t n = 1 + ((pattern >> (k % 5)) & 7);
        splits[2].push_back(bytes.substr(i, n));
        i += n;
    }
    for (const auto& reads : splits) {
        Seen seen = run(encoding, reads);
        FUZZ_CHECK(seen.keys == keys);
        FUZZ_CHECK(has_left(seen.last) == held.left);
        FUZZ_CHECK(has_right(seen.last) == held.right);
        // Every press is seen by a poll, a quick click too; no poll sees one that was not made.
        FUZZ_CHECK((seen.left_episodes > 0) == (held.left_presses > 0));
        FUZZ_CHECK((seen.right_episodes > 0) == (held.right_presses > 0));
        FUZZ_CHECK(seen.left_episodes <= held.left_presses);
        FUZZ_CHECK(seen.right_episodes <= held.right_presses);
    }
    return 0;
}
