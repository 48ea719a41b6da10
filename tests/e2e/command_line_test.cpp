// End to end: what a Linux user types around the program. --help and
// --version work without a terminal and touch nothing; an unknown option is
// reported before the terminal is touched; --replay agrees with the draws.
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

namespace {

using namespace e2e::zelto_support;
using e2e::Session;
using e2e::TempDir;

TEST(CommandLineE2e, HelpVersionAndUnknownOptionsWithoutATerminal) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(3));
    struct Case {
        std::string args;
        int status;
        std::string out_has, err_has;
    };
    const Case cases[] = {
        {"--help", 0, "Usage: zelto", ""},
        {"-h", 0, "--reverse-video", ""},
        {"--version", 0, std::string(banner) + "\n", ""},
        {"--bogus", 2, "", "zelto: unknown option '--bogus'"},
        {"-x /M", 2, "", "Try 'zelto --help'"},
        {"/M", 1, "", "standard input is not a terminal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Ran r = without_terminal(dir, c.args);
        EXPECT_EQ(r.status, c.status);
        if (c.out_has.empty()) {
            EXPECT_EQ(r.out, "");
        } else {
            EXPECT_NE(r.out.find(c.out_has), std::string::npos) << r.out;
        }
        if (c.err_has.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
        }
        if (c.args == "--version") {
            EXPECT_EQ(r.out, std::string(banner) + "\n");
        }
        // No file touched: only the list is there.
        EXPECT_EQ(dir.list(), std::vector<std::string>{"ZELTO.ZLT"});
    }
}

TEST(CommandLineE2e, AnUnknownOptionLeavesTheTerminalAlone) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(3));
    Session s({.args = {"--bogus"}, .cwd = dir.path()});
    EXPECT_EQ(s.wait_exit(), 2);
    // Nothing but the message: no clear, no probe, no mode changes.
    EXPECT_EQ(s.output().find("\x1b"), std::string::npos) << e2e::escaped(s.output());
    EXPECT_NE(s.output().find("unknown option '--bogus'"), std::string::npos);
}

TEST(CommandLineE2e, LongOptionsWorkLikeTheDosOnes) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(3));
    Session s({.args = {"--units=20", "--mouse", "-f"}, .cwd = dir.path(), .env = {{"MDELAY", "1000"}}});
    ASSERT_TRUE(settle(s));
    EXPECT_EQ(s.mouse_mode(), 3);                                   // --mouse: reports on
    EXPECT_NE(s.output().find("\x1b[1;37;7m"), std::string::npos);  // -f: reverse-video backgrounds
    EXPECT_TRUE(row_has(s, 11, "左クリックしましょう"));
    s.type(e2e::key::esc);
    ASSERT_TRUE(s.wait_until([](const Session& t) { return row_has(t, 13, "〔ESC〕...おわり"); }, 5000, "the menu"));
}

// A fresh draw from a seed: the order --replay prints is the order drawn.
TEST(CommandLineE2e, ReplayPrintsTheDrawsOfAFreshDrawFromItsSeed) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(5));
    Ran r = without_terminal(dir, "--replay 900486 12");
    EXPECT_EQ(r.status, 0) << r.err;
    Draw model = Draw::full(5, 900486);
    std::string expected;
    for (int i = 0; i < 12; ++i) {
        if (model.pool.empty()) model = Draw::full(5, model.seed);
        int cycle = i / 5 + 1, in_cycle = i % 5 + 1;
        int n = model.next();
        expected += std::to_string(cycle) + "\t" + std::to_string(in_cycle) + "\t" + std::to_string(n) + "\tN" +
                    std::to_string(n) + "\n";
    }
    EXPECT_EQ(r.out, expected);
}

// The lines go out in large writes: a long replay is whole across them, and
// a write that fails, in the middle or at the end, is said as one line was.
TEST(CommandLineE2e, ReplayOfManyDrawsIsWholeAndAWriteThatFailsIsSaid) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(75));
    const int count = 20000;  // some 230 KB
    Ran r = without_terminal(dir, "--replay 4711 " + std::to_string(count));
    EXPECT_EQ(r.status, 0) << r.err;
    Draw model = Draw::full(75, 4711);
    std::string expected;
    for (int i = 0; i < count; ++i) {
        if (model.pool.empty()) model = Draw::full(75, model.seed);
        int n = model.next();
        expected += std::to_string(i / 75 + 1) + "\t" + std::to_string(i % 75 + 1) + "\t" + std::to_string(n) + "\tN" +
                    std::to_string(n) + "\n";
    }
    EXPECT_EQ(r.out.size(), expected.size());
    EXPECT_TRUE(r.out == expected);
    for (int draws : {1, count}) {
        SCOPED_TRACE(draws);
        Session s(e2e::shell("cd '" + dir.path() + "' && '" ZELTO_BINARY "' --replay 4711 " + std::to_string(draws) +
                             " </dev/null >/dev/full 2>err.txt; echo $? >status.txt"));
        s.wait_exit();
        EXPECT_EQ(dir.read("status.txt"), "1\n");
        EXPECT_EQ(dir.read("err.txt"), "zelto: the draws cannot be written: No space left on device\n");
    }
}

}  // namespace
