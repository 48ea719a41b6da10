// Byte sequences the tests expect, spelled as the program's terminal
// protocol defines them; shared by the unit and the end-to-end tests.
#pragma once

#include <string>
#include <string_view>

namespace test_bytes {

inline std::string esc(std::string_view rest) { return "\x1b" + std::string(rest); }
// ESC [ row ; column H
inline std::string at(int row, int column) {
    return esc("[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}
// ESC [ sgr m, the text, ESC [ 0 m
inline std::string styled(std::string_view sgr, std::string_view text) {
    return esc("[" + std::string(sgr) + "m") + std::string(text) + esc("[0m");
}
inline std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// What a fatal stop writes once it has left the program's screen for the
// user's own (a fake host has none to leave): the message, CR LF and the bell.
inline std::string fatal_bytes(std::string_view message) { return std::string(message) + "\r\n\a"; }

// The token of name n as the resume file holds it and the grid shows it
// (Shift-JIS): full-width digits for 1..9, two ASCII digits for 10..75.
inline std::string token(int n) {
    if (n <= 9) return std::string{'\x82', static_cast<char>(0x4F + n)};
    return std::to_string(n);
}

}  // namespace test_bytes
