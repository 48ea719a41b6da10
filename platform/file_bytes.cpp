/*
 * Reads the front of a regular file into the caller's buffer, reporting each failure as a status,
 * and separately spells a path in absolute form.
 */
#include "platform/file_bytes.h"

#include <unistd.h>

#include <cerrno>

#include "platform/system_calls.h"

namespace zelto {

FileBytes read_file_start(const char* path, char* buffer, std::size_t capacity) {
    FileBytes out;
    int fd = system_calls::open_regular(path);
    if (fd < 0) {
        switch (errno) {
            case ENOENT: out.status = FileBytesStatus::missing; break;
            case EISDIR: out.status = FileBytesStatus::folder; break;
            case EINVAL: out.status = FileBytesStatus::not_regular; break;
            default: out.status = FileBytesStatus::refused; break;
        }
        return out;
    }
    // A read may deliver less than was asked for, so this repeats until the buffer is full or a
    // read returns 0. After a failure `size` still counts the bytes already stored.
    while (out.size < capacity) {
        long n = system_calls::read_some(fd, buffer + out.size, capacity - out.size);
        if (n < 0) {
            out.status = FileBytesStatus::read_failed;
            break;
        }
        if (n == 0) break;
        out.size += static_cast<std::size_t>(n);
    }
    // A full buffer alone does not show whether the file ends there; one more byte tells a file of
    // exactly `capacity` bytes from a longer one.
    if (out.status == FileBytesStatus::read && out.size == capacity) {
        char probe;
        out.more = system_calls::read_some(fd, &probe, 1) > 0;
    }
    ::close(fd);
    return out;
}

}  // namespace zelto

#include <climits>

namespace zelto {

std::string absolute_path(std::string_view path) {
    if (path.starts_with('/')) return std::string(path);
    char here[PATH_MAX];
    if (::getcwd(here, sizeof here) == nullptr) return std::string(path);
    std::string out(here);
    // In the root folder `here` is already "/", so no second slash is added.
    if (!out.ends_with('/')) out += '/';
    out += path;
    return out;
}

}  // namespace zelto
