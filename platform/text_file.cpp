/*
 * Buffered line reading and replace-on-close writing over raw descriptors, with a table of the
 * files now open. Both open functions claim a table entry, and its index also selects the
 * temporary file a writer fills. Readers refill the buffer as lines are taken from it; writers
 * flush it when it is full and once more at closing. A write error is remembered in the file, so
 * later writes stop and close_file discards the temporary instead of renaming it. The table holds
 * plain pointers, so a TextFile must stay where it is until close_file or close_all_files has
 * released it.
 */
#include "platform/text_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>  // rename

#include "platform/file_names.h"
#include "platform/system_calls.h"
#include "platform/temporary_files.h"
#include "text/lines.h"

namespace zelto {
namespace {

namespace sys = system_calls;

// The files that can be open at once: each entry has a temporary file of
// its own for writing, and the copy has the last one.
constexpr int max_open_files = copy_temporary_slot;

// Every open file by its entry, for close_all_files at the end of the program.
std::array<TextFile*, max_open_files> open_files{};

// Gives the lowest free index, or -1 when the table is full. The entry is not reserved until
// enter_open_file stores the pointer.
int free_entry() {
    for (int i = 0; i < max_open_files; ++i)
        if (open_files[i] == nullptr) return i;
    return -1;
}

// Resets what an earlier use left behind, so one TextFile can be opened again after closing. The
// error flags are cleared here and not at closing.
void enter_open_file(TextFile& file, int entry, int fd, FileState state) {
    file.file_state = state;
    file.fd = fd;
    file.entry = entry;
    file.fill = 0;
    file.position = 0;
    file.at_end = false;
    file.write_failed = false;
    file.disk_full = false;
    file.line.clear();
    file.line_cut = false;
    open_files[static_cast<std::size_t>(entry)] = &file;
}

// Must come after the last use of the entry and the descriptor, since both become -1. The error
// flags stay set until the next open.
void leave_open_files(TextFile& file) {
    if (file.entry >= 0) open_files[static_cast<std::size_t>(file.entry)] = nullptr;
    file.file_state = FileState::closed;
    file.fd = -1;
    file.entry = -1;
    file.fill = 0;
    file.position = 0;
}

// A full disk and other failures set separate flags, so that later calls can report the same kind
// of error.
FileError note_write_error(TextFile& file, int e) {
    if (sys::is_disk_full(e))
        file.disk_full = true;
    else
        file.write_failed = true;
    return sys::writing_error(e);
}

bool write_error_flagged(const TextFile& file) { return file.write_failed || file.disk_full; }

// Call it only when a flag is set: with neither, it would answer disk_full. If both are set,
// write_failed wins.
FileError flagged_error(const TextFile& file) {
    return file.write_failed ? FileError::write_failed : FileError::disk_full;
}

// Writes out the buffer; after a failure nothing more is written.
FileError flush_buffer(TextFile& file) {
    FileError error = FileError::none;
    if (file.fill == 0) return error;
    if (!write_error_flagged(file)) {
        int e = sys::write_all(file.fd, file.buffer.data(), file.fill);
        if (e != 0) error = note_write_error(file, e);
    }
    // Emptied even after a failure: the bytes are given up, and the flag keeps the incomplete file
    // from being installed.
    file.fill = 0;
    return error;
}

// Copies in pieces and flushes when a full buffer has more to take. With 16000 bytes held and 1000
// given, 384 fill the buffer, it is written out, and the other 616 start the next one.
FileError append_bytes(TextFile& file, std::string_view bytes) {
    while (!bytes.empty()) {
        if (file.fill == file.buffer.size()) {
            FileError e = flush_buffer(file);
            // The flush itself returns none if the error was flagged earlier, so the flag is
            // tested and not the result.
            if (write_error_flagged(file)) return e == FileError::none ? flagged_error(file) : e;
        }
        std::size_t room = file.buffer.size() - file.fill;
        std::size_t n = bytes.size() < room ? bytes.size() : room;
        for (std::size_t i = 0; i < n; ++i) file.buffer[file.fill + i] = bytes[i];
        file.fill = static_cast<std::uint16_t>(file.fill + n);
        bytes.remove_prefix(n);
    }
    return FileError::none;
}

}  // namespace

FileError open_for_reading(TextFile& file, std::string_view name) {
    if (file.file_state != FileState::closed) return FileError::already_open;
    if (!valid_file_name(name)) return FileError::bad_name;
    CName c(name);
    int fd = sys::open_regular(c.s);
    if (fd < 0) return sys::reading_error(errno);
    int entry = free_entry();
    if (entry < 0) {
        ::close(fd);
        return FileError::open_file_table_full;
    }
    enter_open_file(file, entry, fd, FileState::reading);
    return FileError::none;
}

FileError open_for_writing(TextFile& file, std::string_view name) {
    if (file.file_state != FileState::closed) return FileError::already_open;
    if (!valid_file_name(name)) return FileError::bad_name;
    // The entry is found first because its number names the slot of the temporary file.
    int entry = free_entry();
    if (entry < 0) return FileError::open_file_table_full;
    CName c(name);
    long mode = sys::replaced_mode(c.s);
    // Only -1 is an error. no_mode (-2) means there is no file to replace, and it goes on to
    // create_temporary, which applies a mode only from 0 up.
    if (mode == -1) return sys::creating_error(errno);
    int fd = create_temporary(entry, mode);
    if (fd < 0) return sys::creating_error(errno);
    file.target.assign(name);
    enter_open_file(file, entry, fd, FileState::writing);
    return FileError::none;
}

FileError read_line(TextFile& file, std::string_view& line) {
    line = {};
    if (file.file_state != FileState::reading) return FileError::access_of_closed;
    file.line.clear();
    file.line_cut = false;
    // Once the end or a read error was met, further calls return "" without touching the
    // descriptor.
    if (file.at_end) return FileError::none;
    std::size_t kept = 0;
    bool collected = false;
    for (;;) {
        if (file.position == file.fill) {
            long n = sys::read_some(file.fd, file.buffer.data(), file.buffer.size());
            if (n < 0) {
                file.at_end = true;
                return FileError::read_failed;
            }
            if (n == 0) {
                file.at_end = true;
                // Bytes already gathered are a last line without a line feed: they are returned
                // now, and the next call gives the end.
                if (!collected) return FileError::none;
                break;
            }
            file.fill = static_cast<std::uint16_t>(n);
            file.position = 0;
        }
        // The bytes up to the line feed, or all there are, in one step.
        std::string_view held(file.buffer.data() + file.position, file.fill - file.position);
        std::size_t end = held.find('\n');
        std::string_view part = held.substr(0, end);
        if (kept == 0 && !collected && end != std::string_view::npos) {
            // The whole line is in the buffer: it is read there, not copied.
            file.position = static_cast<std::uint16_t>(file.position + part.size() + 1);
            file.line_cut = part.size() > line_capacity;
            line = trim_line_end(part.substr(0, line_capacity));
            return FileError::none;
        }
        // When the line is full, room is 0, but the loop goes on consuming up to the line feed, so
        // the next call starts on the next line. With 900 bytes kept and a part of 600, 124 are
        // copied and the rest is dropped.
        std::size_t room = file.line.bytes.size() - kept;
        std::size_t taken = part.size() < room ? part.size() : room;
        std::copy_n(part.data(), taken, file.line.bytes.data() + kept);
        kept += taken;
        if (part.size() > room) file.line_cut = true;
        if (!part.empty()) collected = true;
        file.position = static_cast<std::uint16_t>(file.position + part.size());
        if (end != std::string_view::npos) {
            ++file.position;  // the line feed
            break;
        }
    }
    line = trim_line_end({file.line.bytes.data(), kept});
    file.line.length = static_cast<std::uint16_t>(line.size());
    return FileError::none;
}

// An empty line inside the file also reads as "", but at_end is then still false, which tells it
// from the end. An error is kept, so later calls return false at once.
bool FileLines::next_line(std::string_view& line, bool& cut) {
    if (error_ != FileError::none) return false;
    error_ = read_line(file_, line);
    cut = file_.line_cut;
    if (error_ != FileError::none) return false;
    // The end of the file, unless a line was cut there.
    return !(line.empty() && file_.at_end && !cut);
}

// Success means the bytes are in the buffer, perhaps not yet in the file: an error can still
// appear at close_file.
FileError write_line(TextFile& file, std::string_view text) {
    if (file.file_state != FileState::writing) return FileError::access_of_closed;
    if (write_error_flagged(file)) return flagged_error(file);
    FileError e = append_bytes(file, text);
    if (e != FileError::none) return e;
    return append_bytes(file, "\r\n");
}

FileError close_file(TextFile& file) {
    if (file.file_state == FileState::closed) return FileError::close_of_closed;
    FileError error = FileError::none;
    if (file.file_state == FileState::reading) {
        // After EINTR the descriptor is not closed again: Linux has already released it, and its
        // number may belong to another file by then.
        if (::close(file.fd) != 0 && errno != EINTR) error = FileError::close_failed;
        leave_open_files(file);
        return error;
    }
    error = flush_buffer(file);
    // The data is synced before the rename; otherwise a power cut could leave the target's name on
    // a file whose contents never reached the disk.
    if (error == FileError::none && !write_error_flagged(file)) {
        int e = sys::sync_file(file.fd);
        if (e != 0) error = note_write_error(file, e);
    }
    if (::close(file.fd) != 0 && errno != EINTR && error == FileError::none) {
        error = sys::is_disk_full(errno) ? note_write_error(file, errno) : FileError::close_failed;
    }
    // An error flagged by an earlier write_line makes flush_buffer return none. Without this check
    // the incomplete temporary would replace the target.
    if (error == FileError::none && write_error_flagged(file)) error = flagged_error(file);
    bool installed = false;
    if (error == FileError::none) {
        CName target(file.target.view());
        installed = std::rename(temporary_name(file.entry), target.s) == 0;
        if (!installed) error = FileError::close_failed;
    }
    if (installed)
        forget_temporary(file.entry);
    else
        discard_temporary(file.entry);
    // The new file is already in place here, so this error means its durability is in doubt, not
    // that the old file was kept.
    if (installed && sys::sync_folder() != 0) error = FileError::close_failed;
    leave_open_files(file);
    return error;
}

FileError delete_file(std::string_view name) {
    if (!valid_file_name(name)) return FileError::bad_name;
    CName c(name);
    if (::unlink(c.s) != 0) return sys::deleting_error(errno);
    // The result is ignored because the name is already gone.
    sys::sync_folder();
    return FileError::none;
}

FileError replace_file(std::string_view name, std::string_view bytes) {
    TextFile file;
    FileError opened = open_for_writing(file, name);
    if (opened != FileError::none) return opened;
    // A failed write is flagged in the file: close_file reports it and keeps
    // the old file.
    append_bytes(file, bytes);
    return close_file(file);
}

// Reads straight into the caller's buffer, past the one in the file, and repeats because a read
// may return fewer bytes than asked. After a failed read, `length` still counts the bytes stored
// before it, and that error takes precedence over one from closing.
FileError read_file_start(std::string_view name, std::span<char> buffer, std::size_t& length) {
    length = 0;
    TextFile file;
    FileError opened = open_for_reading(file, name);
    if (opened != FileError::none) return opened;
    FileError error = FileError::none;
    while (length < buffer.size()) {
        long n = sys::read_some(file.fd, buffer.data() + length, buffer.size() - length);
        if (n < 0) error = FileError::read_failed;
        if (n <= 0) break;
        length += static_cast<std::size_t>(n);
    }
    FileError closed = close_file(file);
    return error != FileError::none ? error : closed;
}

int close_all_files() {
    int count = 0;
    for (TextFile* file : open_files) {
        if (file == nullptr) continue;
        ++count;
        ::close(file->fd);
        // Needs the entry number, so it comes before leave_open_files, which also clears the
        // table's pointer.
        if (file->file_state == FileState::writing) discard_temporary(file->entry);
        leave_open_files(*file);
    }
    return count;
}

}  // namespace zelto
