// Text files, atomic replacement, copy and directory search, each test in a
// fresh temporary folder that is the current folder while it runs. Failures
// come back as FileError values; where the message matters, it is compared
// as the screen shows it.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/directory.h"
#include "platform/file_copy.h"
#include "platform/temporary_files.h"
#include "platform/text_file.h"
#include "screens/messages.h"
#include "tests/support/files.h"
#include "tests/support/rig.h"
#include "text/lines.h"
#include "text/sjis.h"

namespace zelto {
// Failures print as their number rather than as a raw byte.
inline void PrintTo(FileError e, std::ostream* os) { *os << "FileError(" << static_cast<int>(e) << ")"; }
}  // namespace zelto

namespace fs = std::filesystem;
using namespace zelto;
using test_files::file_bytes;
using test_files::put_file;
using test_files::TempFolder;

namespace {

// Every entry of the current folder, hidden ones included.
std::set<std::string> entries() {
    // The iterator leaves out "." and ".." but gives names that begin with a dot, so a temporary
    // file left behind shows up in a comparison with the expected set.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
    return names;
}

// Every (found_name, found_file) of a search.
using Found = std::set<std::pair<std::string, std::string>>;
// Walks a whole search in the caller's DirectorySearch, which the caller can then probe for its
// end. Being a set, the result does not depend on the order in which the folder gives its entries.
Found find_all(DirectorySearch& search, std::string_view pattern) {
    Found found;
    for (bool more = find_first(search, pattern); more; more = find_next(search))
        found.insert({std::string(search.found_name.view()), std::string(search.found_file.view())});
    return found;
}
Found find_all(std::string_view pattern) {
    DirectorySearch search;
    return find_all(search, pattern);
}

// The count includes the descriptor that the iterator itself holds on the folder. That extra one
// is there at each call, so two counts can be compared, but a single count means little.
int open_descriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// The message the screen shows for a result.
std::string text(FileError e) { return std::string(file_error_text(e)); }
std::string sj(std::string_view s) { return std::string(s); }

// The next line; a failing read fails the test.
std::string next_line(TextFile& file) {
    // The view is copied into a string before it is returned, so the result does not depend on
    // what the next read does to the file's buffer.
    std::string_view line;
    FileError e = read_line(file, line);
    EXPECT_EQ(e, FileError::none) << text(e);
    return std::string(line);
}

// Gives each test a folder of its own, a fixed umask and a check for leaked descriptors. The
// descriptors are counted last in SetUp, so whatever the folder itself holds open is part of the
// starting number.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        // With the mask at 022, a file created with 0666 ends up as 0644. The mode checks below
        // would otherwise depend on the shell that started the tests.
        saved_umask = ::umask(022);
        temp.emplace("zelto-files");
        folder = temp->folder;
        descriptors = open_descriptors();
    }
    void TearDown() override {
        // Has to come before close_all_files, which would close a forgotten file and so hide the
        // leak.
        EXPECT_EQ(open_descriptors(), descriptors) << "a descriptor was left open";
        close_all_files();
        temp.reset();
        ::umask(saved_umask);
    }

    // Optional, so that the folder is created in SetUp after the umask is set, and not when the
    // fixture is constructed.
    std::optional<TempFolder> temp;
    fs::path folder;
    mode_t saved_umask = 022;
    int descriptors = 0;
};

// ---- reading lines ----

struct ReadCase {
    const char* what;
    std::string content;
    std::vector<std::string> lines;  // what read_line gives before the endless ""
    std::vector<bool> cut;           // line_cut after each of those lines; empty = not checked
};

// The table is built once and shared by two tests: one reads it line by line from a file, the
// other compares the file with the same bytes in memory.
const std::vector<ReadCase>& read_cases() {
    // CR, NUL and 0x1A are dropped at the end of a line but kept inside it, and a line is cut at
    // 1024 bytes with the rest skipped up to its line feed. Contents with a NUL are given a
    // length, since a plain literal would stop there. Some rows aim at the 1024-byte mark: 1019
    // letters and a line feed make 1020 bytes, so "ABCD" falls before the mark and "EFGHIJ" after
    // it.
    static const std::vector<ReadCase> cases = {
        {"LF LF", "A\n\nB", {"A", "", "B"}, {false, false, false}},
        {"CR LF, no final line end", "A\r\nB", {"A", "B"}, {}},
        {"empty file", "", {}, {}},
        {"only a line feed", "\n", {""}, {}},
        {"trailing CR NUL 0x1A in any order", std::string("A\r\0\x1a\r\r\nB\x1a\0\r\n", 13), {"A", "B"}, {}},
        {"CR, NUL, 0x1A inside a line stay",
         std::string("a\rb\0c\x1a"
                     "d\r\n",
                     9),
         {std::string("a\rb\0c\x1a"
                      "d",
                      7)},
         {}},
        {"final 0x1A line", "A\r\n\x1a", {"A", ""}, {}},
        {"blank line then 0x1A", "A\r\n\r\n\x1a", {"A", "", ""}, {}},
        {"line of exactly 1024 bytes", std::string(1024, 'x') + "\r\nnext\r\n", {std::string(1024, 'x'), "next"}, {}},
        {"line longer than 1024 is cut",
         std::string(1500, 'y') + "Z\r\nnext\r\n",
         {std::string(1024, 'y'), "next"},
         {true, false}},
        {"line over several buffers",
         std::string(3000, 'w') + "\nTAIL",
         {std::string(1024, 'w'), "TAIL"},
         {true, false}},
        {"line across the buffer boundary",
         std::string(1019, 'a') + "\nABCDEFGHIJ\r\nlast\r\n",
         {std::string(1019, 'a'), "ABCDEFGHIJ", "last"},
         {}},
        {"CR and LF on both sides of the boundary",
         std::string(1023, 'z') + "\r\nW",
         {std::string(1023, 'z'), "W"},
         {}},
        {"line feed as the 1024th byte", std::string(1023, 'q') + "\nR", {std::string(1023, 'q'), "R"}, {false, false}},
    };
    return cases;
}

TEST_F(Files, ReadLineCases) {
    // One TextFile serves all the rows, so anything left over from one file would show in the
    // next.
    TextFile file;
    for (const ReadCase& c : read_cases()) {
        SCOPED_TRACE(c.what);
        put_file("IN.TXT", c.content);
        FileError e = open_for_reading(file, "IN.TXT");
        ASSERT_EQ(e, FileError::none) << text(e);
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(next_line(file), c.lines[i]);
            // An empty cut list means that the row makes no claim about line_cut.
            if (!c.cut.empty()) {
                EXPECT_EQ(file.line_cut, c.cut[i]) << "line " << i;
            }
        }
        // Reading past the end is not an error: it gives empty lines for as long as it is asked.
        // Since a blank line reads the same, at_end is what tells the two apart.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(next_line(file), "");
        EXPECT_TRUE(file.at_end);
        EXPECT_EQ(close_file(file), FileError::none);
    }
}

// The lines a source gives up to its first empty one, with their cut
// flags, the end of the source read as an empty line: all that the list
// loader reads of a list.
std::vector<std::pair<std::string, bool>> lines_to_first_empty(LineSource& source) {
    std::vector<std::pair<std::string, bool>> lines;
    std::string_view line;
    bool cut = false;
    // The empty line itself is kept before stopping: "A\n\nB" gives "A" and "", and "B" is not
    // reached.
    while (source.next_line(line, cut)) {
        lines.emplace_back(std::string(line), cut);
        if (line.empty()) return lines;
    }
    // Reached when the source reports its end without having given an empty line. Adding one here
    // makes "A\r\nB" come out as "A", "B", "" whichever way the source ends.
    lines.emplace_back("", false);
    return lines;
}

// The loader reads lines in memory (tests, the fuzz target) as it reads a
// file: up to the end of the list, both give the same lines.
TEST_F(Files, FileLinesAndBytesLinesAgreeUpToTheEndOfAList) {
    for (const ReadCase& c : read_cases()) {
        SCOPED_TRACE(c.what);
        put_file("IN.TXT", c.content);
        TextFile file;
        ASSERT_EQ(open_for_reading(file, "IN.TXT"), FileError::none);
        FileLines from_file(file);
        BytesLines from_bytes(c.content);
        EXPECT_EQ(lines_to_first_empty(from_file), lines_to_first_empty(from_bytes));
        // next_line answers with a plain bool, so a failed read looks like the end of the source.
        // The error is asked for separately to rule that out.
        EXPECT_EQ(from_file.error(), FileError::none);
        EXPECT_EQ(close_file(file), FileError::none);
    }
}

TEST_F(Files, ReopenedBlockReadsFromTheStart) {
    TextFile file;
    put_file("A.TXT", "one\r\n");
    put_file("B.TXT", "two\r\n");
    ASSERT_EQ(open_for_reading(file, "A.TXT"), FileError::none);
    EXPECT_EQ(next_line(file), "one");
    // This empty line is the end of A.TXT. The TextFile has now reached its end, and the next open
    // must clear that state along with any buffered bytes.
    EXPECT_EQ(next_line(file), "");
    EXPECT_EQ(close_file(file), FileError::none);
    ASSERT_EQ(open_for_reading(file, "B.TXT"), FileError::none);
    EXPECT_EQ(next_line(file), "two");
    EXPECT_EQ(close_file(file), FileError::none);
}

TEST_F(Files, OpenForReadingFailures) {
    TextFile file;
    ::mkdir("DIR.TXT", 0755);
    ::mkfifo("PIPE.TXT", 0644);  // must not block the open
    struct Case {
        const char* name;
        FileError error;
        std::string_view message;
    } cases[] = {
        {"MISSING.TXT", FileError::not_found, "ファイルが有りません。"},
        {"DIR.TXT", FileError::open_failed, "ファイルのオープンに異常が有ります。"},
        {"PIPE.TXT", FileError::open_failed, "ファイルのオープンに異常が有ります。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileError e = open_for_reading(file, c.name);
        EXPECT_EQ(e, c.error);
        EXPECT_EQ(text(e), sj(c.message));
        // A refused open leaves the TextFile closed, which is why the next row can use the same
        // one.
        EXPECT_EQ(file.file_state, FileState::closed);
    }
    // Zero means that none of the refused opens left an entry among the open files.
    EXPECT_EQ(close_all_files(), 0);
}

// ---- writing ----

TEST_F(Files, EmptyLineIsOnlyCrLf) {
    TextFile file;
    ASSERT_EQ(open_for_writing(file, "OUT.TXT"), FileError::none);
    EXPECT_EQ(write_line(file, ""), FileError::none);
    EXPECT_EQ(close_file(file), FileError::none);
    EXPECT_EQ(file_bytes("OUT.TXT"), "\r\n");
}

TEST_F(Files, WriteThenCloseGivesExactBytes) {
    TextFile file;
    // Longer than the 1024 bytes that read_line gives back, and with a NUL in it: writing neither
    // cuts a line nor stops at a zero byte.
    std::string long_line(3000, 'L');
    long_line[1022] = '\0';
    std::string sjis = sj("名前"_sj);
    ASSERT_EQ(open_for_writing(file, "OUT.TXT"), FileError::none);
    for (const std::string& line : {std::string("7"), sjis, long_line, std::string(), std::string("900486")})
        EXPECT_EQ(write_line(file, line), FileError::none);
    FileError e = close_file(file);
    EXPECT_EQ(e, FileError::none) << text(e);
    EXPECT_EQ(file_bytes("OUT.TXT"), "7\r\n" + sjis + "\r\n" + long_line + "\r\n\r\n900486\r\n");
    // The temporary that held the bytes during the writing must have become OUT.TXT, with nothing
    // left beside it.
    EXPECT_EQ(entries(), std::set<std::string>{"OUT.TXT"});
    struct stat st;
    ASSERT_EQ(::stat("OUT.TXT", &st), 0);
    // A new file gets the usual 0644 that follows from the fixture's umask. The next test covers a
    // file that already had a mode.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// New content gathers in a file with a dot name beside the target and takes the target's place at
// the close. Until then a reader of ZELTO.DAT sees the old bytes whole.
TEST_F(Files, TargetUntouchedUntilCloseAndModeKept) {
    TextFile file;
    put_file("ZELTO.DAT", "old\r\n");
    ::chmod("ZELTO.DAT", 0600);
    FileError e = open_for_writing(file, "ZELTO.DAT");
    ASSERT_EQ(e, FileError::none) << text(e);
    // More than a buffer, so some bytes are written out.
    EXPECT_EQ(write_line(file, std::string(5000, 'n')), FileError::none);
    EXPECT_EQ(file_bytes("ZELTO.DAT"), "old\r\n");
    std::set<std::string> during = entries();
    ASSERT_EQ(during.size(), 2u);
    for (const std::string& name : during) EXPECT_TRUE(name == "ZELTO.DAT" || name[0] == '.') << name;
    // The search skips the waiting temporary even for the pattern "*", so a half-written file
    // cannot be offered as a list.
    EXPECT_EQ(find_all("*"), (Found{{"ZELTO", "ZELTO.DAT"}}));
    e = close_file(file);
    EXPECT_EQ(e, FileError::none) << text(e);
    EXPECT_EQ(file_bytes("ZELTO.DAT"), std::string(5000, 'n') + "\r\n");
    EXPECT_EQ(entries(), std::set<std::string>{"ZELTO.DAT"});
    struct stat st;
    ASSERT_EQ(::stat("ZELTO.DAT", &st), 0);
    // The replacement is a new file and would have 0644 by default, so the old file's 0600 has to
    // be carried over.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A real failing write: the file's descriptor is swapped for one whose
// writes the kernel refuses.
struct WriteFailure {
    const char* what;
    // Linux answers a write to /dev/full with "no space left". /dev/null is opened for reading, so
    // a write to it fails as a bad descriptor.
    const char* device;
    int flags;
    FileError error;
    std::string_view message;
    bool flagged_in_write_line;  // more data than the buffer holds: the failure shows before the close
};

TEST_F(Files, FailedWriteKeepsTheOldFile) {
    TextFile file;
    const WriteFailure cases[] = {
        {"disk full, found at close", "/dev/full", O_WRONLY, FileError::disk_full, "ディスク容量限界です。", false},
        {"disk full, found while writing", "/dev/full", O_WRONLY, FileError::disk_full, "ディスク容量限界です。", true},
        {"write refused, found at close", "/dev/null", O_RDONLY, FileError::write_failed,
         "ファイルの書き込みで異常が発生しました。", false},
        {"write refused, found while writing", "/dev/null", O_RDONLY, FileError::write_failed,
         "ファイルの書き込みで異常が発生しました。", true},
    };
    for (const WriteFailure& c : cases) {
        SCOPED_TRACE(c.what);
        put_file("ZELTO.DAT", "old\r\n");
        ASSERT_EQ(open_for_writing(file, "ZELTO.DAT"), FileError::none);
        int failing = ::open(c.device, c.flags);
        ASSERT_GE(failing, 0);
        // dup2 puts the failing device under the number the TextFile already holds, so its next
        // real write fails without the TextFile knowing of the change. The spare descriptor is
        // closed afterwards, or TearDown would count it as a leak.
        ASSERT_EQ(::dup2(failing, file.fd), file.fd);
        ::close(failing);
        // Two or three bytes fit in the buffer, so no write reaches the device yet and the call
        // still succeeds.
        EXPECT_EQ(write_line(file, "3"), FileError::none);
        if (c.flagged_in_write_line) {
            // A thousand bytes more than the buffer holds forces a real write, and the failure
            // shows in this call.
            FileError e = write_line(file, std::string(file.buffer.size() + 1000, 'x'));
            EXPECT_EQ(e, c.error);
            EXPECT_EQ(text(e), sj(c.message));
            EXPECT_EQ(write_line(file, "more"), c.error);  // the same failure again, nothing written
        }
        FileError e = close_file(file);
        // The close reports the failure whether or not write_line has already returned it, so a
        // caller who checks the close alone still learns that nothing was saved.
        EXPECT_EQ(e, c.error);
        EXPECT_EQ(text(e), sj(c.message));
        EXPECT_EQ(file.file_state, FileState::closed);
        EXPECT_EQ(file_bytes("ZELTO.DAT"), "old\r\n");
        // A failed close removes its temporary as well as keeping the old file.
        EXPECT_EQ(entries(), std::set<std::string>{"ZELTO.DAT"});
    }
}

// The folder is made after the open, when the target's name was still free, so the failure comes
// at the last step of the close. A plain file cannot be renamed over a folder.
TEST_F(Files, FailedRenameKeepsWhatWasThere) {
    TextFile file;
    ASSERT_EQ(open_for_writing(file, "NEW.DAT"), FileError::none);
    EXPECT_EQ(write_line(file, "x"), FileError::none);
    ::mkdir("NEW.DAT", 0755);  // the target became a folder: the rename must fail
    FileError e = close_file(file);
    EXPECT_EQ(e, FileError::close_failed);
    EXPECT_EQ(text(e), "ファイルクローズエラー。");
    EXPECT_TRUE(fs::is_directory("NEW.DAT"));
    // The written line is given up with its temporary, and the folder now in the way is left
    // alone.
    EXPECT_EQ(entries(), std::set<std::string>{"NEW.DAT"});
}

TEST_F(Files, OpenForWritingFailures) {
    TextFile file;
    ::mkdir("DIR.DAT", 0755);
    // Here the folder exists beforehand, so the open itself refuses and no temporary is made.
    FileError e = open_for_writing(file, "DIR.DAT");
    EXPECT_EQ(text(e), "ファイルの生成に異常が有ります。");
    EXPECT_EQ(file.file_state, FileState::closed);

    // The current folder removed under the program: nothing can be created.
    fs::create_directory("gone");
    fs::current_path("gone");
    // The full path is needed, because a relative "gone" would be looked up inside the folder that
    // is being removed.
    fs::remove(folder / "gone");
    e = open_for_writing(file, "ZELTO.DAT");
    EXPECT_EQ(e, FileError::bad_path);
    EXPECT_EQ(text(e), "パス名が誤りです。");
    EXPECT_EQ(file.file_state, FileState::closed);
    // Back to the test's folder before listing it: "." would otherwise still mean the removed one.
    fs::current_path(folder);
    EXPECT_EQ(entries(), std::set<std::string>{"DIR.DAT"});
}

TEST_F(Files, CloseOfClosedBlockIsReported) {
    TextFile file;
    // The TextFile was not opened at all. Closing it gives a result of its own instead of passing
    // silently as success.
    FileError e = close_file(file);
    EXPECT_EQ(e, FileError::close_of_closed);
    EXPECT_EQ(text(e), "オープンされていないファイルをクローズしました。");
}

// No failure sticks: after a failed operation each next one reports only
// its own result.
TEST_F(Files, EachOperationReportsOnlyItsOwnResult) {
    TextFile file;
    put_file("A.TXT", "a");
    // Leaves a fresh not_found behind before each operation, so a result taken from some shared
    // last error would show at once. The ASSERT inside leaves the lambda alone, not the whole
    // test.
    auto fail = [] { ASSERT_EQ(delete_file("MISSING"), FileError::not_found); };
    fail();
    EXPECT_EQ(open_for_reading(file, "A.TXT"), FileError::none);
    fail();
    EXPECT_EQ(close_file(file), FileError::none);
    fail();
    EXPECT_EQ(open_for_writing(file, "B.TXT"), FileError::none);
    fail();
    EXPECT_EQ(write_line(file, "b"), FileError::none);
    fail();
    EXPECT_EQ(close_file(file), FileError::none);
    fail();
    EXPECT_EQ(copy_file("A.TXT", "C.TXT"), FileError::none);
    fail();
    EXPECT_EQ(delete_file("C.TXT"), FileError::none);
    // Success has an empty text, so the lookup can be called on a good result too.
    EXPECT_EQ(text(FileError::none), "");
}

// ---- delete ----

TEST_F(Files, DeleteFile) {
    put_file("ZELTO.DAT", "x");
    EXPECT_EQ(delete_file("ZELTO.DAT"), FileError::none);
    EXPECT_TRUE(entries().empty());

    FileError e = delete_file("ZELTO.DAT");
    EXPECT_EQ(e, FileError::not_found);
    EXPECT_EQ(text(e), "ファイルが有りません。");

    ::mkdir("D.DAT", 0755);
    // A folder exists but cannot be deleted this way, and that gets a different error from a
    // missing file.
    e = delete_file("D.DAT");
    EXPECT_EQ(e, FileError::delete_failed);
    EXPECT_EQ(text(e), "ファイル削除に異常が有ります。");
    EXPECT_TRUE(fs::is_directory("D.DAT"));
}

// ---- names ----

TEST_F(Files, InvalidNames) {
    TextFile file;
    put_file("A.ZLT", "a");
    // A name must be 1 to 63 bytes long, without slashes or control bytes, and must not be "." or
    // "..". The NUL case has an explicit length of 3, or it would shrink to the valid name "a".
    const std::string bad[] = {
        "",         std::string(64, 'n'),   "a/b",       "../A.ZLT", "/etc/passwd",
        "a\x1b[2J", std::string("a\0b", 3), "tab\tname", "del\x7f",  ".",
        "..",
    };
    EXPECT_EQ(text(FileError::bad_name), "ファイル名が誤りです。");
    for (const std::string& name : bad) {
        SCOPED_TRACE(name);
        EXPECT_EQ(open_for_reading(file, name), FileError::bad_name);
        EXPECT_EQ(open_for_writing(file, name), FileError::bad_name);
        EXPECT_EQ(file.file_state, FileState::closed);
        EXPECT_EQ(delete_file(name), FileError::bad_name);
        // The other name is valid in both copies, so the refusal can come from the bad one alone,
        // whether it is source or destination.
        EXPECT_EQ(copy_file(name, "B.ZLT"), FileError::bad_name);
        EXPECT_EQ(copy_file("A.ZLT", name), FileError::bad_name);
    }
    // The refusal comes before anything is created, since neither a temporary nor B.ZLT appears.
    EXPECT_EQ(entries(), std::set<std::string>{"A.ZLT"});
}

TEST_F(Files, LongestAndShiftJisNamesWork) {
    TextFile file;
    // 63 bytes is the longest name accepted, one less than the refused name of 64 above. Bytes
    // outside ASCII and spaces are allowed.
    const std::string names[] = {std::string(63, 'n'), sj("名簿"_sj) + ".ZLT", "with space.ZLT"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_EQ(open_for_writing(file, name), FileError::none);
        EXPECT_EQ(write_line(file, "ok"), FileError::none);
        FileError e = close_file(file);
        ASSERT_EQ(e, FileError::none) << text(e);
        ASSERT_EQ(open_for_reading(file, name), FileError::none);
        EXPECT_EQ(next_line(file), "ok");
        EXPECT_EQ(close_file(file), FileError::none);
        EXPECT_EQ(delete_file(name), FileError::none);
    }
}

// ---- search ----

TEST_F(Files, FindTable) {
    // These names probe what the search leaves out. A base name may have 12 characters, so
    // TWELVECHARSX is found and THIRTEENCHARS, with 13, is not. Names that begin with a dot or
    // hold an escape byte are skipped, and so are folders, pipes and links that lead to a folder
    // or nowhere. A link to a plain file counts as a file. The folder must tell upper from lower
    // case, as two of the names differ in nothing else.
    for (const char* name : {"ZELTO.ZLT", "b.zlt", "C.Zlt", "a.b.ZLT", "TWELVECHARSX.ZLT", "NOTE.TXT", "ZLT", "x.ZLTX",
                             "yZLT", ".hidden.ZLT", "THIRTEENCHARS.ZLT", "esc\x1b[2J.ZLT", "zelto.dat", "ZELTO.dat"})
        put_file(name, "x");
    put_file(std::string(13, 'L'), "x");  // long base name without a dot
    ::mkdir("DIR.ZLT", 0755);
    ::mkdir("SUB", 0755);
    ::symlink("ZELTO.ZLT", "LINK.ZLT");
    ::symlink("SUB", "DLINK.ZLT");
    ::symlink("NOWHERE", "GONE.ZLT");
    ::mkfifo("PIPE.ZLT", 0644);

    // With a wildcard, the extension matches in either case while the base name keeps its case, so
    // "*.DAT" finds zelto.dat and ZELTO.dat. The last dot divides the two: a.b.ZLT has the base
    // name "a.b". A pattern without a dot is matched against the whole name with its case, so
    // "*ZLT" finds ZELTO.ZLT but not b.zlt.
    struct Case {
        const char* pattern;
        Found expected;
    } cases[] = {
        {"*.ZLT",
         {{"ZELTO", "ZELTO.ZLT"},
          {"b", "b.zlt"},
          {"C", "C.Zlt"},
          {"a.b", "a.b.ZLT"},
          {"TWELVECHARSX", "TWELVECHARSX.ZLT"},
          {"LINK", "LINK.ZLT"}}},
        {"*.zlt",
         {{"ZELTO", "ZELTO.ZLT"},
          {"b", "b.zlt"},
          {"C", "C.Zlt"},
          {"a.b", "a.b.ZLT"},
          {"TWELVECHARSX", "TWELVECHARSX.ZLT"},
          {"LINK", "LINK.ZLT"}}},
        {"?.ZLT", {{"b", "b.zlt"}, {"C", "C.Zlt"}}},
        {"z*.ZLT", {}},  // the base name keeps its case
        {"ZEL*.Z?T", {{"ZELTO", "ZELTO.ZLT"}}},
        {"*.ZLT?", {{"x", "x.ZLTX"}}},
        {"*.T*", {{"NOTE", "NOTE.TXT"}}},
        {"*ZLT",
         {{"ZELTO", "ZELTO.ZLT"},
          {"a.b", "a.b.ZLT"},
          {"TWELVECHARSX", "TWELVECHARSX.ZLT"},
          {"LINK", "LINK.ZLT"},
          {"ZLT", "ZLT"},
          {"yZLT", "yZLT"}}},
        {"ZELTO.DAT", {}},  // an exact name matches only itself
        {"zelto.dat", {{"zelto", "zelto.dat"}}},
        {"*.DAT", {{"zelto", "zelto.dat"}, {"ZELTO", "ZELTO.dat"}}},
        {"*.XYZ", {}},
        {"", {}},
    };
    // Shared by all the patterns, so each find_first must start over with nothing left from the
    // search before.
    DirectorySearch search;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(find_all(search, c.pattern), c.expected);
        EXPECT_FALSE(find_next(search));  // the search ended
    }
}

TEST_F(Files, EveryFoundNameOpens) {
    TextFile file;
    // The last name has 13 characters before its dot, one over the limit, so three of the four
    // files should be found.
    for (const char* name : {"A.ZLT", "b.zlt", "TWELVECHARSX.Zlt", "LONGERTHAN12C.ZLT"}) put_file(name, "n\r\n");
    int found = 0;
    DirectorySearch search;
    for (bool more = find_first(search, "*.ZLT"); more; more = find_next(search)) {
        ++found;
        // found_file is the name as it stands on the disk, with the real case of its extension,
        // and is the one to open. found_name lacks the extension.
        EXPECT_EQ(open_for_reading(file, search.found_file.view()), FileError::none) << search.found_file.view();
        EXPECT_EQ(next_line(file), "n");
        EXPECT_EQ(close_file(file), FileError::none);
    }
    // Without this count, a search that found nothing would pass, as the loop would not run.
    EXPECT_EQ(found, 3);
}

TEST_F(Files, FindFirstRestartsTheSearch) {
    for (const char* name : {"A.ZLT", "B.ZLT", "C.ZLT"}) put_file(name, "x");
    DirectorySearch search;
    ASSERT_TRUE(find_first(search, "*.ZLT"));
    std::string first(search.found_file.view());
    ASSERT_TRUE(find_next(search));
    // The old search stands at its second file here. Starting again must go back to the first, not
    // carry on from there.
    ASSERT_TRUE(find_first(search, "*.ZLT"));
    EXPECT_EQ(std::string(search.found_file.view()), first);
    int more = 0;
    while (find_next(search)) ++more;
    // Three files less the one that find_first gave leaves two. A resumed search would have given
    // fewer.
    EXPECT_EQ(more, 2);
}

TEST_F(Files, NoMatchAndEmptyFolder) {
    DirectorySearch search;
    EXPECT_FALSE(find_first(search, "*.ZLT"));
    // Asking for more after a search that found nothing is allowed, and again gives false.
    EXPECT_FALSE(find_next(search));
    put_file("ZELTO.DAT", "x");
    EXPECT_FALSE(find_first(search, "*.ZLT"));
    EXPECT_TRUE(find_first(search, "ZELTO.DAT"));
    EXPECT_EQ(search.found_name.view(), "ZELTO");
    EXPECT_EQ(search.found_file.view(), "ZELTO.DAT");
}

// The temporary stays hidden from broad patterns as well as from the one for lists. After the
// close the file is found under its final name.
TEST_F(Files, WriteInProgressIsNeverFound) {
    TextFile file;
    ASSERT_EQ(open_for_writing(file, "NEW.ZLT"), FileError::none);
    EXPECT_EQ(write_line(file, "x"), FileError::none);
    EXPECT_EQ(find_all("*"), Found{});
    EXPECT_EQ(find_all("*.*"), Found{});
    EXPECT_EQ(find_all("*.ZLT"), Found{});
    EXPECT_EQ(close_file(file), FileError::none);
    EXPECT_EQ(find_all("*.ZLT"), (Found{{"NEW", "NEW.ZLT"}}));
}

// ---- copy ----

TEST_F(Files, CopyKeepsBytesTimesAndMode) {
    std::string content;
    // A fixed start value gives the same bytes in each run. The arithmetic wraps at 32 bits, and
    // the top byte of each step is taken.
    std::uint32_t x = 12345;
    for (int i = 0; i < 200000; ++i) {  // several copy buffers, with NULs and high bytes
        x = x * 1103515245u + 12345u;
        content.push_back(static_cast<char>(x >> 24));
    }
    put_file("SOURCE.ZLT", content);
    ::chmod("SOURCE.ZLT", 0640);
    // utimensat takes the access time first and the modification time second. The two differ here,
    // so a copy that swapped them would fail the checks below.
    struct timespec times[2] = {{981173106, 123456789}, {981158400, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, "SOURCE.ZLT", times, 0), 0);
    put_file("ZELTO.ZLT", "old list\r\n");
    ::chmod("ZELTO.ZLT", 0600);

    FileError e = copy_file("SOURCE.ZLT", "ZELTO.ZLT");
    EXPECT_EQ(e, FileError::none) << text(e);
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), content);
    struct stat st;
    ASSERT_EQ(::stat("ZELTO.ZLT", &st), 0);
    // The copy takes the source's 0640 over the 0600 of the file it replaces. An ordinary write
    // does the opposite and keeps the target's mode.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 981158400);
    EXPECT_EQ(st.st_mtim.tv_nsec, 987654321);
    EXPECT_EQ(entries(), (std::set<std::string>{"SOURCE.ZLT", "ZELTO.ZLT"}));
    EXPECT_EQ(file_bytes("SOURCE.ZLT"), content);
}

// With no bytes to move, the copy must still create the destination. Its existence is checked
// apart from its content.
TEST_F(Files, CopyOfEmptyFileToNewName) {
    put_file("EMPTY.ZLT", "");
    EXPECT_EQ(copy_file("EMPTY.ZLT", "ZELTO.ZLT"), FileError::none);
    EXPECT_TRUE(fs::exists("ZELTO.ZLT"));
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "");
}

TEST_F(Files, FailedCopyLeavesTheDestination) {
    put_file("ZELTO.ZLT", "old list\r\n");
    ::mkdir("DIR.ZLT", 0755);
    ::mkdir("DEST.ZLT", 0755);
    put_file("A.ZLT", "new\r\n");
    struct Case {
        const char* source;
        const char* destination;
        std::string_view message;
    } cases[] = {
        {"MISSING.ZLT", "ZELTO.ZLT", "ファイルが有りません。"},
        {"DIR.ZLT", "ZELTO.ZLT", "ファイルのオープンに異常が有ります。"},
        {"A.ZLT", "DEST.ZLT", "ファイルの生成に異常が有ります。"},
    };
    // The first two rows fail on the source and the last on the destination. The messages differ,
    // but in each case the destination stays as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(text(copy_file(c.source, c.destination)), sj(c.message));
    }
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "old list\r\n");
    EXPECT_TRUE(fs::is_directory("DEST.ZLT"));
    // The exact set also shows that no temporary was left by any of the three failures.
    EXPECT_EQ(entries(), (std::set<std::string>{"ZELTO.ZLT", "DIR.ZLT", "DEST.ZLT", "A.ZLT"}));
}

// Between the two steps of a copy, the old file is still in place beside the
// finished copy: what must go with the old file goes there.
TEST_F(Files, APreparedCopyIsCompleteBesideTheOldFileUntilItIsInstalled) {
    put_file("ZELTO.ZLT", "old\r\n");
    put_file("A.ZLT", "new\r\n");
    EXPECT_EQ(prepare_copy("A.ZLT", "ZELTO.ZLT"), FileError::none);
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "old\r\n");
    std::string names;
    for (const std::string& name : entries()) names += name + " ";
    // The finished copy waits under a name with this prefix, the same one that the clean-up of
    // stale files looks for.
    EXPECT_NE(names.find(".zelto-"), std::string::npos) << names;
    // Just the destination is named here: which temporary to install is remembered from
    // prepare_copy, so the two calls belong together and in this order.
    EXPECT_EQ(install_copy("ZELTO.ZLT"), FileError::none);
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "new\r\n");
    for (const std::string& name : entries()) EXPECT_NE(name[0], '.') << name;

    EXPECT_EQ(prepare_copy("MISSING.ZLT", "ZELTO.ZLT"), FileError::not_found);
    for (const std::string& name : entries()) EXPECT_NE(name[0], '.') << "a failed copy leaves no temporary";
}

TEST_F(Files, StaleTemporariesOfDeadProcessesAreRemoved) {
    // Gives a process number that belonged to a real process which has since ended. The child
    // leaves through _exit, so it runs none of the test program's exit handlers, and waiting for
    // it lets the system drop its entry: until then the number would still count as in use.
    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    std::string stale = ".zelto-" + std::to_string(dead) + "-1.tmp";
    std::string live = ".zelto-" + std::to_string(::getpid()) + "-7.tmp";
    for (const std::string& name : {stale, live, std::string(".zelto-x.tmp"), std::string("ZELTO.DAT")})
        put_file(name, "x");
    // The number after the prefix tells whose file it is. The dead child's file goes, the file of
    // this running process stays, and ".zelto-x.tmp" stays because it names no process.
    remove_stale_temporary_files();
    EXPECT_EQ(entries(), (std::set<std::string>{live, ".zelto-x.tmp", "ZELTO.DAT"}));
}

TEST_F(Files, UnreadableSourceFailsTheCopy) {
    // A regular file whose every read fails: the process's own memory at address 0.
    ASSERT_EQ(::symlink("/proc/self/mem", "BAD.ZLT"), 0);
    put_file("ZELTO.ZLT", "old list\r\n");
    // The source opens normally and fails at its first read, by which time the destination's
    // temporary may already exist. The checks below make sure that it does not remain.
    FileError e = copy_file("BAD.ZLT", "ZELTO.ZLT");
    EXPECT_NE(e, FileError::none);
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "old list\r\n");
    EXPECT_EQ(entries(), (std::set<std::string>{"BAD.ZLT", "ZELTO.ZLT"}));
    // A read error is a read error, not a write error nor the end of the file.
    EXPECT_EQ(e, FileError::read_failed);
    EXPECT_EQ(text(e), "ファイルの読み込みで異常が発生しました。");
}

// ---- closing everything, signals, misuse ----

TEST_F(Files, CloseAllFilesDropsWaitingWrites) {
    TextFile reader, writer;
    put_file("IN.TXT", "a\r\n");
    put_file("ZELTO.DAT", "old\r\n");
    ASSERT_EQ(open_for_reading(reader, "IN.TXT"), FileError::none);
    ASSERT_EQ(open_for_writing(writer, "ZELTO.DAT"), FileError::none);
    EXPECT_EQ(write_line(writer, "new"), FileError::none);
    // Returns how many files it closed. Unlike close_file, it throws the writer's lines away, so
    // ZELTO.DAT keeps its old bytes.
    EXPECT_EQ(close_all_files(), 2);
    EXPECT_EQ(reader.file_state, FileState::closed);
    EXPECT_EQ(writer.file_state, FileState::closed);
    EXPECT_EQ(file_bytes("ZELTO.DAT"), "old\r\n");
    EXPECT_EQ(entries(), (std::set<std::string>{"IN.TXT", "ZELTO.DAT"}));
    EXPECT_EQ(close_all_files(), 0);
    ASSERT_EQ(open_for_reading(reader, "IN.TXT"), FileError::none);  // the TextFiles can be used again
    EXPECT_EQ(next_line(reader), "a");
    EXPECT_EQ(close_file(reader), FileError::none);
}

TEST_F(Files, SignalCleanupRemovesTemporaries) {
    TextFile file;
    put_file("ZELTO.DAT", "old\r\n");
    ASSERT_EQ(open_for_writing(file, "ZELTO.DAT"), FileError::none);
    EXPECT_EQ(write_line(file, "new"), FileError::none);
    // Deletes the waiting temporary from the folder while the TextFile still counts as open for
    // writing, so the close that follows has to notice the loss by itself.
    remove_temporary_files_now();
    EXPECT_EQ(entries(), std::set<std::string>{"ZELTO.DAT"});
    // The temporary is gone: nothing may be installed or reported as done.
    EXPECT_NE(close_file(file), FileError::none);
    EXPECT_EQ(file_bytes("ZELTO.DAT"), "old\r\n");
    remove_temporary_files_now();  // nothing pending: touches nothing
    EXPECT_EQ(entries(), std::set<std::string>{"ZELTO.DAT"});
}

// Misuse of a file comes back as a misuse result, and the file stays as it
// was; the program then stops, and its ending closes what is still open.
TEST_F(Files, MisuseIsReportedAndTheStopClosesOpenFiles) {
    TextFile file;
    // Starts with some text, so that the check below can tell a cleared line from one left alone.
    std::string_view line = "untouched";
    put_file("A.TXT", "a\r\n");
    put_file("ZELTO.DAT", "old\r\n");
    const std::string access = "オープンされていないファイルをアクセスしました。";

    FileError e = read_line(file, line);
    EXPECT_EQ(e, FileError::access_of_closed);
    EXPECT_TRUE(is_misuse(e));
    EXPECT_EQ(text(e), access);
    EXPECT_EQ(line, "");

    e = write_line(file, "x");
    EXPECT_EQ(e, FileError::access_of_closed);
    EXPECT_EQ(text(e), access);

    // The direction counts as well as being open: writing to a reading file gives the same result
    // as writing to a closed one, and the file can still be closed normally.
    ASSERT_EQ(open_for_reading(file, "A.TXT"), FileError::none);
    e = write_line(file, "x");  // a reading file is not for writing
    EXPECT_EQ(e, FileError::access_of_closed);
    EXPECT_EQ(text(e), access);
    EXPECT_EQ(close_file(file), FileError::none);

    ASSERT_EQ(open_for_writing(file, "ZELTO.DAT"), FileError::none);
    EXPECT_EQ(write_line(file, "new"), FileError::none);
    // The same TextFile is opened a second time without a close. The refusal must not disturb the
    // write in progress.
    e = open_for_writing(file, "ZELTO.DAT");
    EXPECT_EQ(e, FileError::already_open);
    EXPECT_TRUE(is_misuse(e));
    EXPECT_EQ(file.file_state, FileState::writing);  // the first open goes on

    test_rig::Rig rig;
    // The stop reports the misuse and then closes the open files. exit_status gives back the
    // status the program would end with, so the test can go on and look at the files.
    EXPECT_EQ(test_rig::exit_status([&] { rig.con.fatal_stop(file_error_text(e)); }), 1);
    std::string out = rig.host.take_output();
    EXPECT_NE(out.find("ファイルを重複してオープンしようとしています。"_sj), std::string::npos) << out;
    EXPECT_NE(out.find("オープン中のファイルをクローズします。"_sj), std::string::npos) << out;  // the stop closed it
    EXPECT_EQ(file.file_state, FileState::closed);
    // The line written before the stop is dropped, not installed: an abnormal end leaves the old
    // file in place.
    EXPECT_EQ(file_bytes("ZELTO.DAT"), "old\r\n");
    EXPECT_EQ(entries(), (std::set<std::string>{"A.TXT", "ZELTO.DAT"}));
}

TEST_F(Files, ThirtyThirdOpenIsRefused) {
    TextFile files[33];
    put_file("A.TXT", "a");
    // The table has room for 32 open files, and opening the same name repeatedly takes a place
    // each time. The 33rd open is refused although the file itself could be read.
    for (int i = 0; i < 32; ++i) ASSERT_EQ(open_for_reading(files[i], "A.TXT"), FileError::none) << i;
    FileError refused = open_for_reading(files[32], "A.TXT");
    EXPECT_EQ(refused, FileError::open_file_table_full);
    EXPECT_TRUE(is_misuse(refused));
    EXPECT_EQ(text(refused), "同時オープンするファイルの総数が限界です。");
    EXPECT_EQ(files[32].file_state, FileState::closed);
    // The refused open took no place, so exactly 32 are closed, and a second call finds none.
    EXPECT_EQ(close_all_files(), 32);
    for (const TextFile& b : files) EXPECT_EQ(b.file_state, FileState::closed);
    EXPECT_EQ(close_all_files(), 0);
}

}  // namespace
