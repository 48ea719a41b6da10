#include "screens/title.h"

#include <array>

#include "terminal/codec.h"

namespace zelto {
namespace {

// ESC 0xFE: one shadow cell on the terminal.
constexpr std::string_view shadow_cell = "\x1b\xfe";

template <std::size_t N>
constexpr std::array<char, 2 * N> shadow_cells() {
    std::array<char, 2 * N> s{};
    for (std::size_t i = 0; i < N; ++i) {
        s[2 * i] = shadow_cell[0];
        s[2 * i + 1] = shadow_cell[1];
    }
    return s;
}
constexpr auto side_shadow = shadow_cells<2>();
constexpr auto bottom_shadow = shadow_cells<22>();
constexpr std::string_view view(const auto& cells) { return {cells.data(), cells.size()}; }

constexpr std::string_view plate_edge = " ******************** ";
constexpr std::string_view plate_name = "    Ｚ Ｅ Ｌ Ｔ Ｏ    "_sj;
static_assert(display_width(plate_edge) == 22 && display_width(plate_name) == 22);
static_assert(display_width(view(bottom_shadow)) == 22);

}  // namespace

void draw_title(Ui& ui, bool scroll_mode) {
    Output& out = ui.con.out;
    Style plate = scroll_mode ? Style::on_cyan : Style::bright_on_white;
    Style shadow = scroll_mode ? Style::blue : Style::cyan;
    out.move_cursor(2, 30);
    out.put_styled(plate, plate_edge);
    out.move_cursor(3, 30);
    out.put_styled(plate, plate_name);
    out.put_styled(shadow, view(side_shadow));
    out.move_cursor(4, 30);
    out.put_styled(plate, plate_edge);
    out.put_styled(shadow, view(side_shadow));
    out.move_cursor(5, 32);
    out.put_styled(shadow, view(bottom_shadow));
}

void show_no_sound_notice(Ui& ui) {
    constexpr std::string_view notice = " ★ 音が出せません ★ "_sj;
    ui.con.out.move_cursor(19, 40 - display_width(notice) / 2);
    ui.con.out.put_styled(Style::bright_yellow, notice);
    park_cursor(ui.con);
    // Long enough to read, unless a key or a click comes first.
    pause_for_notice(ui.con, ui.timing, 30, ui.mouse_mode);
}

void show_resume_folder_notice(Ui& ui) {
    constexpr std::string_view notice = " ★ ZELTO.DAT はフォルダです：記録できません ★ "_sj;
    static_assert(display_width(notice) <= 60);
    ui.con.out.move_cursor(21, 40 - display_width(notice) / 2);
    ui.con.out.put_styled(Style::bright_on_red, notice);
    park_cursor(ui.con);
    pause_for_notice(ui.con, ui.timing, 30, ui.mouse_mode);
}

void show_title_screen(Ui& ui, bool scroll_mode) {
    Output& out = ui.con.out;
    out.clear_screen();
    draw_title(ui, scroll_mode);
    out.move_cursor(17, 29);
    out.put_text(banner);
    out.new_line();
}

}  // namespace zelto
