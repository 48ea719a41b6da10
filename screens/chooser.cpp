#include "screens/chooser.h"

#include "terminal/codec.h"

namespace zelto {
namespace {

constexpr std::string_view box_edge = "・－－－－－－－－－－・"_sj;
constexpr std::string_view box_side = "｜"_sj;
constexpr std::string_view box_inside = "                    ";  // 20 spaces
constexpr std::string_view mouse_instruction = " ﾏｳｽを上下し､左ｸﾘｯｸ "_sj;
constexpr std::string_view key_instruction = " ｶｰｿﾙを上下し､ENTER "_sj;
constexpr std::string_view wait_message = " ★ちょっとまって★ "_sj;
constexpr std::string_view back_message = " ★もとにもどるよ★ "_sj;
constexpr std::string_view copy_failed_message = " ★コピーできない★ "_sj;

static_assert(display_width(box_edge) == 24);
static_assert(display_width(mouse_instruction) == 20 && display_width(key_instruction) == 20);
static_assert(display_width(wait_message) == 20 && display_width(back_message) == 20 &&
              display_width(copy_failed_message) == 20);

constexpr int choice_column = 9;
constexpr std::string_view edge_dash = "－"_sj;
constexpr int first_choice_row = 4;  // choice i is on row i + 3

// Where the file service's message goes after a failed copy: the middle row
// of the menu box, to the right of the chooser box (columns 25 to 68).
constexpr int failure_row = 13;
constexpr int failure_column = 26;
constexpr int failure_width = 42;
constexpr std::string_view failure_blank = "                                            ";  // 44 spaces

int row_of(int choice) { return choice + first_choice_row - 1; }

void draw_chooser_box(Ui& ui) {
    Output& out = ui.con.out;
    out.move_cursor(1, 1);
    out.put_styled(Style::bright_on_cyan, box_edge);
    out.new_line();
    for (int i = 0; i < 22; ++i) {
        out.put_styled(Style::bright_on_cyan, box_side);
        out.put_text(box_inside);
        out.put_styled(Style::bright_on_cyan, box_side);
        out.new_line();
    }
    out.put_styled(Style::bright_on_cyan, box_edge);  // row 24: no line end, the screen must not scroll
    out.move_cursor(2, 3);
    out.put_styled(Style::bright_on_white, ui.mouse_mode ? mouse_instruction : key_instruction);
    park_cursor(ui.con);
}

struct Chooser {
    Ui& ui;
    const ListChoices& choices;
    int selection = 0;  // 1..count; 0 while nothing is listed

    void show_plain(int choice) {
        ui.con.out.move_cursor(row_of(choice), choice_column);
        ui.con.out.put_styled(Style::yellow, choices.names[static_cast<std::size_t>(choice - 1)].view());
    }

    void highlight(int choice) {
        ui.con.out.move_cursor(row_of(choice), choice_column);
        ui.con.out.put_styled(Style::bright_on_yellow, choices.names[static_cast<std::size_t>(choice - 1)].view());
        if (ui.mouse_mode) {
            // The pointer follows the selection, also a change made with keys.
            ui.con.mouse_state();
            ui.con.set_pointer({row_of(choice), ui.con.pointer().column});
        }
    }

    // "ほか N 件" on the bottom edge: more lists exist than the box shows.
    void show_more() {
        if (choices.more == 0) return;
        Text<24> label;
        label.append(" ほか "_sj);
        append_number(label, choices.more);
        label.append(" 件 "_sj);
        int fill = 20 - display_width(label.view());
        Text<48> edge;
        auto dashes = [&edge](int columns) {
            for (int i = 0; i < columns / 2; ++i) edge.append(edge_dash);
            if (columns % 2) edge.append(" ");
        };
        dashes(fill / 2);
        edge.append(label.view());
        dashes(fill - fill / 2);
        ui.con.out.move_cursor(24, 3);
        ui.con.out.put_styled(Style::bright_on_cyan, edge.view());
        park_cursor(ui.con);
    }

    void fill() {
        for (int i = 1; i <= choices.count; ++i) show_plain(i);
        show_more();
        if (choices.count == 0) return;
        if (ui.mouse_mode) ui.con.set_pointer({4, 20});
        selection = 1;
        highlight(selection);
    }

    void select(int choice) {
        show_plain(selection);
        selection = choice;
        highlight(selection);
    }

    void move_up() {
        if (choices.count > 0) select(selection > 1 ? selection - 1 : 1);
    }
    void move_down() {
        if (choices.count > 0) select(selection < choices.count ? selection + 1 : choices.count);
    }

    ChooserResult run() {
        for (;;) {
            switch (read_key(ui)) {
                case Key::up: move_up(); continue;
                case Key::down: move_down(); continue;
                case Key::esc: return {false, 0};
                case Key::enter:
                    if (choices.count > 0) return {true, selection};
                    continue;
                case Key::none: break;
                default: continue;
            }
            if (ui.mouse_mode) {
                if (ui.con.left_down()) {
                    ui.con.wait_left_up();
                    if (choices.count > 0) return {true, selection};
                } else if (ui.con.right_down()) {
                    ui.con.wait_right_up();
                    return {false, 0};
                } else {
                    // Pointing anywhere on a choice's row selects it.
                    int r = ui.con.pointer().row - (first_choice_row - 1);
                    if (r != selection && r >= 1 && r <= choices.count) {
                        select(r);
                        continue;
                    }
                }
            }
            ui.con.wait_for_input();
        }
    }
};

}  // namespace

Text<80> visible_text(std::string_view text, int width) {
    Text<80> out;
    int used = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        std::string_view piece = text.substr(i, 1);
        if (b < 0x20 || b == 0x7F) {
            piece = "?";
        } else if (is_lead_byte(b)) {
            if (i + 1 < text.size() && is_trail_byte(static_cast<unsigned char>(text[i + 1])))
                piece = text.substr(i, 2);
            else
                piece = "?";
        }
        int columns = piece.size() == 2 ? 2 : 1;
        if (used + columns > width || !out.append(piece)) break;
        used += columns;
        i += piece.size() == 2 ? 2 : 1;
    }
    return out;
}

void add_choice(ListChoices& choices, std::string_view name, std::string_view file) {
    // A name that is UTF-8 (and not plain ASCII) is shown as its characters.
    Text<24> shown;
    bool wide = false;
    for (char c : name) wide = wide || static_cast<unsigned char>(c) >= 0x80;
    bool lost = false;
    if (wide && is_utf8(name))
        utf8_to_sjis(name, shown, lost);
    else
        shown.assign(name);
    // Sorted by the whole name, byte for byte: insert among the first ones,
    // or count it with the rest.
    int at = choices.count;
    while (at > 0 && file < choices.files[static_cast<std::size_t>(at - 1)].view()) --at;
    if (at == max_choices) {
        ++choices.more;
        return;
    }
    if (choices.count == max_choices) {
        ++choices.more;
        --choices.count;
    }
    for (int i = choices.count; i > at; --i) {
        choices.names[static_cast<std::size_t>(i)] = choices.names[static_cast<std::size_t>(i - 1)];
        choices.files[static_cast<std::size_t>(i)] = choices.files[static_cast<std::size_t>(i - 1)];
    }
    choices.names[static_cast<std::size_t>(at)].assign(visible_text(shown.view(), 12).view());
    choices.files[static_cast<std::size_t>(at)].assign(file);
    ++choices.count;
}

ChooserResult run_chooser(Ui& ui, const ListChoices& choices) {
    draw_chooser_box(ui);
    Chooser chooser{ui, choices};
    chooser.fill();
    wait_key_quiet(ui.con, ui.timing);
    ChooserResult result = chooser.run();
    return result;
}

void show_chooser_wait(Ui& ui) {
    ui.con.out.ring_bell();
    ui.con.out.move_cursor(2, 3);
    ui.con.out.put_styled(Style::bright_on_green, wait_message);
    park_cursor(ui.con);
}

void show_chooser_back(Ui& ui) {
    ui.con.out.ring_bell();
    ui.con.out.move_cursor(2, 3);
    ui.con.out.put_styled(Style::bright_yellow, back_message);
    park_cursor(ui.con);
}

void show_copy_failed(Ui& ui, std::string_view reason) {
    Output& out = ui.con.out;
    out.ring_bell();
    out.move_cursor(2, 3);
    out.put_styled(Style::bright_on_red, copy_failed_message);
    out.move_cursor(failure_row, failure_column - 1);
    out.put_text(failure_blank);
    out.move_cursor(failure_row, failure_column);
    out.put_styled(Style::bright_on_red, visible_text(reason, failure_width).view());
    park_cursor(ui.con);
}

}  // namespace zelto
