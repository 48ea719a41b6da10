#include "screens/reveal.h"

#include "screens/big_letters.h"
#include "screens/name_picture.h"
#include "text/utf8.h"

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

// The first `count` characters of the name.
std::string_view first_letters(std::string_view name, int count) {
    Utf8Reader r(name);
    for (int i = 0; i < count && !r.done(); ++i) r.next();
    return name.substr(0, name.size() - r.rest().size());
}

// Over a picture the field's cells are paper: nothing of the big letters
// shows at its edges.
void put_paper(Output& out, Style style) {
    constexpr std::string_view paper = "........................................................................";
    static_assert(paper.size() == field_width);
    for (int j = 1; j <= layout::field_rows; ++j) put_sheet_row(out, field_top - 1 + j, paper, style);
}

// The picture reveal: the same steps and cues, one more text row of the
// picture at each rising step.
void reveal_picture(Ui& ui, const Sheet& sheet, RevealStyle reveal) {
    NamePictures& pictures = *ui.pictures;
    Output& out = ui.con.out;
    pictures.set_letters(sheet.letters);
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
    for (auto& row : sheet.rows) row.clear();
    std::array<PictureRow, letter_text_rows> picture;
    NameFit fit = fit_name(name, sharpest, source);
    sheet.letters = first_letters(name, fit.letters);
    picture_rows(name, fit, picture);
    for (int r = 0; r < letter_text_rows; ++r) {
        auto& row = sheet.rows[static_cast<std::size_t>(picture_first_row + r)];
        row.append(picture[static_cast<std::size_t>(r)].view());
        while (row.length < field_width) row.append(".");
    }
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
