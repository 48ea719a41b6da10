// The program's spine: the state it owns, the start-up passes and the main
// loop. Everything the screens and the draw work on is owned here and passed
// down.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/options.h"
#include "app/roster_file.h"
#include "draw/draw.h"
#include "draw/fair_draw.h"
#include "names/list_loader.h"
#include "platform/sound.h"
#include "screens/called_names.h"
#include "screens/chooser.h"
#include "screens/fair_screen.h"
#include "screens/main_screen.h"
#include "screens/name_picture.h"
#include "screens/reveal.h"
#include "screens/ui.h"
#include "terminal/console.h"
#include "terminal/timing.h"
#include "text/fixed_text.h"

namespace zelto {

inline constexpr std::string_view list_file_name = "ZELTO.ZLT";
inline constexpr std::string_view resume_file_name = "ZELTO.DAT";

// The sound output as the screens play cues on it.
struct SoundCuePlayer final : CuePlayer {
    platform::SoundCues* sound = nullptr;
    void play(std::uint16_t value) override { sound->play(value); }
};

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

// What the command line and the environment set, once, at start.
struct Settings {
    Text<3072> command_tail;                // UTF-8: the DOS-style words, consumed by the first pass
    Options options;                        // what they said
    std::string record_file;                // --record FILE; empty = none
    bool fair = false;                      // --fair: the room's number before each cycle's first name
    std::optional<RoomNumber> room_number;  // --room-number N: that number, for every cycle
    const char* sound_device = nullptr;     // ZELTO_SOUND_DEVICE
    platform::SpeechSetting speech = platform::SpeechSetting::off;  // --say, and ZELTO_SPEECH
};

struct Program {
    explicit Program(Console& console) : con(console), ui{console, timing} {}
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // For the whole run: the terminal, the delays, the settings, the devices.
    Console& con;
    Timing timing;
    Ui ui;
    Settings settings;
    platform::SoundCues* sound = nullptr;  // the sound output for /B; none in the tests
    SoundCuePlayer cue_player;
    ProgramExits exits{*this};
    NamePictures pictures;               // the names as pictures, where the terminal shows them
    platform::Speech* speech = nullptr;  // --say: the names' voices; none without it

    // For the list in use: its names, the draw, what the main screen shows.
    ListLoad load;         // the name list and what its loading reported
    Text<63> list_source;  // the list file the list was copied from, for the record
    // --list FILE: the list drawn from instead of ZELTO.ZLT.
    Roster roster;
    // A failed list copy could not save the draw either: the next prompt
    // offers the draw as it is in memory instead of reading the file.
    bool draw_held = false;
    Draw draw;
    MainScreen main_screen;
    Sheet sheet;
    CalledNames called;  // who has been called in this cycle, for "h"
    // With --record or --fair: the pledge of the cycle in progress, the
    // digest of the list it is made for, and the last one revealed in this run.
    FairDraw fair;
    ListDigest list_digest{};
    std::optional<ShownReveal> last_reveal;
    // From the moment a draw is set up on the main screen until the pass
    // ends: only then does a stop from outside save or delete the resume file.
    bool draw_in_progress = false;

    // Working space of the screens.
    ListChoices choices;
    ScreenModel covered_screen;     // the main screen while another picture covers it
    std::int64_t notice_until = 0;  // a notice on the main screen goes at this time; 0 = none
    // --say: the name shown whose voice is not ready yet (0 = none), and
    // whether the list's "no speech" was said.
    int voice_due = 0;
    bool no_speech_said = false;
};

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

}  // namespace zelto
