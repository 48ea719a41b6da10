// The program's spine: what it holds, by lifetime, the start-up passes and
// the main loop. Each step gets the parts it works on; only the entry and
// the spine see the whole.
#pragma once

#include <cstdint>

#include "app/draw_work.h"
#include "app/list_in_use.h"
#include "app/main_notice.h"
#include "app/run_context.h"
#include "app/speech_control.h"
#include "screens/chooser.h"
#include "terminal/console.h"
#include "terminal/screen_model.h"

namespace zelto {

struct Program;

// The program's steps on the ways out that the console sees.
class ProgramExits final : public ExitSteps {
public:
    explicit ProgramExits(Program& program) : p(program) {}
    void on_stop(int signal_number) override;
    void on_exit(bool at_once) override;

private:
    Program& p;
};

// The working space of the screens: nothing in it outlasts the screen that
// uses it.
struct ScreenSpace {
    ListChoices choices;
    ScreenModel covered_screen;  // the main screen while another picture covers it
    MainNotice notice;
    Voices voices;  // --say
};

struct Program : RunContext, ListInUse, ScreenSpace {
    explicit Program(Console& console) : RunContext(console) {}
    ProgramExits exits{*this};
};

// What the steps of a draw work on, taken from the whole.
DrawWork draw_work(Program& p);

// Runs the program; it ends only in the ending or a fatal stop.
[[noreturn]] void run(Program& p);

// One look at the keys and the mouse of the main screen.
enum class Action : std::uint8_t {
    idle,     // nothing came: wait for the user
    handled,  // a key or click was taken and needs nothing more (a toggle, an unused key)
    advance,  // draw the next name
    menu,     // open the change-or-end menu
    history,  // show the names called so far ("h")
    absent,   // the name shown is absent today: mark it and draw the next ("a")
    room,     // type the room's number (--fair, "r")
    blank,    // blank the screen until the next key or click (--clicker: "b" or ".")
};
Action poll_action(Program& p);
// The advance: draws the next name and shows it. A press that finds every
// name drawn begins the next cycle and draws its first name at once.
void advance(Program& p);
// The ending: the draw kept by the ending's rule, the pledge revealed, and
// the way out.
[[noreturn]] void finish(Program& p);

}  // namespace zelto
