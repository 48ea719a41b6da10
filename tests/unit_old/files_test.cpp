// Text files, atomic replacement, copy and directory search, each test in a
// fresh temporary folder that is the current folder while it runs.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/fake_host.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using namespace zelto;
using namespace test_support;

namespace {

// Every entry of the current folder, hidden ones included.
std::set<std::string> entries() {
    // A set, so the order in which the system lists the folder does not matter to comparisons.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
    return names;
}

// Every (found_name, found_file) of a search.
using Found = std::set<std::pair<std::string, std::string>>;
Found find_all(std::string_view pattern) {
    Found found;
    // The search has one shared state: found_name and found_file hold the current match and are
    // copied before find_next moves on. Running until false also brings the search to its end.
    for (bool more = find_first(pattern); more; more = find_next())
        found.insert({std::string(found_name.view()), std::string(found_file.view())});
    return found;
}

int open_descriptors() {
    int count = 0;
    // The iterator has a descriptor of its own open on this folder. It is in the count before a
    // test and in the one after, so it cancels out.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

std::string message() { return std::string(error_message.view()); }
// Turns a Shift-JIS text into a std::string, so that it can be joined to others and compared byte
// for byte with message().
std::string sj(std::string_view s) { return std::string(s); }

// Gives each test its own folder, a known umask and a count of open descriptors. TearDown compares
// that count again, so every test here also checks that its file operations leave no descriptor
// behind, on the failing paths too.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        // Modes of newly created files depend on the umask. With 022 a plain new file is expected
        // to be 0644, whatever the user's own setting is.
        saved_umask = ::umask(022);
        temp.emplace("zelto-files");
        folder = temp->folder;
        find_first("");  // a search left open by an earlier test is not this test's descriptor
        // Taken after the temporary folder is set up, so that descriptors held for it, if there
        // are some, belong to the starting count.
        descriptors = open_descriptors();
    }
    void TearDown() override {
        find_first("");  // ends any search, so that its folder handle is not counted
        // Checked before close_all_files, which would otherwise close a forgotten block and hide
        // the leak.
        EXPECT_EQ(open_descriptors(), descriptors) << "a descriptor was left open";
        close_all_files();
        temp.reset();
        ::umask(saved_umask);
    }

    // Optional, so that the folder is made in SetUp under the fixed umask and removed in TearDown
    // before the old umask returns.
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
};

const std::vector<ReadCase>& read_cases() {
    // Contents with a NUL inside need an explicit length, as the literal would end at the NUL. The
    // long cases put line ends around byte 1024: 1023 bytes and a CR fill the first 1024, so the
    // LF is byte 1025. A line cut at 1024 bytes loses its rest, and the next read starts at the
    // following line.
    static const std::vector<ReadCase> cases = {
        {"LF LF", "A\n\nB", {"A", "", "B"}},
        {"CR LF, no final line end", "A\r\nB", {"A", "B"}},
        {"empty file", "", {}},
        {"only a line feed", "\n", {""}},
        {"trailing CR NUL 0x1A in any order", std::string("A\r\0\x1a\r\r\nB\x1a\0\r\n", 13), {"A", "B"}},
        {"CR, NUL, 0x1A inside a line stay", std::string("a\rb\0c\x1a" "d\r\n", 9), {std::string("a\rb\0c\x1a" "d", 7)}},
        {"final 0x1A line", "A\r\n\x1a", {"A", ""}},
        {"blank line then 0x1A", "A\r\n\r\n\x1a", {"A", "", ""}},
        {"line of exactly 1024 bytes", std::string(1024, 'x') + "\r\nnext\r\n", {std::string(1024, 'x'), "next"}},
        {"line longer than 1024 is cut", std::string(1500, 'y') + "Z\r\nnext\r\n", {std::string(1024, 'y'), "next"}},
        {"line over several buffers", std::string(3000, 'w') + "\nTAIL", {std::string(1024, 'w'), "TAIL"}},
        {"line across the buffer boundary",
         std::string(1019, 'a') + "\nABCDEFGHIJ\r\nlast\r\n",
         {std::string(1019, 'a'), "ABCDEFGHIJ", "last"}},
        {"CR and LF on both sides of the boundary", std::string(1023, 'z') + "\r\nW", {std::string(1023, 'z'), "W"}},
        {"line feed as the 1024th byte", std::string(1023, 'q') + "\nR", {std::string(1023, 'q'), "R"}},
    };
    return cases;
}

TEST_F(Files, ReadLineCases) {
    // One block serves all the cases, so a read position or end mark left over from the case
    // before would show up in the next.
    static FileBlock block;
    for (const ReadCase& c : read_cases()) {
        SCOPED_TRACE(c.what);
        put_file("IN.TXT", c.content);
        open_for_reading(block, "IN.TXT");
        ASSERT_FALSE(has_error()) << message();
        for (const std::string& expected : c.lines) EXPECT_EQ(std::string(read_line(block)), expected);
        // Reading past the end is allowed and keeps giving an empty line. A blank line in the file
        // looks the same, so at_end is what tells the two apart.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(read_line(block), "");
        EXPECT_TRUE(block.at_end);
        close_file(block);
        EXPECT_FALSE(has_error()) << message();
    }
}

TEST_F(Files, ReopenedBlockReadsFromTheStart) {
    static FileBlock block;
    put_file("A.TXT", "one\r\n");
    put_file("B.TXT", "two\r\n");
    open_for_reading(block, "A.TXT");
    EXPECT_EQ(read_line(block), "one");
    // This read runs into the end of the first file. Opening the block again must clear both the
    // end mark and the buffered bytes, or "two" would not be found.
    EXPECT_EQ(read_line(block), "");
    close_file(block);
    open_for_reading(block, "B.TXT");
    EXPECT_EQ(read_line(block), "two");
    close_file(block);
}

TEST_F(Files, OpenForReadingFailures) {
    static FileBlock block;
    ::mkdir("DIR.TXT", 0755);
    ::mkfifo("PIPE.TXT", 0644);  // must not block the open
    struct Case {
        const char* name;
        std::string_view message;
    } cases[] = {
        {"MISSING.TXT", "ファイルが有りません。"_sj},
        {"DIR.TXT", "ファイルのオープンに異常が有ります。"_sj},
        {"PIPE.TXT", "ファイルのオープンに異常が有ります。"_sj},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_for_reading(block, c.name);
        EXPECT_EQ(message(), sj(c.message));
        EXPECT_EQ(block.file_state, FileState::closed);
    }
    // A failed open must not leave its block listed as open, so there is nothing left to close.
    EXPECT_EQ(close_all_files(), 0);
}

// ---- writing ----

TEST_F(Files, EmptyLineIsOnlyCrLf) {
    static FileBlock block;
    // The block is opened, given a line and closed, in that order; the bytes can be checked under
    // the target name only after the close.
    open_for_writing(block, "OUT.TXT");
    write_line(block, "");
    close_file(block);
    EXPECT_FALSE(has_error()) << message();
    EXPECT_EQ(file_bytes("OUT.TXT"), "\r\n");
}

TEST_F(Files, WriteThenCloseGivesExactBytes) {
    static FileBlock block;
    std::string long_line(3000, 'L');
    // A NUL inside a long line must be written like other bytes. The length comes from the view
    // and not from a terminator, and the 1024 byte limit of read_line does not apply to writing.
    long_line[1022] = '\0';
    std::string sjis = sj("名前"_sj);
    open_for_writing(block, "OUT.TXT");
    write_line(block, "7");
    write_line(block, sjis);
    write_line(block, long_line);
    write_line(block, "");
    write_line(block, "900486");
    close_file(block);
    EXPECT_FALSE(has_error()) << message();
    EXPECT_EQ(file_bytes("OUT.TXT"), "7\r\n" + sjis + "\r\n" + long_line + "\r\n\r\n900486\r\n");
    EXPECT_EQ(entries(), std::set<std::string>{"OUT.TXT"});
    struct stat st;
    ASSERT_EQ(::stat("OUT.TXT", &st), 0);
    // 0666 without the bits of umask 022 is 0644.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(Files, TargetUntouchedUntilCloseAndModeKept) {
    static FileBlock block;
    put_file("ZELTO.DAT", "old\r\n");
    ::chmod("ZELTO.DAT", 0600);
    // The old file has mode 0600, which differs from the 0644 a new file would get. The check at
    // the end therefore shows that the mode was taken over from the file being replaced.
    open_for_writing(block, "ZELTO.DAT");
    ASSERT_FALSE(has_error()) << message();
    write_line(block, std::string(5000, 'n'));  // more than a buffer, so some bytes are written out
    EXPECT_EQ(file_bytes("ZELTO.DAT"), "old\r\n");
    std::set<std::string> during = entries();
    // The target and one temporary file, which lies in the same folder under a name with a leading
    // dot. That dot is what keeps it out of the search below.
    ASSERT_EQ(during.size(), 2u);
    for (const std::string& name : during) EXPECT_TRUE(name == "ZELTO.DAT" || name[0] == '.') << name;
    EXPECT_EQ(find_all("*"), (Found{{"ZELTO", "ZELTO.DAT"}}));
    close_file(block);
    EXPECT_FALSE(has_error()) << message();
    EXPECT_EQ(file_bytes("ZELTO.DAT"), std::string(5000, 'n') + "\r\n");
    EXPECT_EQ(entries(), std::set<std::string>{"ZELTO.DAT"});
    struct stat st;
    ASSERT_EQ(::stat("ZELTO.DAT", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A real failing write: the block's descriptor is swapped for one whose
// writes the kernel refuses.
struct WriteFailure {
    const char* what;
    const char* device;
    int flags;
    std::string_view message;
    bool flagged_in_write_line;  // enough data to fail before the close
};

// Each case runs through open, write and close with a device that refuses the data. Whether the
// failure appears in write_line or only in close_file depends on how much was written, but the
// outcome is the same: the message is set, the old file stays and the temporary goes.
TEST_F(Files, FailedWriteKeepsTheOldFile) {
    static FileBlock block;
    const WriteFailure cases[] = {
        {"disk full, found at close", "/dev/full", O_WRONLY, "ディスク容量限界です。"_sj, false},
        {"disk full, found while writing", "/dev/full", O_WRONLY, "ディスク容量限界です。"_sj, true},
        {"write refused, found at close", "/dev/null", O_RDONLY, "ファイルの書き込みで異常が発生しました。"_sj, false},
        {"write refused, found while writing", "/dev/null", O_RDONLY, "ファイルの書き込みで異常が発生しました。"_sj, true},
    };
    for (const WriteFailure& c : cases) {
        SCOPED_TRACE(c.what);
        put_file("ZELTO.DAT", "old\r\n");
        open_for_writing(block, "ZELTO.DAT");
        ASSERT_FALSE(has_error()) << message();
        int failing = ::open(c.device, c.flags);
        ASSERT_GE(failing, 0);
        // dup2 closes the temporary file's descriptor and puts the device under the same number,
        // so the block writes to it without noticing. A write to /dev/full reports a full disk;
        // /dev/null is opened for reading only, so a write to it is refused.
        ASSERT_EQ(::dup2(failing, block.fd), block.fd);
        ::close(failing);
        // These few bytes only wait in the buffer. The device is not touched yet, which is why no
        // error is expected when nothing more is written.
        write_line(block, "3");
        if (c.flagged_in_write_line) {
            // More than the buffer holds, so the waiting bytes have to go out now and the refusal
            // comes back at once.
            write_line(block, std::string(2000, 'x'));
            EXPECT_EQ(message(), sj(c.message));
            write_line(block, "more");  // repeats the message, writes nothing
            EXPECT_EQ(message(), sj(c.message));
        } else {
            EXPECT_FALSE(has_error());
        }
        close_file(block);
        // Each operation starts by clearing the message, so the block itself has to remember an
        // earlier failure for the close to report it again and not install the file.
        EXPECT_EQ(message(), sj(c.message));
        EXPECT_EQ(block.file_state, FileState::closed);
        EXPECT_EQ(file_bytes("ZELTO.DAT"), "old\r\n");
        EXPECT_EQ(entries(), std::set<std::string>{"ZELTO.DAT"});
    }
}

TEST_F(Files, FailedRenameKeepsWhatWasThere) {
    static FileBlock block;
    // NEW.DAT does not exist yet and is not created by the open, so the folder can take its name
    // while the write is in progress.
    open_for_writing(block, "NEW.DAT");
    write_line(block, "x");
    ::mkdir("NEW.DAT", 0755);  // the target became a folder: the rename must fail
    close_file(block);
    EXPECT_EQ(message(), sj("ファイルクローズエラー。"_sj));
    EXPECT_TRUE(fs::is_directory("NEW.DAT"));
    // The temporary is removed although the rename failed.
    EXPECT_EQ(entries(), std::set<std::string>{"NEW.DAT"});
}

TEST_F(Files, OpenForWritingFailures) {
    static FileBlock block;
    ::mkdir("DIR.DAT", 0755);
    open_for_writing(block, "DIR.DAT");
    EXPECT_EQ(message(), sj("ファイルの生成に異常が有ります。"_sj));
    EXPECT_EQ(block.file_state, FileState::closed);

    // The current folder removed under the program: nothing can be created.
    fs::create_directory("gone");
    fs::current_path("gone");
    // Linux lets a process remove its own current folder. The process stays in it, but no file can
    // be created there any more.
    fs::remove(folder / "gone");
    open_for_writing(block, "ZELTO.DAT");
    EXPECT_EQ(message(), sj("パス名が誤りです。"_sj));
    EXPECT_EQ(block.file_state, FileState::closed);
    // Has to come before entries(), which lists the current folder, and that one no longer exists.
    fs::current_path(folder);
    EXPECT_EQ(entries(), std::set<std::string>{"DIR.DAT"});
}

TEST_F(Files, CloseOfClosedBlockIsReported) {
    static FileBlock block;
    // Closing a block that is not open only sets a message. Reading or writing such a block stops
    // the program, as MisuseStops shows.
    close_file(block);
    EXPECT_EQ(message(), sj("オープンされていないファイルをクローズしました。"_sj));
}

TEST_F(Files, EachOperationStartsWithAnEmptyMessage) {
    static FileBlock block;
    put_file("A.TXT", "a");
    // Leaves a message behind on purpose, so that the operation after it can pass only if it
    // clears the message itself. Without this the checks would hold even if nothing were cleared.
    auto fail = [] { delete_file("MISSING"); ASSERT_TRUE(has_error()); };
    fail();
    open_for_reading(block, "A.TXT");
    EXPECT_FALSE(has_error());
    fail();
    close_file(block);
    EXPECT_FALSE(has_error());
    fail();
    open_for_writing(block, "B.TXT");
    EXPECT_FALSE(has_error());
    fail();
    // One byte is only buffered, yet the call must still clear the old message.
    write_line(block, "b");
    EXPECT_FALSE(has_error());
    fail();
    close_file(block);
    EXPECT_FALSE(has_error());
    fail();
    copy_file("A.TXT", "C.TXT");
    EXPECT_FALSE(has_error());
    fail();
    delete_file("C.TXT");
    EXPECT_FALSE(has_error());
}

// ---- delete ----

TEST_F(Files, DeleteFile) {
    put_file("ZELTO.DAT", "x");
    delete_file("ZELTO.DAT");
    EXPECT_FALSE(has_error()) << message();
    EXPECT_TRUE(entries().empty());

    // The file is gone by now, so the same call must report it as missing.
    delete_file("ZELTO.DAT");
    EXPECT_EQ(message(), sj("ファイルが有りません。"_sj));

    ::mkdir("D.DAT", 0755);
    // An empty folder could be removed by some calls; here it has to be refused and stay.
    delete_file("D.DAT");
    EXPECT_EQ(message(), sj("ファイル削除に異常が有ります。"_sj));
    EXPECT_TRUE(fs::is_directory("D.DAT"));
}

// ---- names ----

TEST_F(Files, InvalidNames) {
    static FileBlock block;
    put_file("A.ZLT", "a");
    // Covers the empty name, one byte more than the 63 allowed, path separators, control
    // characters including 0x7F, and the two dot names. The name with a NUL is built with its
    // length, otherwise it would shrink to the valid name "a".
    const std::string bad[] = {
        "",
        std::string(64, 'n'),
        "a/b",
        "../A.ZLT",
        "/etc/passwd",
        "a\x1b[2J",
        std::string("a\0b", 3),
        "tab\tname",
        "del\x7f",
        ".",
        "..",
    };
    const std::string invalid = sj("ファイル名が誤りです。"_sj);
    for (const std::string& name : bad) {
        SCOPED_TRACE(name);
        open_for_reading(block, name);
        EXPECT_EQ(message(), invalid);
        open_for_writing(block, name);
        EXPECT_EQ(message(), invalid);
        EXPECT_EQ(block.file_state, FileState::closed);
        delete_file(name);
        EXPECT_EQ(message(), invalid);
        copy_file(name, "B.ZLT");
        EXPECT_EQ(message(), invalid);
        // copy_file checks both names. A.ZLT exists, so in this call only the bad destination can
        // be the reason for the message.
        copy_file("A.ZLT", name);
        EXPECT_EQ(message(), invalid);
    }
    EXPECT_EQ(entries(), std::set<std::string>{"A.ZLT"});
}

TEST_F(Files, LongestAndShiftJisNamesWork) {
    static FileBlock block;
    // 63 bytes is the longest name accepted, one less than the one refused in InvalidNames. Bytes
    // above 0x7F and spaces are allowed.
    const std::string names[] = {std::string(63, 'n'), sj("名簿"_sj) + ".ZLT", "with space.ZLT"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        open_for_writing(block, name);
        write_line(block, "ok");
        close_file(block);
        ASSERT_FALSE(has_error()) << message();
        open_for_reading(block, name);
        EXPECT_EQ(read_line(block), "ok");
        close_file(block);
        delete_file(name);
        EXPECT_FALSE(has_error()) << message();
    }
}

// ---- search ----

TEST_F(Files, FindTable) {
    // A base name of 12 bytes is still found and one of 13 is not. Hidden names and names with
    // control characters are left out. ZELTO.dat and zelto.dat are two files, so the folder must
    // tell upper from lower case.
    for (const char* name : {"ZELTO.ZLT", "b.zlt", "C.Zlt", "a.b.ZLT", "TWELVECHARSX.ZLT", "NOTE.TXT", "ZLT",
                             "x.ZLTX", "yZLT", ".hidden.ZLT", "THIRTEENCHARS.ZLT", "esc\x1b[2J.ZLT", "zelto.dat",
                             "ZELTO.dat"})
        put_file(name, "x");
    put_file(std::string(13, 'L'), "x");  // long base name without a dot
    ::mkdir("DIR.ZLT", 0755);
    ::mkdir("SUB", 0755);
    ::symlink("ZELTO.ZLT", "LINK.ZLT");
    ::symlink("SUB", "DLINK.ZLT");
    ::symlink("NOWHERE", "GONE.ZLT");
    ::mkfifo("PIPE.ZLT", 0644);

    // With a wildcard and a dot in the pattern, the extension is compared without regard to case
    // but the base name is not: *.zlt finds ZELTO.ZLT, z*.ZLT does not. *ZLT has no dot and is
    // compared with the whole name exactly, so b.zlt is missing there. The name part ends at the
    // last dot, giving a.b for a.b.ZLT. A link counts as what it points to: LINK.ZLT is found, but
    // links to a folder or to nothing are not.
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
        {"*ZLT", {{"ZELTO", "ZELTO.ZLT"}, {"a.b", "a.b.ZLT"}, {"TWELVECHARSX", "TWELVECHARSX.ZLT"},
                  {"LINK", "LINK.ZLT"}, {"ZLT", "ZLT"}, {"yZLT", "yZLT"}}},
        {"ZELTO.DAT", {}},  // an exact name matches only itself
        {"zelto.dat", {{"zelto", "zelto.dat"}}},
        {"*.DAT", {{"zelto", "zelto.dat"}, {"ZELTO", "ZELTO.dat"}}},
        {"*.XYZ", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(find_all(c.pattern), c.expected);
    }
    EXPECT_FALSE(find_next());  // the search ended
}

TEST_F(Files, EveryFoundNameOpens) {
    static FileBlock block;
    for (const char* name : {"A.ZLT", "b.zlt", "TWELVECHARSX.Zlt", "LONGERTHAN12C.ZLT"}) put_file(name, "n\r\n");
    int found = 0;
    for (bool more = find_first("*.ZLT"); more; more = find_next()) {
        ++found;
        // The block is opened, read and closed in the middle of a search, which must neither end
        // the search nor change its current match.
        open_for_reading(block, found_file.view());
        EXPECT_FALSE(has_error()) << found_file.view();
        EXPECT_EQ(read_line(block), "n");
        close_file(block);
    }
    // Four files were made, but LONGERTHAN12C has 13 characters in its base name and is passed
    // over. What the search offers can therefore always be opened here.
    EXPECT_EQ(found, 3);
}

TEST_F(Files, FindFirstRestartsTheSearch) {
    for (const char* name : {"A.ZLT", "B.ZLT", "C.ZLT"}) put_file(name, "x");
    ASSERT_TRUE(find_first("*.ZLT"));
    // Copied, because found_file is overwritten by the next step of the search.
    std::string first(found_file.view());
    ASSERT_TRUE(find_next());
    // The first search is left after two of three matches. The new one must begin at the start
    // again, so the same first name comes back and two more follow.
    ASSERT_TRUE(find_first("*.ZLT"));
    EXPECT_EQ(std::string(found_file.view()), first);
    int more = 0;
    while (find_next()) ++more;
    EXPECT_EQ(more, 2);
}

TEST_F(Files, NoMatchAndEmptyFolder) {
    EXPECT_FALSE(find_first("*.ZLT"));
    // Asking for more after a search that found nothing is allowed and just gives false.
    EXPECT_FALSE(find_next());
    put_file("ZELTO.DAT", "x");
    EXPECT_FALSE(find_first("*.ZLT"));
    EXPECT_TRUE(find_first("ZELTO.DAT"));
    EXPECT_EQ(found_name.view(), "ZELTO");
    EXPECT_EQ(found_file.view(), "ZELTO.DAT");
}

TEST_F(Files, WriteInProgressIsNeverFound) {
    static FileBlock block;
    open_for_writing(block, "NEW.ZLT");
    write_line(block, "x");
    // Until the close, the folder holds only the temporary with its leading dot. The target name
    // does not exist yet, so even a pattern for everything finds nothing.
    EXPECT_FALSE(find_first("*"));
    EXPECT_FALSE(find_first("*.*"));
    EXPECT_FALSE(find_first("*.ZLT"));
    close_file(block);
    EXPECT_EQ(find_all("*.ZLT"), (Found{{"NEW", "NEW.ZLT"}}));
}

// ---- copy ----

TEST_F(Files, CopyKeepsBytesTimesAndMode) {
    std::string content;
    // A fixed start value gives the same bytes on every run. The top 8 bits of each step are used,
    // as the low bits of such a generator repeat after a short cycle.
    std::uint32_t x = 12345;
    for (int i = 0; i < 200000; ++i) {  // several copy buffers, with NULs and high bytes
        x = x * 1103515245u + 12345u;
        content.push_back(static_cast<char>(x >> 24));
    }
    put_file("SOURCE.ZLT", content);
    ::chmod("SOURCE.ZLT", 0640);
    // The first entry is the access time, the second the modification time. Only the second is
    // checked below, to the nanosecond, since reading the source may change its access time.
    struct timespec times[2] = {{981173106, 123456789}, {981158400, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, "SOURCE.ZLT", times, 0), 0);
    put_file("ZELTO.ZLT", "old list\r\n");
    ::chmod("ZELTO.ZLT", 0600);

    copy_file("SOURCE.ZLT", "ZELTO.ZLT");
    EXPECT_FALSE(has_error()) << message();
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), content);
    struct stat st;
    ASSERT_EQ(::stat("ZELTO.ZLT", &st), 0);
    // A copy takes the mode of its source, 0640, and not the 0600 of the file it replaces.
    // open_for_writing does the opposite and keeps the mode of the old target.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 981158400);
    EXPECT_EQ(st.st_mtim.tv_nsec, 987654321);
    EXPECT_EQ(entries(), (std::set<std::string>{"SOURCE.ZLT", "ZELTO.ZLT"}));
    EXPECT_EQ(file_bytes("SOURCE.ZLT"), content);
}

TEST_F(Files, CopyOfEmptyFileToNewName) {
    put_file("EMPTY.ZLT", "");
    copy_file("EMPTY.ZLT", "ZELTO.ZLT");
    EXPECT_FALSE(has_error()) << message();
    // Checked separately, because empty contents alone do not show that a file was made.
    EXPECT_TRUE(fs::exists("ZELTO.ZLT"));
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "");
}

TEST_F(Files, FailedCopyLeavesTheDestination) {
    put_file("ZELTO.ZLT", "old list\r\n");
    ::mkdir("DIR.ZLT", 0755);
    ::mkdir("DEST.ZLT", 0755);
    put_file("A.ZLT", "new\r\n");
    // The first two cases fail at the source and the third at the destination, where A.ZLT is
    // readable but a folder holds the name. The old list is compared once after all of them, so
    // none may have changed it.
    struct Case {
        const char* source;
        const char* destination;
        std::string_view message;
    } cases[] = {
        {"MISSING.ZLT", "ZELTO.ZLT", "ファイルが有りません。"_sj},
        {"DIR.ZLT", "ZELTO.ZLT", "ファイルのオープンに異常が有ります。"_sj},
        {"A.ZLT", "DEST.ZLT", "ファイルの生成に異常が有ります。"_sj},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        copy_file(c.source, c.destination);
        EXPECT_EQ(message(), sj(c.message));
    }
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "old list\r\n");
    EXPECT_TRUE(fs::is_directory("DEST.ZLT"));
    EXPECT_EQ(entries(), (std::set<std::string>{"ZELTO.ZLT", "DIR.ZLT", "DEST.ZLT", "A.ZLT"}));
}

// What the hook saw when the copy called it.
std::string hook_saw;
void look_before_replace() {
    hook_saw = file_bytes("ZELTO.ZLT") + "|";
    // entries() gives the names in sorted order and a dot sorts before capital letters, so the
    // temporary's name comes directly after the bar. The search for "|.zelto-" in the test below
    // relies on this.
    for (const std::string& name : entries()) hook_saw += name + " ";
}

TEST_F(Files, HookRunsWhenTheCopyIsCompleteJustBeforeItReplaces) {
    put_file("ZELTO.ZLT", "old\r\n");
    put_file("A.ZLT", "new\r\n");
    hook_saw.clear();
    copy_file("A.ZLT", "ZELTO.ZLT", look_before_replace);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "new\r\n");
    // The old list was still there, next to the finished copy.
    EXPECT_TRUE(hook_saw.starts_with("old\r\n|")) << hook_saw;
    EXPECT_NE(hook_saw.find("|.zelto-"), std::string::npos) << hook_saw;

    hook_saw.clear();
    copy_file("MISSING.ZLT", "ZELTO.ZLT", look_before_replace);
    EXPECT_EQ(hook_saw, "");  // a copy that fails never gets that far
}

TEST_F(Files, StaleTemporariesOfDeadProcessesAreRemoved) {
    pid_t dead = ::fork();
    // _exit leaves the child without running exit handlers or writing out buffered test output a
    // second time. The parent then waits for it, so that its number no longer belongs to a
    // process.
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    // The process number in the name decides: this one's owner is dead, so the file goes. The next
    // name carries the number of the running test and must stay, as must a name without a number.
    std::string stale = ".zelto-" + std::to_string(dead) + "-1.tmp";
    std::string live = ".zelto-" + std::to_string(::getpid()) + "-7.tmp";
    for (const std::string& name : {stale, live, std::string(".zelto-x.tmp"), std::string("ZELTO.DAT")})
        put_file(name, "x");
    remove_stale_temporary_files();
    EXPECT_EQ(entries(), (std::set<std::string>{live, ".zelto-x.tmp", "ZELTO.DAT"}));
}

TEST_F(Files, UnreadableSourceFailsTheCopy) {
    // A regular file whose every read fails: the process's own memory at address 0.
    ASSERT_EQ(::symlink("/proc/self/mem", "BAD.ZLT"), 0);
    put_file("ZELTO.ZLT", "old list\r\n");
    copy_file("BAD.ZLT", "ZELTO.ZLT");
    // A failed read during a copy is reported with the same text as a failed write.
    EXPECT_EQ(message(), sj("ファイルの書き込みで異常が発生しました。"_sj));
    EXPECT_EQ(file_bytes("ZELTO.ZLT"), "old list\r\n");
    EXPECT_EQ(entries(), (std::set<std::string>{"BAD.ZLT", "ZELTO.ZLT"}));
}

// ---- closing everything, signals, misuse ----

TEST_F(Files, CloseAllFilesDropsWaitingWrites) {
    static FileBlock reader, writer;
    put_file("IN.TXT", "a\r\n");
    put_file("ZELTO.DAT", "old\r\n");
    open_for_reading(reader, "IN.TXT");
    open_for_writing(writer, "ZELTO.DAT");
    write_line(writer, "new");
    // The result is the number of blocks that were still open, here one for reading and one for
    // writing. The line waiting in the writer is thrown away and the old file stays, because only
    // close_file puts a new file in place.
    EXPECT_EQ(close_all_files(), 2);
    EXPECT_EQ(reader.file_state, FileState::closed);
    EXPECT_EQ(writer.file_state, FileState::closed);
    EXPECT_EQ(file_bytes("ZELTO.DAT"), "old\r\n");
    EXPECT_EQ(entries(), (std::set<std::string>{"IN.TXT", "ZELTO.DAT"}));
    EXPECT_EQ(close_all_files(), 0);
    open_for_reading(reader, "IN.TXT");  // the blocks can be used again
    EXPECT_EQ(read_line(reader), "a");
    close_file(reader);
}

TEST_F(Files, SignalCleanupRemovesTemporaries) {
    static FileBlock block;
    put_file("ZELTO.DAT", "old\r\n");
    open_for_writing(block, "ZELTO.DAT");
    write_line(block, "new");
    // Removes the temporary file but leaves the block open. The later close then finds nothing to
    // rename and must report that, with the old target still in place.
    remove_temporary_files_now();
    EXPECT_EQ(entries(), std::set<std::string>{"ZELTO.DAT"});
    close_file(block);  // the temporary is gone: nothing may be installed or reported as done
    EXPECT_TRUE(has_error());
    EXPECT_EQ(file_bytes("ZELTO.DAT"), "old\r\n");
    remove_temporary_files_now();  // nothing pending: touches nothing
    EXPECT_EQ(entries(), std::set<std::string>{"ZELTO.DAT"});
}

// fatal_stop ends through the fake host, which throws fake::Exit.
int stop_status(void (*action)()) {
    try {
        action();
    } catch (const fake::Exit& e) {
        return e.status;
    }
    return -1;
}

// fake::reset puts the console in Shift-JIS mode, so the texts can be searched for in the output
// as Shift-JIS bytes.
bool output_has(std::string_view text) { return fake::host.output.find(text) != std::string::npos; }

TEST_F(Files, MisuseStops) {
    static FileBlock block;
    put_file("A.TXT", "a\r\n");
    put_file("ZELTO.DAT", "old\r\n");

    EXPECT_EQ(stop_status([] { read_line(block); }), 1);
    EXPECT_TRUE(output_has("オープンされていないファイルをアクセスしました。"_sj));

    // The same text is expected again, so the earlier output must go first or it would satisfy the
    // next check.
    fake::host.output.clear();
    EXPECT_EQ(stop_status([] { write_line(block, "x"); }), 1);
    EXPECT_TRUE(output_has("オープンされていないファイルをアクセスしました。"_sj));

    open_for_reading(block, "A.TXT");
    fake::host.output.clear();
    // The stop also closes the block that was open for reading; otherwise opening it again below
    // would itself stop as a double open.
    EXPECT_EQ(stop_status([] { write_line(block, "x"); }), 1);  // a reading block is not for writing
    EXPECT_TRUE(output_has("オープンされていないファイルをアクセスしました。"_sj));

    open_for_writing(block, "ZELTO.DAT");
    write_line(block, "new");
    fake::host.output.clear();
    // The line written before is lost with this stop: the block is closed without replacing the
    // file, and its temporary is removed.
    EXPECT_EQ(stop_status([] { open_for_writing(block, "ZELTO.DAT"); }), 1);
    EXPECT_TRUE(output_has("ファイルを重複してオープンしようとしています。"_sj));
    EXPECT_TRUE(output_has("オープン中のファイルをクローズします。"_sj));  // the stop closed it
    EXPECT_EQ(block.file_state, FileState::closed);
    EXPECT_EQ(file_bytes("ZELTO.DAT"), "old\r\n");
    EXPECT_EQ(entries(), (std::set<std::string>{"A.TXT", "ZELTO.DAT"}));
}

TEST_F(Files, ThirtyThirdOpenStops) {
    static FileBlock blocks[33];
    put_file("A.TXT", "a");
    for (int i = 0; i < 32; ++i) {
        // The same file may be open in many blocks at once. Only opening one block twice is
        // refused, and 32 open blocks are the limit.
        open_for_reading(blocks[i], "A.TXT");
        ASSERT_FALSE(has_error()) << i;
    }
    fake::host.output.clear();
    EXPECT_EQ(stop_status([] { open_for_reading(blocks[32], "A.TXT"); }), 1);
    EXPECT_TRUE(output_has("同時オープンするファイルの総数が限界です。"_sj));
    // The stop closes all 32 open blocks, and the one that was refused must not be marked as open
    // either.
    for (const FileBlock& b : blocks) EXPECT_EQ(b.file_state, FileState::closed);
    EXPECT_EQ(close_all_files(), 0);
}

}  // namespace
