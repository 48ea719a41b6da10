#include "screens/reveal.h"

#include "screens/big_letters.h"
#include "screens/name_picture.h"

namespace zelto {
namespace {

using layout::field_left;
using layout::field_top;
constexpr auto field_width = static_cast<std::size_t>(layout::field_width.value);

// The field's width of paper, under a picture.
constexpr PictureRow paper_row() {
    PictureRow row;
    row.length = field_width;
    return row;
}
constexpr PictureRow paper = paper_row();

void put_sheet_row(Output& out, int screen_row, const PictureRow& row, Style style) {
    out.move_cursor(screen_row, field_left);
    out.put_picture(style, row.view());
}

// Row 1..14 of the rising reveal's sheet: seven empty ones, which leave
// what the field showed, then the picture.
const PictureRow& rising_row(const Sheet& sheet, int row) {
    static constexpr PictureRow empty;
    return row <= letter_text_rows ? empty : sheet.rows[static_cast<std::size_t>(row - letter_text_rows - 1)];
}

void rising_reveal(Ui& ui, const Sheet& sheet) {
    Style style = ui.con.out.backgrounds() == Backgrounds::codes ? Style::reverse : Style::bright_on_white;
    for (int k = 1; k <= layout::field_rows; ++k) {
        ui.send_cue(static_cast<std::uint16_t>(36 - 4 * k));
        for (int j = 1; j <= layout::field_rows; ++j)
            put_sheet_row(ui.con.out, field_top - 1 + j, rising_row(sheet, k + j), style);
        delay_twentieth(ui.con, ui.timing);
    }
}

void still_reveal(Ui& ui, const Sheet& sheet) {
    ui.send_cue(10);
    for (int j = 1; j <= layout::field_rows; ++j)
        put_sheet_row(ui.con.out, field_top - 1 + j, sheet.rows[static_cast<std::size_t>(j - 1)],
                      Style::bright_on_green);
}

// Over a picture the field's cells are paper: nothing of the big letters
// shows at its edges.
void put_paper(Output& out, Style style) {
    for (int j = 1; j <= layout::field_rows; ++j) put_sheet_row(out, field_top - 1 + j, paper, style);
}

// The picture reveal: the same steps and cues, one more text row of the
// picture at each rising step.
void reveal_picture(Ui& ui, const Sheet& sheet, RevealStyle reveal) {
    NamePictures& pictures = *ui.pictures;
    Output& out = ui.con.out;
    pictures.set_letters(sheet.letters());
    if (reveal == RevealStyle::still) {
        ui.send_cue(10);
        put_paper(out, Style::bright_on_green);
        pictures.show(out, Style::bright_on_green, layout::field_rows);
        return;
    }
    Style style = out.backgrounds() == Backgrounds::codes ? Style::reverse : Style::bright_on_white;
    for (int k = 1; k <= layout::field_rows; ++k) {
        ui.send_cue(static_cast<std::uint16_t>(36 - 4 * k));
        put_paper(out, style);
        pictures.show(out, style, k);
        delay_twentieth(ui.con, ui.timing);
    }
}

}  // namespace

void build_sheet(Sheet& sheet, std::string_view name, PixelRows sharpest, NameSource source) {
    sheet.name = NameLetters(name);
    NameFit fit = fit_name(sheet.name, sharpest, source);
    sheet.shown = fit.letters;
    picture_rows(sheet.name, fit, sheet.rows);
    for (PictureRow& row : sheet.rows)
        while (row.length < field_width) row.push(PictureCell::paper);
}

void reveal_name(Ui& ui, const Sheet& sheet, RevealStyle style) {
    if (ui.pictures != nullptr && ui.pictures->on()) {
        reveal_picture(ui, sheet, style);
        return;
    }
    if (style == RevealStyle::rising)
        rising_reveal(ui, sheet);
    else
        still_reveal(ui, sheet);
}

}  // namespace zelto
