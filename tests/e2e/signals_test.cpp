// End to end: signals beyond the common stops. SIGIO and the real-time
// signals end the program as a stop does; a suspend gives the terminal back
// to the shell, and a continue takes it again and repaints.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

namespace {

using namespace e2e::zelto_support;
using e2e::Session;
using e2e::TempDir;

constexpr std::string_view mouse_off = "\x1b[?1000l";
constexpr std::string_view mouse_on = "\x1b[?1000h";

void ten_names(const TempDir& dir) { dir.write("ZELTO.ZLT", names_list(10)); }

// The state letter of /proc/PID/stat ('R', 'S', 'T', ...), 0 once gone.
char process_state(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::ostringstream text;
    text << in.rdbuf();
    std::string stat = text.str();
    std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

// Until the process is stopped; a stop may write nothing to wake a wait on
// the output, so look often.
bool stopped(Session& s) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (process_state(s.pid()) != 'T') {
        if (std::chrono::steady_clock::now() > give_up) return false;
        s.pump(5);
    }
    return true;
}

bool cooked(const Session& s) {
    std::optional<termios> now = s.term_modes();
    return now && now->c_lflag == s.initial_modes().c_lflag && now->c_iflag == s.initial_modes().c_iflag;
}

bool raw(const Session& s) {
    std::optional<termios> now = s.term_modes();
    return now && (now->c_lflag & (ICANON | ECHO | ISIG)) == 0;
}

bool at_main(const Session& s) { return row_has(s, 18, "さん") || row_has(s, 18, "ちゃん"); }

// The resume prompt of a saved draw, continued with a click, then `count`
// draws, which must be the model's.
bool continued_and_drawn(Session& s, Draw& model, int count) {
    if (!at_prompt(s, true) || !step(s, e2e::key::enter)) return false;
    for (int i = 0; i < count; ++i) {
        int expected = model.next();
        int got = draw(s);
        EXPECT_EQ(got, expected);
        if (got != expected) return false;
    }
    return true;
}

TEST(MoreStopSignalsE2e, SigioAndTheRealTimeSignalsSaveTheDrawAndGiveTheTerminalBack) {
    struct Case {
        const char* name;
        int signal;
    };
    const Case cases[] = {
        {"SIGIO", SIGIO}, {"SIGRTMIN", SIGRTMIN}, {"SIGRTMIN+5", SIGRTMIN + 5}, {"SIGRTMAX", SIGRTMAX}};
    std::mt19937 random(std::random_device{}());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draw start = Draw::full(10, static_cast<int>(random() % 1000000));
        SCOPED_TRACE("from " + e2e::escaped(start.bytes()));
        TempDir dir;
        ten_names(dir);
        dir.write("ZELTO.DAT", start.bytes());
        Session s(zelto(dir, {"/M"}));
        Draw model = start;
        ASSERT_TRUE(continued_and_drawn(s, model, 2));
        ASSERT_NE(s.mouse_mode(), 0);
        std::size_t mark = s.output().size();
        s.kill(c.signal);
        EXPECT_EQ(s.wait_exit(), 128 + c.signal);
        EXPECT_NE(s.output_since(mark).find(mouse_off), std::string::npos) << e2e::escaped(s.output_since(mark));
        EXPECT_EQ(s.mouse_mode(), 0) << "mouse reporting left on";
        EXPECT_TRUE(cooked(s)) << "the terminal is not given back";
        EXPECT_EQ(dir.read("ZELTO.DAT"), model.bytes());
    }
}

// A suspend (or a SIGSTOP, which nothing can catch) and a continue, with the
// shell drawing over the screen and setting its own modes meanwhile: the
// program takes its modes back, repaints, and the draw goes on.
TEST(SuspendE2e, ASuspendGivesTheTerminalBackAndAContinueTakesItAgainAndRepaints) {
    struct Case {
        const char* name;
        int signal;
        bool gives_back;  // SIGSTOP cannot be caught: the terminal stays as it is
    };
    const Case cases[] = {
        {"SIGTSTP", SIGTSTP, true},
        {"SIGTTIN", SIGTTIN, true},
        {"SIGTTOU", SIGTTOU, true},
        {"SIGSTOP", SIGSTOP, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draw start = Draw::full(10, 900486);
        TempDir dir;
        ten_names(dir);
        dir.write("ZELTO.DAT", start.bytes());
        Session s(zelto(dir, {"/M"}));
        Draw model = start;
        ASSERT_TRUE(continued_and_drawn(s, model, 1));
        std::string counter = s.text(5, 10, 12);
        std::string frame_row = s.row_text(18);
        ASSERT_NE(s.mouse_mode(), 0);

        std::size_t mark = s.output().size();
        s.kill(c.signal);
        ASSERT_TRUE(stopped(s)) << "the process does not stop";
        s.pump(50);  // the last bytes before the stop
        if (c.gives_back) {
            EXPECT_TRUE(cooked(s)) << "the shell gets a raw terminal";
            EXPECT_EQ(s.mouse_mode(), 0) << "mouse reporting left on for the shell";
            EXPECT_NE(s.output_since(mark).find(mouse_off), std::string::npos);
        }
        // The shell has the terminal: its modes, its picture.
        {
            int fd = ::open(s.slave_name().c_str(), O_RDWR | O_NOCTTY);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::tcsetattr(fd, TCSANOW, &s.initial_modes()), 0);
            ::close(fd);
        }
        s.inject("\x1b[?1000l\x1b[0m\x1b[2J\x1b[Hzelto: stopped\r\n$ fg\r\n");
        ASSERT_FALSE(at_main(s));

        mark = s.output().size();
        s.kill(SIGCONT);
        EXPECT_TRUE(
            s.wait_until([&](const Session& t) { return raw(t) && at_main(t); }, 5000, "raw mode and a repaint"))
            << "the program runs in the shell's modes, or without its picture";
        ASSERT_TRUE(settle(s));
        EXPECT_EQ(s.text(5, 10, 12), counter);
        EXPECT_EQ(s.row_text(18), frame_row);
        EXPECT_NE(s.output_since(mark).find(mouse_on), std::string::npos) << "the mouse is not reported again";
        EXPECT_NE(s.mouse_mode(), 0);

        // Keys work as before: the draw goes on, and Esc Esc ends it.
        EXPECT_EQ(draw(s), model.next());
        ASSERT_TRUE(step(s, e2e::key::esc));
        ASSERT_TRUE(row_has(s, 13, "...おわり")) << s.dump();
        s.type(e2e::key::esc);
        EXPECT_EQ(s.wait_exit(), 0);
        EXPECT_TRUE(cooked(s));
        EXPECT_EQ(s.mouse_mode(), 0);
        EXPECT_EQ(dir.read("ZELTO.DAT"), model.bytes());
    }
}

// The program's own colours are the shell's no longer once it is suspended.
TEST(SuspendE2e, ASuspendPutsTheDefaultColoursBackAndTheContinuePaintsItsOwn) {
    TempDir dir;
    ten_names(dir);
    e2e::Options o = zelto(dir);
    o.env.push_back({"ZELTO_PALETTE", "fixed"});
    Session s(o);
    ASSERT_TRUE(settle(s));
    ASSERT_NE(s.cell(11, 29).fg, e2e::Color::plain()) << s.dump();
    // The program's picture; a suspend gives the user's own screen back.
    e2e::Cell before = s.cell(11, 29);
    std::size_t mark = s.output().size();
    s.kill(SIGTSTP);
    ASSERT_TRUE(stopped(s)) << "the process does not stop";
    s.pump(50);
    EXPECT_NE(s.output_since(mark).find("\x1b[0m"), std::string::npos) << "the program's colours stay on";
    EXPECT_TRUE(cooked(s));
    EXPECT_TRUE(s.cursor_visible()) << "the shell's cursor stays hidden";
    s.inject("\x1b[2J");
    mark = s.output().size();
    s.kill(SIGCONT);
    EXPECT_TRUE(s.wait_until([&](const Session& t) { return raw(t) && t.cell(11, 29) == before; }, 5000,
                             "the screen in its own colours again"));
    EXPECT_FALSE(s.cursor_visible()) << "the cursor stands on the screens again";
    s.kill(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 128 + SIGTERM);
}

// A stop that comes while the process is suspended is acted on at the continue.
TEST(SuspendE2e, ATerminateWhileSuspendedEndsTheProgramAtTheContinueAndSaves) {
    Draw start = Draw::full(10, 900486);
    TempDir dir;
    ten_names(dir);
    dir.write("ZELTO.DAT", start.bytes());
    Session s(zelto(dir, {"/M"}));
    Draw model = start;
    ASSERT_TRUE(continued_and_drawn(s, model, 2));
    s.kill(SIGTSTP);
    ASSERT_TRUE(stopped(s)) << "the process does not stop";
    s.kill(SIGTERM);
    s.kill(SIGCONT);
    EXPECT_EQ(s.wait_exit(), 128 + SIGTERM);
    EXPECT_TRUE(cooked(s));
    EXPECT_EQ(s.mouse_mode(), 0);
    EXPECT_EQ(dir.read("ZELTO.DAT"), model.bytes());
}

// The first child of a process (the program a shell started), 0 for none.
pid_t child_of(pid_t parent) {
    std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    pid_t child = 0;
    in >> child;
    return child;
}

// As a user meets it: the program in an interactive shell with job control,
// suspended from outside, and brought back with fg.
TEST(SuspendE2e, UnderAShellASuspendAndFgGiveTheTerminalBackAndTakeItAgain) {
    Draw start = Draw::full(10, 900486);
    TempDir dir;
    ten_names(dir);
    dir.write("ZELTO.DAT", start.bytes());
    e2e::Options o{.program = "/bin/bash",
                   .args = {"--norc", "--noprofile", "-i"},
                   .cwd = dir.path(),
                   .env = {{"PS1", "$ "}, {"MDELAY", "1000"}}};
    Session sh(o);
    ASSERT_TRUE(sh.wait_output("$ "));
    sh.type("'" ZELTO_BINARY "' /M /L20\r");
    ASSERT_TRUE(at_prompt(sh, true));
    ASSERT_TRUE(step(sh, e2e::key::enter));
    Draw model = start;
    ASSERT_EQ(draw(sh), model.next());
    pid_t program = child_of(sh.pid());
    ASSERT_GT(program, 0);
    ASSERT_NE(sh.mouse_mode(), 0);

    std::size_t mark = sh.output().size();
    ASSERT_EQ(::kill(program, SIGTSTP), 0);
    ASSERT_TRUE(sh.wait_output("$ ", mark)) << "the shell does not get the terminal back";
    EXPECT_EQ(sh.mouse_mode(), 0) << "mouse reporting left on for the shell";
    EXPECT_EQ(process_state(program), 'T');

    sh.type("fg\r");
    EXPECT_TRUE(sh.wait_until([](const Session& t) { return raw(t) && at_main(t); }, 5000, "raw mode and a repaint"))
        << "the program runs in the shell's modes, or without its picture";
    ASSERT_TRUE(settle(sh));
    EXPECT_NE(sh.mouse_mode(), 0);
    EXPECT_EQ(draw(sh), model.next());
    ASSERT_TRUE(step(sh, e2e::key::esc));
    ASSERT_TRUE(row_has(sh, 13, "...おわり")) << sh.dump();
    mark = sh.output().size();
    sh.type(e2e::key::esc);
    EXPECT_TRUE(sh.wait_output("$ ", mark)) << "Esc Esc does not end the program";
    EXPECT_EQ(dir.read("ZELTO.DAT"), model.bytes());
    sh.type("exit\r");
    EXPECT_EQ(sh.wait_exit(), 0);
}

}  // namespace
