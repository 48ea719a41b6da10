// The whole program state on a fake host, for tests of the app layer (the
// files of the program, the main loop's actions):
//
//   AppRig app;                    // Shift-JIS console, 80 x 25, 20 units a second
//   app.use_millisecond_units();   // one delay unit = 1 ms of fake time
//   load_name_list(app.p.ui, app.p.roster, app.p.load);
//   EXPECT_EQ(app.output(), ...);
//
// Program is large: the rig keeps it on the heap.
//
// The program writes its files (ZELTO.DAT) into the current folder. A test
// that made a test_files::TempFolder gets that one; otherwise the rig makes
// a temporary folder of its own, current while it lives.
#pragma once

#include <memory>
#include <string>

#include "app/program.h"
#include "platform/fake_host.h"
#include "terminal/console.h"
#include "tests/support/files.h"

namespace test_app {

struct AppRig {
    std::unique_ptr<test_files::TempFolder> folder =
        test_files::TempFolder::alive() == 0 ? std::make_unique<test_files::TempFolder>("zelto-app") : nullptr;
    zelto::FakeHost host;
    zelto::Console con{host};
    std::unique_ptr<zelto::Program> program = make_program(con);
    zelto::Program& p = *program;

    AppRig() { p.timing.units_per_second = 20; }
    AppRig(const AppRig&) = delete;
    AppRig& operator=(const AppRig&) = delete;

    // Delays in whole milliseconds: n units last n ms of fake time.
    void use_millisecond_units() {
        p.timing.unit_us = 1000;
        p.timing.units_per_second = 1000;
    }
    // The mouse mode of /M: prompts worded for it, the mouse started.
    void use_mouse() {
        p.ui.mouse_mode = true;
        con.start_mouse();
    }
    // Everything written so far, the frame buffer flushed first; taken.
    std::string output() {
        con.out.flush();
        return host.take_output();
    }

private:
    static std::unique_ptr<zelto::Program> make_program(zelto::Console& c) {
        c.configure(zelto::Encoding::sjis, 1);
        c.out.set_terminal_size(25, 80);
        return std::make_unique<zelto::Program>(c);
    }
};

}  // namespace test_app
