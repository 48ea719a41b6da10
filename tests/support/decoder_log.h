// What the input decoder delivers, written down as text: a key by its name
// (a printable character as itself), a mouse report as M (press) or m
// (release) and button,column,row, a cursor report as R row;column.
#pragma once

#include <iterator>
#include <string>
#include <vector>

#include "terminal/input_decoder.h"
#include "terminal/keys.h"

namespace decoder_log {

inline std::string key_name(zelto::Key key) {
    if (key == zelto::Key::space) return "space";
    if (zelto::is_char_key(key)) return std::string(1, static_cast<char>(key));
    static const char* const names[] = {
        "none", "enter", "esc", "del", "up", "down", "left", "right", "home", "end", "ins", "pgup",    "pgdn", "F1",
        "F2",   "F3",    "F4",  "F5",  "F6", "F7",   "F8",   "F9",    "F10",  "F11", "F12", "unnamed", "^L",   "other"};
    auto i = static_cast<std::size_t>(key);
    return i < std::size(names) ? names[i] : "?" + std::to_string(i);
}

class Recorder final : public zelto::InputSink {
public:
    std::string log;
    void key(zelto::Key key) override { add(key_name(key)); }
    void mouse(const zelto::MouseReport& r) override {
        add((r.release ? "m" : "M") + std::to_string(r.button) + "," + std::to_string(r.column) + "," +
            std::to_string(r.row));
    }
    void cursor_report(int row, int column) override { add("R" + std::to_string(row) + ";" + std::to_string(column)); }

private:
    void add(const std::string& s) { log += (log.empty() ? "" : " ") + s; }
};

// Feeds the parts one after another, then decides what is left as the
// console does when no more bytes come.
inline std::string decode(zelto::Encoding encoding, const std::vector<std::string>& parts) {
    zelto::InputDecoder decoder(encoding);
    Recorder sink;
    for (const std::string& part : parts) decoder.feed(part.data(), static_cast<int>(part.size()), sink);
    decoder.flush_pending(sink);
    return sink.log;
}

}  // namespace decoder_log
