// Temporary folders and file bytes for tests that work with real files.
#pragma once

#include <grp.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

namespace test_files {

namespace fs = std::filesystem;

inline void put_file(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string file_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder that is the current folder while the object lives; it is
// removed with everything in it afterwards.
struct TempFolder {
    fs::path home = fs::current_path();
    fs::path folder;
    explicit TempFolder(const char* prefix = "zelto-test") {
        std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw fs::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
        folder = pattern;
        fs::current_path(folder);
        ++alive();
    }
    ~TempFolder() {
        --alive();
        std::error_code ignored;
        fs::current_path(home, ignored);
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }
    // How many are alive: while one is, the current folder is a test's own.
    static int& alive() {
        static int count = 0;
        return count;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

// What `call` returns when it runs as a user whom file permissions stop: in
// this process when it is not root, else in a child process that has made
// the current folder (a test's temporary one) searchable and dropped to the
// user nobody: root opens every file whatever its permissions, and CI runs
// as root. The child sends the text back through a pipe. Nothing when the
// child could not drop its privileges.
template <class F>
std::optional<std::string> unprivileged(F call) {
    if (geteuid() != 0) return call();
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return std::nullopt;
    pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        close(pipe_fds[0]);
        const uid_t nobody = 65534;
        std::error_code ignored;
        fs::permissions(".", fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add, ignored);
        bool dropped = setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
        std::string text = "-";
        try {
            if (dropped) text = "+" + call();
        } catch (...) {
            text = "+(an exception as the user nobody)";
        }
        for (std::size_t at = 0; at < text.size();) {
            ssize_t n = write(pipe_fds[1], text.data() + at, text.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(pipe_fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipe_fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (text.empty() || text[0] != '+') return std::nullopt;
    return text.substr(1);
}

}  // namespace test_files
