// The main loop's advance as the user sees it (counters, grid, the record),
// and --replay giving the order the main loop gives.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/replay.h"
#include "screens/main_screen.h"
#include "tests/support/app_rig.h"
#include "tests/support/bytes.h"
#include "tests/support/files.h"
#include "tests/support/rig.h"
#include "text/utf8.h"

namespace {

using namespace zelto;
using test_app::AppRig;

// A fresh draw from `seed` of the names "N1".."Nn" on a built main screen,
// the still style (the reveal is shorter).
void start(AppRig& app, int names, std::int32_t seed) {
    Program& p = app.p;
    p.load.list.count = names;
    for (int k = 1; k <= names; ++k) p.load.list.slots[static_cast<std::size_t>(k)].assign("N" + std::to_string(k));
    start_afresh(p.draw, names, seed);
    p.draw.reveal_style = zelto::RevealStyle::still;
    build_main_screen(p.ui, p.draw, p.load.list, p.main_screen);
    app.output();
}

std::string model_text(AppRig& app, int row, int first, int last) {
    std::string s;
    for (int c = first; c <= last; ++c) {
        const Cell& cell = app.con.out.cell(row, c);
        if (cell.columns == 0) continue;
        char bytes[4];
        s.append(bytes, zelto::encode_utf8(cell.ch, bytes));
    }
    return s;
}

// Both counters as they read on yellow once the draw is over.
void expect_counters(AppRig& app, std::string_view draw_word, std::string_view remaining_word) {
    EXPECT_EQ(model_text(app, 5, 10, 21), std::string(" 今") + std::string(draw_word) + std::string("回目 "));
    EXPECT_EQ(model_text(app, 5, 60, 71), std::string(" あと") + std::string(remaining_word) + std::string("回 "));
    for (int column : {10, 13, 21, 60, 65, 71}) EXPECT_EQ(app.con.out.cell(5, column).style, Style::bright_on_yellow);
}

// Each number's grid cell: its label in yellow (just drawn) or cyan (still to
// come), or blank (drawn before).
enum class Shown { drawn, waiting, blank };
void expect_grid(AppRig& app, const std::vector<Shown>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        int n = static_cast<int>(i) + 1;
        GridCell at = grid_cell(n);
        const Cell& cell = app.con.out.cell(at.row, at.column);
        SCOPED_TRACE(n);
        if (cells[i] == Shown::blank) {
            EXPECT_EQ(model_text(app, at.row, at.column, at.column + 1), "  ");
            continue;
        }
        EXPECT_EQ(model_text(app, at.row, at.column, at.column + 1), std::string(zelto::grid_label(n)));
        EXPECT_EQ(cell.style, cells[i] == Shown::drawn ? Style::bright_on_yellow : Style::bright_cyan);
    }
}

// What the grid shows after a draw: `drawn` in yellow, `gone` blank, the rest
// waiting.
std::vector<Shown> grid_of(int names, int drawn, const std::vector<int>& gone) {
    std::vector<Shown> cells(static_cast<std::size_t>(names), Shown::waiting);
    for (int n : gone) cells[static_cast<std::size_t>(n - 1)] = Shown::blank;
    cells[static_cast<std::size_t>(drawn - 1)] = Shown::drawn;
    return cells;
}

TEST(Advance, CountersAndGridAfterADrawAndAfterTheFirstDrawOfANewCycle) {
    AppRig app;
    start(app, 3, 900486);
    std::vector<int> drawn;
    for (int k = 1; k <= 3; ++k) {
        app.host.type("\r\r");  // typed during the draw: swallowed
        advance(app.p);
        EXPECT_EQ(app.con.read_key(), Key::none) << "keys typed during the draw are discarded";
        drawn.push_back(app.p.main_screen.drawn_number);
        SCOPED_TRACE(k);
        const std::string_view words[] = {" ０ ", " １ ", " ２ ", " ３ "};
        expect_counters(app, words[k], words[3 - k]);
        expect_grid(app, grid_of(3, drawn.back(), std::vector<int>(drawn.begin(), drawn.end() - 1)));
    }
    EXPECT_EQ(app.p.draw.cycle, 1);

    // The press after the last draw begins the next cycle and draws its
    // first name at once: draw 1 with 2 left, the whole grid painted anew.
    advance(app.p);
    expect_counters(app, " １ ", " ２ ");
    expect_grid(app, grid_of(3, app.p.main_screen.drawn_number, {}));
    EXPECT_EQ(app.p.draw.cycle, 2);
}

// What a stop from outside finds: the names left in the draw.
struct StopSeen final : zelto::ExitSteps {
    explicit StopSeen(const Program& program) : p(program) {}
    const Program& p;
    int remaining = -1;
    void on_stop(int) override { remaining = p.draw.remaining; }
    void on_exit(bool) override {}
};

// The press after the last draw waits for the keys to be quiet before it
// draws: a stop from outside in that wait finds the cycle used up, so that
// no name of the next cycle is taken without being shown.
TEST(Advance, AStopWhileTheEndOfACycleWaitsFindsNothingOfTheNextDrawn) {
    AppRig app;
    start(app, 3, 900486);
    for (int k = 1; k <= 3; ++k) advance(app.p);
    StopSeen seen(app.p);
    app.con.exit_steps = &seen;
    app.host.stop_signal = SIGTERM;
    EXPECT_EQ(test_rig::exit_status([&] { advance(app.p); }), 128 + SIGTERM);
    EXPECT_EQ(seen.remaining, 0);
}

TEST(Advance, APressWithNoNamesDoesNothing) {
    AppRig app;
    start(app, 0, 900486);
    advance(app.p);
    EXPECT_EQ(app.output(), "");
    EXPECT_EQ(app.p.main_screen.drawn_number, 0);
}

TEST(Advance, TheRecordSaysTheCycleTheDrawAndTheName) {
    test_files::TempFolder temp("zelto-advance");
    AppRig app;
    start(app, 2, 900486);
    app.p.settings.record_file = "draws.tsv";
    std::vector<int> drawn;
    for (int i = 0; i < 3; ++i) {
        advance(app.p);
        drawn.push_back(app.p.main_screen.drawn_number);
    }
    std::string record = test_files::file_bytes("draws.tsv");
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = record.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(record.substr(at, end - at));
    ASSERT_EQ(lines.size(), 3u) << record;
    const std::string expected[] = {"1\t1\t", "1\t2\t", "2\t1\t"};
    for (std::size_t i = 0; i < 3; ++i) {
        std::string n = std::to_string(drawn[i]);
        std::size_t tab = lines[i].find('\t');
        ASSERT_NE(tab, std::string::npos) << lines[i];
        EXPECT_EQ(lines[i].substr(tab + 1), expected[i] + n + "\tN" + n) << lines[i];
    }
}

struct Collect final : zelto::ReplayOutput {
    std::vector<std::string> lines;
    bool line(std::string_view text) override {
        lines.emplace_back(text);
        return true;
    }
};

// For any seed and list, --replay prints the order the main loop shows,
// across the end of a cycle: the cycle, the draw in the cycle, the number
// and the name of each press.
TEST(Replay, GivesTheOrderOfTheMainLoopForAnySeed) {
    const int sizes[] = {1, 2, 3, 5, 9, 10, 26, 75};
    int cases = 0;
    for (std::int32_t seed = 0; seed < 1000000; seed += 3331) {
        int names = sizes[cases++ % std::size(sizes)];
        int presses = names + 2;
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << names << " names");
        AppRig app;
        start(app, names, seed);
        Collect collected;
        replay_lines(seed, presses, app.p.load.list, collected);
        const std::vector<std::string>& replayed = collected.lines;
        ASSERT_EQ(static_cast<int>(replayed.size()), presses);
        for (int i = 0; i < presses; ++i) {
            advance(app.p);
            app.output();
            int n = app.p.main_screen.drawn_number;
            std::string shown = std::to_string(app.p.draw.cycle) + "\t" + std::to_string(names - app.p.draw.remaining) +
                                "\t" + std::to_string(n) + "\tN" + std::to_string(n) + "\n";
            ASSERT_EQ(replayed[static_cast<std::size_t>(i)], shown) << "press " << i + 1;
        }
    }
    EXPECT_GE(cases, 300);
}

}  // namespace
