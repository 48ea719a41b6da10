#include "screens/list_warnings.h"

#include <string_view>

#include "terminal/codec.h"

namespace zelto {
namespace {

constexpr std::string_view not_found_text = "  名前のファイルが見つかりません  "_sj;
constexpr std::string_view cut_text = " ★ 切り捨て発生 ★ "_sj;
constexpr std::string_view too_many_text = " ★ データは７５件までです ★ "_sj;
constexpr std::string_view too_many_cut_text = "      ★ 切り捨て発生 ★      "_sj;
constexpr std::string_view lost_text = " ★ 表示できない文字を除きました ★ "_sj;
constexpr std::string_view key_hint = " ★ キーをおすと、つづきます ★ "_sj;
constexpr std::string_view mouse_hint = " ★ クリックすると、つづきます ★ "_sj;
constexpr std::string_view hint_blank = "                                    ";
static_assert(display_width(key_hint) <= 36 && display_width(mouse_hint) <= 36 && hint_blank.size() == 36);
constexpr int hint_row = 20, hint_column = 23;

void show_cut(Output& out, const ListWarning& w, bool bells) {
    out.move_cursor(12, 26);
    if (bells) out.ring_bell();
    out.put_styled(Style::bright_on_red, cut_text);
    out.put_text("=>");
    out.put_styled(Style::bright_on_magenta, w.name.view());
    out.put_styled(Style::bright_yellow, "|");
    out.put_styled(Style::bright_on_magenta, w.character.view());
    out.put_styled(Style::bright_on_magenta, w.rest.view());
    out.put_text(" ");
}

void show_too_many(Output& out, bool bells) {
    out.move_cursor(13, 26);
    if (bells) out.ring_bell();
    out.put_styled(Style::bright_on_red, too_many_text);
    out.move_cursor(14, 26);
    if (bells) out.ring_bell();
    out.put_styled(Style::bright_on_red, too_many_cut_text);
}

void show_loss(Output& out, bool bells) {
    out.move_cursor(15, 26);
    if (bells) out.ring_bell();
    out.put_styled(Style::bright_on_red, lost_text);
}

}  // namespace

void show_list_warnings(Ui& ui, const ListLoad& load, bool bells) {
    for (int i = 0; i < load.warning_count; ++i) {
        const ListWarning& w = load.warnings[static_cast<std::size_t>(i)];
        switch (w.kind) {
            case ListWarning::Kind::cut_name: show_cut(ui.con.out, w, bells); break;
            case ListWarning::Kind::too_many: show_too_many(ui.con.out, bells); break;
            case ListWarning::Kind::characters_lost: show_loss(ui.con.out, bells); break;
        }
    }
}

void show_list_missing(Ui& ui) {
    ui.con.out.move_cursor(13, 24);
    ui.con.out.ring_bell();
    ui.con.out.put_styled(Style::bright_on_red, not_found_text);
    delay_two_seconds(ui.con, ui.timing);
}

}  // namespace zelto

namespace zelto {

void show_warnings_until_key(Ui& ui, const ListLoad& load) {
    if (load.warning_count == 0) return;
    Output& out = ui.con.out;
    show_list_warnings(ui, load, false);
    out.move_cursor(hint_row, hint_column);
    out.put_styled(Style::bright_yellow, ui.mouse_mode ? mouse_hint : key_hint);
    park_cursor(ui.con);
    wait_for_key_or_click(ui);
    out.move_cursor(hint_row, hint_column);
    out.put_text(hint_blank);
}

}  // namespace zelto
