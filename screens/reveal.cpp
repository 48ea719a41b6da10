/*
 * Builds a name's big letters in the sheet, then puts them on the screen in one of two styles.
 * Both styles show a window of the sheet: the rising one moves it down a row per step, the still
 * one goes straight to the last position. The sheet must be built before it is revealed, and it
 * holds one name at a time.
 */
#include "screens/reveal.h"

#include "screens/big_letters.h"
#include "text/utf8.h"

namespace zelto {
namespace {

using layout::field_left;
using layout::field_top;
constexpr auto field_width = static_cast<std::size_t>(layout::field_width.value);
constexpr int picture_first_row = 8;  // sheet row of picture row 1

// A letter that would not fit whole is left out of every row alike.
void append_letter(Sheet& sheet, const BigLetter& letter) {
    auto width = static_cast<std::size_t>(letter.columns());
    // The picture rows grow in step, so the first one stands for them all. With 66 columns used, a
    // letter of 8 is left out, yet a later one of 6 still goes in.
    if (width > field_width - sheet.rows[picture_first_row].length) return;
    for (int r = 1; r <= letter_text_rows; ++r)
        sheet.rows[static_cast<std::size_t>(picture_first_row - 1 + r)].append(letter_row(letter, r).view());
}

void put_sheet_row(Output& out, int screen_row, std::string_view row, Style style) {
    out.move_cursor(screen_row, field_left);
    out.put_picture(style, row);
}

void rising_reveal(Ui& ui, const Sheet& sheet) {
    Style style = ui.con.out.backgrounds() == Backgrounds::codes ? Style::reverse : Style::bright_on_white;
    // Step 1 shows rows 2..8, so just the top of the picture on the bottom line; step 7 shows rows
    // 8..14, the whole of it.
    for (int k = 1; k <= layout::field_rows; ++k) {
        ui.send_cue(static_cast<std::uint16_t>(36 - 4 * k));
        for (int j = 1; j <= layout::field_rows; ++j)
            put_sheet_row(ui.con.out, field_top - 1 + j, sheet.rows[static_cast<std::size_t>(k + j)].view(), style);
        delay_twentieth(ui.con, ui.timing);
    }
}

void still_reveal(Ui& ui, const Sheet& sheet) {
    ui.send_cue(10);
    for (int j = 1; j <= layout::field_rows; ++j)
        put_sheet_row(ui.con.out, field_top - 1 + j,
                      sheet.rows[static_cast<std::size_t>(picture_first_row - 1 + j)].view(), Style::bright_on_green);
}

}  // namespace

void build_sheet(Sheet& sheet, std::string_view name, PixelRows sharpest) {
    // The sheet is reused and letters are appended, so the old rows must go first.
    for (auto& row : sheet.rows) row.clear();
    PixelRows rows = name_pixel_rows(name, sharpest);
    for (Utf8Reader r(name); !r.done();) append_letter(sheet, big_letter(r.next(), rows));
    // Padding to the full width lets a short name cover a longer one shown before it; an empty
    // name gives a blank field.
    for (int r = picture_first_row; r < picture_first_row + letter_text_rows; ++r) {
        auto& row = sheet.rows[static_cast<std::size_t>(r)];
        while (row.length < field_width) row.append(".");
    }
}

void reveal_name(Ui& ui, const Sheet& sheet, RevealStyle style) {
    if (style == RevealStyle::rising)
        rising_reveal(ui, sheet);
    else
        still_reveal(ui, sheet);
}

}  // namespace zelto
