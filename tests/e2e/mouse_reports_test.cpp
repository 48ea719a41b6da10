// End to end: mouse reports that arrive broken (cut short, with a wrong
// final byte, cut off by the next report) are no key on any screen: they
// neither open the menu, nor end the program from it, nor close the list of
// the names called; a whole report after them still counts.
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

namespace {

using namespace e2e::zelto_support;
using e2e::Button;
using e2e::Session;
using e2e::TempDir;

const std::string sgr_press = "\x1b[<0;41;14M";
const std::string sgr_release = "\x1b[<0;41;14m";

// Each is sent on its own, then the input goes quiet.
const std::vector<std::string>& broken_reports() {
    static const std::vector<std::string> reports = {
        "\x1b[<0;41;14",            // no final byte
        "\x1b[<",                   // nothing after the marker
        "\x1b[<0;41;14A",           // a wrong final byte (a cursor key's)
        "\x1b[<2;41;14~",           // a wrong final byte (an editing key's)
        "\x1b[<0;41\x1b[<3;41;14",  // cut off by the next report, itself cut
        std::string("\x1b[<0;4\0"
                    "1;14M",
                    12),  // a NUL inside (alone, NUL acts as Esc)
        "\x1b[<0;4\x7f"
        "1;14M",     // DEL inside (alone, DEL acts as Esc)
        "\x1b[M !",  // legacy, one byte short
        "\x1b[M",    // legacy, nothing after the M
    };
    return reports;
}

// Sends every broken report; none may change the screen.
void send_broken_reports(Session& s) {
    for (const std::string& report : broken_reports()) {
        SCOPED_TRACE(e2e::escaped(report));
        std::size_t mark = s.output().size();
        s.type(report);
        pass_time(s, quiet_ms);  // well past the wait that tells a lone Esc from a sequence
        EXPECT_EQ(s.output_since(mark), "") << s.dump();
        ASSERT_TRUE(s.running());
    }
}

TEST(BrokenMouseReportsE2e, NeitherOpenTheMenuNorEndTheProgramNorActAsKeys) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(10));
    Session s(zelto(dir, {"/M"}));
    ASSERT_TRUE(settle(s));

    // The main screen: no menu, no draw.
    send_broken_reports(s);
    EXPECT_FALSE(menu_shown(s)) << s.dump();
    s.expect_row(5, "");

    // A whole click after them still draws.
    s.type(sgr_press);
    ASSERT_TRUE(s.wait_text(5, 10, " 今 １ 回目 "));
    s.type(sgr_release);
    ASSERT_TRUE(settle(s));

    // The list of the names called goes at any key: not at a broken report.
    ASSERT_TRUE(step(s, "h"));
    const std::string listed = s.row_text(3) + s.row_text(4) + s.row_text(5);
    send_broken_reports(s);
    EXPECT_EQ(s.row_text(3) + s.row_text(4) + s.row_text(5), listed) << s.dump();
    ASSERT_TRUE(step(s, e2e::key::space));  // a key closes it
    s.expect_text(5, 10, " 今 １ 回目 ");

    // In the menu, Esc ends the program: a broken report does not.
    ASSERT_TRUE(step(s, e2e::key::esc, e2e::any_pos));
    ASSERT_TRUE(menu_shown(s)) << s.dump();
    send_broken_reports(s);
    EXPECT_TRUE(menu_shown(s)) << s.dump();
    EXPECT_TRUE(s.running());
    s.type(e2e::key::esc);
    EXPECT_EQ(s.wait_exit(), 0);
}

}  // namespace
