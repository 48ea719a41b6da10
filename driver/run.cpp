#include "driver/run.h"

#include "display/draw.h"
#include "driver/resume.h"
#include "driver/state.h"
#include "driver/timing.h"
#include "lists/loader.h"
#include "lists/menu.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/services.h"
#include "screens/screens.h"

namespace zelto {
namespace {

Text<1024> command_tail;  // consumed by parse_options
bool options_read = false;
// True from the moment a draw is set up on the main screen until the pass
// ends: only then does a stop from outside save or delete the resume file.
bool draw_in_progress = false;

constexpr std::string_view empty_list_notice = " ★ 名前のリストに名前がありません ★ "_sj;

bool is_separator(std::string_view ch) {
    if (ch.size() == 1) {
        auto b = static_cast<unsigned char>(ch[0]);
        return b <= 0x20 || b == 0x2C || b == 0xA4;
    }
    return ch == "　"_sj || ch == "、"_sj || ch == "，"_sj;
}

void apply_option(std::string_view word) {
    std::size_t first = char_length(word);
    std::size_t second = char_length(word.substr(first));
    std::string_view code = word.substr(0, first + second);
    std::string_view value = word.substr(first + second);
    if (code == "/L" || code == "/l") {
        Number n = text_to_number(value);
        // A negative count gives the delays no useful length: calibrate instead.
        if (n.ok && n.value >= 0) state.units_per_second = n.value;
    } else if (code == "/M" || code == "/m") {
        state.mouse_mode = 1;
        mouse_init();
    } else if (code == "/B" || code == "/b") {
        state.cue_on = 1;
    } else if (code == "/F" || code == "/f") {
        state.background_codes = 0;
    }
}

// Stop from outside (window closed, kill): keep the draw as `finish` would.
void on_stop_signal(int) {
    if (draw_in_progress) keep_or_forget_draw();
}

void start_up_work() {
    if (!options_read) {
        parse_options();
        options_read = true;
    }
    if (state.cue_on) {
        for (int i = 1; i <= 7; ++i) {
            send_cue(static_cast<std::uint16_t>(36 - 4 * i));
            delay_tenth();
        }
    }
    if (state.units_per_second == 0) calibrate_delay();
    load_name_list();
    state.started = 1;
}

void build_main_screen() {
    ring_bell();
    clear_screen();
    draw_title();
    draw_counter_boxes();
    draw_name_frame();
    draw_instruction_lines();
    if (state.name_count == 0) {
        move_cursor(13, 21);
        put_styled(Style::bright_yellow, empty_list_notice);
    }
    draw_number_grid();
    state.drawn_number = 0;
    park_cursor();
    wait_key_quiet();
}

// The advance: one draw, or the start of the next cycle. Returns true when
// the loop goes on at its step 1 (a new cycle), false for step 2.
bool advance() {
    if (state.name_count == 0) return false;  // nothing to draw: a press does nothing
    if (state.pool_fresh == 0 && state.drawn_number != 0) erase_drawn_number();
    state.remaining -= 1;
    if (state.remaining < 0) {
        build_pool();
        wait_key_quiet();
        push_back_key(13);
        return true;
    }
    next_draw();
    if (state.mouse_mode) {
        while (left_down()) {
        }
    }
    return false;
}

void polling_loop() {
    for (;;) {
        state.draw_range = state.remaining;
        for (;;) {
            int action = poll_action();
            if (action < 0) return;
            if (action > 0 && advance()) break;
        }
    }
}

}  // namespace

void set_command_tail(std::string_view tail) {
    if (!command_tail.assign(tail)) command_tail.assign(tail.substr(0, 1024));
}

void parse_options() {
    state.background_codes = 1;
    std::string_view rest = command_tail.view();
    while (!rest.empty()) {
        while (!rest.empty() && is_separator(rest.substr(0, char_length(rest)))) rest.remove_prefix(char_length(rest));
        std::size_t end = 0;
        while (end < rest.size() && !is_separator(rest.substr(end, char_length(rest.substr(end)))))
            end += char_length(rest.substr(end));
        if (end > 0) apply_option(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    command_tail.clear();  // the tail is consumed: options take effect once per run
}

int poll_action() {
    if (poll_key()) {
        normalize_key();
        switch (key_code) {
            case 13: return 1;
            case 27: return -1;
            case 32: return toggle_scroll_mode();
            default: return 0;
        }
    }
    if (!state.mouse_mode) return 0;
    if (left_down()) return 1;
    if (right_down()) {
        if (right_held_long()) return -1;
        return toggle_scroll_mode();
    }
    return 0;
}

void run() {
    stop_handler = on_stop_signal;
    for (;;) {
        draw_in_progress = false;
        if (state.started == 0) start_up_work();
        clear_screen();
        draw_title();
        move_cursor(17, 29);
        put_text(banner);
        new_line();
        if (ask_resume()) load_resume_file();
        else start_afresh();
        draw_in_progress = true;
        build_main_screen();
        polling_loop();
        change_or_end_menu();
    }
}

}  // namespace zelto
