/*
 * Shows a checkable draw's code on row 7, takes the room's number there, and shows a reveal made
 * of code, seed and salt. The texts begin with shared helpers, and put_centred blanks and rewrites
 * a whole row each time, so one text can replace another without clearing first. type_room_number
 * only collects characters and judges nothing; the note for a refused number is a separate call
 * that is told the problem. No state is kept here between calls.
 */
#include "screens/fair_screen.h"

#include "screens/layout.h"
#include "screens/notice.h"
#include "text/numbers.h"
#include "text/width.h"

namespace zelto {
namespace {

constexpr std::string_view code_word = "照合コード ";
constexpr std::string_view room_wanted_words = "　〔Ｒ〕...会場の番号";
constexpr std::string_view room_word = "　会場の番号 ";
constexpr std::string_view typing_word = "　会場の番号：";
constexpr std::string_view typing_hint = " 数字を入れて〔ENTER〕  〔ESC〕...やめる ";
constexpr std::string_view wanted_note = " ★ 先に〔Ｒ〕で会場の番号を入れてください ★ ";
constexpr std::string_view empty_note = " ★ 会場の番号が入っていません ★ ";
constexpr std::string_view not_digits_note = " ★ 会場の番号は数字だけで入れてください ★ ";
constexpr std::string_view too_long_note = " ★ 会場の番号は９けたまでです ★ ";
constexpr std::string_view reveal_word = "前回の照合コード ";
constexpr std::string_view seed_word = "　シード ";
constexpr std::string_view salt_word = "ソルト ";
// RoomTyping holds 64 bytes, which is 16 characters of UTF-8 at their longest, four bytes each, so
// this limit also keeps the text from overflowing.
constexpr int typed_characters_max = 16;
constexpr int reveal_tenths = 50;

static_assert(sjis_safe(code_word) && sjis_safe(room_wanted_words) && sjis_safe(room_word) && sjis_safe(typing_word));
static_assert(sjis_safe(typing_hint) && sjis_safe(wanted_note) && sjis_safe(empty_note) && sjis_safe(not_digits_note) &&
              sjis_safe(too_long_note));
static_assert(sjis_safe(reveal_word) && sjis_safe(seed_word) && sjis_safe(salt_word));
// The line after the end fits a row of 80: the code, a seed of six digits
// and the salt's 32.
static_assert(columns_of(code_word) + 11_cols + columns_of(seed_word) + 6_cols + 2_cols + columns_of(salt_word) +
                  32_cols <=
              79_cols);
// The longest row: the code, the number being typed, its 16 characters of
// two columns and the cursor's blank.
static_assert(columns_of(code_word) + 11_cols + columns_of(typing_word) + Columns{2 * typed_characters_max + 1} <=
              78_cols);

using RowText = Text<160>;

void put_centred(Ui& ui, int row, Style style, std::string_view text) {
    Output& out = ui.con.out;
    out.move_cursor(row, 1);
    out.put_text(std::string_view("                                                                                "));
    // An odd width leaves its spare column on the right: 22 columns start at 30 and end at 51, 21
    // also start at 30 and end at 50. The text may take at most 80 columns; 81 would give column
    // 0.
    out.move_cursor(row, 41 - (out.text_columns(text).value + 1) / 2);
    out.put_styled(style, text);
    park_cursor(ui.con);
}

RowText code_text(const FairDraw& fair) {
    RowText row;
    row.append(code_word);
    row.append(shown_fingerprint(fair.fingerprint).view());
    return row;
}

void show_typing(Ui& ui, const FairDraw& fair, const RoomTyping& typed) {
    RowText row = code_text(fair);
    row.append(typing_word);
    row.append(typed.view());
    row.append("_");
    put_centred(ui, layout::pledge_row, Style::bright_yellow, row.view());
}

// The character a key puts into the number typed; 0 for a key that puts none.
char32_t typed_character(Key key) {
    // Full-width digits stay full-width, so the row shows what was typed: digit 7 becomes U+FF17.
    // Space puts nothing.
    if (is_wide_digit_key(key)) return U'０' + static_cast<char32_t>(key_digit(key));
    if (is_char_key(key) && key != Key::space) return static_cast<char32_t>(key_char(key));
    if (key == Key::other) return U'?';
    return 0;
}

}  // namespace

// A room_state that is neither wanted nor given shows the code alone.
void show_pledge_row(Ui& ui, const FairDraw& fair) {
    RowText row = code_text(fair);
    if (fair.room_state == RoomState::wanted) row.append(room_wanted_words);
    if (fair.room_state == RoomState::given) {
        row.append(room_word);
        append_number(row, fair.room.value);
    }
    put_centred(ui, layout::pledge_row, Style::bright_yellow, row.view());
}

void clear_pledge_row(Ui& ui) {
    ui.con.out.move_cursor(layout::pledge_row, 1);
    ui.con.out.put_text(
        std::string_view("                                                                                "));
    park_cursor(ui.con);
}

// Returns the characters as typed, unchecked: Enter at once gives an empty text, while nullopt
// means giving up. A single character cannot be taken back, since Delete ends the typing too. The
// hint and the typed row are still on the screen on return, for the caller to replace.
std::optional<RoomTyping> type_room_number(Ui& ui, const FairDraw& fair) {
    RoomTyping typed;
    int characters = 0;
    clear_notice_row(ui);
    show_notice(ui, layout::notice_row, Style::cyan, typing_hint);
    show_typing(ui, fair, typed);
    for (;;) {
        Key key = read_key(ui);
        if (key == Key::none) {
            ui.con.wait_for_input();
            continue;
        }
        if (key == Key::enter) return typed;
        if (key == Key::esc || key == Key::del) return std::nullopt;
        char32_t c = typed_character(key);
        // A seventeenth character is dropped without a sign, and Enter still takes the 16.
        // Characters are counted, not bytes, as a full-width digit takes three bytes.
        if (c == 0 || characters == typed_characters_max) continue;
        append_char(typed, c);
        ++characters;
        show_typing(ui, fair, typed);
    }
}

void show_room_refused(Ui& ui, RoomProblem problem) {
    clear_notice_row(ui);
    std::string_view note = problem == RoomProblem::empty      ? empty_note
                            : problem == RoomProblem::too_long ? too_long_note
                                                               : not_digits_note;
    show_notice(ui, layout::notice_row, Style::bright_on_red, note);
}

void show_room_wanted(Ui& ui) {
    clear_notice_row(ui);
    show_notice(ui, layout::notice_row, Style::bright_on_red, wanted_note);
}

void clear_room_hint(Ui& ui) { clear_notice_row(ui); }

namespace {

// "<label><fingerprint><seed word><seed>": how every reveal begins.
void append_revealed_seed(RowText& text, std::string_view label, const ShownReveal& reveal) {
    text.append(label);
    text.append(shown_fingerprint(reveal.fingerprint).view());
    text.append(seed_word);
    append_number(text, reveal.seed);
}

}  // namespace

void show_last_reveal(Ui& ui, const ShownReveal& reveal) {
    RowText first;
    append_revealed_seed(first, reveal_word, reveal);
    RowText second;
    second.append(salt_word);
    second.append(hex_of(reveal.salt).view());
    put_centred(ui, layout::reveal_first_row, Style::cyan, first.view());
    put_centred(ui, layout::reveal_first_row + 1, Style::cyan, second.view());
    pause_for_notice(ui.con, ui.timing, reveal_tenths, ui.mouse_mode);
}

// With a seed of six digits the line is 78 columns wide: 11 for the label, 11 for the code, 9 and
// 6 for the seed, 2 for the gap, 7 and 32 for the salt.
void print_reveal_line(Ui& ui, const ShownReveal& reveal) {
    RowText line;
    append_revealed_seed(line, code_word, reveal);
    line.append("　");
    line.append(salt_word);
    line.append(hex_of(reveal.salt).view());
    ui.con.out.put_text(line.view());
    ui.con.out.new_line();
}

}  // namespace zelto
