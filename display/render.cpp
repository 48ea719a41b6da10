// The big-letter renderer, the name frame and the number grid.

#include <array>

#include "display/draw.h"
#include "display/font.h"
#include "driver/state.h"
#include "driver/timing.h"
#include "lists/names.h"
#include "platform/console.h"
#include "platform/services.h"

namespace zelto {
namespace {

constexpr int field_top = 10;    // screen row of picture row 1 when fully shown
constexpr int field_left = 5;
constexpr int field_width = 72;  // columns (and bytes) of the big-letter field
constexpr int sheet_rows = 14;   // rows 1..7 blank, 8..14 the picture

// Rows 1..14 (index 0 unused). The blank upper half lets the scrolling reveal
// slide a 7-row window up over the picture.
std::array<Text<field_width>, sheet_rows + 1> sheet{};
Text<12> name_work;

constexpr std::string_view blanks72 = "                                                                        ";
static_assert(blanks72.size() == field_width);

// Appends one letter to the seven picture rows; a letter that would not fit
// whole is left out of every row alike, so the rows stay aligned.
void append_letter(int glyph) {
    bool narrow = glyph_narrow(glyph);
    for (int r = 1; r <= 7; ++r) {
        Text<12> piece;
        if (!narrow) piece.append(" ");
        piece.append(glyph_row(glyph, r));
        piece.append(" ");
        Text<field_width>& row = sheet[7 + r];
        if (piece.length > field_width - row.length) return;
        row.append(piece.view());
    }
}

void build_sheet(std::string_view name) {
    for (auto& row : sheet) row.clear();
    name_work.assign(name);
    while (!name_work.empty()) {
        std::size_t n = char_length(name_work.view());
        auto lead = static_cast<unsigned char>(name_work.bytes[0]);
        std::uint16_t code = n == 2 ? static_cast<std::uint16_t>(lead * 256 + static_cast<unsigned char>(name_work.bytes[1]))
                                    : lead;
        name_work.drop_front(n);
        append_letter(glyph_index(code));
    }
    for (int r = 8; r <= sheet_rows; ++r) sheet[r].append(blanks72.substr(0, field_width - sheet[r].length));
}

void scrolling_reveal() {
    for (int k = 1; k <= 7; ++k) {
        if (state.cue_on) send_cue(static_cast<std::uint16_t>(36 - 4 * k));
        for (int j = 1; j <= 7; ++j) {
            move_cursor(field_top - 1 + j, field_left);
            if (state.background_codes) put_reverse(sheet[k + j].view());
            else put_styled(Style::bright_on_white, sheet[k + j].view());
        }
        delay_twentieth();
    }
}

void still_reveal() {
    if (state.cue_on) send_cue(10);
    for (int j = 1; j <= 7; ++j) {
        move_cursor(field_top - 1 + j, field_left);
        put_styled(Style::bright_on_green, sheet[7 + j].view());
    }
}

struct FrameStyle {
    std::string_view mark;
    std::string_view top;
    std::string_view bottom;
    Style pattern;
    Style filler;
};

constexpr FrameStyle dotted{
    "・"_sj,
    "・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・・"_sj,
    "・・・・・・・・・・・・・・・・・・ さん ・・・・・・・・・・・・・・・・・・"_sj,
    Style::bright_on_green,
    Style::bright_on_white,
};
constexpr FrameStyle starred{
    "＊"_sj,
    "＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊"_sj,
    "＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊ちゃん＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊"_sj,
    Style::bright_on_white,
    Style::bright_on_green,
};
static_assert(display_width(dotted.top) == 78 && display_width(dotted.bottom) == 78);
static_assert(display_width(starred.top) == 78 && display_width(starred.bottom) == 78);

bool on_grid(int n) { return n >= 1 && n <= 75; }

}  // namespace

void show_name() {
    int k = token_number(state.drawn_token.view());
    state.drawn_number = k;
    // Slots above name_count hold nothing of this list (a resume file written
    // for a longer one): they show as a blank field.
    std::string_view name = k >= 1 && k <= state.name_count ? name_table[k].view() : std::string_view{};
    build_sheet(name);
    if (state.scroll_mode) scrolling_reveal();
    else still_reveal();
}

void draw_name_frame() {
    const FrameStyle& f = state.scroll_mode ? dotted : starred;
    move_cursor(8, 2);
    put_styled(f.pattern, f.top);
    move_cursor(9, field_left);
    put_styled(f.filler, blanks72);
    for (int row = 9; row <= 17; ++row) {
        move_cursor(row, 2);
        put_styled(f.pattern, f.mark);
        put_styled(f.filler, "  ");
        move_cursor(row, 76);
        put_styled(f.filler, "  ");
        put_styled(f.pattern, f.mark);
    }
    move_cursor(17, field_left);
    put_styled(f.filler, blanks72);
    move_cursor(18, 2);
    put_styled(f.pattern, f.bottom);
}

void grid_locate() {
    int n = state.drawn_number;
    if (!on_grid(n)) return;
    int c = n % 25 == 0 ? 25 : n % 25;
    move_cursor(20 + 2 * ((n - 1) / 25), 3 * c + 1);
}

void draw_number_grid() {
    std::int32_t kept = state.drawn_number;
    state.pool_fresh = 0;
    std::string_view pool = state.pool.view();
    for (std::size_t i = 0; i + 2 <= pool.size(); i += 2) {
        std::string_view token = pool.substr(i, 2);
        state.drawn_number = token_number(token);
        // A pool read from a damaged file may hold anything: only real
        // tokens reach the screen.
        if (!on_grid(state.drawn_number)) continue;
        grid_locate();
        put_styled(Style::bright_cyan, token);
    }
    state.drawn_number = kept;
}

void erase_drawn_number() {
    if (!on_grid(state.drawn_number)) return;
    grid_locate();
    put_text("  ");
}

void mark_drawn_number() {
    if (!on_grid(state.drawn_number)) return;
    grid_locate();
    put_styled(Style::bright_on_yellow, state.drawn_token.view());
}

}  // namespace zelto
