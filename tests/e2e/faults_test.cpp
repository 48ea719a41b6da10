// End to end under faults: a full disk while the draw is saved and while a
// list is copied, a folder that cannot be written, and kills while saving.
//
// Full and read-only disks are real: a small tmpfs mounted over the test's
// folder in a mount namespace of the test process's own, so nothing outside
// it sees the mount. That needs root (or CAP_SYS_ADMIN); elsewhere the tests
// skip.
#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace e2e::zelto_support;
using e2e::Pos;
using e2e::Session;
using e2e::TempDir;

constexpr std::string_view disk_full = "ディスク容量限界です。";
constexpr std::string_view cannot_create = "ファイルの生成に異常が有ります。";
constexpr std::string_view unsaved_notice = "続きの記録を保存できません";

// ------------------------------------------------------------- the draw model

// Files the program left that are neither lists nor the resume file.
std::vector<std::string> strays(const TempDir& dir) {
    std::vector<std::string> out;
    for (const std::string& name : dir.list())
        if (name != "ZELTO.DAT" && !name.ends_with(".ZLT") && name != "FILLER") out.push_back(name);
    return out;
}

bool is_leftover_temporary(std::string_view name) { return name.starts_with(".zelto-") && name.ends_with(".tmp"); }

// ------------------------------------------------------------ a small disk

// A tmpfs of `kib` KiB over `dir`, unmounted again at the end.
class SmallDisk {
public:
    SmallDisk(const TempDir& dir, int kib) : path_(dir.path()) {
        if (!private_mounts()) return;
        std::string options = "size=" + std::to_string(kib) + "k,mode=0755";
        if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool ok() const { return mounted_; }
    const std::string& why() const { return why_; }

    static long page() { return ::sysconf(_SC_PAGESIZE); }
    long free_pages() const {
        struct statvfs st {};
        if (::statvfs(path_.c_str(), &st) != 0) return -1;
        return static_cast<long>(st.f_bavail * st.f_frsize / static_cast<unsigned long>(page()));
    }

    // Fills the disk with the file FILLER until exactly `pages` pages are free.
    bool leave_free(long pages) {
        std::string filler = path_ + "/FILLER";
        int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0) return false;
        std::string block(static_cast<std::size_t>(page()), 'f');
        while (::write(fd, block.data(), block.size()) > 0) {}
        off_t size = ::lseek(fd, 0, SEEK_END);
        off_t keep = (size / page() - pages) * page();
        bool done = keep >= 0 && ::ftruncate(fd, keep) == 0;
        ::close(fd);
        return done && free_pages() == pages;
    }

    bool make_read_only() { return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    // The test process's own mount namespace, made once.
    bool private_mounts() {
        static int state = 0;  // 0 not tried, 1 done, -1 refused
        static std::string reason;
        if (state == 0) {
            if (::unshare(CLONE_NEWNS) != 0) {
                reason = std::string("unshare(CLONE_NEWNS) refused: ") + std::strerror(errno);
                state = -1;
            } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
                reason = std::string("cannot make the mounts private: ") + std::strerror(errno);
                state = -1;
            } else {
                state = 1;
            }
        }
        why_ = reason;
        return state == 1;
    }

    std::string path_;
    std::string why_;
    bool mounted_ = false;
};

// ------------------------------------------------------------------ sessions

// Continues the resume file and draws one name (8, from the seed 900486).
bool continue_and_draw_one(Session& s, e2e::Where where = e2e::Where::current()) {
    if (!at_prompt(s, false, where) || !step(s, e2e::key::enter, std::nullopt, where)) return false;
    int n = draw(s, where);
    if (n != 8) ADD_FAILURE_AT(where.file_name(), where.line()) << "drew " << n << "\n" << s.dump();
    return n == 8;
}

// The draw from the seed 900486 after its first name.
Draw after_first_draw() {
    Draw d = Draw::full(10, 900486);
    d.next();
    return d;
}

// The second name of the draw from the seed 900486, shown on a disk that
// cannot take the resume file: the notice says so and the draw goes on.
bool draw_without_saving(Session& s, e2e::Where where = e2e::Where::current()) {
    Draw model = after_first_draw();
    int expected = model.next();
    int n = draw(s, where);
    if (n != expected) ADD_FAILURE_AT(where.file_name(), where.line()) << "drew " << n << "\n" << s.dump();
    if (!row_has(s, 19, unsaved_notice)) {
        ADD_FAILURE_AT(where.file_name(), where.line()) << "no notice\n" << s.dump();
        return false;
    }
    return n == expected;
}

// From the main screen to the chooser with OTHER selected (it is listed
// second or first beside ZELTO).
bool choose_other(Session& s, e2e::Where where = e2e::Where::current()) {
    if (!step(s, e2e::key::esc, std::nullopt, where) || !step(s, e2e::key::enter, e2e::any_pos, where)) return false;
    if (!row_has(s, 4, "OTHER") && !row_has(s, 5, "OTHER")) {
        ADD_FAILURE_AT(where.file_name(), where.line()) << "OTHER is not listed\n" << s.dump();
        return false;
    }
    if (row_has(s, 5, "OTHER") && !step(s, e2e::key::down, e2e::any_pos, where)) return false;
    return true;
}

// ---------------------------------------------------------------- full disk

TEST(FullDiskE2e, ASaveThatDoesNotFitStopsWithTheMessageAndKeepsTheOldFile) {
    struct Case {
        const char* what;
        enum { ending, way_back, terminate } how;
    };
    const Case cases[] = {
        {"the ending", Case::ending},
        {"the chooser's way back", Case::way_back},
        {"a stop from outside", Case::terminate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        SmallDisk disk(dir, 64);
        if (!disk.ok()) GTEST_SKIP() << disk.why();
        const std::string old = Draw::full(10, 900486).bytes();
        dir.write("ZELTO.ZLT", names_list(10));
        dir.write("ZELTO.DAT", old);
        Session s(zelto(dir));
        ASSERT_TRUE(continue_and_draw_one(s));
        const std::string kept = after_first_draw().bytes();
        ASSERT_EQ(dir.read("ZELTO.DAT"), kept);  // the name shown replaced the old file
        ASSERT_TRUE(disk.leave_free(0));
        ASSERT_TRUE(draw_without_saving(s));
        if (c.how == Case::ending) {
            ASSERT_TRUE(step(s, e2e::key::esc));
            s.type(e2e::key::esc);
        } else if (c.how == Case::way_back) {
            ASSERT_TRUE(step(s, e2e::key::esc));
            ASSERT_TRUE(step(s, e2e::key::enter, e2e::any_pos));
            s.type(e2e::key::esc);
        } else {
            s.kill(SIGTERM);
        }
        EXPECT_EQ(s.wait_exit(), 1);
        EXPECT_NE(s.output().find(disk_full), std::string::npos) << s.dump();
        EXPECT_EQ(s.output().find("\x1b[?1049lZELTO version 1.0"), std::string::npos)
            << "the ending must not pass for a success";
        if (c.how == Case::ending) {
            // The ending text, then the message on the user's own screen.
            EXPECT_LT(s.output().find("お・わ・り"), s.output().find("\x1b[?1049l")) << e2e::escaped(s.output());
            EXPECT_TRUE(s.find(disk_full)) << s.dump();
        }
        EXPECT_EQ(dir.read("ZELTO.DAT"), kept);
        EXPECT_EQ(strays(dir), std::vector<std::string>{});
    }
}

TEST(FullDiskE2e, ACopyThatDoesNotFitKeepsTheListAndSavesTheDraw) {
    TempDir dir;
    SmallDisk disk(dir, 64);
    if (!disk.ok()) GTEST_SKIP() << disk.why();
    const std::string list = names_list(10);
    // Five names, then past the empty line that ends the list three pages
    // of text: the copy needs more room than the one page left free.
    const std::string other = names_list(5, "P") + "\r\n" + std::string(3 * SmallDisk::page(), 'x');
    dir.write("ZELTO.ZLT", list);
    dir.set_mtime("ZELTO.ZLT", 1100000000);
    dir.write("OTHER.ZLT", other);
    dir.write("ZELTO.DAT", Draw::full(10, 900486).bytes());
    Session s(zelto(dir));
    ASSERT_TRUE(continue_and_draw_one(s));
    ASSERT_TRUE(choose_other(s));
    ASSERT_TRUE(disk.leave_free(1));  // room for the resume file, not for the list
    std::size_t mark = s.output().size();
    s.type(e2e::key::enter);
    ASSERT_TRUE(s.wait_until([](const Session& t) { return row_has(t, 2, "コピーできない"); }, 5000, "the failure"));
    ASSERT_TRUE(s.wait_until([](const Session& t) { return row_has(t, 13, std::string(disk_full)); }, 5000,
                             "the file service's message"));
    EXPECT_EQ(s.cell(13, 26).bg, e2e::Color::palette(e2e::ansi::red)) << s.dump();
    // The old list stays; the draw is kept, saved as on the way back, and
    // offered again.
    ASSERT_TRUE(at_prompt(s));
    EXPECT_NE(s.output_since(mark).find("ちょっとまって"), std::string::npos);
    EXPECT_EQ(dir.read("ZELTO.ZLT"), list);
    EXPECT_EQ(dir.mtime("ZELTO.ZLT"), 1100000000);
    Draw after = Draw::full(10, 900486);
    after.next();
    EXPECT_EQ(dir.read("ZELTO.DAT"), after.bytes());
    EXPECT_EQ(strays(dir), std::vector<std::string>{});
    ASSERT_TRUE(step(s, e2e::key::enter));
    EXPECT_EQ(draw(s), 10);
}

// A copy that fails on a disk that cannot take the draw either: the list
// stays whole, the message area says both, and the program goes back with
// the draw it holds in memory; only the ending stops, as it cannot save.
TEST(FullDiskE2e, ACopyAndASaveThatBothFailGoBackToTheDrawInMemory) {
    struct Case {
        const char* what;
        bool read_only;  // else full
    };
    for (const Case& c : {Case{"full disk", false}, Case{"read-only folder", true}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        SmallDisk disk(dir, 64);
        if (!disk.ok()) GTEST_SKIP() << disk.why();
        const std::string list = names_list(10);
        const std::string_view reason = c.read_only ? cannot_create : disk_full;
        dir.write("ZELTO.ZLT", list);
        dir.write("OTHER.ZLT", names_list(5, "P"));
        dir.write("ZELTO.DAT", Draw::full(10, 900486).bytes());
        Session s(zelto(dir));
        ASSERT_TRUE(continue_and_draw_one(s));
        const std::string kept = after_first_draw().bytes();
        // The style switched after the name is in memory only.
        ASSERT_TRUE(step(s, e2e::key::space));
        ASSERT_TRUE(choose_other(s));
        if (c.read_only) {
            ASSERT_TRUE(disk.make_read_only()) << std::strerror(errno);
        } else {
            ASSERT_TRUE(disk.leave_free(0));
        }
        s.type(e2e::key::enter);
        ASSERT_TRUE(s.wait_until(
            [reason](const Session& t) {
                return row_has(t, 2, "コピーできない") && row_has(t, 13, std::string(reason)) &&
                       row_has(t, 14, unsaved_notice);
            },
            5000, "the copy's failure and the unsaved draw"));
        ASSERT_TRUE(at_prompt(s));
        EXPECT_EQ(dir.read("ZELTO.ZLT"), list);
        EXPECT_EQ(dir.read("ZELTO.DAT"), kept);
        EXPECT_EQ(strays(dir), std::vector<std::string>{});
        // Continuing takes the draw from memory: the style switched, the next name.
        ASSERT_TRUE(step(s, e2e::key::enter));
        EXPECT_TRUE(s.find("ちゃん")) << s.dump();
        Draw model = after_first_draw();
        EXPECT_EQ(draw(s), model.next());
        EXPECT_TRUE(row_has(s, 19, unsaved_notice)) << s.dump();
        ASSERT_TRUE(step(s, e2e::key::esc));
        s.type(e2e::key::esc);
        EXPECT_EQ(s.wait_exit(), 1);
        EXPECT_EQ(dir.read("ZELTO.DAT"), kept);
        EXPECT_EQ(strays(dir), std::vector<std::string>{});
    }
}

// ------------------------------------------------------------ read-only disk

// During the draw the folder refuses the resume file: a notice, and the draw
// goes on; the ending cannot keep the draw and says so.
TEST(ReadOnlyFolderE2e, NothingIsLostWhenTheFolderCannotBeWritten) {
    TempDir dir;
    SmallDisk disk(dir, 64);
    if (!disk.ok()) GTEST_SKIP() << disk.why();
    const std::string list = names_list(10);
    dir.write("ZELTO.ZLT", list);
    dir.write("ZELTO.DAT", Draw::full(10, 900486).bytes());
    Session s(zelto(dir));
    ASSERT_TRUE(continue_and_draw_one(s));
    const std::string kept = after_first_draw().bytes();
    ASSERT_TRUE(disk.make_read_only()) << std::strerror(errno);
    ASSERT_TRUE(draw_without_saving(s));
    ASSERT_TRUE(step(s, e2e::key::esc));
    s.type(e2e::key::esc);
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_NE(s.output().find(cannot_create), std::string::npos) << s.dump();
    EXPECT_EQ(dir.read("ZELTO.ZLT"), list);
    EXPECT_EQ(dir.read("ZELTO.DAT"), kept);
    EXPECT_EQ(strays(dir), std::vector<std::string>{});
}

// Ending with nothing drawn deletes the old draw; when the folder refuses,
// the end says so instead of leaving a stale draw to be offered next time.
TEST(ReadOnlyFolderE2e, AnEndThatCannotDeleteTheOldDrawSaysSo) {
    TempDir dir;
    SmallDisk disk(dir, 64);
    if (!disk.ok()) GTEST_SKIP() << disk.why();
    const std::string old = Draw::full(10, 900486).bytes();
    dir.write("ZELTO.ZLT", names_list(10));
    dir.write("ZELTO.DAT", old);
    Session s(zelto(dir));
    ASSERT_TRUE(at_prompt(s));
    ASSERT_TRUE(step(s, e2e::key::esc));  // begin again: nothing of the new cycle drawn
    ASSERT_TRUE(disk.make_read_only()) << std::strerror(errno);
    ASSERT_TRUE(step(s, e2e::key::esc));
    s.type(e2e::key::esc);
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_NE(s.output().find("ファイル削除に異常が有ります。"), std::string::npos) << s.dump();
    EXPECT_EQ(dir.read("ZELTO.DAT"), old);
}

// ------------------------------------------------------------ kills

struct KillTally {
    int old_kept = 0, new_written = 0, leftovers = 0;
};

// Kills the program at a random moment once `marker` has appeared after
// `mark`: a random number of output pumps later (a save with its fsyncs
// takes one to a few thousand of them), or at once.
void kill_soon_after(Session& s, std::size_t mark, std::string_view marker, std::mt19937& random) {
    int pumps = static_cast<int>(random() % 3000);
    if (pumps % 5 != 0) s.wait_output(marker, mark, 5000);  // one kill in five lands before it
    for (int i = 0; i < pumps; ++i) s.pump(0);
    s.kill(SIGKILL);
}

// Removes the hidden temporaries a kill left, and fails on anything else.
int sweep(const TempDir& dir) {
    int leftovers = 0;
    for (const std::string& name : dir.list()) {
        if (is_leftover_temporary(name)) {
            ++leftovers;
            dir.remove(name);
        } else {
            EXPECT_TRUE(name == "ZELTO.ZLT" || name == "ZELTO.DAT" || name == "OTHER.ZLT") << e2e::escaped(name);
        }
    }
    return leftovers;
}

// The record of the draws on a full disk and on a read-only one: the draw
// goes on, a notice says so, and the record keeps only whole lines.
TEST(RecordFaultsE2e, AFullOrReadOnlyDiskNeverStopsTheDraw) {
    for (bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "read-only disk" : "full disk");
        TempDir dir, place;
        SmallDisk disk(place, 64);
        if (!disk.ok()) GTEST_SKIP() << disk.why();
        // A page filled to the brim: one more byte needs a page the disk has not.
        const std::string earlier = std::string(static_cast<std::size_t>(SmallDisk::page()) - 1, 'x') + "\n";
        place.write("draws.tsv", earlier);
        if (read_only)
            ASSERT_TRUE(disk.make_read_only());
        else
            ASSERT_TRUE(disk.leave_free(0));
        dir.write("ZELTO.ZLT", names_list(5));
        Session s(zelto(dir, {"--record", place.file("draws.tsv")}));
        ASSERT_TRUE(settle(s, e2e::any_pos));
        for (int i = 1; i <= 3; ++i) {
            ASSERT_NE(draw(s), 0);
            EXPECT_TRUE(row_has(s, 19, "記録のファイルに書けません")) << s.dump();
            s.expect_text(5, 10, " 今 " + wide_digit(i) + " 回目 ");
        }
        EXPECT_EQ(place.read("draws.tsv"), earlier);
    }
}

TEST(KillE2e, AKillWhileTheEndingSavesLeavesTheOldOrTheNewFileWhole) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(10));
    std::mt19937 random(std::random_device{}());
    KillTally tally;
    Draw current = Draw::full(10, 900486);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (current.remaining <= 1) current = Draw::full(10, static_cast<int>(random() % 1000000));
        dir.write("ZELTO.DAT", current.bytes());
        Draw next = current;
        int expected = next.next();
        Session s(zelto(dir));
        ASSERT_TRUE(at_prompt(s));
        ASSERT_TRUE(step(s, e2e::key::enter));
        ASSERT_EQ(draw(s), expected);
        ASSERT_TRUE(step(s, e2e::key::esc));
        std::size_t mark = s.output().size();
        s.type(e2e::key::esc);
        kill_soon_after(s, mark, "お・わ・り", random);
        int status = s.wait_exit();
        EXPECT_TRUE(status == 128 + SIGKILL || status == 0) << status;
        ASSERT_TRUE(dir.exists("ZELTO.DAT")) << "a partly drawn cycle is never deleted";
        std::string now = dir.read("ZELTO.DAT");
        if (now == next.bytes()) {
            ++tally.new_written;
            current = next;
        } else {
            EXPECT_EQ(now, current.bytes()) << "neither the old file nor the new one: " << e2e::escaped(now);
            ++tally.old_kept;
        }
        tally.leftovers += sweep(dir);
    }
    std::printf("kills while saving: %d left the old file, %d the new one, %d hidden temporaries left\n",
                tally.old_kept, tally.new_written, tally.leftovers);
    RecordProperty("old_kept", tally.old_kept);
    RecordProperty("new_written", tally.new_written);
    RecordProperty("leftover_temporaries", tally.leftovers);
}

TEST(KillE2e, AKillWhileAListIsCopiedLeavesTheOldOrTheNewListWhole) {
    TempDir dir;
    const std::string list = names_list(10);
    // Large enough that the copy takes a moment.
    const std::string other = names_list(5, "P") + "\r\n" + std::string(200000, 'x') + "\r\n";
    dir.write("OTHER.ZLT", other);
    std::mt19937 random(std::random_device{}());
    int old_list = 0, new_list = 0, leftovers = 0, old_list_without_draw = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        dir.write("ZELTO.ZLT", list);
        dir.write("ZELTO.DAT", Draw::full(10, 900486).bytes());
        Session s(zelto(dir));
        ASSERT_TRUE(continue_and_draw_one(s));
        ASSERT_TRUE(choose_other(s));
        std::size_t mark = s.output().size();
        s.type(e2e::key::enter);
        kill_soon_after(s, mark, "ちょっとまって", random);
        s.wait_exit();
        std::string now = dir.read("ZELTO.ZLT");
        if (now == other) {
            ++new_list;
            // The old draw goes before the new list replaces the old one:
            // it can never be offered for the new list.
            EXPECT_FALSE(dir.exists("ZELTO.DAT"));
        } else {
            EXPECT_EQ(now, list) << "neither the old list nor the new one (" << now.size() << " bytes)";
            ++old_list;
            // Killed after the chosen list was complete on disk: the draw,
            // which the choice threw away, may be gone already.
            if (!dir.exists("ZELTO.DAT")) ++old_list_without_draw;
        }
        leftovers += sweep(dir);
    }
    std::printf(
        "kills while copying: %d left the old list (%d of them without the draw), %d the new one, "
        "%d hidden temporaries left\n",
        old_list, old_list_without_draw, new_list, leftovers);
    RecordProperty("old_list_without_draw", old_list_without_draw);
    RecordProperty("leftover_temporaries", leftovers);
}

}  // namespace
