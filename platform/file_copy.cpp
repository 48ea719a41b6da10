/*
 * Copies a file by way of a temporary, so that the destination name is untouched until the copy is
 * complete. prepare_copy fills the temporary with the bytes, times and permissions and syncs it;
 * install_copy then renames it over the destination. The two share copy_temporary_slot and must
 * run in that order, as copy_file does.
 */
#include "platform/file_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>  // rename

#include "platform/file_names.h"
#include "platform/system_calls.h"
#include "platform/temporary_files.h"

namespace zelto {
namespace {

namespace sys = system_calls;

// The transfer buffer: one copy runs at a time.
std::array<char, 65520> copy_buffer;

FileError copy_bytes(int in, int out) {
    for (;;) {
        long n = sys::read_some(in, copy_buffer.data(), copy_buffer.size());
        if (n == 0) return FileError::none;
        if (n < 0) return FileError::read_failed;  // an unreadable source cannot give a complete copy
        int e = sys::write_all(out, copy_buffer.data(), static_cast<std::size_t>(n));
        if (e != 0) return sys::writing_error(e);
    }
}

FileError copy_times_and_mode(int in, int out) {
    struct stat st;
    if (::fstat(in, &st) != 0) return FileError::time_read_failed;
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    // Only the permission bits are carried over; set-user-ID, set-group-ID and sticky bits are
    // dropped.
    if (::fchmod(out, st.st_mode & 0777) != 0 || ::futimens(out, times) != 0) return FileError::time_set_failed;
    return FileError::none;
}

}  // namespace

FileError prepare_copy(std::string_view source, std::string_view destination) {
    if (!valid_file_name(source) || !valid_file_name(destination)) return FileError::bad_name;
    CName from(source);
    CName to(destination);
    int in = sys::open_regular(from.s);
    if (in < 0) return sys::reading_error(errno);
    long mode = sys::replaced_mode(to.s);
    // With a mode of -1 no temporary is created, which leaves errno as it was for the error below.
    int out = mode == -1 ? -1 : create_temporary(copy_temporary_slot, -1);
    if (out < 0) {
        // errno is turned into an error before the close, which could overwrite it.
        FileError e = sys::creating_error(errno);
        ::close(in);
        return e;
    }
    FileError error = copy_bytes(in, out);
    // The times come after the bytes, since writing would change the modification time again.
    if (error == FileError::none) error = copy_times_and_mode(in, out);
    if (error == FileError::none) {
        int e = sys::sync_file(out);
        if (e != 0) error = sys::writing_error(e);
    }
    ::close(in);
    // A close can report a late write error; it counts only if no earlier step failed, so the
    // first error is the one returned.
    if (::close(out) != 0 && errno != EINTR && error == FileError::none) error = sys::writing_error(errno);
    if (error != FileError::none) discard_temporary(copy_temporary_slot);
    return error;
}

FileError install_copy(std::string_view destination) {
    if (!valid_file_name(destination)) {
        discard_temporary(copy_temporary_slot);
        return FileError::bad_name;
    }
    CName to(destination);
    FileError error = FileError::none;
    if (std::rename(temporary_name(copy_temporary_slot), to.s) != 0) {
        error = sys::writing_error(errno);
        discard_temporary(copy_temporary_slot);
        return error;
    }
    forget_temporary(copy_temporary_slot);
    // The rename has already happened, so an error from here on means the destination holds the
    // new copy but its folder entry may not be on disk yet.
    int e = sys::sync_folder();
    return e != 0 ? sys::writing_error(e) : FileError::none;
}

FileError copy_file(std::string_view source, std::string_view destination) {
    FileError error = prepare_copy(source, destination);
    return error != FileError::none ? error : install_copy(destination);
}

}  // namespace zelto
