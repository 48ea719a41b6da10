// The resume file ZELTO.DAT, the resume prompt and the ending.
//
// The file holds four CR LF lines: `remaining`, the pool's bytes, `seed` and
// `scroll_mode`. It names no list, so before it is offered it is checked
// against the list just loaded: a file left from another list (or damaged)
// would give counters and draws that do not fit. Such a file is not offered
// and not touched; a notice on the title screen says why a fresh draw begins.
#include "driver/resume.h"

#include <string_view>

#include "display/draw.h"
#include "driver/state.h"
#include "driver/timing.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/services.h"
#include "screens/screens.h"

namespace zelto {
namespace {

constexpr std::string_view resume_name = "ZELTO.DAT";

constexpr std::string_view mouse_prompt = "★左ｸﾘｯｸ...続き     ★右ｸﾘｯｸ...はじめから  "_sj;
constexpr std::string_view key_prompt = "★[ESC]...はじめから     ★[ENTER]...続き  "_sj;
constexpr std::string_view prompt_blank = "                                          ";  // 42 spaces
// Shown instead of the prompt when the file does not fit the list; it must
// stay within the 42 columns that the blanking covers.
constexpr std::string_view unfit_notice = "★前回の記録はリストと合わず、はじめから★"_sj;
constexpr std::string_view ending_text = " ◆ お・わ・り ◆ "_sj;

static_assert(display_width(mouse_prompt) == 43 && display_width(key_prompt) == 43);
static_assert(prompt_blank.size() == 42);
static_assert(display_width(unfit_notice) <= 42);

constexpr int prompt_row = 8, prompt_column = 20;
constexpr int unfit_notice_tenths = 30;

FileBlock resume_block;

void blank_prompt_row() {
    move_cursor(prompt_row, prompt_column);
    put_text(prompt_blank);
}

std::int32_t line_number(std::string_view line) { return text_to_number(line).value; }

// A pool that the loaded list can draw from: whole tokens, each valid,
// strictly ascending (so none repeats) and none above `name_count`.
// Returns the number of tokens, or -1 when the pool does not fit.
int fitting_token_count(std::string_view pool) {
    if (pool.size() > 150 || pool.size() % 2 != 0) return -1;
    int previous = 0;
    for (std::size_t i = 0; i < pool.size(); i += 2) {
        int n = token_number(pool.substr(i, 2));
        if (n == 0 || n <= previous || n > state.name_count) return -1;
        previous = n;
    }
    return static_cast<int>(pool.size() / 2);
}

bool number_in(std::string_view line, std::int32_t low, std::int32_t high) {
    Number n = text_to_number(line);
    return n.ok && n.value >= low && n.value <= high;
}

// Waits until neither mouse button is down.
void wait_buttons_up() {
    while (mouse_state() != 0) {
    }
}

}  // namespace

void save_resume_file() {
    open_for_writing(resume_block, resume_name);
    if (has_error()) fatal_stop(error_message.view());
    write_line(resume_block, number_to_text(state.remaining).view());
    write_line(resume_block, state.pool.view());
    write_line(resume_block, number_to_text(state.seed).view());
    write_line(resume_block, number_to_text(state.scroll_mode).view());
    close_file(resume_block);
    // The write is atomic: a failure (a full disk) left the old file as it
    // was, which must not pass for the saved draw.
    if (has_error()) fatal_stop(error_message.view());
}

void load_resume_file() {
    open_for_reading(resume_block, resume_name);
    if (has_error()) fatal_stop(error_message.view());
    state.remaining = line_number(read_line(resume_block));
    state.pool.assign(read_line(resume_block));  // a line over 150 bytes is not stored
    state.seed = line_number(read_line(resume_block));
    state.scroll_mode = static_cast<Flag>(line_number(read_line(resume_block)));
    close_file(resume_block);
}

bool resume_file_fits() {
    if (!find_first(resume_name)) return false;
    open_for_reading(resume_block, resume_name);
    if (has_error()) fatal_stop(error_message.view());
    // Each line is judged as it is read: read_line reuses its buffer.
    Number count = text_to_number(read_line(resume_block));
    int tokens = fitting_token_count(read_line(resume_block));
    bool seed_fits = number_in(read_line(resume_block), 0, 999999);
    // A mode line present means the three lines before it are there too,
    // the pool line possibly empty.
    bool mode_fits = number_in(read_line(resume_block), 0, 1);
    close_file(resume_block);
    return count.ok && tokens >= 0 && count.value == tokens && seed_fits && mode_fits;
}

void pause_for_notice(int tenths) {
    for (int i = 0; i < tenths; ++i) {
        if (poll_key()) return;
        if (state.mouse_mode && (left_down() || right_down())) {
            wait_buttons_up();
            return;
        }
        delay_tenth();
    }
}

int ask_resume() {
    if (!find_first(resume_name)) {
        blank_prompt_row();
        return 0;
    }
    if (!resume_file_fits()) {
        blank_prompt_row();
        move_cursor(prompt_row, prompt_column);
        put_styled(Style::bright_yellow, unfit_notice);
        park_cursor();
        pause_for_notice(unfit_notice_tenths);
        blank_prompt_row();
        return 0;
    }
    move_cursor(prompt_row, prompt_column);
    put_styled(Style::bright_yellow, state.mouse_mode ? mouse_prompt : key_prompt);
    wait_key_quiet();
    int choice = -1;
    while (choice < 0) {
        if (poll_key()) {
            normalize_key();
            if (key_code == 13) choice = 1;
            else if (key_code == 27) choice = 0;
            continue;
        }
        if (!state.mouse_mode) continue;
        if (left_down()) {
            while (left_down()) {
            }
            choice = 1;
        } else if (right_down()) {
            while (right_down()) {
            }
            choice = 0;
        }
    }
    blank_prompt_row();
    return choice;
}

void keep_or_forget_draw() {
    if (state.remaining == state.name_count || state.remaining <= 0) {
        // A file that stays although it had to go would offer a stale draw at
        // the next start: a failed delete is no success either.
        if (find_first(resume_name)) {
            delete_file(resume_name);
            if (has_error()) fatal_stop(error_message.view());
        }
    } else {
        save_resume_file();
    }
}

void finish() {
    move_cursor(3, 32);
    put_styled(Style::bright_yellow, ending_text);
    new_line();
    ring_bell();
    keep_or_forget_draw();
    clear_screen();
    move_cursor(10, 29);
    put_text(banner);
    new_line();
    if (state.mouse_mode) mouse_end();
    normal_exit();
}

}  // namespace zelto
