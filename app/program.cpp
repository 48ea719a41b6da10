#include "app/program.h"

#include "draw/random.h"
#include "platform/directory.h"
#include "screens/list_warnings.h"
#include "screens/menu.h"
#include "screens/next_draw.h"
#include "screens/resume_prompt.h"
#include "screens/title.h"

namespace zelto {
namespace {

// Stop from outside (window closed, kill): keep the draw as the ending would.
void on_stop(void* context, int) {
    auto& p = *static_cast<Program*>(context);
    if (p.draw_in_progress) keep_or_forget_draw(p);
}

void play_cue(void* context, std::uint16_t value) { static_cast<platform::SoundCues*>(context)->play(value); }

// On every way out: the last tone may finish (at most 200 ms), except when a
// stop from outside ends the program, which never waits for sound.
void close_sound(void* context, bool at_once) {
    auto* sound = static_cast<platform::SoundCues*>(context);
    if (at_once)
        sound->close_at_once();
    else
        sound->close();
}

// The sound output for /B. Without one the program runs as without /B, and
// says so once on the title screen.
void open_sound(Program& p) {
    if (!p.ui.cue_on || p.sound == nullptr) return;
    if (p.sound->open(p.con.host().environment("ZELTO_SOUND_DEVICE"))) {
        p.ui.cues = {play_cue, p.sound};
        p.con.exit_hook = {close_sound, p.sound};
    } else {
        p.sound_missing = true;
    }
}

void apply_options(Program& p) {
    p.options = parse_options(p.command_tail.view());
    p.command_tail.clear();  // the tail is consumed: options take effect once per run
    p.ui.mouse_mode = p.options.mouse_mode;
    p.ui.cue_on = p.options.cue_on;
    p.con.out.set_backgrounds(p.options.backgrounds);
    if (p.options.units_per_second > 0) p.timing.units_per_second = p.options.units_per_second;
    for (int i = 0; i < p.options.mouse_inits; ++i) p.con.start_mouse();
    open_sound(p);
}

void start_up_work(Program& p) {
    if (!p.options_read) {
        apply_options(p);
        p.options_read = true;
    }
    if (p.ui.cue_on) {
        for (int i = 1; i <= 7; ++i) {
            p.ui.send_cue(static_cast<std::uint16_t>(36 - 4 * i));
            delay_tenth(p.con, p.timing);
        }
    }
    if (p.timing.units_per_second == 0) calibrate_delay(p.con, p.timing);
    load_name_list(p);
    p.list_loaded = true;
    p.started = true;
}

void begin_draw(Program& p) {
    SavedDrawFile saved = read_resume_file(p);
    SavedDraw offer = !saved.present ? SavedDraw::none : saved.fits ? SavedDraw::fits : SavedDraw::unfit;
    bool continued = ask_resume(p.ui, offer);
    if (continued) {
        // The file does not keep the cycle: a draw continued in the same run
        // (after the chooser's way back) goes on counting its own.
        std::int32_t cycle = p.draw.cycle;
        p.draw = saved.draw;
        p.draw.cycle = cycle;
    } else {
        TimeOfDay t = p.con.host().time_of_day();
        start_afresh(p.draw, p.load.list.count, seed_from_time(t.minute, t.second));
    }
    record_start(p, continued);
}

// A notice on the main screen (the record could not be written) goes after
// its time; only then does the idle screen wait with a deadline.
void wait_on_main_screen(Program& p) {
    if (p.notice_until == 0) {
        p.con.wait_for_input();
        return;
    }
    p.con.wait_for_input(p.notice_until);
    if (p.con.now_us() < p.notice_until) return;
    p.notice_until = 0;
    clear_notice_row(p.ui);
}

void polling_loop(Program& p) {
    for (;;) {
        switch (poll_action(p)) {
            case Action::menu: return;
            case Action::advance: advance(p); break;
            case Action::handled: break;
            case Action::idle: wait_on_main_screen(p); break;
        }
    }
}

}  // namespace

void advance(Program& p) {
    if (p.load.list.count == 0) return;  // nothing to draw: a press does nothing
    erase_grid_number(p.ui, p.main_screen.drawn_number);
    // Keys pressed at the end of a cycle do not run on into the next one.
    // The wait comes before the draw: a stop in it finds nothing of the new
    // cycle drawn.
    if (cycle_used_up(p.draw)) wait_key_quiet(p.con, p.timing);
    DrawStep step = take_next(p.draw, p.load.list.count);
    record_draw(p, step);
    next_draw(p.ui, p.draw, step, p.load.list, p.main_screen, p.sheet);
    if (p.ui.mouse_mode) p.con.wait_left_up();
}

Action poll_action(Program& p) {
    switch (p.con.read_key()) {
        case Key::enter: return Action::advance;
        case Key::esc: return Action::menu;
        case Key::space: toggle_scroll_mode(p.ui, p.draw); return Action::handled;
        case Key::none: break;
        default: return Action::handled;
    }
    if (!p.ui.mouse_mode) return Action::idle;
    if (p.con.left_down()) return Action::advance;
    if (p.con.right_down()) {
        if (right_held_long(p.con, p.timing)) return Action::menu;
        toggle_scroll_mode(p.ui, p.draw);
        return Action::handled;
    }
    return Action::idle;
}

void run(Program& p) {
    p.con.stop_hook = {on_stop, &p};
    for (;;) {
        p.draw_in_progress = false;
        if (!p.started) start_up_work(p);
        show_title_screen(p.ui, p.draw.scroll_mode);
        if (p.sound_missing) show_no_sound_notice(p.ui);
        p.sound_missing = false;
        if (p.list_loaded) show_warnings_until_key(p.ui, p.load);
        p.list_loaded = false;
        if (name_kind(resume_file_name) == NameKind::directory) show_resume_folder_notice(p.ui);
        begin_draw(p);
        p.draw_in_progress = true;
        build_main_screen(p.ui, p.draw, p.load.list, p.main_screen);
        polling_loop(p);
        if (change_or_end_menu(p.ui) == MenuChoice::end) finish(p);
        choose_list_file(p);
    }
}

}  // namespace zelto
