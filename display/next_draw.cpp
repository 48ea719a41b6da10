// The next-draw step and the progress panel.

#include "display/draw.h"
#include "driver/state.h"
#include "driver/timing.h"
#include "platform/console.h"

namespace zelto {
namespace {

constexpr std::string_view draw_label = " 今　　回目 "_sj;
constexpr std::string_view remaining_label = " あと　　回 "_sj;
constexpr std::string_view wide_digits = "０１２３４５６７８９"_sj;
static_assert(display_width(draw_label) == 12 && display_width(remaining_label) == 12);

std::string_view wide_digit(int d) { return wide_digits.substr(2 * static_cast<std::size_t>(d), 2); }

void write_counter(int label_column, std::string_view label, int number_column, std::int32_t value, Style style) {
    move_cursor(5, label_column);
    put_styled(style, label);
    move_cursor(5, number_column);
    put_styled(style, number_word(value).view());
}

// Computed afresh each time: when draw_one has had to rebuild a damaged pool,
// the yellow counter shows the corrected count.
void write_draw_counter(Style style) {
    write_counter(10, draw_label, 13, state.name_count - state.remaining, style);
}

void write_remaining_counter(Style style) { write_counter(60, remaining_label, 65, state.remaining, style); }

}  // namespace

Text<4> number_word(std::int32_t value) {
    Text<4> word;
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
        word.append("？？"_sj);
    }
    return word;
}

void next_draw() {
    write_draw_counter(Style::bright_on_white);
    draw_one();
    show_name();
    mark_drawn_number();
    write_draw_counter(Style::bright_on_yellow);
    write_remaining_counter(Style::bright_on_white);
    park_cursor();
    delay_second();
    wait_key_quiet();
    write_remaining_counter(Style::bright_on_yellow);
    if (state.pool_fresh) draw_number_grid();
    state.draw_range = state.remaining;
    park_cursor();
}

}  // namespace zelto
