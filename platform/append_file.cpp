/*
 * Opens the file anew for each call, appends the bytes with a single write, syncs and closes; the
 * caller gets the first failure as a FileError.
 */
#include "platform/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system_calls.h"

namespace zelto {

FileError append_to_file(const char* path, std::string_view bytes) {
    int fd;
    // O_NONBLOCK makes opening a FIFO that has no reader fail at once instead of hanging.
    do fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return system_calls::creating_error(errno);
    struct stat st;
    FileError error = FileError::none;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = FileError::create_failed;  // a FIFO or a device is no record
    } else {
        ssize_t n;
        do n = ::write(fd, bytes.data(), bytes.size());
        while (n < 0 && errno == EINTR);
        if (n != static_cast<ssize_t>(bytes.size())) {
            error = n < 0 ? system_calls::writing_error(errno) : FileError::disk_full;
            // st_size is the length before the write: if 30 of 50 bytes reach a 100-byte file, it
            // goes back to 100.
            if (n > 0 && ::ftruncate(fd, st.st_size) != 0) error = FileError::write_failed;
        } else if (int e = system_calls::sync_file(fd); e != 0) {
            error = system_calls::writing_error(e);
        }
    }
    ::close(fd);
    return error;
}

}  // namespace zelto
