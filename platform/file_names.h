// Which names the file services accept: plain names of the current folder.
#pragma once

#include <cstddef>
#include <string_view>

namespace zelto {

constexpr std::size_t longest_file_name = 63;

// 1..63 bytes, no "/", no control byte, not "." or "..". Bytes 0x80..0xFF
// (Shift-JIS, UTF-8) are fine.
constexpr bool valid_file_name(std::string_view name) {
    if (name.empty() || name.size() > longest_file_name || name == "." || name == "..") return false;
    for (char ch : name) {
        auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b == 0x7F || ch == '/') return false;
    }
    return true;
}

// A name with its terminating NUL, for the system calls.
struct CName {
    char s[longest_file_name + 1]{};
    explicit CName(std::string_view name) {
        for (std::size_t i = 0; i < name.size() && i < longest_file_name; ++i) s[i] = name[i];
    }
};

}  // namespace zelto
