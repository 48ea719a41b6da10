/*
 * Draws a box over the left 24 columns of the screen, lists up to 20 names in it and lets the user
 * pick one by keys or mouse. add_choice builds the sorted ListChoices first; run_chooser then
 * paints the box, has a Chooser list the names and loops on input until a choice or a retreat
 * comes back as a ChooserResult. Drawing and input share the Chooser's selection, which is 0 until
 * fill has listed something and within 1..count afterwards. The messages for later steps are
 * written over the instruction or beside the box, which they do not redraw.
 */
#include "screens/chooser.h"

#include <array>

#include "screens/layout.h"
#include "text/numbers.h"
#include "text/sjis.h"
#include "text/utf8.h"
#include "text/width.h"

namespace zelto {
namespace {

constexpr std::string_view box_edge = "・－－－－－－－－－－・";
constexpr std::string_view box_side = "｜";
constexpr std::string_view box_inside = "                    ";  // 20 spaces
constexpr std::string_view mouse_instruction = " ﾏｳｽを上下し､左ｸﾘｯｸ ";
constexpr std::string_view key_instruction = " ｶｰｿﾙを上下し､ENTER ";
constexpr std::string_view wait_message = " ★ちょっとまって★ ";
constexpr std::string_view back_message = " ★もとにもどるよ★ ";
constexpr std::string_view copy_failed_message = " ★コピーできない★ ";
constexpr std::string_view unusable_message = " ★ よみこめない ★ ";
constexpr std::string_view draw_not_saved_message = " ★ 続きの記録を保存できません ★ ";

// The instruction and the messages that replace it share one place, columns 3 to 22 of row 2.
// Equal widths of 20 let each cover the one before it with no blanking first.
static_assert(columns_of(box_edge) == 24_cols);
static_assert(columns_of(mouse_instruction) == 20_cols && columns_of(key_instruction) == 20_cols);
static_assert(columns_of(wait_message) == 20_cols && columns_of(back_message) == 20_cols &&
              columns_of(copy_failed_message) == 20_cols && columns_of(unusable_message) == 20_cols);

using namespace layout;
constexpr std::string_view edge_dash = "－";
constexpr std::string_view failure_blank = "                                            ";  // 44 spaces

int row_of(int choice) { return choice + chooser_first_row - 1; }

constexpr int box_rows = 24;
constexpr int box_right_column = 24;

// The rows where a two-column character of the screen below lies across the
// box's right edge: the box takes its left half, and what is left beside the
// edge each terminal shows its own way (an erased cell in the colour of the
// moment, or a stray half).
std::array<bool, box_rows> cut_by_the_edge(const ScreenModel& model) {
    std::array<bool, box_rows> cut{};
    for (int row = 1; row <= box_rows; ++row) {
        const Cell& cell = model.cell(row, box_right_column);
        cut[static_cast<std::size_t>(row - 1)] =
            cell.columns == 2 && cell.remnant == 0 && !model.sent_in_pieces(cell.ch);
    }
    return cut;
}

void paint_chooser_box(Ui& ui) {
    Output& out = ui.con.out;
    // Read the model before the first put: afterwards column 24 holds the box's own characters and
    // the cut ones can no longer be found.
    const std::array<bool, box_rows> cut = cut_by_the_edge(out.model());
    out.move_cursor(1, 1);
    out.put_styled(Style::bright_on_cyan, box_edge);
    out.new_line();
    for (int i = 0; i < 22; ++i) {
        out.put_styled(Style::bright_on_cyan, box_side);
        out.put_text(box_inside);
        out.put_styled(Style::bright_on_cyan, box_side);
        out.new_line();
    }
    out.put_styled(Style::bright_on_cyan, box_edge);  // row 24: no line end, the screen must not scroll
    // The cut character's right half becomes a blank, as the model has it.
    for (int row = 1; row <= box_rows; ++row) {
        if (!cut[static_cast<std::size_t>(row - 1)]) continue;
        out.move_cursor(row, box_right_column + 1);
        out.put_text(" ");
    }
    out.move_cursor(chooser_instruction.row, chooser_instruction.column);
    out.put_styled(Style::bright_on_white, ui.mouse_mode ? mouse_instruction : key_instruction);
    park_cursor(ui.con);
}

struct Chooser {
    Ui& ui;
    const ListChoices& choices;
    int selection = 0;  // 1..count; 0 while nothing is listed

    void show_plain(int choice) {
        ui.con.out.move_cursor(row_of(choice), chooser_column);
        ui.con.out.put_styled(Style::yellow, choices.names[static_cast<std::size_t>(choice - 1)].view());
    }

    // In mouse mode the pointer is moved too, because run selects the row the pointer is on: left
    // behind, it would undo a change made with the keys on the next pass without a key.
    void highlight(int choice) {
        ui.con.out.move_cursor(row_of(choice), chooser_column);
        ui.con.out.put_styled(Style::bright_on_yellow, choices.names[static_cast<std::size_t>(choice - 1)].view());
        // The pointer follows the selection, also a change made with keys.
        if (ui.mouse_mode) ui.con.set_pointer_row(row_of(choice));
    }

    // "ほか N 件" on the bottom edge: more lists exist than the box shows.
    void show_more() {
        if (choices.more == 0) return;
        Text<24> label;
        label.append(" ほか ");
        append_number(label, choices.more);
        label.append(" 件 ");
        // With 3 more lists the label takes 11 columns, so fill is 9: 4 columns of dashes go
        // before the label and 5 after it, the fifth as a space because a dash is two columns
        // wide.
        int fill = (chooser_inside - columns_of(label.view())).value;
        Text<64> edge;
        auto dashes = [&edge](int columns) {
            for (int i = 0; i < columns / 2; ++i) edge.append(edge_dash);
            if (columns % 2) edge.append(" ");
        };
        dashes(fill / 2);
        edge.append(label.view());
        dashes(fill - fill / 2);
        ui.con.out.move_cursor(chooser_more.row, chooser_more.column);
        ui.con.out.put_styled(Style::bright_on_cyan, edge.view());
        park_cursor(ui.con);
    }

    void fill() {
        for (int i = 1; i <= choices.count; ++i) show_plain(i);
        show_more();
        if (choices.count == 0) return;
        if (ui.mouse_mode) ui.con.set_pointer({chooser_pointer_start.row, chooser_pointer_start.column});
        selection = 1;
        highlight(selection);
    }

    // Needs a selection of at least 1, as show_plain indexes names with it. The callers act only
    // when count is above 0, and then fill has already selected choice 1.
    void select(int choice) {
        show_plain(selection);
        selection = choice;
        highlight(selection);
    }

    void move_up() {
        if (choices.count > 0) select(selection > 1 ? selection - 1 : 1);
    }
    void move_down() {
        if (choices.count > 0) select(selection < choices.count ? selection + 1 : choices.count);
    }

    // Each key is handled and the loop starts over, so waiting keys are used up before the mouse
    // is looked at; wait_for_input is reached only when there was no key and the mouse changed
    // nothing. With an empty list Enter and the left button choose nothing, and only Esc or the
    // right button ends the loop.
    ChooserResult run() {
        for (;;) {
            switch (read_key(ui)) {
                case Key::up: move_up(); continue;
                case Key::down: move_down(); continue;
                case Key::esc: return {false, 0};
                case Key::enter:
                    if (choices.count > 0) return {true, selection};
                    continue;
                case Key::none: break;
                default: continue;
            }
            if (ui.mouse_mode) {
                Buttons buttons = ui.con.mouse_state();
                // A click takes the current selection, whatever row the pointer is on by then.
                // Waiting for the release keeps the same press from being seen again by the next
                // reader of the buttons.
                if (buttons == Buttons::left) {
                    ui.con.wait_left_up();
                    if (choices.count > 0) return {true, selection};
                } else if (buttons == Buttons::right) {
                    ui.con.wait_right_up();
                    return {false, 0};
                } else {
                    // Pointing anywhere on a choice's row selects it.
                    int r = ui.con.pointer().row - (chooser_first_row - 1);
                    if (r != selection && r >= 1 && r <= choices.count) {
                        select(r);
                        continue;
                    }
                }
            }
            ui.con.wait_for_input();
        }
    }
};

}  // namespace

// Decodes one character at a time and stops at the first that would pass `width` or no longer fit
// the 120 bytes, so a character is never split: with 11 of 12 columns used, a two-column character
// ends the text at 11.
Text<120> visible_text(std::string_view text, Columns width) {
    Text<120> out;
    Columns used;
    while (!text.empty()) {
        Utf8Char c = decode_utf8(text);
        text.remove_prefix(c.length);
        char32_t ch = c.status != Utf8Status::whole || is_unprintable(c.code_point) ? U'?' : c.code_point;
        Columns columns = columns_of(ch);
        char bytes[4];
        if (used + columns > width || !out.append({bytes, encode_utf8(ch, bytes)})) break;
        used += columns;
    }
    return out;
}

void add_choice(ListChoices& choices, std::string_view name, std::string_view file) {
    // A name that is not UTF-8 comes from a Shift-JIS file system: shown as
    // the characters it stands for there.
    Text<192> shown;
    // sjis_to_utf8 writes straight into the bytes of `shown`, so the length has to be set from its
    // result.
    if (is_utf8(name))
        shown.assign(name);
    else
        shown.length = static_cast<std::uint16_t>(sjis_to_utf8(name, shown.bytes.data(), shown.bytes.size()));
    // Sorted by the whole name, byte for byte: insert among the first ones,
    // or count it with the rest.
    int at = choices.count;
    while (at > 0 && file < choices.files[static_cast<std::size_t>(at - 1)].view()) --at;
    if (at == max_choices) {
        ++choices.more;
        return;
    }
    // Full, but the new one belongs inside: lowering count to 19 gives up the last entry, which
    // the shift or the new entry then overwrites, and counts it in `more`.
    if (choices.count == max_choices) {
        ++choices.more;
        --choices.count;
    }
    // From the end down, so each entry is copied before it is overwritten: with count 3 and at 1,
    // entry 2 goes to 3, then 1 to 2.
    for (int i = choices.count; i > at; --i) {
        choices.names[static_cast<std::size_t>(i)] = choices.names[static_cast<std::size_t>(i - 1)];
        choices.files[static_cast<std::size_t>(i)] = choices.files[static_cast<std::size_t>(i - 1)];
    }
    choices.names[static_cast<std::size_t>(at)].assign(visible_text(shown.view(), 12_cols).view());
    choices.files[static_cast<std::size_t>(at)].assign(file);
    ++choices.count;
}

ChooserResult run_chooser(Ui& ui, const ListChoices& choices) {
    paint_chooser_box(ui);
    Chooser chooser{ui, choices};
    chooser.fill();
    wait_key_quiet(ui.con, ui.timing);
    ChooserResult result = chooser.run();
    return result;
}

void show_chooser_wait(Ui& ui) {
    ui.con.out.ring_bell();
    ui.con.out.move_cursor(chooser_instruction.row, chooser_instruction.column);
    ui.con.out.put_styled(Style::bright_on_green, wait_message);
    park_cursor(ui.con);
}

void show_chooser_back(Ui& ui) {
    ui.con.out.ring_bell();
    ui.con.out.move_cursor(chooser_instruction.row, chooser_instruction.column);
    ui.con.out.put_styled(Style::bright_yellow, back_message);
    park_cursor(ui.con);
}

namespace {

// The blank runs from column 25 to 68 and the reason from 26 to at most 67, so a blank column
// stays on either side and nothing of a longer earlier reason is left. visible_text keeps control
// characters in the reason from reaching the terminal.
void show_failure(Ui& ui, std::string_view message, std::string_view reason) {
    Output& out = ui.con.out;
    out.ring_bell();
    out.move_cursor(chooser_instruction.row, chooser_instruction.column);
    out.put_styled(Style::bright_on_red, message);
    out.move_cursor(copy_failure.row, copy_failure.column - 1);
    out.put_text(failure_blank);
    out.move_cursor(copy_failure.row, copy_failure.column);
    out.put_styled(Style::bright_on_red, visible_text(reason, copy_failure_width).view());
    park_cursor(ui.con);
}

}  // namespace

void show_copy_failed(Ui& ui, std::string_view reason) { show_failure(ui, copy_failed_message, reason); }

void show_list_unusable(Ui& ui, std::string_view reason) { show_failure(ui, unusable_message, reason); }

void show_draw_not_saved(Ui& ui) {
    // No visible_text cuts this message, so its width is checked at compile time. It goes one row
    // below the reason and leaves that standing.
    static_assert(columns_of(draw_not_saved_message) <= copy_failure_width);
    Output& out = ui.con.out;
    out.move_cursor(copy_failure.row + 1, copy_failure.column - 1);
    out.put_text(failure_blank);
    out.move_cursor(copy_failure.row + 1, copy_failure.column);
    out.put_styled(Style::bright_on_red, draw_not_saved_message);
    park_cursor(ui.con);
}

}  // namespace zelto
