// The list chooser: a narrow box at the left edge that lists the *.ZLT files
// of the folder and copies the chosen one over ZELTO.ZLT.
//
// - The search finds "*.ZLT" with the extension in any case ("party.zlt"
//   too); each choice keeps the file's real whole name, which is what is
//   copied, and only the real name "ZELTO.ZLT" counts as the list itself.
// - A name is shown with every control byte and every broken two-byte
//   character replaced by "?": a file name must never drive the terminal.
// - The copy comes before anything of the draw is thrown away: ZELTO.DAT is
//   deleted only once the copy is complete on disk, just before it replaces
//   ZELTO.ZLT. A failed copy leaves the old ZELTO.ZLT (the copy is atomic),
//   shows the file service's message, and keeps the draw by saving it as the
//   way back does (again, if the failure came after the delete).
#include <array>
#include <cstdint>
#include <string_view>

#include "driver/resume.h"
#include "driver/state.h"
#include "driver/timing.h"
#include "lists/menu.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/input.h"

namespace zelto {
namespace {

constexpr std::string_view list_name = "ZELTO.ZLT";
constexpr std::string_view resume_name = "ZELTO.DAT";

constexpr std::string_view box_edge = "・－－－－－－－－－－・"_sj;
constexpr std::string_view box_side = "｜"_sj;
constexpr std::string_view box_inside = "                    ";  // 20 spaces
constexpr std::string_view mouse_instruction = " ﾏｳｽを上下し､左ｸﾘｯｸ "_sj;
constexpr std::string_view key_instruction = " ｶｰｿﾙを上下し､ENTER "_sj;
constexpr std::string_view wait_message = " ★ちょっとまって★ "_sj;
constexpr std::string_view back_message = " ★もとにもどるよ★ "_sj;
constexpr std::string_view copy_failed_message = " ★コピーできない★ "_sj;

static_assert(display_width(box_edge) == 24);
static_assert(display_width(mouse_instruction) == 20 && display_width(key_instruction) == 20);
static_assert(display_width(wait_message) == 20 && display_width(back_message) == 20 &&
              display_width(copy_failed_message) == 20);

constexpr int max_choices = 20;
constexpr int choice_column = 9;
constexpr int first_choice_row = 4;  // choice i is on row i + 3

// Where the file service's message goes after a failed copy: the middle row
// of the menu box, to the right of the chooser box (columns 25 to 68).
constexpr int failure_row = 13;
constexpr int failure_column = 26;
constexpr int failure_width = 42;
constexpr std::string_view failure_blank = "                                            ";  // 44 spaces
constexpr int failure_tenths = 50;

std::array<Text<12>, max_choices> choice_names;  // base names as shown
std::array<Text<64>, max_choices> choice_files;  // the real whole names, for the copy
std::uint16_t choice_count;
std::uint16_t selection;  // 1..choice_count; 0 while nothing is listed

// `text` as it may reach the terminal: control bytes and two-byte characters
// that are cut or broken become "?", at most `width` columns.
template <std::size_t Cap>
Text<Cap> visible_text(std::string_view text, int width) {
    Text<Cap> out;
    int used = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        std::string_view piece = text.substr(i, 1);
        if (b < 0x20 || b == 0x7F) {
            piece = "?";
        } else if (is_lead_byte(b)) {
            if (i + 1 < text.size() && is_trail_byte(static_cast<unsigned char>(text[i + 1]))) piece = text.substr(i, 2);
            else piece = "?";
        }
        int columns = piece.size() == 2 ? 2 : 1;
        if (used + columns > width || !out.append(piece)) break;
        used += columns;
        i += piece.size() == 2 ? 2 : 1;
    }
    return out;
}

void draw_chooser_box() {
    move_cursor(1, 1);
    put_styled(Style::bright_on_cyan, box_edge);
    new_line();
    for (int i = 0; i < 22; ++i) {
        put_styled(Style::bright_on_cyan, box_side);
        put_text(box_inside);
        put_styled(Style::bright_on_cyan, box_side);
        new_line();
    }
    put_styled(Style::bright_on_cyan, box_edge);  // row 24: no line end, the screen must not scroll
    move_cursor(2, 3);
    put_styled(Style::bright_on_white, state.mouse_mode ? mouse_instruction : key_instruction);
    park_cursor();
}

void show_plain(int choice) {
    move_cursor(choice + first_choice_row - 1, choice_column);
    put_styled(Style::yellow, choice_names[choice - 1].view());
}

void highlight(int choice) {
    move_cursor(choice + first_choice_row - 1, choice_column);
    put_styled(Style::bright_on_yellow, choice_names[choice - 1].view());
    if (state.mouse_mode) {
        // The pointer follows the selection, also a change made with keys.
        mouse_state();
        set_mouse_position(16 * choice + 39, mouse_x);
    }
}

void fill_choices() {
    choice_count = 0;
    selection = 0;
    if (!find_first("*.ZLT")) return;
    do {
        choice_names[choice_count] = visible_text<12>(found_name.view(), 12);
        choice_files[choice_count] = found_file;
        ++choice_count;
        show_plain(choice_count);
    } while (choice_count < max_choices && find_next());
    if (state.mouse_mode) set_mouse_position(55, 155);  // row 4, column 20
    selection = 1;
    highlight(selection);
}

void make_selection(int choice) {
    show_plain(selection);
    selection = static_cast<std::uint16_t>(choice);
    highlight(selection);
}

void move_up() {
    if (choice_count == 0) return;
    make_selection(selection > 1 ? selection - 1 : 1);
}

void move_down() {
    if (choice_count == 0) return;
    make_selection(selection < choice_count ? selection + 1 : choice_count);
}

void keep_draw() {
    ring_bell();
    move_cursor(2, 3);
    put_styled(Style::bright_yellow, back_message);
    park_cursor();
    save_resume_file();
}

// The copy did not happen: the old list stays, and so does the draw.
void report_failed_copy() {
    ring_bell();
    move_cursor(2, 3);
    put_styled(Style::bright_on_red, copy_failed_message);
    move_cursor(failure_row, failure_column - 1);
    put_text(failure_blank);
    move_cursor(failure_row, failure_column);
    put_styled(Style::bright_on_red, visible_text<80>(error_message.view(), failure_width).view());
    park_cursor();
    save_resume_file();
    pause_for_notice(failure_tenths);
}

void forget_draw() { delete_file(resume_name); }  // a missing file is normal here

void install_choice() {
    ring_bell();
    move_cursor(2, 3);
    put_styled(Style::bright_on_green, wait_message);
    park_cursor();
    std::string_view file = choice_files[selection - 1].view();
    if (file != list_name) {
        // The old draw goes only once the new list is complete on disk, and
        // just before it replaces the old list: a kill in between leaves the
        // old list without its draw, never the new list with the old draw.
        copy_file(file, list_name, forget_draw);
        if (has_error()) {
            report_failed_copy();
            return;
        }
    } else {
        forget_draw();
    }
    state.remaining = 0;
    state.started = 0;
}

}  // namespace

void choose_list_file() {
    draw_chooser_box();
    fill_choices();
    wait_key_quiet();
    for (;;) {
        if (poll_key()) {
            normalize_key();
            if (key_code == 30 || key_code == 11) {
                move_up();
            } else if (key_code == 31 || key_code == 10) {
                move_down();
            } else if (key_code == 27) {
                keep_draw();
                break;
            } else if (key_code == 13 && choice_count > 0) {
                install_choice();
                break;
            }
            continue;
        }
        if (!state.mouse_mode) continue;
        if (left_down()) {
            while (left_down()) {
            }
            if (choice_count > 0) {
                install_choice();
                break;
            }
        } else if (right_down()) {
            while (right_down()) {
            }
            keep_draw();
            break;
        } else {
            int r = (static_cast<int>(mouse_y) - 32) / 16;
            if (r != selection && r >= 1 && r <= choice_count) make_selection(r);
        }
    }
    if (state.mouse_mode) pointer_off();
}

}  // namespace zelto
