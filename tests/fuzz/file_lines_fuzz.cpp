// The lines of a file: the real file reader (open_for_reading, read_line,
// FileLines) over the bytes written to a file, against the splitting of
// bytes in memory (BytesLines). The first byte repeats the rest 1 to 8
// times, so that files outgrow the reader's buffer.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/text_file.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/scratch_folder.h"
#include "text/lines.h"

namespace {

constexpr const char* file_name = "lines.txt";

void write_file(const std::string& bytes) {
    int fd = ::open(file_name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    FUZZ_CHECK(fd >= 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        FUZZ_CHECK(n > 0);
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// How many lines the documented rule gives: one per line feed, and one for
// the bytes after the last, unless they are only CR, NUL and 0x1A bytes (a
// line cut for its length is a line all the same).
std::size_t line_count(std::string_view bytes) {
    std::size_t count = 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n') {
            ++count;
            last = i + 1;
        }
    std::string_view tail = bytes.substr(last);
    if (tail.size() > zelto::line_capacity || !zelto::trim_line_end(tail).empty()) ++count;
    return count;
}

// The file read back line by line, against the same bytes in memory.
void check_file(const std::string& bytes) {
    write_file(bytes);
    zelto::TextFile opened;
    FUZZ_CHECK(zelto::open_for_reading(opened, file_name) == zelto::FileError::none);
    zelto::FileLines file(opened);
    zelto::BytesLines memory(bytes);
    std::size_t lines = 0;
    for (;;) {
        std::string_view from_file, from_memory;
        bool file_cut = false, memory_cut = false;
        bool more_file = file.next_line(from_file, file_cut);
        bool more_memory = memory.next_line(from_memory, memory_cut);
        FUZZ_CHECK(more_file == more_memory);
        if (!more_file) break;
        ++lines;
        FUZZ_CHECK(from_file == from_memory);
        FUZZ_CHECK(file_cut == memory_cut);
        FUZZ_CHECK(from_file.size() <= zelto::line_capacity);
        FUZZ_CHECK(from_file.find('\n') == std::string_view::npos);
        FUZZ_CHECK(zelto::trim_line_end(from_file) == from_file);
    }
    FUZZ_CHECK(file.error() == zelto::FileError::none);
    FUZZ_CHECK(lines == line_count(bytes));
    // The end stays the end.
    std::string_view line;
    bool cut = false;
    FUZZ_CHECK(!file.next_line(line, cut));
    FUZZ_CHECK(zelto::close_file(opened) == zelto::FileError::none);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string bytes;
    for (int i = 0; i <= (data[0] & 7); ++i) bytes.append(fuzz::bytes_of(data + 1, size - 1));

    static fuzz::ScratchFolder folder;
    folder.run([&] { check_file(bytes); });
    return 0;
}
