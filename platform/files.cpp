// Buffered text files, atomic replacement and directory search on the
// current folder, over POSIX calls.
//
// Writing never touches the target until the new content is complete and on
// disk: the bytes go to a hidden temporary file beside it (".zelto-<pid>-<n>.tmp",
// which no search pattern of the program can match), and only a successful
// close renames it over the target. A failure removes the temporary and leaves
// the old file as it was.
//
// Decisions for this host:
// - Valid names are plain names in the current folder: 1..63 bytes, no "/",
//   no control byte, not "." or "..". Bytes 0x80..0xFF (Shift-JIS) are fine.
// - Only regular files are opened, copied or found. A symbolic link to a
//   regular file counts as that file; links to anything else are skipped.
//   Replacing a name that is a link replaces the link itself with a file.
// - The search skips hidden names, names that are not valid names, names whose
//   base name (before the last dot) is longer than 12 bytes: every name found
//   can be opened again through `found_file`. Nothing is ever truncated.
// - In a pattern with a wildcard, the part after the last dot matches in any
//   ASCII case ("*.ZLT" finds "a.zlt"); the rest matches exactly. A pattern
//   without wildcards matches only the exact name, so `find_first("ZELTO.DAT")`
//   is true exactly when that name can be opened.
// - Replacing a file keeps the old file's permission bits; a new file gets
//   0644 less the umask. A copy takes the source's permission bits and times.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>  // rename

#include "platform/console.h"

namespace zelto {

namespace {

constexpr std::size_t longest_name = 63;
constexpr std::size_t longest_base = 12;
constexpr int block_slots = 32;
constexpr int copy_slot = block_slots;  // the temporary of a copy in progress
constexpr std::size_t temporary_capacity = 80;

// Every open block, for close_all_files.
std::array<FileBlock*, block_slots> open_blocks{};

// Temporary files of writes in progress, for remove_temporary_files_now: each
// name is NUL-terminated and published by its flag, so a signal handler can
// read them at any moment.
char pending_names[block_slots + 1][temporary_capacity + 1];
volatile std::sig_atomic_t pending[block_slots + 1];

unsigned temporary_counter = 0;

Text<temporary_capacity> copy_temporary;
std::array<char, 65520> copy_buffer;

DIR* search_dir = nullptr;
Text<longest_name> search_pattern;

// A file name with its terminating NUL, for the system calls.
struct CName {
    char s[temporary_capacity + 1];
};

CName c_name(std::string_view name) {
    CName c{};
    for (std::size_t i = 0; i < name.size() && i < temporary_capacity; ++i) c.s[i] = name[i];
    return c;
}

bool valid_name(std::string_view name) {
    if (name.empty() || name.size() > longest_name || name == "." || name == "..") return false;
    for (char ch : name) {
        auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b == 0x7F || ch == '/') return false;
    }
    return true;
}

void set_message(std::string_view message) { error_message.assign(message); }

std::string_view reading_message(int e) {
    switch (e) {
    case ENOENT: return "ファイルが有りません。"_sj;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return "パス名が誤りです。"_sj;
    case EMFILE:
    case ENFILE: return "同時にオープンするファイル数が限界です。"_sj;
    default: return "ファイルのオープンに異常が有ります。"_sj;
    }
}

std::string_view creating_message(int e) {
    switch (e) {
    case ENOENT:  // the folder itself is gone
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return "パス名が誤りです。"_sj;
    case EMFILE:
    case ENFILE: return "ディスク上の総ファイル数が限界です。"_sj;
    default: return "ファイルの生成に異常が有ります。"_sj;
    }
}

std::string_view deleting_message(int e) {
    switch (e) {
    case ENOENT: return "ファイルが有りません。"_sj;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return "パス名が誤りです。"_sj;
    default: return "ファイル削除に異常が有ります。"_sj;
    }
}

bool is_disk_full(int e) { return e == ENOSPC || e == EDQUOT; }

std::string_view writing_message(int e) {
    return is_disk_full(e) ? "ディスク容量限界です。"_sj : "ファイルの書き込みで異常が発生しました。"_sj;
}

constexpr std::string_view close_failed = "ファイルクローズエラー。"_sj;

// Writes every byte, going on after short writes; 0 on success, else the
// error (a write that stores nothing counts as a full disk).
int write_all(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        ssize_t n = ::write(fd, bytes, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return 0;
}

int sync_file(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

// Makes a rename or an unlink in the current folder durable. A folder that
// cannot be opened or a file system that cannot sync folders is no failure.
int sync_folder() {
    int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    int e = sync_file(fd);
    ::close(fd);
    return (e == EINVAL || e == ENOTSUP || e == EROFS) ? 0 : e;
}

// Opens an existing regular file read-only; -1 with errno set otherwise.
// O_NONBLOCK keeps a FIFO of that name from blocking the open.
int open_regular(const char* name) {
    int fd;
    do fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st;
    int e = 0;
    if (::fstat(fd, &st) != 0) e = errno;
    else if (S_ISDIR(st.st_mode)) e = EISDIR;
    else if (!S_ISREG(st.st_mode)) e = EINVAL;
    if (e != 0) {
        ::close(fd);
        errno = e;
        return -1;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

void append_number(Text<temporary_capacity>& text, unsigned long value) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) text.append(std::string_view(&digits[--count], 1));
}

// Creates a fresh temporary file beside `target` and publishes its name in
// the pending slot. Returns the descriptor, or -1 with errno set.
int create_temporary(const char* target, int slot, Text<temporary_capacity>& temporary) {
    struct stat st;
    bool replacing = false;
    if (::stat(target, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return -1;
        }
        replacing = S_ISREG(st.st_mode);
    } else if (errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP) {
        return -1;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary.assign(".zelto-");
        append_number(temporary, static_cast<unsigned long>(::getpid()));
        temporary.append("-");
        append_number(temporary, ++temporary_counter);
        temporary.append(".tmp");
        std::string_view name = temporary.view();
        for (std::size_t i = 0; i < name.size(); ++i) pending_names[slot][i] = name[i];
        pending_names[slot][name.size()] = '\0';
        std::atomic_signal_fence(std::memory_order_seq_cst);  // the name is complete before it is published
        // Published before it exists, so that no moment leaves it unknown to
        // the signal handlers; removing a name not yet created is harmless.
        pending[slot] = 1;
        int fd = ::open(pending_names[slot], O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (replacing) ::fchmod(fd, st.st_mode & 07777);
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

void discard_temporary(int slot) {
    ::unlink(pending_names[slot]);
    pending[slot] = 0;
}

int slot_of(const FileBlock& block) {
    for (int i = 0; i < block_slots; ++i)
        if (open_blocks[i] == &block) return i;
    return -1;
}

int free_slot() {
    for (int i = 0; i < block_slots; ++i)
        if (open_blocks[i] == nullptr) return i;
    return -1;
}

void start_block(FileBlock& block, int slot, int fd, FileState state) {
    block.file_state = state;
    block.fd = fd;
    block.fill = 0;
    block.position = 0;
    block.at_end = false;
    block.write_failed = false;
    block.disk_full = false;
    block.line.clear();
    open_blocks[slot] = &block;
}

void end_block(FileBlock& block, int slot) {
    block.file_state = FileState::closed;
    block.fd = -1;
    block.fill = 0;
    block.position = 0;
    if (slot >= 0) open_blocks[slot] = nullptr;
}

void note_write_error(FileBlock& block, int e) {
    if (is_disk_full(e)) block.disk_full = true;
    else block.write_failed = true;
    set_message(writing_message(e));
}

bool write_error_flagged(const FileBlock& block) { return block.write_failed || block.disk_full; }

std::string_view flagged_message(const FileBlock& block) {
    return block.write_failed ? writing_message(EIO) : writing_message(ENOSPC);
}

// Writes out the buffer; after a failure nothing more is written.
void flush_block(FileBlock& block) {
    if (block.fill == 0) return;
    if (!write_error_flagged(block)) {
        int e = write_all(block.fd, block.buffer.data(), block.fill);
        if (e != 0) note_write_error(block, e);
    }
    block.fill = 0;
}

void append_bytes(FileBlock& block, std::string_view bytes) {
    while (!bytes.empty()) {
        if (block.fill == block.buffer.size()) {
            flush_block(block);
            if (write_error_flagged(block)) return;
        }
        std::size_t room = block.buffer.size() - block.fill;
        std::size_t n = bytes.size() < room ? bytes.size() : room;
        for (std::size_t i = 0; i < n; ++i) block.buffer[block.fill + i] = bytes[i];
        block.fill = static_cast<std::uint16_t>(block.fill + n);
        bytes.remove_prefix(n);
    }
}

// `*` stands for any run of bytes, `?` for one byte; `fold` compares ASCII
// letters in any case.
bool wild_match(std::string_view pattern, std::string_view text, bool fold) {
    auto same = [fold](char p, char t) {
        if (!fold) return p == t;
        auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
        return up(p) == up(t);
    };
    std::size_t p = 0, t = 0;
    std::size_t star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], text[t]))) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool name_matches(std::string_view pattern, std::string_view name) {
    if (pattern.find_first_of("*?") == std::string_view::npos) return pattern == name;
    std::size_t pattern_dot = pattern.rfind('.');
    if (pattern_dot == std::string_view::npos) return wild_match(pattern, name, false);
    std::size_t name_dot = name.rfind('.');
    std::string_view base = name_dot == std::string_view::npos ? name : name.substr(0, name_dot);
    std::string_view extension = name_dot == std::string_view::npos ? std::string_view{} : name.substr(name_dot + 1);
    return wild_match(pattern.substr(0, pattern_dot), base, false) &&
           wild_match(pattern.substr(pattern_dot + 1), extension, true);
}

}  // namespace

bool has_error() { return !error_message.empty(); }

void open_for_reading(FileBlock& block, std::string_view name) {
    error_message.clear();
    if (block.file_state != FileState::closed) fatal_stop("ファイルを重複してオープンしようとしています。"_sj);
    if (!valid_name(name)) {
        set_message("ファイル名が誤りです。"_sj);
        return;
    }
    CName c = c_name(name);
    int fd = open_regular(c.s);
    if (fd < 0) {
        set_message(reading_message(errno));
        return;
    }
    int slot = free_slot();
    if (slot < 0) {
        ::close(fd);
        fatal_stop("同時オープンするファイルの総数が限界です。"_sj);
    }
    start_block(block, slot, fd, FileState::reading);
}

void open_for_writing(FileBlock& block, std::string_view name) {
    error_message.clear();
    if (block.file_state != FileState::closed) fatal_stop("ファイルを重複してオープンしようとしています。"_sj);
    if (!valid_name(name)) {
        set_message("ファイル名が誤りです。"_sj);
        return;
    }
    int slot = free_slot();
    if (slot < 0) fatal_stop("同時オープンするファイルの総数が限界です。"_sj);
    CName c = c_name(name);
    int fd = create_temporary(c.s, slot, block.temporary);
    if (fd < 0) {
        set_message(creating_message(errno));
        return;
    }
    block.target.assign(name);
    start_block(block, slot, fd, FileState::writing);
}

std::string_view read_line(FileBlock& block) {
    if (block.file_state != FileState::reading) fatal_stop("オープンされていないファイルをアクセスしました。"_sj);
    block.line.clear();
    if (block.at_end) return {};
    std::size_t kept = 0;
    bool collected = false;
    for (;;) {
        if (block.position == block.fill) {
            ssize_t n;
            do n = ::read(block.fd, block.buffer.data(), block.buffer.size());
            while (n < 0 && errno == EINTR);
            if (n <= 0) {  // the end, or a read error, ends the file
                block.at_end = true;
                if (!collected) return {};
                break;
            }
            block.fill = static_cast<std::uint16_t>(n);
            block.position = 0;
        }
        char ch = block.buffer[block.position++];
        if (ch == '\n') break;
        collected = true;
        if (kept < block.line.bytes.size()) block.line.bytes[kept++] = ch;
    }
    while (kept > 0) {
        char last = block.line.bytes[kept - 1];
        if (last != '\r' && last != '\0' && last != '\x1a') break;
        --kept;
    }
    block.line.length = static_cast<std::uint16_t>(kept);
    return block.line.view();
}

void write_line(FileBlock& block, std::string_view text) {
    if (block.file_state != FileState::writing) fatal_stop("オープンされていないファイルをアクセスしました。"_sj);
    if (write_error_flagged(block)) {
        set_message(flagged_message(block));
        return;
    }
    error_message.clear();
    append_bytes(block, text);
    append_bytes(block, "\r\n");
}

void close_file(FileBlock& block) {
    error_message.clear();
    if (block.file_state == FileState::closed) {
        set_message("オープンされていないファイルをクローズしました。"_sj);
        return;
    }
    int slot = slot_of(block);
    if (block.file_state == FileState::reading) {
        if (::close(block.fd) != 0 && errno != EINTR) set_message(close_failed);
        end_block(block, slot);
        return;
    }
    flush_block(block);
    if (!write_error_flagged(block)) {
        int e = sync_file(block.fd);
        if (e != 0) note_write_error(block, e);
    }
    if (::close(block.fd) != 0 && errno != EINTR && error_message.empty()) {
        if (is_disk_full(errno)) note_write_error(block, errno);
        else set_message(close_failed);
    }
    if (error_message.empty() && write_error_flagged(block)) set_message(flagged_message(block));
    CName temporary = c_name(block.temporary.view());
    bool installed = false;
    if (error_message.empty()) {
        CName target = c_name(block.target.view());
        installed = ::rename(temporary.s, target.s) == 0;
        if (!installed) set_message(close_failed);
    }
    if (!installed) ::unlink(temporary.s);
    if (slot >= 0) pending[slot] = 0;
    if (installed && sync_folder() != 0) set_message(close_failed);
    end_block(block, slot);
}

void delete_file(std::string_view name) {
    error_message.clear();
    if (!valid_name(name)) {
        set_message("ファイル名が誤りです。"_sj);
        return;
    }
    CName c = c_name(name);
    if (::unlink(c.s) != 0) {
        set_message(deleting_message(errno));
        return;
    }
    sync_folder();
}

void copy_file(std::string_view source, std::string_view destination, void (*before_replace)()) {
    error_message.clear();
    if (!valid_name(source) || !valid_name(destination)) {
        set_message("ファイル名が誤りです。"_sj);
        return;
    }
    CName from = c_name(source);
    CName to = c_name(destination);
    int in = open_regular(from.s);
    if (in < 0) {
        set_message(reading_message(errno));
        return;
    }
    int out = create_temporary(to.s, copy_slot, copy_temporary);
    if (out < 0) {
        set_message(creating_message(errno));
        ::close(in);
        return;
    }
    for (;;) {
        ssize_t n;
        do n = ::read(in, copy_buffer.data(), copy_buffer.size());
        while (n < 0 && errno == EINTR);
        if (n == 0) break;
        if (n < 0) {  // an unreadable source cannot give a complete copy
            set_message(writing_message(EIO));
            break;
        }
        int e = write_all(out, copy_buffer.data(), static_cast<std::size_t>(n));
        if (e != 0) {
            set_message(writing_message(e));
            break;
        }
    }
    if (error_message.empty()) {
        struct stat st;
        if (::fstat(in, &st) != 0) {
            set_message("ファイル日時の読み取りに異常があります。"_sj);
        } else {
            struct timespec times[2] = {st.st_atim, st.st_mtim};
            if (::fchmod(out, st.st_mode & 0777) != 0 || ::futimens(out, times) != 0)
                set_message("ファイル日時の設定に異常があります。"_sj);
        }
    }
    if (error_message.empty()) {
        int e = sync_file(out);
        if (e != 0) set_message(writing_message(e));
    }
    ::close(in);
    if (::close(out) != 0 && errno != EINTR && error_message.empty()) set_message(writing_message(errno));
    if (!error_message.empty()) {
        discard_temporary(copy_slot);
        return;
    }
    if (before_replace) {
        before_replace();
        error_message.clear();
    }
    if (::rename(pending_names[copy_slot], to.s) != 0) {
        set_message(writing_message(errno));
        discard_temporary(copy_slot);
        return;
    }
    pending[copy_slot] = 0;
    int e = sync_folder();
    if (e != 0) set_message(writing_message(e));
}

bool find_first(std::string_view pattern) {
    if (search_dir != nullptr) ::closedir(search_dir);
    search_dir = nullptr;
    if (!search_pattern.assign(pattern)) return false;
    search_dir = ::opendir(".");
    return find_next();
}

bool find_next() {
    if (search_dir == nullptr) return false;
    while (struct dirent* entry = ::readdir(search_dir)) {
        std::string_view name(entry->d_name);
        if (name.empty() || name[0] == '.' || !valid_name(name)) continue;
        std::string_view base = name.substr(0, name.rfind('.'));
        if (base.size() > longest_base) continue;
        if (!name_matches(search_pattern.view(), name)) continue;
        struct stat st;
        if (::fstatat(::dirfd(search_dir), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        found_name.assign(base);
        found_file.assign(name);
        return true;
    }
    ::closedir(search_dir);
    search_dir = nullptr;
    return false;
}

int close_all_files() {
    int count = 0;
    for (int slot = 0; slot < block_slots; ++slot) {
        FileBlock* block = open_blocks[slot];
        if (block == nullptr) continue;
        ++count;
        ::close(block->fd);
        if (block->file_state == FileState::writing) discard_temporary(slot);
        end_block(*block, slot);
    }
    return count;
}

void remove_temporary_files_now() {
    for (int slot = 0; slot <= block_slots; ++slot)
        if (pending[slot]) ::unlink(pending_names[slot]);
}

}  // namespace zelto

namespace zelto {

void remove_stale_temporary_files() {
    DIR* dir = ::opendir(".");
    if (dir == nullptr) return;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        constexpr std::string_view prefix = ".zelto-";
        if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
        long pid = 0;
        std::size_t i = prefix.size();
        while (i < name.size() && name[i] >= '0' && name[i] <= '9') pid = pid * 10 + (name[i++] - '0');
        if (i == prefix.size() || i >= name.size() || name[i] != '-' || pid <= 0) continue;
        // A process that still runs may be writing it (another Zelto in this folder).
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace zelto
