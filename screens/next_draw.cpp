/*
 * Shows one draw already taken from the pool, in three stages: the name with its counters and grid
 * mark, the caller's own work, then the pause. The highlight on the counters moves along with
 * these stages. Draw is only read here, while MainScreen keeps the number shown so that its
 * reading can be painted again later.
 */
#include "screens/next_draw.h"

#include <string_view>

#include "screens/big_letters.h"
#include "screens/layout.h"
#include "text/width.h"

namespace zelto {
namespace {

constexpr std::string_view draw_label = " 今　　回目 ";
constexpr std::string_view remaining_label = " あと　　回 ";
constexpr std::string_view wide_digits = "０１２３４５６７８９";
static_assert(columns_of(draw_label) == 12_cols && columns_of(remaining_label) == 12_cols);
static_assert(sjis_safe(draw_label) && sjis_safe(remaining_label) && sjis_safe(wide_digits));

// Each wide digit takes three bytes in UTF-8, so 7 is at bytes 21 to 23. `d` must be 0 to 9.
std::string_view wide_digit(int d) { return wide_digits.substr(3 * static_cast<std::size_t>(d), 3); }

// The label goes first: its two wide blanks are the four columns of a number word, and written
// last they could cover the number.
void write_counter(Ui& ui, layout::At label_at, std::string_view label, layout::At number_at, std::int32_t value,
                   Style style) {
    Output& out = ui.con.out;
    out.move_cursor(label_at.row, label_at.column);
    out.put_styled(style, label);
    out.move_cursor(number_at.row, number_at.column);
    out.put_styled(style, number_word(value).view());
}

// The draw on show is already off `remaining`: 30 names with 29 left give 1.
void write_draw_counter(Ui& ui, const Draw& draw, std::int32_t name_count, Style style) {
    write_counter(ui, layout::draw_label, draw_label, layout::draw_number, name_count - draw.remaining, style);
}

void write_remaining_counter(Ui& ui, const Draw& draw, Style style) {
    write_counter(ui, layout::remaining_label, remaining_label, layout::remaining_number, draw.remaining, style);
}

}  // namespace

// Each branch fills four columns, so a new word fully covers the old one: 7 gets a blank on either
// side, and 42 splits into 4 and 2.
Text<12> number_word(std::int32_t value) {
    Text<12> word;
    if (value >= 0 && value <= 9) {
        word.append(" ");
        word.append(wide_digit(value));
        word.append(" ");
    } else if (value >= 10 && value <= 75) {
        word.append(wide_digit(value / 10));
        word.append(wide_digit(value % 10));
    } else {
        // 76, and anything else no caller passes: still four columns, so it
        // covers the previous word.
        word.append("？？");
    }
    return word;
}

namespace {

// Everything up to the name shown and its counters, sent to the terminal.
void show_drawn_name(Ui& ui, const Draw& draw, DrawStep step, const NameList& list, MainScreen& screen, Sheet& sheet) {
    write_draw_counter(ui, draw, list.count, Style::bright_on_white);
    // Set before show_reading below, which looks up the reading by this number.
    screen.drawn_number = step.number;
    // Slots above the list's count hold nothing of this list: a blank field.
    build_sheet(sheet, list.name(step.number), sharpest_pixel_rows(ui.con.out), list.source);
    reveal_name(ui, sheet, draw.reveal_style);
    show_reading(ui, draw.reveal_style, list, screen);
    mark_grid_number(ui, step.number);
    write_draw_counter(ui, draw, list.count, Style::bright_on_yellow);
    write_remaining_counter(ui, draw, Style::bright_on_white);
    park_cursor(ui.con);
    // The caller's work comes next and may take time; without the flush the name could still be
    // waiting in the buffer.
    ui.con.out.flush();
}

void pause_after_draw(Ui& ui, const Draw& draw, DrawStep step) {
    delay_second(ui.con, ui.timing);
    wait_key_quiet(ui.con, ui.timing);
    write_remaining_counter(ui, draw, Style::bright_on_yellow);
    // Painted only after the pause, so the drawn number keeps its mark in the old grid until then.
    if (step.new_cycle) paint_number_grid(ui, draw);
    park_cursor(ui.con);
}

}  // namespace

void show_reading(Ui& ui, RevealStyle style, const NameList& list, const MainScreen& screen) {
    if (screen.drawn_number == 0 || !list.has_readings()) return;
    // A name without a reading in a list that has some still gets here, and its empty text clears
    // the reading of the name before.
    paint_reading_row(ui, style, list.reading(screen.drawn_number));
}

void next_draw(Ui& ui, const Draw& draw, DrawStep step, const NameList& list, MainScreen& screen, Sheet& sheet,
               NameShownWork& work) {
    show_drawn_name(ui, draw, step, list, screen, sheet);
    work.name_shown(step.number);
    pause_after_draw(ui, draw, step);
}

}  // namespace zelto
