// The change-or-end menu, each test in a fresh temporary folder that is the
// current folder while it runs.
#include "screens/menu.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/list_change.h"
#include "app/program.h"
#include "app/resume_file.h"
#include "screens/chooser.h"
#include "tests/support/app_rig.h"
#include "tests/support/bytes.h"
#include "tests/support/files.h"
#include "tests/support/list_rig.h"
#include "tests/support/rig.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace fs = std::filesystem;
using namespace zelto;
using test_bytes::at;
using test_bytes::styled;
using test_files::file_bytes;
using test_files::put_file;

namespace {

using namespace list_rig;

// ---- change-or-end menu ----

using Menu = Folder;

// The row with the texts is drawn in three pieces that must join without a gap: 8 columns from
// column 10, 46 columns of text from 18 and 8 more from 64. That makes 62 columns, as wide as the
// other rows, with full-width characters counted as two.
TEST_F(Menu, BoxIsDrawnRowByRowThenTheCursorIsParked) {
    script(host(), {"\x1b"});
    EXPECT_EQ(change_or_end_menu(p().ui), MenuChoice::end);
    const std::string edge = styled("33", " ◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆◆ "_sj);
    const std::string side = styled("33", " ◆                                                        ◆ "_sj);
    const std::string expected =
        "\a" + at(10, 10) + edge + at(11, 10) + side + at(12, 10) + side + at(13, 10) + styled("33", " ◆     "_sj) +
        at(13, 18) + styled("1;33", "〔ESC〕...おわり          〔ENTER〕...ﾃﾞｰﾀ変更"_sj) + at(13, 64) +
        styled("33", "     ◆ "_sj) + at(14, 10) + side + at(15, 10) + side + at(16, 10) + edge + at(24, 79);
    // Only the start is compared; what is output after the cursor is parked stays open.
    EXPECT_TRUE(app->output().starts_with(expected));
}

// The menu's choice, then what the program does with it: the ending or the
// chooser (which gets Esc, after its own half second of quiet). Both keep
// this partly drawn cycle.
TEST_F(Menu, KeysAndClicksChooseEndOrChange) {
    struct Case {
        const char* what;
        bool mouse;
        // The first entry comes at 1000 ms and each later one 100 ms after; an empty entry only
        // lets its turn pass. Press, three empty entries and release thus put the release at 1400
        // ms.
        std::vector<std::string> input;
        bool ends;
        std::int64_t decided_ms;  // the menu returns only after this input
    };
    // The two sides meet between columns 38 and 39. The press alone picks the side: pressed at 38
    // and released at 70 still ends.
    const Case cases[] = {
        {"Esc ends", false, {"\x1b"}, true, 1000},
        {"Enter changes", false, {"\r"}, false, 1000},
        {"other keys are ignored", false, {"a", " ", up, "\x03", "\x1b"}, true, 1400},
        {"clicks mean nothing in key mode", false, {press(70, 14), release(70, 14), "\x1b"}, true, 1200},
        {"keys work in mouse mode", true, {"\r"}, false, 1000},
        {"column 38 (x 300) ends", true, {press(38, 14), release(38, 14)}, true, 1100},
        {"column 39 (x 308) changes", true, {press(39, 14), release(39, 14)}, false, 1100},
        {"anywhere left counts", true, {press(1, 1), release(1, 1)}, true, 1100},
        {"anywhere right counts", true, {press(80, 25), release(80, 25)}, false, 1100},
        {"decided at the press, acted on at the release",
         true,
         {press(38, 14), "", "", "", release(70, 14)},
         true,
         1400},
        {"the right button does nothing", true, {right_press(70, 14), right_release(70, 14), "\x1b"}, true, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh(c.mouse);
        script(host(), c.input);
        // This Esc comes at 3 s, well after the menu's last input (1.1 s at the latest in these
        // cases), so it is the chooser that reads it.
        if (!c.ends) host().type_at(3000000, "\x1b");
        MenuChoice choice = change_or_end_menu(p().ui);
        EXPECT_EQ(choice, c.ends ? MenuChoice::end : MenuChoice::change_list);
        EXPECT_GE(host().now, c.decided_ms * 1000);
        if (choice == MenuChoice::end) {
            EXPECT_EQ(test_rig::exit_status([&] { finish(p()); }), 0);
        } else {
            choose();
            EXPECT_GE(host().now, 3000000);
        }
        // Ignored input must have been read as well, not left waiting.
        EXPECT_TRUE(host().events.empty());
        EXPECT_EQ(file_bytes("ZELTO.DAT"), saved_draw());
        // Otherwise the next case could pass on the file this one left.
        fs::remove("ZELTO.DAT");
    }
}

// Column 41 is right of the border, so a click without moving the pointer means change.
TEST_F(Menu, PointerStartsOnTheChangeSide) {
    fresh(true);
    script(host(), {"\r"});
    EXPECT_EQ(change_or_end_menu(p().ui), MenuChoice::change_list);
    EXPECT_EQ(app->con.pointer(), (CellPos{14, 41}));
}

}  // namespace
