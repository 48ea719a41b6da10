// The entry: reads the command line, prepares the terminal and hands over
// to the program's spine.
#include <memory>

#include "app/command_line.h"
#include "app/environment.h"
#include "app/fair.h"
#include "app/help_text.h"
#include "app/program.h"
#include "app/record_target.h"
#include "app/replay.h"
#include "app/roster_file.h"
#include "app/verify_command.h"
#include "platform/folder_lock.h"
#include "platform/posix_host.h"
#include "platform/temporary_files.h"
#include "screens/title.h"

int main(int argc, char** argv) {
    using namespace zelto;
    // What needs no terminal comes first: no tty check, no terminal set-up.
    CommandLine command = parse_command_line(argc, argv);
    switch (command.action) {
        case CommandLine::Action::help: return print_out(help_text) == 0 ? 0 : 1;
        case CommandLine::Action::version: return print_out(std::string(banner) + "\n") == 0 ? 0 : 1;
        case CommandLine::Action::error: report_error(command.error); return 2;
        case CommandLine::Action::verify: return verify_draws(command);
        case CommandLine::Action::replay:
        case CommandLine::Action::run: break;
    }
    if (!command.record_file.empty()) {
        if (RecordClash clash = record_clash(command.record_file, command.list_file); clash != RecordClash::none) {
            report_error(record_clash_text(clash));
            return 2;
        }
    }
    // A --list file that cannot be used is said here, in the shell, before
    // the terminal is touched and before any saved draw is looked at.
    static Roster roster = roster_from(command);
    auto roster_names = std::make_unique<ListLoad>();
    if (roster.active()) {
        std::string problem = read_roster(roster, *roster_names, RosterMessages::english);
        if (!problem.empty()) {
            report_error("zelto: " + problem + "\n");
            return 1;
        }
    }
    if (command.action == CommandLine::Action::replay)
        return replay_draw(command.replay_seed, command.replay_count, roster.active() ? roster_names.get() : nullptr);
    if (roster.active()) {
        if (std::string problem = roster_path_problem(roster, RosterMessages::english); !problem.empty()) {
            report_error("zelto: " + problem + "\n");
            return 1;
        }
    }
    switch (lock_current_folder()) {
        case FolderLock::taken: break;
        case FolderLock::held_by_another:
            report_error("zelto: another Zelto is running in this folder; end it first, or start in another folder.\n");
            return 1;
        case FolderLock::unavailable:
            // The draw can go on; the user must know that nothing keeps a
            // second program from writing the same resume file.
            report_error(std::string("zelto: warning: this folder cannot be locked (") + error_text(errno) +
                         "), so a second Zelto started here would not be refused; going on without the lock.\n");
            break;
    }
    static PosixHost host;
    if (!host.open_terminal()) {
        report_error(
            "zelto: standard input is not a terminal. Zelto reads keys from the terminal it runs in;\n"
            "start it from a terminal window, without redirecting its input.\n");
        return 1;
    }
    const Environment environment = read_environment(host);
    static Console console(host);
    console.start(console_setup(environment, host.locale_charset()));
    remove_stale_temporary_files();
    static Program program(console);
    // MDELAY and the command line come in the terminal's encoding; inside
    // they are UTF-8.
    const Encoding encoding = console.out.encoding();
    if (environment.delay_unit != nullptr)
        read_delay_factor(program.timing, utf8_from_terminal(environment.delay_unit, encoding).c_str());
    program.settings.sound_device = environment.sound_device;
    std::string_view tail = std::string_view(command.tail).substr(0, 1024);
    program.settings.command_tail.assign(utf8_from_terminal(tail, encoding));
    program.settings.record_file = command.record_file;
    take_fair_options(program.settings, command);
    program.roster = roster;
    if (roster.active()) {
        // Read once, above: the first pass takes these names up.
        program.load = *roster_names;
        program.load_read = true;
    }
    roster_names.reset();
    program.ui.clicker = command.clicker;
    static platform::SoundCues sound;
    program.sound = &sound;
    if (command.say) {
        program.settings.speech = platform::speech_setting(environment.speech);
        static platform::Speech speech;
        program.speech = &speech;
    }
    run(program);
}
