#include "app/program.h"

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

void apply_options(Program& p) {
    p.options = parse_options(p.command_tail.view());
    p.command_tail.clear();  // the tail is consumed: options take effect once per run
    p.ui.mouse_mode = p.options.mouse_mode;
    p.ui.cue_on = p.options.cue_on;
    p.con.out.set_backgrounds(p.options.backgrounds);
    if (p.options.units_per_second > 0) p.timing.units_per_second = p.options.units_per_second;
    for (int i = 0; i < p.options.mouse_inits; ++i) p.con.start_mouse();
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
    if (ask_resume(p.ui, offer)) {
        p.draw = saved.draw;
    } else {
        TimeOfDay t = p.con.host().time_of_day();
        start_afresh(p.draw, p.load.list.count, t.minute, t.second);
    }
}

// The advance: one draw. A press that finds every name drawn starts the
// next cycle and draws its first name at once.
void advance(Program& p) {
    if (p.load.list.count == 0) return;  // nothing to draw: a press does nothing
    if (!p.draw.pool_fresh && p.main_screen.drawn_number != 0) erase_grid_number(p.ui, p.main_screen.drawn_number);
    if (p.draw.remaining <= 0) {
        build_pool(p.draw, p.load.list.count);
        wait_key_quiet(p.con, p.timing);
        p.draw.draw_range = p.draw.remaining;
    }
    p.draw.remaining -= 1;
    next_draw(p.ui, p.draw, p.load.list, p.main_screen, p.sheet);
    if (p.ui.mouse_mode) p.con.wait_left_up();
}

void polling_loop(Program& p) {
    p.draw.draw_range = p.draw.remaining;
    for (;;) {
        switch (poll_action(p)) {
            case Action::menu: return;
            case Action::advance: advance(p); break;
            case Action::handled: break;
            case Action::idle: p.con.wait_for_input(); break;
        }
    }
}

}  // namespace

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
