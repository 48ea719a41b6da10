#include "app/program.h"

#include "app/fair.h"
#include "app/folder_files.h"
#include "app/list_change.h"
#include "app/list_file.h"
#include "app/record.h"
#include "app/resume_file.h"
#include "app/speech_control.h"

#include <optional>
#include <utility>

#include "draw/random.h"
#include "platform/directory.h"
#include "screens/ending.h"
#include "screens/list_warnings.h"
#include "screens/menu.h"
#include "screens/next_draw.h"
#include "screens/notice.h"
#include "screens/resume_prompt.h"
#include "screens/title.h"

namespace zelto {
namespace {

RecordOut record_out(Program& p) { return {p.settings.record_file, p.ui, p.notice}; }

}  // namespace

DrawWork draw_work(Program& p) { return {p.settings, p.ui, p.notice, p, p.last_reveal}; }

// Stop from outside (window closed, kill): keep the draw as the ending would.
void ProgramExits::on_stop(int) {
    if (!p.draw_in_progress) return;
    reveal_pledge(draw_work(p));
    keep_or_forget_draw(p.con, p);
}

// On every way out: the last tone may finish (at most 200 ms), except when a
// stop from outside ends the program, which never waits for sound.
void ProgramExits::on_exit(bool at_once) {
    stop_speech(p, p.voices);
    if (p.sound == nullptr || !p.sound->is_open()) return;
    if (at_once)
        p.sound->close_at_once();
    else
        p.sound->close();
}

namespace {

// The sound output for /B. Without one the program runs as without /B, and
// says so once on the title screen.
// False when /B finds no sound output.
// --say opens it too; without one, speech says so itself, at the first name.
bool open_sound(Program& p) {
    bool speech = p.speech != nullptr && p.settings.speech != platform::SpeechSetting::off;
    if ((!p.ui.cue_on && !speech) || p.sound == nullptr) return true;
    if (!p.sound->open(p.settings.sound_device)) return !p.ui.cue_on;
    if (!p.ui.cue_on) return true;
    p.cue_player.sound = p.sound;
    p.ui.cues = &p.cue_player;
    return true;
}

// The names as pictures, where the terminal shows them. False when the
// font cannot be read: block letters then, said once on the title screen.
bool start_pictures(Program& p) {
    bool read = p.pictures.start(p.con.graphics());
    if (p.pictures.on()) p.ui.pictures = &p.pictures;
    return read;
}

// The options take effect once per run. False when /B finds no sound output.
bool apply_options(Program& p) {
    Options& options = p.settings.options;
    options = parse_options(p.settings.command_tail.view());
    p.settings.command_tail.clear();
    p.ui.mouse_mode = options.mouse_mode;
    p.ui.cue_on = options.cue_on;
    p.con.out.set_backgrounds(options.backgrounds);
    if (options.units_per_second > 0) p.timing.units_per_second = options.units_per_second;
    for (int i = 0; i < options.mouse_starts; ++i) p.con.start_mouse();
    return open_sound(p);
}

// The work of a pass that takes up a list: the start cues, the calibration
// the first time, and the list itself.
void start_up_work(Program& p) {
    if (p.ui.cue_on) {
        for (int i = 1; i <= 7; ++i) {
            p.ui.send_cue(static_cast<std::uint16_t>(36 - 4 * i));
            delay_tenth(p.con, p.timing);
        }
    }
    if (p.timing.units_per_second == 0) calibrate_delay(p.con, p.timing);
    if (!std::exchange(p.load_read, false)) read_name_list(p.ui, p.roster, p.load);
    take_up_list(p.ui, p.load);
    start_speech(p, p.voices, p.load.list);
}

// What the prompt offers: the file, or the draw a failed copy could not save.
SavedDrawFile saved_draw(Program& p) {
    if (!p.draw_held) return read_resume_file(p.con, p);
    p.draw_held = false;
    SavedDrawFile held{.present = true, .fits = true, .draw = p.draw};
    if (p.fair.active) held.pledge = p.fair;
    held.absent_count = absent_numbers(p.called, held.absent);
    return held;
}

// The names marked absent before the break are marked again.
void restore_absent(Program& p, const SavedDrawFile& saved) {
    for (int i = 0; i < saved.absent_count; ++i) mark_absent(p.called, saved.absent[static_cast<std::size_t>(i)]);
}

void begin_draw(Program& p) {
    SavedDrawFile saved = saved_draw(p);
    SavedDraw offer = !saved.present ? SavedDraw::none : saved.fits ? SavedDraw::fits : SavedDraw::unfit;
    bool continued = ask_resume(p.ui, offer);
    if (continued) {
        // The file does not keep the cycle: a draw continued in the same run
        // (after the chooser's way back) goes on counting its own.
        std::int32_t cycle = p.draw.cycle;
        p.draw = saved.draw;
        p.draw.cycle = cycle;
        continue_called(p.called, pool_numbers(p.draw), p.load.list.count);
        restore_absent(p, saved);
    } else {
        TimeOfDay t = p.con.host().time_of_day();
        start_afresh(p.draw, p.load.list.count, seed_from_time(t.minute, t.second));
        forget_called(p.called);
    }
    if (fingerprints_on(p.settings))
        begin_fair_draw(draw_work(p), continued, saved.pledge, saved.draw);
    else
        record_start(record_out(p), p, continued);
}

// Another picture over the main screen until a key or a click, which does
// nothing else; then the main screen exactly as it was.
void show_over_main_screen(Program& p, Action what) {
    p.covered_screen = p.con.out.model();
    if (what == Action::history)
        show_called_names(p.ui, p.called, p.load.list);
    else
        p.con.out.clear_screen();
    wait_for_key_or_click(p.ui);
    p.con.out.restore_model(p.covered_screen);
}

// A notice on the main screen (the record could not be written) goes after
// its time; only then does the idle screen wait with a deadline.
void wait_on_main_screen(Program& p) {
    std::int64_t& until = p.notice.until;
    if (std::int64_t look = voice_look_time(p.con, p.voices); look != 0) {
        p.con.wait_for_input(until != 0 && until < look ? until : look);
        look_at_voice(p, p.voices, p.notice);
        if (until == 0 || p.con.now_us() < until) return;
        until = 0;
        clear_notice_row(p.ui);
        return;
    }
    if (until == 0) {
        p.con.wait_for_input();
        return;
    }
    p.con.wait_for_input(until);
    if (p.con.now_us() < until) return;
    until = 0;
    clear_notice_row(p.ui);
}

void polling_loop(Program& p) {
    for (;;) {
        Action action = poll_action(p);
        switch (action) {
            case Action::menu: return;
            case Action::advance: advance(p); break;
            case Action::absent:
                if (mark_shown_absent(draw_work(p))) advance(p);
                break;
            case Action::room: ask_room_number(draw_work(p)); break;
            case Action::handled: break;
            case Action::history:
            case Action::blank: show_over_main_screen(p, action); break;
            case Action::idle: wait_on_main_screen(p); break;
        }
    }
}

// The other reveal style; the name on the screen keeps its reading under it.
void switch_reveal_style(Program& p) {
    toggle_reveal_style(p.ui, p.draw);
    show_reading(p.ui, p.draw.reveal_style, p.load.list, p.main_screen);
    park_cursor(p.con);
}

// What a key does on the main screen; nothing for Key::none (none typed).
std::optional<Action> key_action(Program& p, Key key) {
    switch (key) {
        case Key::none: return std::nullopt;
        case Key::enter: return Action::advance;
        case Key::esc: return Action::menu;
        case Key::space: switch_reveal_style(p); return Action::handled;
        // A remote's "next" button, and the keys a remote uses for it.
        case Key::page_down:
        case Key::right:
        case Key::down: return p.ui.clicker ? Action::advance : Action::handled;
        default: break;
    }
    char c = key_char(key);
    if (c == 'h') return Action::history;
    if (c == 'a') return Action::absent;
    if (c == 'r' || c == 'R') return Action::room;
    if (p.ui.clicker && (c == 'b' || c == '.')) return Action::blank;  // a remote's blank-screen button
    return Action::handled;
}

// What follows the drawn name at once: its voice, and the draw kept on
// disk, so that a crash, a kill or a power cut loses at most the name
// being revealed.
struct AfterNameShown final : NameShownWork {
    explicit AfterNameShown(Program& program) : p(program) {}
    Program& p;
    void name_shown(int number) override {
        say_shown_name(p, p.voices, p.notice, number);
        keep_draw_after_name(p.ui, p.notice, p);
    }
};

}  // namespace

void advance(Program& p) {
    if (p.load.list.count == 0) return;        // nothing to draw: a press does nothing
    if (!may_draw(p.ui, p.notice, p)) return;  // the room's number comes first
    bool first_of_pledge = pledge_untouched(p);
    hush_speech(p.sound, p.voices);
    erase_grid_number(p.ui, p.main_screen.drawn_number);
    // Keys pressed at the end of a cycle do not run on into the next one.
    // The wait comes before the draw: a stop in it finds nothing of the new
    // cycle drawn.
    if (cycle_used_up(p.draw)) wait_key_quiet(p.con, p.timing);
    DrawStep step = take_next(p.draw, p.load.list.count);
    if (step.new_cycle) forget_called(p.called);
    note_called(p.called, step.number);
    record_draw(record_out(p), p, step);
    after_recorded_draw(draw_work(p), first_of_pledge);
    AfterNameShown after_shown(p);
    next_draw(p.ui, p.draw, step, p.load.list, p.main_screen, p.sheet, after_shown);
    after_shown_draw(p.ui, p.settings, p);
    if (p.ui.mouse_mode) p.con.wait_left_up();
}

Action poll_action(Program& p) {
    if (std::optional<Action> action = key_action(p, read_key(p.ui))) return *action;
    if (!p.ui.mouse_mode) return Action::idle;
    Buttons buttons = p.con.mouse_state();
    if (buttons == Buttons::left) return Action::advance;
    if (buttons == Buttons::right) {
        if (right_held_long(p.con, p.timing)) return Action::menu;
        switch_reveal_style(p);
        return Action::handled;
    }
    return Action::idle;
}

void run(Program& p) {
    p.con.exit_steps = &p.exits;
    bool sound_missing = !apply_options(p);  // said once, on the first title screen
    bool font_missing = !start_pictures(p);
    ListChange pass = ListChange::new_list;
    for (;;) {
        p.draw_in_progress = false;
        if (pass == ListChange::new_list) {
            start_up_work(p);
            // The loader's reports flash by as the list is read: the page
            // names every warning, where it can be read, before the title.
            show_warnings_until_key(p.ui, p.load);
        }
        show_title_screen(p.ui, p.draw.reveal_style);
        if (sound_missing) show_no_sound_notice(p.ui);
        sound_missing = false;
        if (font_missing) show_no_picture_font_notice(p.ui);
        font_missing = false;
        if (name_kind(resume_file_name) == NameKind::directory) show_resume_folder_notice(p.ui);
        show_title_reveal(p.ui, p.settings, p.last_reveal);
        begin_draw(p);
        p.draw_in_progress = true;
        build_main_screen(p.ui, p.draw, p.load.list, p.main_screen);
        show_pledge(p.ui, p.settings, p);
        polling_loop(p);
        if (change_or_end_menu(p.ui) == MenuChoice::end) finish(p);
        pass = choose_list_file(draw_work(p), p.choices);
    }
}

void finish(Program& p) {
    show_ending_text(p.ui);
    reveal_pledge(draw_work(p));
    keep_or_forget_draw(p.con, p);
    show_ending_banner(p.ui);
    print_end_reveal(p.ui, p.settings, p.last_reveal);
    if (p.ui.mouse_mode) p.con.end_mouse();
    p.con.normal_exit();
}

}  // namespace zelto
