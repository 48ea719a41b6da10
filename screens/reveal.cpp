#include "screens/reveal.h"

#include "screens/big_letters.h"

namespace zelto {
namespace {

using layout::field_left;
using layout::field_top;
constexpr auto field_width = static_cast<std::size_t>(layout::field_width.value);
constexpr int picture_first_row = 8;  // sheet row of picture row 1

void put_sheet_row(Output& out, int screen_row, std::string_view row, Style style) {
    out.move_cursor(screen_row, field_left);
    out.put_picture(style, row);
}

void rising_reveal(Ui& ui, const Sheet& sheet) {
    Style style = ui.con.out.backgrounds() == Backgrounds::codes ? Style::reverse : Style::bright_on_white;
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

void build_sheet(Sheet& sheet, std::string_view name, PixelRows sharpest, NameSource source) {
    for (auto& row : sheet.rows) row.clear();
    std::array<PictureRow, letter_text_rows> picture;
    picture_rows(name, fit_name(name, sharpest, source), picture);
    for (int r = 0; r < letter_text_rows; ++r) {
        auto& row = sheet.rows[static_cast<std::size_t>(picture_first_row + r)];
        row.append(picture[static_cast<std::size_t>(r)].view());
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
