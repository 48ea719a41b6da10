#include "screens/reveal.h"

#include "font/font.h"
#include "terminal/codec.h"

namespace zelto {
namespace {

constexpr int field_top = 10;  // screen row of picture row 1 when fully shown
constexpr int field_left = 5;
constexpr std::string_view blanks72 = "                                                                        ";

void append_letter(Sheet& sheet, int glyph) {
    bool narrow = glyph_narrow(glyph);
    for (int r = 1; r <= glyph_rows; ++r) {
        Text<12> piece;
        if (!narrow) piece.append(" ");
        piece.append(glyph_row(glyph, r));
        piece.append(" ");
        Text<field_width>& row = sheet.rows[static_cast<std::size_t>(7 + r)];
        if (piece.length > field_width - row.length) return;
        row.append(piece.view());
    }
}

void rising_reveal(Ui& ui, const Sheet& sheet) {
    Output& out = ui.con.out;
    for (int k = 1; k <= 7; ++k) {
        ui.send_cue(static_cast<std::uint16_t>(36 - 4 * k));
        for (int j = 1; j <= 7; ++j) {
            out.move_cursor(field_top - 1 + j, field_left);
            std::string_view row = sheet.rows[static_cast<std::size_t>(k + j)].view();
            if (out.backgrounds() == Backgrounds::codes)
                out.put_reverse(row);
            else
                out.put_styled(Style::bright_on_white, row);
        }
        delay_twentieth(ui.con, ui.timing);
    }
}

void still_reveal(Ui& ui, const Sheet& sheet) {
    ui.send_cue(10);
    for (int j = 1; j <= 7; ++j) {
        ui.con.out.move_cursor(field_top - 1 + j, field_left);
        ui.con.out.put_styled(Style::bright_on_green, sheet.rows[static_cast<std::size_t>(7 + j)].view());
    }
}

}  // namespace

void build_sheet(Sheet& sheet, std::string_view name) {
    for (auto& row : sheet.rows) row.clear();
    while (!name.empty()) {
        std::size_t n = char_length(name);
        auto lead = static_cast<unsigned char>(name[0]);
        auto code = static_cast<std::uint16_t>(n == 2 ? lead * 256 + static_cast<unsigned char>(name[1]) : lead);
        name.remove_prefix(n);
        append_letter(sheet, glyph_index(code));
    }
    for (int r = 8; r <= 14; ++r) {
        Text<field_width>& row = sheet.rows[static_cast<std::size_t>(r)];
        row.append(blanks72.substr(0, field_width - row.length));
    }
}

void reveal_name(Ui& ui, const Sheet& sheet, bool scroll_mode) {
    if (scroll_mode)
        rising_reveal(ui, sheet);
    else
        still_reveal(ui, sheet);
}

}  // namespace zelto
