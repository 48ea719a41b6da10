// The program's spine: the state it owns, the start-up passes and the main
// loop. Everything the screens and the draw work on is owned here and passed
// down.
#pragma once

#include <string>
#include <string_view>

#include "app/options.h"
#include "draw/draw.h"
#include "names/list_loader.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "screens/chooser.h"
#include "screens/main_screen.h"
#include "screens/reveal.h"
#include "screens/ui.h"
#include "terminal/console.h"
#include "terminal/timing.h"

namespace zelto {

inline constexpr std::string_view list_file_name = "ZELTO.ZLT";
inline constexpr std::string_view resume_file_name = "ZELTO.DAT";

struct Program {
    explicit Program(Console& console) : con(console), ui{console, timing} {}
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Console& con;
    Timing timing;
    Ui ui;
    Text<1024> command_tail;               // Shift-JIS; read once, at the first pass
    std::string record_file;               // --record FILE; empty = none
    platform::SoundCues* sound = nullptr;  // the sound output for /B; none in the tests
    bool sound_missing = false;            // /B, but no sound output: said once on the title screen
    Text<63> list_source;                  // the list file the list was copied from, for the record
    std::int64_t notice_until = 0;         // a notice on the main screen goes at this time; 0 = none
    Options options;
    bool options_read = false;
    bool started = false;      // the one-time start-up work has run; cleared by a list change
    bool list_loaded = false;  // this pass loaded the list: its warnings go on the title screen
    // From the moment a draw is set up on the main screen until the pass
    // ends: only then does a stop from outside save or delete the resume file.
    bool draw_in_progress = false;
    ListLoad load;  // the name list and what its loading reported
    Draw draw;
    MainScreen main_screen;
    Sheet sheet;
    ListChoices choices;
};

// Runs the program; it ends only in the ending or a fatal stop.
[[noreturn]] void run(Program& p);

// One look at the keys and the mouse of the main screen.
enum class Action : std::uint8_t {
    idle,     // nothing came: wait for the user
    handled,  // a key or click was taken and needs nothing more (a toggle, an unused key)
    advance,  // draw the next name
    menu,     // open the change-or-end menu
};
Action poll_action(Program& p);
// The advance: draws the next name and shows it. A press that finds every
// name drawn begins the next cycle and draws its first name at once.
void advance(Program& p);

// ---- the files (app/resume_file.cpp, app/list_file.cpp, app/list_change.cpp)

// Reads ZELTO.ZLT into the name list; ends the program when it is missing or
// cannot be read.
void load_name_list(Program& p);

// What ZELTO.DAT holds, read once and checked against the loaded list.
struct SavedDrawFile {
    bool present = false;
    bool fits = false;
    Draw draw;
};
SavedDrawFile read_resume_file(Program& p);
void save_resume_file(Program& p);
// The ending's rule for the file: a partly drawn cycle is saved, nothing or
// everything drawn deletes it.
void keep_or_forget_draw(Program& p);
[[noreturn]] void finish(Program& p);

// The list chooser and what follows from its choice.
void choose_list_file(Program& p);

// ---- the record of the draws (app/record.cpp)

// "#" and the time, the list, its name count, the seed and whether the draw
// continues a saved one.
void record_start(Program& p, bool continued);
// The time, cycle, draw in the cycle, number and name of the draw just made.
void record_draw(Program& p, DrawStep step);

}  // namespace zelto
