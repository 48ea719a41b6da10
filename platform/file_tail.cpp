/*
 * Reads the tail of a regular file by taking its size, seeking to `capacity` bytes before the end
 * and filling the buffer from there.
 */
#include "platform/file_tail.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/system_calls.h"

namespace zelto {

FileBytes read_file_end(const char* path, char* buffer, std::size_t capacity) {
    FileBytes out;
    int fd = system_calls::open_regular(path);
    if (fd < 0) {
        out.status = FileBytesStatus::missing;
        return out;
    }
    struct stat about {};
    if (::fstat(fd, &about) != 0) {
        ::close(fd);
        out.status = FileBytesStatus::read_failed;
        return out;
    }
    auto size = static_cast<std::size_t>(about.st_size > 0 ? about.st_size : 0);
    // With a capacity of 300, a file of 1000 bytes starts at 700, while one of 200 starts at 0 and
    // `more` stays false.
    std::size_t start = size > capacity ? size - capacity : 0;
    out.more = start > 0;
    if (::lseek(fd, static_cast<off_t>(start), SEEK_SET) < 0) out.status = FileBytesStatus::read_failed;
    // Repeats after short reads; bytes read before a failure stay counted in `size`.
    while (out.status == FileBytesStatus::read && out.size < capacity) {
        long n = system_calls::read_some(fd, buffer + out.size, capacity - out.size);
        if (n < 0) out.status = FileBytesStatus::read_failed;
        if (n <= 0) break;
        out.size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return out;
}

}  // namespace zelto
