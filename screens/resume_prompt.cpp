/*
 * Asks at one fixed screen position whether to go on with a saved draw. The saved state picks the
 * path: a fitting draw gets the prompt and a key or click loop, the other two states answer false
 * without asking. Each path blanks the prompt's cells before it returns.
 */
#include "screens/resume_prompt.h"

#include <string_view>

#include "screens/layout.h"
#include "text/width.h"

namespace zelto {
namespace {

constexpr std::string_view mouse_prompt = "★左ｸﾘｯｸ...続き     ★右ｸﾘｯｸ...はじめから  ";
constexpr std::string_view key_prompt = "★[ESC]...はじめから     ★[ENTER]...続き  ";
constexpr std::string_view prompt_blank = "                                          ";  // 42 spaces
// Shown instead of the prompt when the file does not fit the list; it must
// stay within the 42 columns that the blanking covers.
constexpr std::string_view unfit_notice = "★前回の記録はリストと合わず、はじめから★";

// Both prompts end in two spaces, so their last visible column is 41 and the 42 blanks erase them
// although they measure 43.
static_assert(columns_of(mouse_prompt) == 43_cols && columns_of(key_prompt) == 43_cols);
static_assert(columns_of(prompt_blank) == layout::resume_prompt_blank);
static_assert(columns_of(unfit_notice) <= layout::resume_prompt_blank);

constexpr int prompt_row = layout::resume_prompt.row, prompt_column = layout::resume_prompt.column;
constexpr int unfit_notice_tenths = 30;

void blank_prompt_row(Output& out) {
    out.move_cursor(prompt_row, prompt_column);
    out.put_text(prompt_blank);
}

// True to continue, false to begin again.
bool prompt_choice(Ui& ui) {
    for (;;) {
        Key key = read_key(ui);
        if (key == Key::enter) return true;
        if (ui.clicker && (key == Key::page_down || key == Key::right)) return true;  // a remote's "next"
        if (key == Key::esc) return false;
        // A key without a use goes straight back for the next one; the mouse and the wait below
        // are reached only when no key is left.
        if (key != Key::none) continue;
        if (ui.mouse_mode) {
            Buttons buttons = ui.con.mouse_state();
            if (buttons == Buttons::left) {
                // The answer counts once the button is up again, so the same press is not still
                // held when the caller goes on.
                ui.con.wait_left_up();
                return true;
            }
            if (buttons == Buttons::right) {
                ui.con.wait_right_up();
                return false;
            }
        }
        ui.con.wait_for_input();
    }
}

}  // namespace

bool ask_resume(Ui& ui, SavedDraw saved) {
    Output& out = ui.con.out;
    if (saved == SavedDraw::none) {
        blank_prompt_row(out);
        return false;
    }
    if (saved == SavedDraw::unfit) {
        blank_prompt_row(out);
        out.move_cursor(prompt_row, prompt_column);
        out.put_styled(Style::bright_yellow, unfit_notice);
        park_cursor(ui.con);
        pause_for_notice(ui.con, ui.timing, unfit_notice_tenths, ui.mouse_mode);
        blank_prompt_row(out);
        return false;
    }
    out.move_cursor(prompt_row, prompt_column);
    out.put_styled(Style::bright_yellow, ui.mouse_mode ? mouse_prompt : key_prompt);
    wait_key_quiet(ui.con, ui.timing);
    bool choice = prompt_choice(ui);
    blank_prompt_row(out);
    return choice;
}

}  // namespace zelto
