// End to end: one program per folder. A second start in a folder where a
// program runs says so and touches nothing; a program that was killed leaves
// no lock behind.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

namespace {

using namespace e2e::zelto_support;
using e2e::Session;
using e2e::TempDir;

constexpr std::string_view refusal = "another Zelto is running in this folder";

TEST(FolderLockE2e, ASecondProgramInTheFolderRefusesAndAKilledOneLeavesNoLock) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(10));
    Draw start = Draw::full(10, 900486);
    dir.write("ZELTO.DAT", start.bytes());

    Session first(zelto(dir));
    ASSERT_TRUE(at_prompt(first));
    ASSERT_TRUE(step(first, e2e::key::enter));
    Draw model = start;
    ASSERT_EQ(draw(first), model.next());
    // The first program keeps its draw on disk; the second must leave it so.
    ASSERT_EQ(dir.read("ZELTO.DAT"), model.bytes());
    dir.set_mtime("ZELTO.DAT", 1200000000);
    const std::vector<std::string> files = dir.list();

    {
        Session second(zelto(dir));
        EXPECT_EQ(second.wait_exit(), 1);
        EXPECT_NE(second.output().find(refusal), std::string::npos) << e2e::escaped(second.output());
        // Not a byte for the terminal, not a mode changed, not a file touched.
        EXPECT_EQ(second.output().find('\x1b'), std::string::npos) << e2e::escaped(second.output());
        std::optional<termios> modes = second.term_modes();
        ASSERT_TRUE(modes);
        EXPECT_EQ(modes->c_lflag, second.initial_modes().c_lflag);
        EXPECT_EQ(modes->c_iflag, second.initial_modes().c_iflag);
        EXPECT_EQ(dir.read("ZELTO.DAT"), model.bytes());
        EXPECT_EQ(dir.mtime("ZELTO.DAT"), 1200000000);
        EXPECT_EQ(dir.list(), files);
    }
    // What needs no terminal is not held up by the lock.
    {
        Session replay({.args = {"--replay", "900486", "2"}, .cwd = dir.path()});
        EXPECT_EQ(replay.wait_exit(), 0);
        EXPECT_EQ(replay.output().find(refusal), std::string::npos);
    }

    // The first goes on unharmed.
    EXPECT_EQ(draw(first), model.next());

    first.kill(SIGKILL);
    EXPECT_EQ(first.wait_exit(), 128 + SIGKILL);
    Session next(zelto(dir));
    EXPECT_TRUE(at_prompt(next)) << "a killed program's lock blocks the next start";
    EXPECT_EQ(next.output().find(refusal), std::string::npos);
}

// A folder that cannot be locked (here: one that cannot be opened for
// reading) is said on standard error before the terminal is touched, and
// the program goes on without the lock.
TEST(FolderLockE2e, AFolderThatCannotBeLockedIsSaidAndTheDrawGoesOn) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(5));
    // Write and search, no read: the folder does not open. Root reads any
    // folder, so the program then runs as nobody.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0333), 0);
    ::chmod(dir.file("ZELTO.ZLT").c_str(), 0644);
    struct Restore {
        const TempDir& dir;
        ~Restore() { ::chmod(dir.path().c_str(), 0700); }
    } restore{dir};
    std::string as_user = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    Session s(e2e::shell("exec " + as_user + "'" ZELTO_BINARY "' /L20", zelto(dir)));
    ASSERT_TRUE(at_main_screen(s));
    const std::string before_terminal = s.output().substr(0, s.output().find('\x1b'));
    EXPECT_NE(before_terminal.find("zelto: warning: this folder cannot be locked (Permission denied)"),
              std::string::npos)
        << e2e::escaped(s.output().substr(0, 300));
    EXPECT_NE(draw(s), 0);
    ::chmod(dir.path().c_str(), 0700);
    std::optional<Draw> saved = parse_resume(dir.read("ZELTO.DAT"), 5);
    ASSERT_TRUE(saved) << e2e::escaped(dir.read("ZELTO.DAT"));
    EXPECT_EQ(saved->remaining, 4);
}

// Folders are locked one by one: programs in two folders run side by side.
TEST(FolderLockE2e, ProgramsInTwoFoldersRunSideBySide) {
    TempDir one, two;
    one.write("ZELTO.ZLT", names_list(5));
    two.write("ZELTO.ZLT", names_list(5));
    Session a(zelto(one));
    Session b(zelto(two));
    EXPECT_TRUE(settle(a));
    EXPECT_TRUE(settle(b));
    EXPECT_NE(draw(a), 0);
    EXPECT_NE(draw(b), 0);
}

}  // namespace
