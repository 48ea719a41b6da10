// The start of a file named by a path of any folder, read at once into the
// caller's buffer: for a list the user names on the command line.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zelto {

enum class FileBytesStatus : std::uint8_t {
    read,
    missing,      // no such file (or a link that leads nowhere)
    folder,       // a folder stands at the path
    not_regular,  // a FIFO, a device or a socket: never opened for reading
    refused,      // the file cannot be opened (permissions, a bad path)
    read_failed,  // reading failed part way
};

struct FileBytes {
    FileBytesStatus status = FileBytesStatus::read;
    std::size_t size = 0;  // bytes read into the buffer
    bool more = false;     // the file goes on beyond the buffer
};

// Reads at most `capacity` bytes of the regular file at `path`. A FIFO never
// blocks the open.
FileBytes read_file_start(const char* path, char* buffer, std::size_t capacity);

}  // namespace zelto

#include <string>
#include <string_view>

namespace zelto {

// `path` made absolute against the current folder, as it is spelled (no
// links resolved, nothing normalised); `path` itself when the current
// folder cannot be read.
std::string absolute_path(std::string_view path);

}  // namespace zelto
