/*
 * Paints the title plate with its shadow, the title screen around it, and three start-up notices.
 * The plate is drawn top to bottom in colours chosen by the reveal style, and the notices differ
 * in row, style and whether they pause.
 */
#include "screens/title.h"

#include "screens/layout.h"
#include "screens/notice.h"
#include "text/width.h"

namespace zelto {
namespace {

constexpr std::string_view plate_edge = " ******************** ";
constexpr std::string_view plate_name = "    Ｚ Ｅ Ｌ Ｔ Ｏ    ";
// The bottom shadow is drawn title_width cells long, so both texts must have that width: 1 + 20 +
// 1 and 4 + 14 + 4 columns, 22 each.
static_assert(columns_of(plate_edge) == layout::title_width && columns_of(plate_name) == layout::title_width);
static_assert(sjis_safe(plate_name));

}  // namespace

void paint_title(Ui& ui, RevealStyle style) {
    Output& out = ui.con.out;
    using namespace layout;
    Style plate = style == RevealStyle::rising ? Style::on_cyan : Style::bright_on_white;
    Style shadow = style == RevealStyle::rising ? Style::blue : Style::cyan;
    out.move_cursor(title_edge_top.row, title_edge_top.column);
    out.put_styled(plate, plate_edge);
    out.move_cursor(title_name.row, title_name.column);
    out.put_styled(plate, plate_name);
    // No cursor move here: the side shadow continues where the plate text ended, so it must
    // directly follow it. The top edge has none, which makes the shadow fall down and to the
    // right.
    out.put_shadow(shadow, title_side_shadow);
    out.move_cursor(title_edge_bottom.row, title_edge_bottom.column);
    out.put_styled(plate, plate_edge);
    out.put_shadow(shadow, title_side_shadow);
    out.move_cursor(title_shadow_bottom.row, title_shadow_bottom.column);
    out.put_shadow(shadow, title_width.value);
}

// Returns without a pause, unlike the two notices below.
void show_no_picture_font_notice(Ui& ui) {
    show_notice(ui, layout::notice_row, Style::bright_yellow, " ★ 字体が読めないので、名前はブロック文字で出します ★ ");
}

void show_no_sound_notice(Ui& ui) {
    show_notice(ui, layout::notice_row, Style::bright_yellow, " ★ 音が出せません ★ ");
    // Long enough to read, unless a key or a click comes first.
    pause_for_notice(ui.con, ui.timing, 30, ui.mouse_mode);
}

void show_resume_folder_notice(Ui& ui) {
    constexpr std::string_view notice = " ★ ZELTO.DAT はフォルダです：記録できません ★ ";
    // Checked when building, so a longer wording fails there; the present one takes 48 columns.
    static_assert(columns_of(notice) <= 60_cols);
    show_notice(ui, layout::resume_folder_notice_row, Style::bright_on_red, notice);
    pause_for_notice(ui.con, ui.timing, 30, ui.mouse_mode);
}

void show_title_screen(Ui& ui, RevealStyle style) {
    Output& out = ui.con.out;
    out.clear_screen();
    paint_title(ui, style);
    out.move_cursor(layout::banner_on_title.row, layout::banner_on_title.column);
    out.put_text(banner);
    out.new_line();
}

}  // namespace zelto
