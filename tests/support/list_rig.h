// A program on a fake host in a fresh temporary folder that is the current
// folder while a test runs, for the tests of the menu and the chooser: mouse
// reports, a saved draw of ten names with three drawn, input scripted after
// the menus' half second of quiet, and what the chooser shows.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/list_change.h"
#include "app/program.h"
#include "app/resume_file.h"
#include "tests/support/app_rig.h"
#include "tests/support/bytes.h"
#include "tests/support/files.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace list_rig {

using namespace zelto;

inline ino_t inode_of(const std::string& name) {
    struct stat st {};
    stat(name.c_str(), &st);
    return st.st_ino;
}

inline std::string report(int button, int column, int row, char end) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" + std::to_string(row) + end;
}
inline std::string press(int column, int row) { return report(0, column, row, 'M'); }
inline std::string release(int column, int row) { return report(0, column, row, 'm'); }
inline std::string right_press(int column, int row) { return report(2, column, row, 'M'); }
inline std::string right_release(int column, int row) { return report(2, column, row, 'm'); }
inline std::string point(int column, int row) { return report(35, column, row, 'M'); }

inline const std::string down = "\x1b[B";
inline const std::string up = "\x1b[A";

inline std::string saved_draw() { return "7\r\n" + std::string("１２４５７８10"_sj) + "\r\n900486\r\n1\r\n"; }

// Input after the half second of quiet that the menus wait for, one piece
// every tenth of a second from one second on.
inline void script(FakeHost& host, const std::vector<std::string>& pieces) {
    std::int64_t when = 1000000;
    for (const std::string& piece : pieces) {
        host.type_at(when, piece);
        when += 100000;
    }
}

struct Folder : ::testing::Test {
    test_files::TempFolder temp{"zelto-menu"};
    std::unique_ptr<test_app::AppRig> app;

    void SetUp() override { fresh(false); }
    // A fresh program and terminal: a draw of ten names with three drawn,
    // delays in milliseconds.
    void fresh(bool mouse) {
        app.reset();
        app = std::make_unique<test_app::AppRig>();
        app->use_millisecond_units();
        Program& p = app->p;
        p.load.list.count = 10;
        p.draw.remaining = 7;
        p.draw.pool = {1, 2, 4, 5, 7, 8, 10};
        p.draw.seed = 900486;
        p.draw.reveal_style = zelto::RevealStyle::rising;
        if (mouse) app->use_mouse();
    }
    Program& p() { return app->p; }
    // The chooser, and what it did to the list.
    ListChange last_change = ListChange::kept;
    void choose() { last_change = choose_list_file(draw_work(p()), p().choices); }
    FakeHost& host() { return app->host; }
    const Cell& cell(int row, int column) { return app->con.out.cell(row, column); }

    // The text shown from column 9 of a row, up to the box's inside edge.
    std::string shown_at(int row) {
        std::string s;
        for (int c = 9; c <= 22; ++c) {
            const Cell& x = cell(row, c);
            if (x.columns == 0) continue;
            char bytes[4];
            s.append(bytes, zelto::encode_utf8(x.ch, bytes));
        }
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    int row_showing(const std::string& name) {
        for (int row = 4; row <= 23; ++row)
            if (shown_at(row) == name) return row;
        return 0;
    }
};

}  // namespace list_rig
