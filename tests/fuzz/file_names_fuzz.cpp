// The names of the folder: the directory search's pattern matching, the
// names the file services accept, and the names of temporary files left by
// earlier runs. The input is a pattern and a name, split at the first NUL.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/directory.h"
#include "platform/file_names.h"
#include "platform/temporary_files.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/scratch_folder.h"

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// `*` any run of bytes, `?` one byte: matched by a table of which prefixes
// of the pattern match which prefixes of the text.
bool wild(std::string_view pattern, std::string_view text, bool fold) {
    std::vector<char> row(text.size() + 1, 0), next(text.size() + 1, 0);
    row[0] = 1;
    for (char p : pattern) {
        next.assign(text.size() + 1, 0);
        for (std::size_t t = 0; t <= text.size(); ++t) {
            if (p == '*')
                next[t] = row[t] || (t > 0 && next[t - 1]);
            else if (t > 0)
                next[t] = row[t - 1] && (p == '?' || (fold ? upper(p) == upper(text[t - 1]) : p == text[t - 1]));
        }
        row.swap(next);
    }
    return row[text.size()] != 0;
}

// With a wildcard and a dot, the extensions (after the last dots) match in
// any ASCII case, the rest exactly; a name without a dot has no extension.
bool matches(std::string_view pattern, std::string_view name) {
    if (pattern.find_first_of("*?") == std::string_view::npos) return pattern == name;
    std::size_t dot = pattern.rfind('.');
    if (dot == std::string_view::npos) return wild(pattern, name, false);
    std::size_t name_dot = name.rfind('.');
    std::string_view base = name.substr(0, name_dot);
    std::string_view extension = name_dot == std::string_view::npos ? "" : name.substr(name_dot + 1);
    return wild(pattern.substr(0, dot), base, false) && wild(pattern.substr(dot + 1), extension, true);
}

bool valid(std::string_view name) {
    if (name.empty() || name.size() > 63 || name == "." || name == "..") return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '/') return false;
    return true;
}

bool running(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

bool exists(const std::string& name) { return ::access(name.c_str(), F_OK) == 0; }

void touch(const std::string& name) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    FUZZ_CHECK(fd >= 0);
    ::close(fd);
}

// The stale-file sweep, in a folder of its own with the name, a temporary of this
// process and one of process 1: it removes the name only when it is a
// temporary of a process that has ended, and never the other two.
void check_sweep(const std::string& name) {
    std::string mine = ".zelto-" + std::to_string(::getpid()) + "-1.tmp";
    std::string init = ".zelto-1-7.tmp";
    touch(mine);
    touch(init);
    bool made = valid(name) && name != mine && name != init;
    if (made) touch(name);
    zelto::remove_stale_temporary_files();
    FUZZ_CHECK(exists(mine) && exists(init));
    if (made) {
        long pid = zelto::temporary_file_pid(name);
        FUZZ_CHECK(exists(name) == (pid == 0 || running(pid)));
        ::unlink(name.c_str());
    }
    ::unlink(mine.c_str());
    ::unlink(init.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 512) return 0;
    std::string_view input = fuzz::bytes_of(data, size);
    std::size_t cut = input.find('\0');
    std::string_view pattern = input.substr(0, cut);
    std::string_view name = cut == std::string_view::npos ? input : input.substr(cut + 1);

    bool match = zelto::name_matches(pattern, name);
    FUZZ_CHECK(match == matches(pattern, name));
    if (pattern.find_first_of("*?") == std::string_view::npos) FUZZ_CHECK(match == (pattern == name));
    if (name.find_first_of("*?") == std::string_view::npos) FUZZ_CHECK(zelto::name_matches(name, name));
    FUZZ_CHECK(zelto::name_matches("*", name));
    std::size_t dot = name.rfind('.');
    std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    bool zlt = extension.size() == 3 && upper(extension[0]) == 'Z' && upper(extension[1]) == 'L' &&
               upper(extension[2]) == 'T' && dot != std::string_view::npos;
    FUZZ_CHECK(zelto::name_matches("*.ZLT", name) == zlt);
    FUZZ_CHECK(zelto::name_matches("*.zlt", name) == zlt);

    FUZZ_CHECK(zelto::valid_file_name(name) == valid(name));
    FUZZ_CHECK(zelto::valid_file_name(pattern) == valid(pattern));

    // A temporary's name gives back its process, and only its own: the pid
    // the sweep asks about is the one the name spells.
    for (std::string_view n : {pattern, name}) {
        long pid = zelto::temporary_file_pid(n);
        FUZZ_CHECK(pid >= 0 && pid <= 2147483647);
        if (pid != 0) {
            std::string prefix = ".zelto-" + std::to_string(pid) + "-";
            FUZZ_CHECK(n.starts_with(prefix) && n.ends_with(".tmp"));
        }
    }
    // Names as create_temporary makes them, for the pid and counter in the input.
    unsigned long a = 0, b = 0;
    for (char c : pattern) a = (a * 31 + static_cast<unsigned char>(c)) % 2147483647;
    for (char c : name) b = (b * 31 + static_cast<unsigned char>(c)) % 4294967295;
    long pid = static_cast<long>(a) + 1;
    std::string made = ".zelto-" + std::to_string(pid) + "-" + std::to_string(b + 1) + ".tmp";
    FUZZ_CHECK(zelto::temporary_file_pid(made) == pid);
    FUZZ_CHECK(zelto::temporary_file_pid(".zelto-" + std::to_string(::getpid()) + "-1.tmp") == ::getpid());

    static fuzz::ScratchFolder folder;
    folder.run([&] { check_sweep(std::string(name)); });
    return 0;
}
