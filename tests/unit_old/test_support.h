// Small helpers shared by the unit tests that work with files.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fake_host.h"

namespace test_support {

namespace fs = std::filesystem;

inline void put_file(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string file_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The status a call ended the process with, or -1 when it returned.
template <typename F>
int exit_status(F call) {
    try {
        call();
    } catch (const fake::Exit& e) {
        return e.status;
    }
    return -1;
}

// A fresh folder that is the current folder while the object lives; it is
// removed with everything in it afterwards.
struct TempFolder {
    fs::path home = fs::current_path();
    fs::path folder;
    explicit TempFolder(const char* prefix) {
        std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw fs::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
        folder = pattern;
        fs::current_path(folder);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::current_path(home, ignored);
        fs::remove_all(folder, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

}  // namespace test_support
