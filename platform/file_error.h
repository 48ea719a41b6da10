// What a file operation can go wrong with. The operations never end the
// program: they return one of these, and the caller decides (and shows the
// message that belongs to it).
#pragma once

#include <cstdint>

namespace zelto {

enum class FileError : std::uint8_t {
    none,
    bad_name,  // not a plain name of this folder
    not_found,
    bad_path,
    too_many_open,  // opening for reading: descriptors used up
    open_failed,
    too_many_files,  // creating: descriptors used up
    create_failed,
    delete_failed,
    read_failed,  // reading failed (EIO and the like): not the end of the file
    write_failed,
    disk_full,
    close_failed,
    close_of_closed,   // close_file on a file that is not open
    time_read_failed,  // a copy could not read its source's times
    time_set_failed,   // a copy could not give its destination the source's times
    is_directory,      // a directory stands where a file belongs
    // Misuse by the program itself; the caller ends the program.
    already_open,
    access_of_closed,
    open_file_table_full,  // the program's own table of open files is full (32 at once)
};

constexpr bool is_misuse(FileError e) {
    return e == FileError::already_open || e == FileError::access_of_closed || e == FileError::open_file_table_full;
}

}  // namespace zelto
