// Buffered text files of the current folder, read line by line and written
// by atomic replacement.
//
// A file opened for writing is written to a hidden temporary file beside it
// and renamed over its target only by a successful `close_file`, so a crash,
// a kill or a full disk leaves either the old complete file or the new one.
// Only regular files are opened (a symbolic link to one counts); a FIFO never
// blocks the open.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/file_error.h"
#include "text/fixed_text.h"
#include "text/lines.h"

namespace zelto {

enum class FileState : std::uint8_t { closed, reading, writing };

// An open text file. Owned by the caller, one per file in use; while it is
// open, an entry of the table of open files points to it.
struct TextFile {
    FileState file_state = FileState::closed;
    int fd = -1;
    int entry = -1;                    // its entry in the table of open files; the number of its temporary file too
    std::array<char, 16384> buffer{};  // read-ahead or write-behind bytes: large reads for long files
    std::uint16_t fill = 0;            // bytes held in `buffer`
    std::uint16_t position = 0;        // next byte to read from `buffer`
    bool at_end = false;               // the end of the file was reached by `read_line`
    bool write_failed = false;         // a write to the file failed
    bool disk_full = false;            // a write stored fewer bytes than given
    Text<64> target;                   // name of the file being written
    Text<line_capacity> line;          // a line that two reads into `buffer` hold parts of, gathered
    bool line_cut = false;             // that line had more than 1024 bytes
};

FileError open_for_reading(TextFile& file, std::string_view name);
FileError open_for_writing(TextFile& file, std::string_view name);
// The next line without its line feed and without CR, NUL and 0x1A bytes at
// its end; "" at the end of the file. Bytes beyond 1024 in one line are
// dropped (`line_cut` says so). A failing read is an error, not the end.
// The line lies in `file` until the next read_line.
FileError read_line(TextFile& file, std::string_view& line);
FileError write_line(TextFile& file, std::string_view text);
FileError close_file(TextFile& file);
FileError delete_file(std::string_view name);

// The lines of a file open for reading, for a reader of lines. A failed
// read ends the lines; `error` says so.
class FileLines final : public LineSource {
public:
    explicit FileLines(TextFile& file) : file_(file) {}
    bool next_line(std::string_view& line, bool& cut) override;
    FileError error() const { return error_; }

private:
    TextFile& file_;
    FileError error_ = FileError::none;
};

// Replaces the file `name` with exactly `bytes`, atomically: written and
// closed as a file opened with open_for_writing, with the same errors.
FileError replace_file(std::string_view name, std::string_view bytes);
// The first bytes of the file `name`, as many as `buffer` holds or the file
// has; `length` says how many. Opened as open_for_reading opens a file.
FileError read_file_start(std::string_view name, std::span<char> buffer, std::size_t& length);

// Closes every open file without writing out waiting data (a temporary file
// is removed, so the old file stays); returns how many were open.
int close_all_files();

}  // namespace zelto
