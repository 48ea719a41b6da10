// Golden files: expected output made once from the program and checked in
// under tests/golden/, so that a test does not rebuild it with the loops the
// program runs. ZELTO_GOLDEN_WRITE=1 writes them anew from the output seen.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#ifndef ZELTO_SOURCE_DIR
#define ZELTO_SOURCE_DIR "."
#endif

namespace test_golden {

inline std::string path(const std::string& name) { return std::string(ZELTO_SOURCE_DIR) + "/tests/golden/" + name; }

inline std::string read(const std::string& name) {
    std::ifstream in(path(name), std::ios::binary);
    if (!in) ADD_FAILURE() << "missing golden file tests/golden/" << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The golden bytes, or, with ZELTO_GOLDEN_WRITE=1, `actual` written as the
// new golden file (check it by hand before committing it).
inline std::string expect(const std::string& name, const std::string& actual) {
    const char* write = std::getenv("ZELTO_GOLDEN_WRITE");
    if (write != nullptr && std::string(write) == "1") {
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out.write(actual.data(), static_cast<std::streamsize>(actual.size()));
        return actual;
    }
    return read(name);
}

// The first seven lines of a golden sheet of big letters, one picture row
// each; rows past the file's end stay empty.
inline std::array<std::string, 7> sheet_rows(const std::string& name) {
    std::string all = read(name);
    std::array<std::string, 7> rows;
    std::size_t at = 0;
    for (auto& row : rows) {
        std::size_t end = all.find('\n', at);
        if (end == std::string::npos) break;
        row = all.substr(at, end - at);
        at = end + 1;
    }
    return rows;
}

}  // namespace test_golden
