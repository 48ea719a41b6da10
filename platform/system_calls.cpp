/*
 * Wraps descriptor calls so that interruptions and short writes stay hidden from callers, and maps
 * errno values to FileErrors, with a switch per operation because one errno can mean different
 * things when opening, creating or deleting. write_all and the sync functions return 0 or an error
 * number. open_regular and replaced_mode return -1 and leave the reason in errno, which the caller
 * must read before another call overwrites it.
 */
#include "platform/system_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zelto::system_calls {

FileError reading_error(int e) {
    switch (e) {
        case ENOENT: return FileError::not_found;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return FileError::bad_path;
        case EMFILE:
        case ENFILE: return FileError::too_many_open;
        default: return FileError::open_failed;
    }
}

FileError creating_error(int e) {
    switch (e) {
        case ENOENT:  // the folder itself is gone
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return FileError::bad_path;
        case EMFILE:
        case ENFILE: return FileError::too_many_files;
        // Set by replaced_mode, since the open of a temporary never names the target itself.
        case EISDIR: return FileError::is_directory;
        default: return FileError::create_failed;
    }
}

FileError deleting_error(int e) {
    switch (e) {
        case ENOENT: return FileError::not_found;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return FileError::bad_path;
        default: return FileError::delete_failed;
    }
}

bool is_disk_full(int e) { return e == ENOSPC || e == EDQUOT; }

FileError writing_error(int e) { return is_disk_full(e) ? FileError::disk_full : FileError::write_failed; }

int write_all(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        ssize_t n = ::write(fd, bytes, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A zero result sets no errno and could repeat forever, so it gets an error number of its
        // own.
        if (n == 0) return ENOSPC;
        // If 4 of 10 bytes were stored, the next call starts at the fifth with a count of 6.
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return 0;
}

long read_some(int fd, char* buffer, std::size_t capacity) {
    ssize_t n;
    do n = ::read(fd, buffer, capacity);
    while (n < 0 && errno == EINTR);
    return n;
}

int sync_file(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

int sync_folder() {
    int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    int e = sync_file(fd);
    ::close(fd);
    return (e == EINVAL || e == ENOTSUP || e == EROFS) ? 0 : e;
}

int open_regular(const char* name) {
    int fd;
    do fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st;
    int e = 0;
    // The open descriptor is checked, not the name, so the answer holds even if the name is
    // replaced meanwhile.
    if (::fstat(fd, &st) != 0)
        e = errno;
    else if (S_ISDIR(st.st_mode))
        e = EISDIR;
    else if (!S_ISREG(st.st_mode))
        e = EINVAL;
    if (e != 0) {
        ::close(fd);
        // close may change errno, so the reason is put back after it.
        errno = e;
        return -1;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

long replaced_mode(const char* name) {
    struct stat st;
    // stat follows a link, so a link to a file yields that file's bits; a mode of 04755 comes back
    // as 0755.
    if (::stat(name, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return -1;
        }
        // Only the permission bits carry over: never set-uid, set-gid or sticky.
        return S_ISREG(st.st_mode) ? static_cast<long>(st.st_mode & 0777) : no_mode;
    }
    if (errno == ENOTDIR || errno == ENAMETOOLONG) return -1;
    return no_mode;  // missing, or a link that leads nowhere (dangling or a loop): replaced like a link
}

}  // namespace zelto::system_calls
