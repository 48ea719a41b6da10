/*
 * Gives each write in progress a slot with a file name and a flag that signal handlers can read.
 * create_temporary fills the name and sets the flag before the file exists; the caller ends the
 * slot's use with forget_temporary after a rename, or with discard_temporary. Leftovers of dead
 * processes are recognised by name alone, so the form built in create_temporary and the one parsed
 * in temporary_file_pid must stay the same.
 */
#include "platform/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>

#include "text/numbers.h"

namespace zelto {
namespace {

constexpr std::size_t name_capacity = 80;

// Read by signal handlers at any moment: each name is complete before its
// flag publishes it.
char pending_names[temporary_slots][name_capacity + 1];
volatile std::sig_atomic_t pending[temporary_slots];
// Shared by all slots and raised before use, so names start at 1; the parser rejects a 0.
unsigned counter = 0;

}  // namespace

int create_temporary(int slot, long mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        Text<name_capacity> name;
        name.assign(".zelto-");
        append_number(name, ::getpid());
        name.append("-");
        append_number(name, ++counter);
        name.append(".tmp");
        for (std::size_t i = 0; i < name.length; ++i) pending_names[slot][i] = name.bytes[i];
        pending_names[slot][name.length] = '\0';
        std::atomic_signal_fence(std::memory_order_seq_cst);
        pending[slot] = 1;
        int fd = ::open(pending_names[slot], O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            // The umask cuts the mode given to open but not this one: 0666 under umask 022 stays
            // 0666.
            if (mode >= 0) ::fchmod(fd, static_cast<mode_t>(mode));
            return fd;
        }
        int e = errno;
        pending[slot] = 0;
        if (e != EEXIST && e != EINTR) {
            errno = e;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

const char* temporary_name(int slot) { return pending_names[slot]; }

void forget_temporary(int slot) { pending[slot] = 0; }

void discard_temporary(int slot) {
    ::unlink(pending_names[slot]);
    // Cleared last: a signal in between merely unlinks a missing name, while the other order could
    // leave the file behind.
    pending[slot] = 0;
}

void remove_temporary_files_now() {
    for (int slot = 0; slot < temporary_slots; ++slot)
        if (pending[slot]) ::unlink(pending_names[slot]);
}

namespace {

// A decimal number of 1 to 10 digits, the first not 0, at the start of
// `text`; its digits are taken off. 0 when there is none.
long take_number(std::string_view& text) {
    std::size_t n = 0;
    long value = 0;
    while (n < text.size() && n < 10 && text[n] >= '0' && text[n] <= '9') value = value * 10 + (text[n++] - '0');
    // A leading zero or an eleventh digit rejects the whole number: "012" gives 0 and nothing is
    // taken off.
    if (n == 0 || text[0] == '0' || (n < text.size() && text[n] >= '0' && text[n] <= '9')) return 0;
    text.remove_prefix(n);
    return value;
}

}  // namespace

long temporary_file_pid(std::string_view name) {
    constexpr std::string_view prefix = ".zelto-", suffix = ".tmp";
    if (!name.starts_with(prefix) || !name.ends_with(suffix) || name.size() < prefix.size() + suffix.size()) return 0;
    // ".zelto-812-3.tmp" leaves "812-3"; 812 is taken, then the hyphen, then 3, and the result is
    // 812.
    std::string_view rest = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    long pid = take_number(rest);
    if (pid == 0 || pid > 2147483647 || !rest.starts_with("-")) return 0;
    rest.remove_prefix(1);
    return take_number(rest) != 0 && rest.empty() ? pid : 0;
}

void remove_stale_temporary_files() {
    DIR* dir = ::opendir(".");
    if (dir == nullptr) return;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        long pid = temporary_file_pid(name);
        if (pid == 0) continue;
        // A process that still runs may be writing it (another Zelto in this folder).
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace zelto
