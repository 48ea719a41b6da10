// The program's lower layers on a fake host, as unit tests use them: a
// scripted terminal and a fake clock under a real console, delays and UI.
//
//   Rig rig;                       // Shift-JIS console, 80 x 25, 20 units a second
//   rig.host.type("\r");
//   EXPECT_EQ(rig.con.read_key(), Key::enter);
//   rig.con.out.flush();           // output leaves the frame buffer at waits
//   EXPECT_EQ(rig.output(), ...);
#pragma once

#include <string>

#include "platform/fake_host.h"
#include "screens/ui.h"
#include "terminal/console.h"
#include "terminal/timing.h"

namespace test_rig {

struct Rig {
    zelto::FakeHost host;
    zelto::Console con{host};
    zelto::Timing timing;
    zelto::Ui ui{con, timing};

    Rig() {
        con.configure(zelto::Encoding::sjis, 1);
        con.out.set_terminal_size(25, 80);
        timing.units_per_second = 20;
    }
    // Everything written so far, the frame buffer flushed first; taken.
    std::string output() {
        con.out.flush();
        return host.take_output();
    }
};

// The status a call ended the process with, or -1 when it returned.
template <typename F>
int exit_status(F call) {
    try {
        call();
    } catch (const zelto::FakeHost::Exit& e) {
        return e.status;
    }
    return -1;
}

}  // namespace test_rig
