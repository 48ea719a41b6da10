// End to end against a hostile world: every deadly signal, a file-size
// limit, stops while the program waits long or cannot write, damaged input
// from the terminal, resume files and lists that are not what they seem,
// file names and locales outside the common case.
//
// Runs use MDELAY=1000 and /L20 (a "second" of the program is 20 ms) unless
// a case needs long delays.
#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace e2e::zelto_support;
using e2e::Button;
using e2e::Pos;
using e2e::Session;
using e2e::TempDir;
using Clock = std::chrono::steady_clock;

// ------------------------------------------------------------------ helpers

void ten_names(const TempDir& dir) { dir.write("ZELTO.ZLT", names_list(10)); }

// SIGQUIT and the crash signals dump core into the folder by default here.
void no_core_dumps() {
    // Both the soft and the hard limit drop to 0. Children inherit them across fork and exec, so
    // every program this test process starts afterwards is covered, and an unprivileged process
    // cannot raise the hard limit again.
    struct rlimit none {
        0, 0
    };
    ::setrlimit(RLIMIT_CORE, &none);
}

bool is_temporary(std::string_view name) { return name.starts_with(".zelto-") && name.ends_with(".tmp"); }

// Callers compare the result with an empty vector, so a file left behind shows up by name in the
// failure message. TempDir::list sorts the names, which keeps that message stable.
std::vector<std::string> temporaries(const TempDir& dir) {
    std::vector<std::string> out;
    for (const std::string& name : dir.list())
        if (is_temporary(name)) out.push_back(name);
    return out;
}

// lstat looks at a link itself, not at what it leads to. On failure the mode becomes 0, so S_ISREG
// and S_ISDIR are both false and a missing file fails a check on its kind.
struct stat lstat_of(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) st.st_mode = 0;
    return st;
}

// The mask keeps the set-id and sticky bits along with the nine permission bits; a missing file
// gives 0.
mode_t mode_of(const std::string& path) { return lstat_of(path).st_mode & 07777; }

// Reading the stream to its end also works for /proc files, whose reported size is 0. A file that
// cannot be opened gives an empty string and no test failure, unlike TempDir::read.
std::string read_path(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool at_main(Session& s, e2e::Where where = e2e::Where::current()) {
    if (!s.wait_until([](const Session& t) { return row_has(t, 18, "さん") || row_has(t, 18, "ちゃん"); }, 5000,
                      "the main screen", where))
        return false;
    return settle(s, std::nullopt, where);
}

// The resume prompt, continued.
bool continued(Session& s, bool mouse = false, e2e::Where where = e2e::Where::current()) {
    // The short circuit matters: Enter is typed only once the prompt is up, so a missing prompt
    // does not send a stray key to some other screen.
    return at_prompt(s, mouse, where) && step(s, e2e::key::enter, std::nullopt, where);
}

// Like Session::wait_until, but a program that ends is an answer too.
bool until_or_end(Session& s, const std::function<bool(const Session&)>& done, int timeout_ms) {
    // The answer is true in both cases, so a caller has to ask running() afterwards to learn which
    // one came about.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < deadline) {
        if (done(s) || !s.running()) return true;
        // Short slices run `done` again about every 10 ms even when no output arrives. Callers
        // that sample the process inside `done` rely on that.
        s.pump(10);
    }
    // The last pump may have brought the awaited state just as the time ran out, so it is looked
    // at once more.
    return done(s) || !s.running();
}

bool menu_up(const Session& s) { return row_has(s, 13, "...おわり"); }

// Esc, then Esc in the menu; the exit status.
int end_by_menu(Session& s, e2e::Where where = e2e::Where::current()) {
    // -1 is no exit status, so a caller that expects 0 or 1 fails when the menu could not be
    // reached.
    if (!step(s, e2e::key::esc, std::nullopt, where)) return -1;
    if (!menu_up(s)) ADD_FAILURE_AT(where.file_name(), where.line()) << "no menu\n" << s.dump();
    s.type(e2e::key::esc);
    return s.wait_exit(5000, where);
}

// A draw set off by `act`; the number drawn (0 when none came).
int draw_by(Session& s, const std::function<void()>& act, e2e::Where where = e2e::Where::current()) {
    // The search starts at the output length before `act`, so the marks left by earlier draws
    // cannot satisfy it.
    std::size_t mark = s.output().size();
    act();
    // Two signs are needed: the highlight written at row 5, column 60 since `mark`, and output
    // that ends with the cursor sent to row 24, column 79. With the first alone, the wait could
    // end while the rest of the screen is still being written.
    auto done = [mark](const Session& t) {
        return t.output().find("\x1b[5;60H\x1b[1;43m", mark) != std::string::npos &&
               t.output().ends_with("\x1b[24;79H");
    };
    if (!s.wait_until(done, 5000, "the end of a draw", where)) return 0;
    return marked(s);
}

// The press and the release reach the program apart, as a hand makes them.
void held_click(Session& s, int row, int col) {
    // Session::click queues both reports as one piece, which a program can read in one go; here 60
    // ms lie between them.
    s.press(Button::left, row, col);
    pass_time(s, 60);
    s.release(Button::left, row, col);
}

std::vector<int> draws(Session& s, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(draw(s));
    return out;
}

// A counter's number as the program shows it.
std::string draw_counter(int n) {
    // One digit gets a space on each side and two digits fill the same four columns, so 7 gives "
    // ７ " and 12 gives "１２". With the blanks and the three characters around it the text is
    // 1+2+4+4+1 = 12 columns wide, the width the tests read back. It holds for 1 to 99.
    std::string word = n <= 9 ? " " + wide_digit(n) + " " : wide_digit(n / 10) + wide_digit(n % 10);
    return " 今" + word + "回目 ";
}

// The peak resident size of a running process in KiB, -1 once it is gone.
long peak_kib(pid_t pid) {
    // VmHWM is the kernel's high-water mark, so a late look still sees an earlier peak. A process
    // that has ended but is not reaped has no such line and gives -1 too, which std::max in the
    // caller ignores. The 6 skips the label "VmHWM:"; strtol passes over the blanks and stops
    // before "kB".
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("VmHWM:")) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The state letter of /proc/PID/stat ('R', 'S', 'Z', ...), 0 once reaped.
char process_state(pid_t pid) {
    // The command name stands in parentheses and may itself contain spaces or parentheses, so the
    // last ')' is the one to count from. In "12 (zelto) S 1" it is at index 9 and the state letter
    // at 11.
    std::string stat = read_path("/proc/" + std::to_string(pid) + "/stat");
    std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

// Bytes typed that the program has not read yet.
int unread_input(const Session& s) {
    // The program's input queue is counted from the slave side, so that side is opened a second
    // time for a moment. O_NOCTTY keeps the terminal from becoming the test runner's own. A
    // failure gives -1, which a test for "more than 0" takes as nothing waiting.
    int fd = ::open(s.slave_name().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    int n = -1;
    if (::ioctl(fd, FIONREAD, &n) != 0) n = -1;
    ::close(fd);
    return n;
}

// The local flags hold echo, line mode and signal keys, the input flags the translation of typed
// bytes; these two sets are compared. Modes that cannot be read count as not restored.
bool modes_restored(const Session& s) {
    std::optional<termios> now = s.term_modes();
    return now && now->c_lflag == s.initial_modes().c_lflag && now->c_iflag == s.initial_modes().c_iflag;
}

// ------------------------------------------------------------------ signals

TEST(DeadlySignalsE2e, EachIsHandledAsAStopOrAsACrash) {
    no_core_dumps();
    struct Case {
        const char* name;
        int signal;
        bool stop;  // else a crash: the file stays as the last name shown left it
    };
    const Case cases[] = {
        {"SIGHUP", SIGHUP, true},   {"SIGTERM", SIGTERM, true},     {"SIGINT", SIGINT, true},
        {"SIGQUIT", SIGQUIT, true}, {"SIGUSR1", SIGUSR1, true},     {"SIGUSR2", SIGUSR2, true},
        {"SIGALRM", SIGALRM, true}, {"SIGVTALRM", SIGVTALRM, true}, {"SIGPROF", SIGPROF, true},
        {"SIGXCPU", SIGXCPU, true}, {"SIGPWR", SIGPWR, true},       {"SIGSTKFLT", SIGSTKFLT, true},
        {"SIGSYS", SIGSYS, false},  {"SIGTRAP", SIGTRAP, false},
    };
    std::mt19937 random(std::random_device{}());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each signal starts from a random draw, and the trace below prints its bytes, so a
        // failing start can be repeated.
        Draw start = Draw::full(10, static_cast<int>(random() % 1000000));
        SCOPED_TRACE("from " + e2e::escaped(start.bytes()));
        TempDir dir;
        ten_names(dir);
        dir.write("ZELTO.DAT", start.bytes());
        Session s(zelto(dir, {"/M"}));
        ASSERT_TRUE(continued(s, true));
        Draw model = start;
        std::vector<int> expected = model.next(2);
        ASSERT_EQ(draws(s, 2), expected);
        // Without this the later check for mouse mode 0 would also pass for a program that never
        // switched the mouse on.
        ASSERT_NE(s.mouse_mode(), 0);
        // The style switched after the last name is what only a stop saves.
        const Draw after_draws = model;
        ASSERT_TRUE(step(s, e2e::key::space));
        model.mode = 0;
        s.kill(c.signal);
        // wait_exit gives 128 + N both for a program that exits with that status and for one
        // killed by signal N. It is therefore the checks on modes, mouse and file below that show
        // the signal was handled.
        EXPECT_EQ(s.wait_exit(), 128 + c.signal);
        EXPECT_TRUE(modes_restored(s)) << "the terminal is not given back";
        EXPECT_EQ(s.mouse_mode(), 0) << "mouse reporting left on";
        EXPECT_EQ(dir.read("ZELTO.DAT"), c.stop ? model.bytes() : after_draws.bytes());
        EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
    }
}

// ------------------------------------------------------- a file-size limit

e2e::Options size_limited(const TempDir& dir) {
    // The shell sets the limit and then replaces itself by the program, so the pid, the signals
    // sent to it and the exit status are the program's own. The limit counts for regular files, so
    // the terminal can still be written to. The test process writes its files without it.
    return e2e::shell("ulimit -f 0; exec '" ZELTO_BINARY "' /L20", zelto(dir));
}

// On the user's own screen after the end, where the cursor stood.
bool file_message_at_bottom(const Session& s) {
    // Which step fails first, finding room, writing or creating, is left open: one of the three
    // messages in row 1 is enough.
    for (std::string_view m :
         {"ディスク容量限界です。", "ファイルの書き込みで異常が発生しました。", "ファイルの生成に異常が有ります。"})
        if (row_has(s, 1, m)) return true;
    return false;
}

TEST(FileSizeLimitE2e, ASaveOrACopyThatCannotWriteFailsAndLeavesTheOldFiles) {
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "a list copied from the chooser" : "the ending");
        TempDir dir;
        const std::string list = names_list(10);
        const std::string old = Draw::full(10, 900486).bytes();
        dir.write("ZELTO.ZLT", list);
        dir.write("OTHER.ZLT", names_list(5, "P"));
        dir.write("ZELTO.DAT", old);
        Session s(size_limited(dir));
        ASSERT_TRUE(continued(s));
        // From this seed the first two names are 8 and 10. The copy case relies on it further
        // down.
        ASSERT_EQ(draw(s), 8);
        // The name shown cannot be kept on disk: a notice, and the draw goes on.
        EXPECT_TRUE(row_has(s, 19, "続きの記録を保存できません")) << s.dump();
        ASSERT_TRUE(step(s, e2e::key::esc));
        if (copy) {
            ASSERT_TRUE(step(s, e2e::key::enter, e2e::any_pos));
            // The chooser starts on row 4. Where OTHER stands on row 5, one Down is needed before
            // Enter.
            ASSERT_TRUE(row_has(s, 4, "OTHER") || row_has(s, 5, "OTHER")) << s.dump();
            if (row_has(s, 5, "OTHER")) {
                ASSERT_TRUE(step(s, e2e::key::down, e2e::any_pos));
            }
            s.type(e2e::key::enter);
            // The copy fails and so does the save of the draw that follows
            // it: the program goes back with the draw in memory.
            ASSERT_TRUE(s.wait_until(
                [](const Session& t) { return row_has(t, 2, "コピーできない") && row_has(t, 14, "続きの記録"); }, 5000,
                "the copy's failure"));
            ASSERT_TRUE(continued(s));
            // 10 shows that the draw went on from memory: ZELTO.DAT still holds the state before
            // the first name, and a restart from it would give 8 again.
            ASSERT_EQ(draw(s), 10);
            ASSERT_TRUE(step(s, e2e::key::esc));
        }
        // The menu is open here on both ways, from the Esc before the copy part or from the one at
        // its end, so this Esc ends the program.
        s.type(e2e::key::esc);
        // The ending cannot save the draw and says so.
        EXPECT_EQ(s.wait_exit(), 1);
        EXPECT_TRUE(file_message_at_bottom(s)) << s.dump();
        EXPECT_EQ(dir.read("ZELTO.ZLT"), list);
        EXPECT_EQ(dir.read("ZELTO.DAT"), old);
        EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
    }
}

// ------------------------------------------------- stops acted on at once

TEST(StopsAtOnceE2e, ATerminateDuringALongDelayEndsAtOnceAndSaves) {
    TempDir dir;
    ten_names(dir);
    Draw start = Draw::full(10, 900486);
    dir.write("ZELTO.DAT", start.bytes());
    // A delay unit of 20 s, one unit a second: every pause is a long one.
    Session s({.args = {"/L1"}, .cwd = dir.path(), .env = {{"MDELAY", "20000000"}}});
    ASSERT_TRUE(continued(s));
    std::size_t mark = s.output().size();
    s.type(e2e::key::enter);
    ASSERT_TRUE(s.wait_output("回目", mark));  // the draw has begun: its pauses follow
    auto sent = Clock::now();
    // A single pause lasts seconds with these settings. A program that slept it out before looking
    // at the signal would miss the 2000 ms allowed.
    s.kill(SIGTERM);
    EXPECT_EQ(s.wait_exit(2000), 128 + SIGTERM);
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
    EXPECT_LT(took, 2000);
    Draw model = start;
    // The interrupted name counts as drawn: the saved state is the one after one draw, although
    // its show was cut short.
    model.next();
    EXPECT_EQ(dir.read("ZELTO.DAT"), model.bytes());
    EXPECT_TRUE(modes_restored(s));
}

// The terminal reads nothing: a stop still ends the program at once, and saves.
TEST(StopsAtOnceE2e, ATerminateWhileTheTerminalDoesNotReadEndsAtOnceAndSaves) {
    // With the mouse on, the end also has the mouse switched off.
    for (bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "with /M" : "keys only");
        TempDir dir;
        ten_names(dir);
        Draw start = Draw::full(10, 900486);
        dir.write("ZELTO.DAT", start.bytes());
        Session s(zelto(dir, mouse ? std::vector<std::string>{"/M"} : std::vector<std::string>{}));
        ASSERT_TRUE(continued(s, mouse));
        Draw model = start;
        // One draw first makes the expected file differ from the one written at the start, so a
        // save that did not happen is noticed.
        ASSERT_EQ(draw(s), model.next());
        ASSERT_TRUE(settle(s));
        // Far more repaints than the pty holds; nothing is read from here on,
        // so the program ends up stuck writing with keys still unread.
        s.type(std::string(400, '\x0c'));
        // Neither sign is enough alone: a program waiting for a key also sleeps, but has nothing
        // unread, and a busy one has unread keys without sleeping. Together they mean it sleeps in
        // something other than waiting for input.
        auto stuck = [&] { return unread_input(s) > 0 && process_state(s.pid()) == 'S'; };
        auto give_up = Clock::now() + std::chrono::seconds(5);
        // Five sightings in a row, 10 ms apart, are asked for, since a single one could catch a
        // short pause between two repaints.
        int stable = 0;
        while (stable < 5 && Clock::now() < give_up) {
            stable = stuck() ? stable + 1 : 0;
            ::usleep(10000);
        }
        ASSERT_EQ(stable, 5) << "the program never blocked on its output";
        auto sent = Clock::now();
        // From here until the process is a zombie, no Session call that pumps may be made.
        // wait_exit, for one, would read the pty and so free the blocked write, and the test would
        // prove nothing. The zombie state lasts until wait_exit reaps it below.
        s.kill(SIGTERM);
        // Still nothing read: the program must end while its output is stuck.
        while (process_state(s.pid()) != 'Z' && Clock::now() - sent < std::chrono::seconds(3)) ::usleep(1000);
        // Taken before anything is read, so that a failure message can name the call the program
        // hangs in.
        std::string syscall = read_path("/proc/" + std::to_string(s.pid()) + "/syscall");
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
        EXPECT_LT(took, 2000) << "the program did not end while the terminal did not read; "
                              << "its system call now: " << syscall;
        EXPECT_EQ(s.wait_exit(), 128 + SIGTERM);
        EXPECT_EQ(dir.read("ZELTO.DAT"), model.bytes());
        EXPECT_TRUE(modes_restored(s));
    }
}

// ------------------------------------------------ input that means nothing

// Types each input on the main screen: it draws nothing, opens nothing and
// the next deliberate draw (`act`) draws exactly the next name.
void each_means_nothing(bool mouse, const std::vector<std::string_view>& inputs) {
    TempDir dir;
    ten_names(dir);
    Draw model = Draw::full(10, 900486);
    dir.write("ZELTO.DAT", model.bytes());
    Session s(zelto(dir, mouse ? std::vector<std::string>{"/M"} : std::vector<std::string>{}));
    ASSERT_TRUE(continued(s, mouse));
    // The deliberate draw uses the device under test: a held click in the middle of the screen
    // with the mouse on, Enter otherwise.
    auto act = [&] {
        if (mouse)
            held_click(s, 12, 40);
        else
            s.type(e2e::key::enter);
    };
    // Counts the names shown, for the counter at row 5. With ten names there is room for this
    // first draw and nine inputs.
    int drawn = 1;
    ASSERT_EQ(draw_by(s, act), model.next());
    ASSERT_TRUE(settle(s));
    for (std::string_view input : inputs) {
        SCOPED_TRACE(e2e::escaped(input));
        int before = marked(s);
        s.type(input);
        // A wrong reaction needs time to show itself; without this wait, settle could accept the
        // quiet before it.
        pass_time(s, quiet_ms);
        ASSERT_TRUE(settle(s));
        ASSERT_TRUE(s.running());
        EXPECT_EQ(marked(s), before) << s.dump();
        EXPECT_EQ(s.text(5, 10, 12), draw_counter(drawn)) << s.dump();
        EXPECT_FALSE(menu_up(s)) << s.dump();
        // The model moves on by exactly one. Had the input drawn a name unseen, the program would
        // be one name ahead and the numbers would differ.
        ASSERT_EQ(draw_by(s, act), model.next()) << "the next draw after it";
        ++drawn;
        EXPECT_EQ(s.text(5, 10, 12), draw_counter(drawn)) << s.dump();
        ASSERT_TRUE(settle(s));
    }
}

TEST(BadInputE2e, MalformedMouseReportsDrawNothing) {
    // The reports lack numbers, have negative ones, overflow 64 bits, or give position 0;0 where
    // rows and columns count from 1. The last has the button code of a plain left press, so only
    // its position makes it invalid.
    each_means_nothing(true,
                       {"\x1b[<;;M", "\x1b[<M", "\x1b[<-1;-1;-1M", "\x1b[<99999999999999999999;1;1M", "\x1b[<0;0;0M"});
}

TEST(BadInputE2e, OverflowingNumbersInReportsDoNothing) {
    for (bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "with /M" : "keys only");
        // The first has the form of a cursor position report with numbers beyond 32 bits, the
        // second that of a mouse report beyond 64. They are tried with the mouse on and off.
        each_means_nothing(mouse, {"\x1b[99999999999;99999999999R", "\x1b[<99999999999999999999;1;1M"});
    }
}

// A terminal's strings (DCS, APC, PM, SOS, as OSC) and a CSI of any length
// are taken whole: nothing in them is a key, so the main screen neither
// draws, nor opens the menu or the names called, nor switches the style.
TEST(BadInputE2e, StringsAndLongSequencesAreNoKeys) {
    TempDir dir;
    ten_names(dir);
    Session s(zelto(dir));
    ASSERT_TRUE(at_main_screen(s));
    const std::string inputs[] = {
        "\x1bP1$r\r\x1b\\",
        "\x1b_\r\x1b\\",
        "\x1b^ h\a",
        "\x1bX\r\a",
        "\x1bP" + std::string(3000, '\r') + "\x1b\\",
        "\x1b[" + std::string(100, '7') + "~",
        "\x1b[1" + std::string(70, ' ') + "h",
        "\x1b[?" + std::string(200, ';') + "u",
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(e2e::escaped(input.substr(0, 12)));
        std::size_t mark = s.output().size();
        s.type(input);
        pass_time(s, quiet_ms);  // well past the wait that tells a lone Esc from a sequence
        EXPECT_EQ(s.output_since(mark), "") << s.dump();
        ASSERT_TRUE(s.running());
    }
    s.expect_row(5, "");
    EXPECT_TRUE(row_has(s, 18, "さん")) << s.dump();
    // Enter after them draws.
    EXPECT_NE(draw(s), 0);
    EXPECT_TRUE(s.has_text(5, 10, " 今 １ 回目 "));
}

// ---------------------------------------------------------- the resume file

TEST(ResumeCheckE2e, AFileDamagedWhileThePromptWaitsChangesNothing) {
    TempDir dir;
    ten_names(dir);
    Draw good = Draw::full(10, 900486);
    good.next(3);
    dir.write("ZELTO.DAT", good.bytes());
    Session s(zelto(dir));
    ASSERT_TRUE(at_prompt(s));
    // The file is overwritten after the prompt has come up, when the program has already read it.
    // Seed and mode both change, so using the new file would show in the names drawn or in the
    // saved state.
    Draw damaged = good;
    damaged.seed = 2147483647;
    damaged.mode = 7;
    dir.write("ZELTO.DAT", damaged.bytes());
    ASSERT_TRUE(step(s, e2e::key::enter));
    Draw model = good;
    // The program and the model advance independently of each other, so the order in which the two
    // arguments are evaluated does not matter.
    EXPECT_EQ(draws(s, 2), model.next(2));
    EXPECT_EQ(end_by_menu(s), 0);
    std::optional<Draw> saved = parse_resume(dir.read("ZELTO.DAT"), 10);
    ASSERT_TRUE(saved) << e2e::escaped(dir.read("ZELTO.DAT"));
    EXPECT_EQ(*saved, model);
}

TEST(ResumeCheckE2e, SetIdBitsAreNotCopiedAndALinkIsReplaced) {
    for (bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link to a set-id file outside" : "a set-id file");
        TempDir dir, away;
        ten_names(dir);
        Draw start = Draw::full(10, 900486);
        // The real file lies in the second folder in the link case, and the program's folder holds
        // only a link to it.
        std::string target = link ? away.file("ZELTO.DAT") : dir.file("ZELTO.DAT");
        (link ? away : dir).write("ZELTO.DAT", start.bytes());
        ASSERT_EQ(::chmod(target.c_str(), 06755), 0);
        if (link) {
            ASSERT_EQ(::symlink(target.c_str(), dir.file("ZELTO.DAT").c_str()), 0);
        }
        Session s(zelto(dir));
        ASSERT_TRUE(continued(s));
        Draw model = start;
        EXPECT_EQ(draws(s, 2), model.next(2));
        EXPECT_EQ(end_by_menu(s), 0);
        struct stat st = lstat_of(dir.file("ZELTO.DAT"));
        EXPECT_TRUE(S_ISREG(st.st_mode)) << std::oct << st.st_mode;
        // The nine permission bits survive the save while the two set-id bits are gone: 06755
        // becomes 0755.
        EXPECT_EQ(st.st_mode & 07777, 0755u) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(dir.read("ZELTO.DAT"), model.bytes());
        if (link) {
            // Saving replaced the link and did not write through it, so the file outside keeps its
            // bytes and its mode, set-id bits included.
            EXPECT_EQ(away.read("ZELTO.DAT"), start.bytes());
            EXPECT_EQ(mode_of(target), 06755u);
        }
        EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
    }
}

TEST(ResumeFileKindsE2e, LinksThatLeadNowhereAndAFifoAreReplacedAtTheEnd) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> make;
    };
    const Case cases[] = {
        {"a link to itself",
         [](const TempDir& d) { ASSERT_EQ(::symlink("ZELTO.DAT", d.file("ZELTO.DAT").c_str()), 0); }},
        {"a dangling link", [](const TempDir& d) { ASSERT_EQ(::symlink("GONE.DAT", d.file("ZELTO.DAT").c_str()), 0); }},
        {"a FIFO", [](const TempDir& d) { ASSERT_EQ(::mkfifo(d.file("ZELTO.DAT").c_str(), 0644), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ten_names(dir);
        c.make(dir);
        Session s(zelto(dir));
        // Opening a FIFO for reading normally blocks until a writer comes; a program stuck there
        // would miss the time limit of this wait.
        ASSERT_TRUE(at_main(s));  // nothing to offer: a fresh draw
        EXPECT_NE(draw(s), 0);
        EXPECT_EQ(end_by_menu(s), 0);
        struct stat st = lstat_of(dir.file("ZELTO.DAT"));
        EXPECT_TRUE(S_ISREG(st.st_mode)) << std::oct << st.st_mode;
        // Reading is tried on a regular file only: on a FIFO left in place, dir.read would itself
        // wait for a writer.
        if (S_ISREG(st.st_mode)) {
            std::optional<Draw> saved = parse_resume(dir.read("ZELTO.DAT"), 10);
            ASSERT_TRUE(saved) << e2e::escaped(dir.read("ZELTO.DAT"));
            EXPECT_EQ(saved->remaining, 9);
        }
        // A save that followed the dangling link would have created its target.
        EXPECT_FALSE(dir.exists("GONE.DAT"));
        EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
    }
}

TEST(ResumeFileKindsE2e, AFolderNamedLikeTheFileIsNamedAndStopsTheSave) {
    TempDir dir;
    ten_names(dir);
    ASSERT_EQ(::mkdir(dir.file("ZELTO.DAT").c_str(), 0755), 0);
    Session s(zelto(dir));
    // The title screen gives way to the main screen at once: the note is
    // looked for in the output, at row 21. (The stars are followed by a
    // space where the terminal draws them one column wide.)
    const std::string note = "ZELTO.DAT はフォルダです：記録できません";
    ASSERT_TRUE(s.wait_output(note));
    std::size_t at = s.output().find(note);
    // The last cursor move to row 21 before the note has to lie less than 24 bytes ahead of it,
    // which leaves room for the move and the star but not for text of another row.
    std::size_t move = s.output().rfind("\x1b[21;", at);
    EXPECT_TRUE(move != std::string::npos && at - move < 24) << e2e::escaped(s.output().substr(0, at + note.size()));
    EXPECT_LT(s.output().find("★", move), at) << "the stars of the note";
    ASSERT_TRUE(at_main(s));
    EXPECT_NE(draw(s), 0);
    EXPECT_EQ(end_by_menu(s), 1);
    EXPECT_TRUE(s.find("ZELTO.DAT はフォルダなので、記録を保存できません。")) << s.dump();
    EXPECT_TRUE(S_ISDIR(lstat_of(dir.file("ZELTO.DAT")).st_mode));
    EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
}

// ------------------------------------------------------- lists that betray

void write_repeated(const std::string& path, std::string_view unit, std::size_t total) {
    // The block holds whole units only, so blocks written one after another never split one; just
    // the end of the file may. "N\r\n" fills 1048575 bytes, and 200 MB of it ends with "N\r". The
    // unit has to be from 1 byte to 1 MiB long, or the loops here would not end.
    std::string block;
    while (block.size() + unit.size() <= (1u << 20)) block += unit;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    for (std::size_t done = 0; done < total;) {
        std::size_t n = std::min(block.size(), total - done);
        ASSERT_EQ(::write(fd, block.data(), n), static_cast<ssize_t>(n));
        done += n;
    }
    ::close(fd);
}

TEST(BetrayingListE2e, EachStartsInBoundedTimeAndMemory) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> make;
    };
    const Case cases[] = {
        {"a folder", [](const TempDir& d) { ASSERT_EQ(::mkdir(d.file("ZELTO.ZLT").c_str(), 0755), 0); }},
        {"a FIFO", [](const TempDir& d) { ASSERT_EQ(::mkfifo(d.file("ZELTO.ZLT").c_str(), 0644), 0); }},
        {"200 MB of names", [](const TempDir& d) { write_repeated(d.file("ZELTO.ZLT"), "N\r\n", 200u << 20); }},
        {"one line of 10 MB",
         [](const TempDir& d) {
             write_repeated(d.file("ZELTO.ZLT"), "N", 10u << 20);
             std::ofstream(d.file("ZELTO.ZLT"), std::ios::app | std::ios::binary) << "\r\n";
         }},
        {"1 MB of random bytes",
         [](const TempDir& d) {
             std::mt19937 random(12345);
             std::string bytes(1u << 20, '\0');
             for (char& b : bytes) b = static_cast<char>(random());
             d.write("ZELTO.ZLT", bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.make(dir);
        if (HasFatalFailure()) return;
        Session s(zelto(dir));
        long peak = 0;
        auto watch = [&](const Session& t) {
            peak = std::max(peak, peak_kib(t.pid()));
            return row_has(t, 18, "さん") || row_has(t, 18, "ちゃん") || row_has(t, 24, "キーをおすと");
        };
        auto started = Clock::now();
        ASSERT_TRUE(until_or_end(s, watch, 10000)) << "neither the main screen, the warnings nor the end\n" << s.dump();
        // The warnings' pages, each until a key.
        while (s.running() && row_has(s, 24, "キーをおすと")) {
            ASSERT_TRUE(settle(s, e2e::any_pos));
            std::size_t mark = s.output().size();
            s.type(e2e::key::enter);
            auto next = [&](const Session& t) { return t.output().size() > mark && watch(t); };
            ASSERT_TRUE(until_or_end(s, next, 10000)) << s.dump();
        }
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
        EXPECT_LT(took, 10000);
        if (s.running()) {
            ASSERT_TRUE(at_main(s));
            peak = std::max(peak, peak_kib(s.pid()));
            std::printf("%s: the main screen after %lld ms, peak %ld KiB\n", c.what, static_cast<long long>(took),
                        peak);
        } else {
            EXPECT_EQ(s.wait_exit(), 1);
            std::string message;
            for (int row = 1; row <= s.rows() && message.empty(); ++row)
                if (s.row_text(row).find_first_not_of(' ') != std::string::npos) message = s.row_text(row);
            EXPECT_NE(message, "") << "no message\n" << s.dump();
            std::printf("%s: ended after %lld ms: %s\n", c.what, static_cast<long long>(took), message.c_str());
        }
        EXPECT_LT(peak, 100 * 1024) << "KiB at the peak";
        struct rusage children {};
        ::getrusage(RUSAGE_CHILDREN, &children);  // reaped runs: the largest of them
        EXPECT_LT(children.ru_maxrss, 100 * 1024) << "KiB at the peak of a reaped run";
    }
}

TEST(BetrayingListE2e, AReadErrorStopsWithTheMessage) {
    TempDir dir;
    // The link resolves to the memory of the process that opens it, here the program. Opening
    // works, but reading at offset 0 fails because nothing is mapped there, which gives a read
    // error without a faulty disk.
    ASSERT_EQ(::symlink("/proc/self/mem", dir.file("ZELTO.ZLT").c_str()), 0);
    Session s(zelto(dir));
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_TRUE(s.find("ファイルの読み込みで異常が発生しました。")) << s.dump();
}

// ------------------------------------------------------- names and locales

TEST(ChooserNamesE2e, AUtf8FileNameIsShownAsItsCharactersAndCopiedByItsName) {
    TempDir dir;
    ten_names(dir);
    const std::string other = names_list(5, "T");
    dir.write("テスト.ZLT", other);
    Session s(zelto(dir));
    ASSERT_TRUE(at_main(s));
    ASSERT_TRUE(step(s, e2e::key::esc));
    ASSERT_TRUE(step(s, e2e::key::enter, e2e::any_pos));
    ASSERT_TRUE(s.wait_until([](const Session& t) { return row_has(t, 2, "上下し"); }, 5000, "the chooser"));
    std::optional<Pos> at = s.find("テスト");
    ASSERT_TRUE(at) << s.dump();
    EXPECT_EQ(s.row_text(at->row).find(".ZLT"), std::string::npos) << "the name, without its extension";
    // The chooser starts on row 4, so a name on row 6 needs two Downs.
    for (int row = 4; row < at->row; ++row) ASSERT_TRUE(step(s, e2e::key::down, e2e::any_pos));
    s.type(e2e::key::enter);
    ASSERT_TRUE(at_main(s));
    EXPECT_EQ(dir.read("ZELTO.ZLT"), other);
    EXPECT_EQ(dir.read("テスト.ZLT"), other);
    EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
}

TEST(LocaleE2e, AShiftJisLocaleThatIsNotInstalledStillGetsShiftJis) {
    std::string installed;
    // If the command cannot be run, the list stays empty and the test goes on as if none of these
    // locales were installed.
    if (FILE* p = ::popen("locale -a 2>/dev/null", "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) installed += buf;
        ::pclose(p);
    }
    for (std::string_view name : {"ja_JP.sjis", "ja_JP.SJIS", "ja_JP.shiftjis"})
        if (installed.find(name) != std::string::npos) GTEST_SKIP() << name << " is installed";
    TempDir dir;
    ten_names(dir);
    e2e::Options o = zelto(dir);
    o.env.push_back({"LANG", "ja_JP.SJIS"});
    // LC_ALL and LC_CTYPE take precedence over LANG, and the harness sets LC_ALL to C.UTF-8 by
    // default, so LANG would have no effect if they stayed.
    o.unset = {"LC_ALL", "LC_CTYPE"};
    Session s(o);
    ASSERT_TRUE(s.wait_output("\x82\x79"));  // "Ｚ" in Shift-JIS
    ASSERT_TRUE(settle(s));
    // The raw bytes are searched because the emulated screen decodes UTF-8 and cannot show
    // Shift-JIS text.
    EXPECT_EQ(s.output().find("Ｚ"), std::string::npos) << "UTF-8 in the output";
    EXPECT_EQ(s.output().find("Ｚ Ｅ Ｌ Ｔ Ｏ"), std::string::npos);
    EXPECT_NE(s.output().find("\x82\x79\x20\x82\x64\x20\x82\x6b\x20\x82\x73\x20\x82\x6e"), std::string::npos)
        << "the title in Shift-JIS";
}

}  // namespace
