#include "screens/list_warnings.h"

#include <string_view>

#include "screens/layout.h"
#include "text/numbers.h"
#include "text/width.h"

namespace zelto {
namespace {

using namespace layout;

constexpr std::string_view not_found_text = "  名前のファイルが見つかりません  ";
constexpr std::string_view cut_text = " ★ 切り捨て発生 ★ ";
constexpr std::string_view too_many_text = " ★ データは７５件までです ★ ";
constexpr std::string_view too_many_cut_text = "      ★ 切り捨て発生 ★      ";
constexpr std::string_view lost_text = " ★ 表示できない文字を除きました ★ ";
constexpr std::string_view undrawable_text = " ★ 表示できない文字があります：";
constexpr std::string_view short_rows_text = " ★ 名前の列がない行を除きました：";
constexpr std::string_view key_hint = " ★ キーをおすと、つづきます ★ ";
constexpr std::string_view mouse_hint = " ★ クリックすると、つづきます ★ ";
constexpr std::string_view hint_blank = "                                    ";
static_assert(columns_of(key_hint) <= warnings_hint_width && columns_of(mouse_hint) <= warnings_hint_width &&
              columns_of(hint_blank) == warnings_hint_width);

void show_cut(Output& out, const ListWarning& w, bool bells) {
    out.move_cursor(cut_warning.row, cut_warning.column);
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
    out.move_cursor(too_many_warning.row, too_many_warning.column);
    if (bells) out.ring_bell();
    out.put_styled(Style::bright_on_red, too_many_text);
    out.move_cursor(too_many_cut_warning.row, too_many_cut_warning.column);
    if (bells) out.ring_bell();
    out.put_styled(Style::bright_on_red, too_many_cut_text);
}

void show_loss(Output& out, bool bells) {
    out.move_cursor(lost_warning.row, lost_warning.column);
    if (bells) out.ring_bell();
    out.put_styled(Style::bright_on_red, lost_text);
}

// A warning with the count of what it is about: " ★ text：N unit ★ ".
void show_counted(Output& out, layout::At at, std::string_view text, std::int32_t count, std::string_view unit,
                  bool bells) {
    Text<96> line;
    line.append(text);
    append_number(line, count);
    line.append(unit);
    line.append(" ★ ");
    out.move_cursor(at.row, at.column);
    if (bells) out.ring_bell();
    out.put_styled(Style::bright_on_red, line.view());
}

}  // namespace

void show_list_warnings(Ui& ui, const ListLoad& load, bool bells) {
    for (int i = 0; i < load.warning_count; ++i) {
        const ListWarning& w = load.warnings[static_cast<std::size_t>(i)];
        switch (w.kind) {
            case ListWarning::Kind::cut_name: show_cut(ui.con.out, w, bells); break;
            case ListWarning::Kind::too_many: show_too_many(ui.con.out, bells); break;
            case ListWarning::Kind::characters_lost: show_loss(ui.con.out, bells); break;
            case ListWarning::Kind::undrawable: break;  // the page of warnings names them
            case ListWarning::Kind::short_rows:
                show_counted(ui.con.out, short_rows_warning, short_rows_text, w.count, " 行", bells);
                break;
        }
    }
}

void show_list_missing(Ui& ui) {
    ui.con.out.move_cursor(list_missing.row, list_missing.column);
    ui.con.out.ring_bell();
    ui.con.out.put_styled(Style::bright_on_red, not_found_text);
    delay_two_seconds(ui.con, ui.timing);
}

void show_warnings_until_key(Ui& ui, const ListLoad& load) {
    if (load.warning_count == 0) return;
    Output& out = ui.con.out;
    show_list_warnings(ui, load, false);
    out.move_cursor(warnings_hint.row, warnings_hint.column);
    out.put_styled(Style::bright_yellow, ui.mouse_mode ? mouse_hint : key_hint);
    park_cursor(ui.con);
    wait_for_key_or_click(ui);
    out.move_cursor(warnings_hint.row, warnings_hint.column);
    out.put_text(hint_blank);
}

}  // namespace zelto
