// Buffered text files and directory search on the current folder.
//
// Failures never end the program: they leave a message in `error_message`
// and the caller tests `has_error`. Misuse of a block (opening it twice,
// reading or writing it while closed) ends the program through `fatal_stop`.
//
// A file opened for writing is written to a temporary file in the same folder
// and renamed over its target only by a successful `close_file`, so a crash,
// a kill or a full disk leaves either the old complete file or the new one.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace zelto {

inline Text<80> error_message;  // message of the latest failed file operation; empty after a success

bool has_error();

enum class FileState : std::uint8_t { closed, reading, writing };

// One open file. Owned by the caller; one per file in use.
struct FileBlock {
    FileState file_state = FileState::closed;
    int fd = -1;
    std::array<char, 1024> buffer{};  // read-ahead or write-behind bytes
    std::uint16_t fill = 0;           // bytes held in `buffer`
    std::uint16_t position = 0;       // next byte to read from `buffer`
    bool at_end = false;              // the end of the file was reached by `read_line`
    bool write_failed = false;        // a write to the file failed
    bool disk_full = false;           // a write stored fewer bytes than given
    Text<64> target;                  // name of the file being written (its temporary sibling is open)
    Text<80> temporary;               // the temporary file that `close_file` renames over `target`
    Text<1024> line;                  // the line returned by the latest `read_line`
};

void open_for_reading(FileBlock& block, std::string_view name);
void open_for_writing(FileBlock& block, std::string_view name);
// The next line without its line feed and without CR, NUL and 0x1A bytes at
// its end; "" at the end of the file. Bytes beyond 1024 in one line are dropped.
std::string_view read_line(FileBlock& block);
void write_line(FileBlock& block, std::string_view text);
void close_file(FileBlock& block);
void delete_file(std::string_view name);

// Copies source over destination with its date, time and permission bits.
// `before_replace`, when given, runs once the copy is complete and on disk,
// just before it replaces the destination: what must go with the old file
// goes there, so that a crash leaves the old pair or the new one.
void copy_file(std::string_view source, std::string_view destination, void (*before_replace)() = nullptr);

// Directory search in the current folder for regular files (a symbolic link
// to a regular file counts); `*` and `?` (one byte) are wildcards, and in a
// pattern with a wildcard the extension after the last dot matches in any
// ASCII case ("*.ZLT" finds "a.zlt" too) while the rest matches exactly. A
// pattern without wildcards finds only that exact name. Hidden files (a
// leading dot), names that are not valid file names (control bytes, more than
// 63 bytes) and names whose base name is longer than 12 bytes are skipped, so
// `found_file` always opens; open a found file by `found_file`, not by
// `found_name` plus the pattern's extension, whose case may differ.
inline Text<12> found_name;  // base name (before the last dot) of the entry found last
inline Text<64> found_file;  // the whole name of that entry
bool find_first(std::string_view pattern);
bool find_next();

// Closes every open block without writing out waiting data (a temporary file
// is removed, so the old file stays); returns how many were open.
int close_all_files();

// Removes the temporary file of a write in progress; safe in a signal handler.
void remove_temporary_files_now();

// Removes what writes of earlier runs left when they were killed (SIGKILL,
// a power cut): temporary files of processes that no longer run.
void remove_stale_temporary_files();

}  // namespace zelto
