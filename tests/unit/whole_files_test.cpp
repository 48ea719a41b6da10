// Whole files in one call: a file replaced atomically by given bytes, and the
// first bytes of a file read at once. Each test in a fresh temporary folder.
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/text_file.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace zelto;
using test_files::file_bytes;
using test_files::put_file;

// The tests name files relative to the current folder, and entries() counts what that folder
// holds, so a leftover temporary file shows as an extra entry.
struct WholeFiles : ::testing::Test {
    test_files::TempFolder temp{"zelto-whole"};
    std::size_t entries() { return static_cast<std::size_t>(std::distance(fs::directory_iterator("."), {})); }
};

TEST_F(WholeFiles, ReplaceWritesExactlyTheBytesAndKeepsTheMode) {
    // CR LF pairs, bytes that are not valid UTF-8 and a run longer than line_capacity: 3022 bytes
    // that any text conversion or line limit would change.
    const std::string bytes = "3\r\n\x82\x50\x82\x52\x82\x54\r\n123456\r\n1\r\n" + std::string(3000, 'x');
    EXPECT_EQ(replace_file("ZELTO.DAT", bytes), FileError::none);
    EXPECT_EQ(file_bytes("ZELTO.DAT"), bytes);

    ::chmod("ZELTO.DAT", 0600);
    // The new content is 11 bytes against 3022, so any tail left from the old file would show in
    // the comparison.
    EXPECT_EQ(replace_file("ZELTO.DAT", "0\r\n\r\n7\r\n0\r\n"), FileError::none);
    EXPECT_EQ(file_bytes("ZELTO.DAT"), "0\r\n\r\n7\r\n0\r\n");
    struct stat st;
    ASSERT_EQ(::stat("ZELTO.DAT", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(entries(), 1u) << "no temporary file is left";
    EXPECT_EQ(close_all_files(), 0);
}

// The errors are those of a file opened for writing; what was there stays.
TEST_F(WholeFiles, ReplaceFailsAsOpeningForWritingFails) {
    // A directory in the target's place makes opening for writing fail even for root, whom
    // permission bits would not stop.
    fs::create_directory("ZELTO.DAT");
    TextFile file;
    FileError opened = open_for_writing(file, "ZELTO.DAT");
    // Stops here if opening succeeded, since the next check would otherwise accept none as the
    // expected error.
    ASSERT_NE(opened, FileError::none);
    EXPECT_EQ(replace_file("ZELTO.DAT", "0\r\n"), opened);
    EXPECT_TRUE(fs::is_directory("ZELTO.DAT"));
    EXPECT_EQ(replace_file("", "0\r\n"), FileError::bad_name);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(WholeFiles, ReadTakesTheStartOfTheFile) {
    std::array<char, 8> buffer{};
    std::size_t length = 99;
    put_file("ZELTO.DAT", "0123456789abcdef");
    EXPECT_EQ(read_file_start("ZELTO.DAT", buffer, length), FileError::none);
    // The file has 16 bytes and the buffer 8: a longer file is cut without an error.
    EXPECT_EQ(std::string(buffer.data(), length), "01234567");

    put_file("ZELTO.DAT", "0\r\n");
    EXPECT_EQ(read_file_start("ZELTO.DAT", buffer, length), FileError::none);
    EXPECT_EQ(std::string(buffer.data(), length), "0\r\n");

    put_file("ZELTO.DAT", "");
    EXPECT_EQ(read_file_start("ZELTO.DAT", buffer, length), FileError::none);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(close_all_files(), 0) << "every file is closed again";
}

TEST_F(WholeFiles, ReadFailures) {
    std::array<char, 8> buffer{};
    // No read into 8 bytes can give 99, so the 0 expected below must have been stored by the
    // failing call.
    std::size_t length = 99;
    EXPECT_EQ(read_file_start("MISSING.DAT", buffer, length), FileError::not_found);
    EXPECT_EQ(length, 0u);
    ::mkfifo("PIPE.DAT", 0644);  // must not block
    // A plain open of a FIFO for reading waits for a writer, and none ever comes here.
    EXPECT_EQ(read_file_start("PIPE.DAT", buffer, length), FileError::open_failed);
    if (fs::exists("/proc/self/mem")) {
        fs::create_symlink("/proc/self/mem", "MEM.DAT");  // opens, but reading it fails
        EXPECT_EQ(read_file_start("MEM.DAT", buffer, length), FileError::read_failed);
    }
    EXPECT_EQ(close_all_files(), 0) << "a failed read closes the file";
}

}  // namespace
