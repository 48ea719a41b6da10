// Small wrappers of the system calls that the file services share.
#pragma once

#include <cstddef>

#include "platform/file_error.h"

namespace zelto::system_calls {

// errno of a failed open for reading, creation or deletion, as a FileError.
FileError reading_error(int e);
FileError creating_error(int e);
FileError deleting_error(int e);
FileError writing_error(int e);
bool is_disk_full(int e);

// Writes every byte, going on after short writes; 0 on success, else the
// error (a write that stores nothing counts as a full disk).
int write_all(int fd, const char* bytes, std::size_t count);
// read(2) that goes on after EINTR.
long read_some(int fd, char* buffer, std::size_t capacity);
int sync_file(int fd);
// Makes a rename or an unlink in the current folder durable. A folder that
// cannot be opened or synced by its file system is no failure.
int sync_folder();
// Opens an existing regular file read-only; -1 with errno set otherwise.
// O_NONBLOCK keeps a FIFO of that name from blocking the open.
int open_regular(const char* name);
// The permission bits of the regular file `name`; `no_mode` when there is
// none to replace (missing, a link to nothing); -1 with errno set when the
// name cannot take a file (a directory, a path error).
constexpr long no_mode = -2;
long replaced_mode(const char* name);

}  // namespace zelto::system_calls
