/*
 * Moves text between callers and descriptors through the one buffer of a FileBlock: reading
 * refills it and consumes from `position` up to `fill`, writing collects bytes up to `fill` and
 * flushes when more need room. An open block occupies a slot in a table, and the same number
 * selects its temporary file. Write errors stay flagged in the block, so close_file can refuse to
 * rename over the target even if the caller ignored an earlier result.
 */
#include "platform/text_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>  // rename

#include "platform/file_names.h"
#include "platform/system_calls.h"
#include "platform/temporary_files.h"
#include "text/lines.h"

namespace zelto {
namespace {

namespace sys = system_calls;

// One slot per file that can be open at once; the copy has a temporary of its own.
constexpr int block_slots = copy_temporary_slot;

// Every open block, for close_all_files at the end of the program.
std::array<FileBlock*, block_slots> open_blocks{};

int free_slot() {
    for (int i = 0; i < block_slots; ++i)
        if (open_blocks[i] == nullptr) return i;
    return -1;
}

// Stores the block's address, so an open block must not be moved or destroyed before end_block
// clears the entry.
void start_block(FileBlock& block, int slot, int fd, FileState state) {
    block.file_state = state;
    block.fd = fd;
    block.slot = slot;
    block.fill = 0;
    block.position = 0;
    block.at_end = false;
    block.write_failed = false;
    block.disk_full = false;
    block.line.clear();
    block.line_cut = false;
    open_blocks[static_cast<std::size_t>(slot)] = &block;
}

// Does not close the descriptor; callers do that first. The error flags and `line_cut` keep their
// values until the next start_block.
void end_block(FileBlock& block) {
    if (block.slot >= 0) open_blocks[static_cast<std::size_t>(block.slot)] = nullptr;
    block.file_state = FileState::closed;
    block.fd = -1;
    block.slot = -1;
    block.fill = 0;
    block.position = 0;
}

FileError note_write_error(FileBlock& block, int e) {
    if (sys::is_disk_full(e))
        block.disk_full = true;
    else
        block.write_failed = true;
    return sys::writing_error(e);
}

bool write_error_flagged(const FileBlock& block) { return block.write_failed || block.disk_full; }

FileError flagged_error(const FileBlock& block) {
    return block.write_failed ? FileError::write_failed : FileError::disk_full;
}

// Writes out the buffer; after a failure nothing more is written.
FileError flush_block(FileBlock& block) {
    FileError error = FileError::none;
    if (block.fill == 0) return error;
    if (!write_error_flagged(block)) {
        int e = sys::write_all(block.fd, block.buffer.data(), block.fill);
        if (e != 0) error = note_write_error(block, e);
    }
    // Emptied after a failure too: those bytes are given up, and the flag keeps the incomplete
    // temporary from being installed.
    block.fill = 0;
    return error;
}

FileError append_bytes(FileBlock& block, std::string_view bytes) {
    while (!bytes.empty()) {
        // With 16380 bytes held and 10 to add, 4 fill the buffer, the next round flushes it and
        // the other 6 go to its start. A buffer that is exactly full waits until more bytes come
        // or the file is closed.
        if (block.fill == block.buffer.size()) {
            FileError e = flush_block(block);
            // flush_block returns none when it skips the write because of an older flag, so that
            // error is taken from the flags.
            if (write_error_flagged(block)) return e == FileError::none ? flagged_error(block) : e;
        }
        std::size_t room = block.buffer.size() - block.fill;
        std::size_t n = bytes.size() < room ? bytes.size() : room;
        for (std::size_t i = 0; i < n; ++i) block.buffer[block.fill + i] = bytes[i];
        block.fill = static_cast<std::uint16_t>(block.fill + n);
        bytes.remove_prefix(n);
    }
    return FileError::none;
}

}  // namespace

FileError open_for_reading(FileBlock& block, std::string_view name) {
    if (block.file_state != FileState::closed) return FileError::already_open;
    if (!valid_file_name(name)) return FileError::bad_name;
    CName c(name);
    int fd = sys::open_regular(c.s);
    if (fd < 0) return sys::reading_error(errno);
    int slot = free_slot();
    if (slot < 0) {
        ::close(fd);
        return FileError::too_many_blocks;
    }
    start_block(block, slot, fd, FileState::reading);
    return FileError::none;
}

FileError open_for_writing(FileBlock& block, std::string_view name) {
    if (block.file_state != FileState::closed) return FileError::already_open;
    if (!valid_file_name(name)) return FileError::bad_name;
    // Found before anything is created, because the temporary needs its number. The slot is only
    // occupied by start_block, so the error returns below have nothing to release.
    int slot = free_slot();
    if (slot < 0) return FileError::too_many_blocks;
    CName c(name);
    long mode = sys::replaced_mode(c.s);
    // Only -1 is an error; `no_mode` is negative as well but means that a new file gets the
    // default permissions.
    if (mode == -1) return sys::creating_error(errno);
    int fd = create_temporary(slot, mode);
    if (fd < 0) return sys::creating_error(errno);
    block.target.assign(name);
    start_block(block, slot, fd, FileState::writing);
    return FileError::none;
}

// The returned view points into `block.line` and is overwritten by the next call. A line may span
// several refills, so its bytes are gathered there rather than viewed in the buffer.
FileError read_line(FileBlock& block, std::string_view& line) {
    line = {};
    if (block.file_state != FileState::reading) return FileError::access_of_closed;
    block.line.clear();
    block.line_cut = false;
    if (block.at_end) return FileError::none;
    std::size_t kept = 0;
    // Tells a last line without a line feed from the plain end: for "a\nb" the second call meets
    // the end with "b" collected and returns it, and the third returns "".
    bool collected = false;
    for (;;) {
        if (block.position == block.fill) {
            long n = sys::read_some(block.fd, block.buffer.data(), block.buffer.size());
            if (n < 0) {
                // Later calls then return an empty line without touching the descriptor, so the
                // failure is reported once.
                block.at_end = true;
                return FileError::read_failed;
            }
            if (n == 0) {
                block.at_end = true;
                if (!collected) return FileError::none;
                break;
            }
            block.fill = static_cast<std::uint16_t>(n);
            block.position = 0;
        }
        char ch = block.buffer[block.position++];
        if (ch == '\n') break;
        collected = true;
        // Excess bytes are still consumed up to the line feed, so the next call starts at a true
        // line start.
        if (kept < block.line.bytes.size())
            block.line.bytes[kept++] = ch;
        else
            block.line_cut = true;
    }
    line = trim_line_end({block.line.bytes.data(), kept});
    block.line.length = static_cast<std::uint16_t>(line.size());
    return FileError::none;
}

// A blank line inside the file is returned because `at_end` is still false there. A final "b"
// without a line feed is returned as well, since it is not empty. After a failed read the stored
// error makes each later call return false.
bool FileLines::next_line(std::string_view& line, bool& cut) {
    if (error_ != FileError::none) return false;
    error_ = read_line(block_, line);
    cut = block_.line_cut;
    if (error_ != FileError::none) return false;
    // The end of the file, unless a line was cut there.
    return !(line.empty() && block_.at_end && !cut);
}

FileError write_line(FileBlock& block, std::string_view text) {
    if (block.file_state != FileState::writing) return FileError::access_of_closed;
    if (write_error_flagged(block)) return flagged_error(block);
    FileError e = append_bytes(block, text);
    if (e != FileError::none) return e;
    return append_bytes(block, "\r\n");
}

// For a written file the order is flush, sync, close, rename, then folder sync, and a failure
// before or at the rename discards the temporary and keeps the old file. Whatever the result, the
// block ends up closed and its slot free.
FileError close_file(FileBlock& block) {
    if (block.file_state == FileState::closed) return FileError::close_of_closed;
    FileError error = FileError::none;
    if (block.file_state == FileState::reading) {
        if (::close(block.fd) != 0 && errno != EINTR) error = FileError::close_failed;
        end_block(block);
        return error;
    }
    error = flush_block(block);
    // The data must reach the disk before the rename; otherwise a power cut could leave the
    // target's name on an incomplete file.
    if (error == FileError::none && !write_error_flagged(block)) {
        int e = sys::sync_file(block.fd);
        if (e != 0) error = note_write_error(block, e);
    }
    // Some file systems report a delayed write error only here, so a failing close also prevents
    // the rename.
    if (::close(block.fd) != 0 && errno != EINTR && error == FileError::none) {
        error = sys::is_disk_full(errno) ? note_write_error(block, errno) : FileError::close_failed;
    }
    // Catches a failure from an earlier write_line, after which the flush and the checks above
    // report nothing new.
    if (error == FileError::none && write_error_flagged(block)) error = flagged_error(block);
    bool installed = false;
    if (error == FileError::none) {
        CName target(block.target.view());
        installed = std::rename(temporary_name(block.slot), target.s) == 0;
        if (!installed) error = FileError::close_failed;
    }
    if (installed)
        forget_temporary(block.slot);
    else
        discard_temporary(block.slot);
    // An error at this point comes after the rename: the new file is already in place, but its
    // name may not survive a power cut.
    if (installed && sys::sync_folder() != 0) error = FileError::close_failed;
    end_block(block);
    return error;
}

FileError delete_file(std::string_view name) {
    if (!valid_file_name(name)) return FileError::bad_name;
    CName c(name);
    if (::unlink(c.s) != 0) return sys::deleting_error(errno);
    // The result is ignored because the file is already gone from the folder.
    sys::sync_folder();
    return FileError::none;
}

FileError replace_file(std::string_view name, std::string_view bytes) {
    FileBlock block;
    FileError opened = open_for_writing(block, name);
    if (opened != FileError::none) return opened;
    // A failed write is flagged in the block: close_file reports it and keeps
    // the old file.
    append_bytes(block, bytes);
    return close_file(block);
}

FileError read_file_start(std::string_view name, std::span<char> buffer, std::size_t& length) {
    length = 0;
    FileBlock block;
    FileError opened = open_for_reading(block, name);
    if (opened != FileError::none) return opened;
    FileError error = FileError::none;
    // Reads straight into the caller's buffer, bypassing the block's own, and repeats because one
    // read may return less than asked. After a failing read, `length` still counts the bytes that
    // arrived before it.
    while (length < buffer.size()) {
        long n = sys::read_some(block.fd, buffer.data() + length, buffer.size() - length);
        if (n < 0) error = FileError::read_failed;
        if (n <= 0) break;
        length += static_cast<std::size_t>(n);
    }
    FileError closed = close_file(block);
    return error != FileError::none ? error : closed;
}

int close_all_files() {
    int count = 0;
    for (FileBlock* block : open_blocks) {
        if (block == nullptr) continue;
        ++count;
        ::close(block->fd);
        // Must precede end_block, which resets the slot number and the state used here.
        if (block->file_state == FileState::writing) discard_temporary(block->slot);
        end_block(*block);
    }
    return count;
}

}  // namespace zelto
