/*
 * Shows what the loader reported about the name list, in two forms. show_list_warnings puts
 * warnings at fixed places on the current screen and returns without waiting;
 * show_warnings_until_key clears the screen and goes through all of them, 18 to a page. For a
 * page, compose turns a ListWarning into the styled pieces of a PageLine, and put_line measures
 * the pieces and cuts them to 76 columns. The pieces are views, some into the warning and some
 * into the line itself, so both have to live until the line is drawn.
 */
#include "screens/list_warnings.h"

#include <array>
#include <string_view>

#include "screens/layout.h"
#include "text/numbers.h"
#include "text/utf8.h"
#include "text/width.h"

namespace zelto {
namespace {

using namespace layout;

constexpr std::string_view not_found_text = "  名前のファイルが見つかりません  ";
constexpr std::string_view cut_text = " ★ 切り捨て発生 ★ ";
constexpr std::string_view too_many_text = " ★ データは７５件までです ★ ";
// Padded to the 30 columns of too_many_text, so that the two rows, both from column 26, form one
// even block.
constexpr std::string_view too_many_cut_text = "      ★ 切り捨て発生 ★      ";
constexpr std::string_view lost_text = " ★ 表示できない文字を除きました ★ ";
constexpr std::string_view undrawable_text = " ★ 表示できない文字があります：";
constexpr std::string_view short_rows_text = " ★ 名前の列がない行を除きました：";
constexpr std::string_view no_reading_text = " ★ ふりがなの列がない行：";
constexpr std::string_view no_reading_detail = "その名前はふりがななしです";
constexpr std::string_view key_hint = " ★ キーをおすと、つづきます ★ ";
constexpr std::string_view mouse_hint = " ★ クリックすると、つづきます ★ ";
static_assert(columns_of(key_hint) <= warnings_hint_width && columns_of(mouse_hint) <= warnings_hint_width);

// The page's own words: what the loader's reports cannot say at their places.
constexpr std::string_view page_heading_text = " ★ 名前のファイルの警告：";
constexpr std::string_view too_many_detail = "76 番目からの名前は除きました";
constexpr std::string_view lost_detail = "Shift-JIS にない文字です";
constexpr std::string_view more_mark = "…";  // the line goes on past the edge
static_assert(sjis_safe(page_heading_text) && sjis_safe(too_many_detail) && sjis_safe(lost_detail) &&
              sjis_safe(more_mark));

constexpr std::string_view goes_on = "…";

// Writes as much of `text` as `room` columns take, and takes it from the
// room; false when not all of it fitted (room is then left for "…").
bool put_within(Output& out, Style style, std::string_view text, int& room) {
    int columns = out.text_columns(text).value;
    if (columns <= room) {
        out.put_styled(style, text);
        room -= columns;
        return true;
    }
    std::size_t end = 0;
    int used = 0;
    for (std::string_view rest = text; !rest.empty();) {
        Utf8Char c = decode_utf8(rest);
        int n = out.text_columns(rest.substr(0, c.length)).value;
        // Stop early enough to leave the mark its columns: with room 10 and a mark two columns
        // wide, a longer text of two-column characters is cut after 8. Going by whole characters
        // keeps a UTF-8 sequence from being split.
        if (used + n > room - out.text_columns(goes_on).value) break;
        used += n;
        end += c.length;
        rest.remove_prefix(c.length);
    }
    out.put_styled(style, text.substr(0, end));
    room = 0;
    return false;
}

// The report of ZELTO.ZLT holds the whole rest of its 150-byte line; a
// name of a list the user names may be far longer, so its report ends with
// the row, cut with "…", and hides nothing below it.
void show_cut(Output& out, const ListWarning& w, bool bells, NameSource source) {
    out.move_cursor(cut_warning.row, cut_warning.column);
    if (bells) out.ring_bell();
    out.put_styled(Style::bright_on_red, cut_text);
    out.put_text("=>");
    if (source == NameSource::list_file) {
        out.put_styled(Style::bright_on_magenta, w.name.view());
        out.put_styled(Style::bright_yellow, "|");
        out.put_styled(Style::bright_on_magenta, w.character.view());
        out.put_styled(Style::bright_on_magenta, w.rest.view());
        out.put_text(" ");
        return;
    }
    // The cursor stands just after the arrow. At column 48 of 80 this gives 32: columns 48 to 79
    // for the report and column 80 for the blank written last.
    int room = screen_columns + 1 - out.model().column - 1;  // the blank at its end
    // The && stops at the first piece that does not fit, so no later piece is written behind the
    // cut and the mark follows directly.
    bool whole = put_within(out, Style::bright_on_magenta, w.name.view(), room) &&
                 put_within(out, Style::bright_yellow, "|", room) &&
                 put_within(out, Style::bright_on_magenta, w.character.view(), room) &&
                 put_within(out, Style::bright_on_magenta, w.rest.view(), room);
    if (!whole) out.put_styled(Style::bright_on_magenta, goes_on);
    out.put_text(" ");
}

// Both rows ring, so with `bells` this one warning sounds twice.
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
void counted_text(Text<96>& line, std::string_view text, std::int32_t count, std::string_view unit) {
    // Appends only, so `line` has to come in empty. A count of 3 with the unit " 行" gives `text`,
    // then "3 行 ★ "; the opening star is part of `text`.
    line.append(text);
    append_number(line, count);
    line.append(unit);
    line.append(" ★ ");
}

void show_counted(Output& out, layout::At at, std::string_view text, std::int32_t count, std::string_view unit,
                  bool bells) {
    Text<96> line;
    counted_text(line, text, count, unit);
    out.move_cursor(at.row, at.column);
    if (bells) out.ring_bell();
    out.put_styled(Style::bright_on_red, line.view());
}

// ------------------------------------------------------- the page of warnings

struct Piece {
    Style style;
    std::string_view text;
};

// A line of the page: its pieces of text, each in its style. The pieces may
// point into `counted`, so a line stays where it was made.
struct PageLine {
    // Six is what the longest warning needs: an undrawable one takes its text, two brackets, the
    // characters, a blank and the name. add drops a seventh piece without a sign, so a longer
    // composition needs a larger array.
    std::array<Piece, 6> pieces{};
    std::size_t count = 0;
    Text<96> counted;

    PageLine() = default;
    PageLine(const PageLine&) = delete;
    PageLine& operator=(const PageLine&) = delete;
    void add(Style style, std::string_view text) {
        if (count < pieces.size()) pieces[count++] = {style, text};
    }
};

// The warning as the page names it: what happened, then the name and the
// characters it is about.
void compose(const ListWarning& w, PageLine& line) {
    switch (w.kind) {
        case ListWarning::Kind::cut_name:
            line.add(Style::bright_on_red, cut_text);
            line.add(Style::bright_on_magenta, w.name.view());
            line.add(Style::bright_yellow, "|");
            line.add(Style::bright_on_magenta, w.character.view());
            line.add(Style::bright_on_magenta, w.rest.view());
            break;
        case ListWarning::Kind::too_many:
            line.add(Style::bright_on_red, too_many_text);
            line.add(Style::plain, too_many_detail);
            break;
        case ListWarning::Kind::characters_lost:
            line.add(Style::bright_on_red, lost_text);
            line.add(Style::plain, lost_detail);
            break;
        case ListWarning::Kind::undrawable:
            line.add(Style::bright_on_red, undrawable_text);
            line.add(Style::bright_yellow, "「");
            line.add(Style::bright_yellow, w.characters.view());
            line.add(Style::bright_yellow, "」");
            line.add(Style::plain, " ");
            line.add(Style::plain, w.name.view());
            break;
        case ListWarning::Kind::short_rows:
            // Fill `counted` before taking its view: a view taken earlier would have the length of
            // the empty text.
            counted_text(line.counted, short_rows_text, w.count, " 行");
            line.add(Style::bright_on_red, line.counted.view());
            break;
        case ListWarning::Kind::no_reading:
            counted_text(line.counted, no_reading_text, w.count, " 行");
            line.add(Style::bright_on_red, line.counted.view());
            line.add(Style::plain, no_reading_detail);
            break;
    }
}

// One character as text output shows it: what is not well-formed or not
// printable takes the one column of its "?".
struct ShownCharacter {
    std::size_t length;
    Columns columns;
};

ShownCharacter shown_character(std::string_view text) {
    Utf8Char c = decode_utf8(text);
    bool printable = c.status == Utf8Status::whole && !is_unprintable(c.code_point);
    return {c.length, printable ? columns_of(c.code_point) : Columns{1}};
}

Columns shown_columns(std::string_view text) {
    Columns n;
    for (std::size_t at = 0; at < text.size();) {
        ShownCharacter c = shown_character(text.substr(at));
        n += c.columns;
        at += c.length;
    }
    return n;
}

// The front of `text` that fits `room`, which it uses up.
std::string_view fitting(std::string_view text, Columns& room) {
    std::size_t end = 0;
    // `room` is lowered for the caller, so the next piece of the line goes on with what is left. A
    // two-column character that meets a room of 1 ends the part, and that column stays unused.
    while (end < text.size()) {
        ShownCharacter c = shown_character(text.substr(end));
        if (c.columns > room) break;
        room -= c.columns;
        end += c.length;
    }
    return text.substr(0, end);
}

void put_piece(Output& out, Style style, std::string_view text) {
    if (style == Style::plain)
        out.put_text(text);
    else
        out.put_styled(style, text);
}

// The line within its columns; one that does not fit ends with the mark.
void put_line(Output& out, const PageLine& line) {
    // The whole line is measured before anything is drawn, because whether the mark needs room
    // depends on the pieces still to come: 76 columns are drawn in full, while a line of 77 gives
    // up the mark's columns from the start.
    Columns total;
    for (std::size_t i = 0; i < line.count; ++i) total += shown_columns(line.pieces[i].text);
    bool whole = total <= warnings_line_width;
    Columns room = whole ? warnings_line_width : warnings_line_width - columns_of(more_mark);
    for (std::size_t i = 0; i < line.count; ++i) {
        std::string_view text = line.pieces[i].text;
        std::string_view part = fitting(text, room);
        // When the cut falls exactly between two pieces, the next one gets an empty part: nothing
        // of it is drawn, but the comparison below still puts the mark.
        if (!part.empty()) put_piece(out, line.pieces[i].style, part);
        if (part.size() < text.size()) {
            out.put_styled(Style::bright_yellow, more_mark);
            return;
        }
    }
}

}  // namespace

// Each kind drawn here has its own place, so a second warning of the same kind is written over the
// first. The cursor is not parked afterwards. `bells` only decides whether the bell rings with the
// texts.
void show_list_warnings(Ui& ui, const ListLoad& load, bool bells) {
    for (int i = 0; i < load.warning_count; ++i) {
        const ListWarning& w = load.warnings[static_cast<std::size_t>(i)];
        switch (w.kind) {
            case ListWarning::Kind::cut_name: show_cut(ui.con.out, w, bells, load.list.source); break;
            case ListWarning::Kind::too_many: show_too_many(ui.con.out, bells); break;
            case ListWarning::Kind::characters_lost: show_loss(ui.con.out, bells); break;
            case ListWarning::Kind::undrawable:  // the page of warnings names them
            case ListWarning::Kind::no_reading: break;
            case ListWarning::Kind::short_rows:
                show_counted(ui.con.out, short_rows_warning, short_rows_text, w.count, " 行", bells);
                break;
        }
    }
}

// The bell rings here unconditionally, and the call returns only after the delay, so the notice
// can be read before the caller goes on.
void show_list_missing(Ui& ui) {
    ui.con.out.move_cursor(list_missing.row, list_missing.column);
    ui.con.out.ring_bell();
    ui.con.out.put_styled(Style::bright_on_red, not_found_text);
    delay_two_seconds(ui.con, ui.timing);
}

// Draws the warnings from index `first` on and returns the index after the last one drawn, which
// is `first` for the next page. `first` has to be at least 0 and below warning_count.
int show_warnings_page(Ui& ui, const ListLoad& load, int first) {
    Output& out = ui.con.out;
    out.clear_screen();
    Text<96> heading;
    counted_text(heading, page_heading_text, load.warning_count, " 件");
    out.move_cursor(warnings_heading.row, warnings_heading.column);
    out.put_styled(Style::bright_yellow, heading.view());
    // With 40 warnings the pages end at 18, 36 and 40; on the second page 4 are left for the count
    // at the bottom.
    int end = first + warnings_page_rows < load.warning_count ? first + warnings_page_rows : load.warning_count;
    for (int i = first; i < end; ++i) {
        // Made anew for each row, since compose only adds to the line it is given.
        PageLine line;
        compose(load.warnings[static_cast<std::size_t>(i)], line);
        out.move_cursor(warnings_first_line.row + (i - first), warnings_first_line.column);
        put_line(out, line);
    }
    if (end < load.warning_count) {
        Text<32> more;
        more.append("ほか ");
        append_number(more, load.warning_count - end);
        more.append(" 件");
        out.move_cursor(warnings_more.row, warnings_more.column);
        out.put_styled(Style::bright_yellow, more.view());
    }
    out.move_cursor(warnings_hint.row, warnings_hint.column);
    out.put_styled(Style::bright_yellow, ui.mouse_mode ? mouse_hint : key_hint);
    return end;
}

// The loop ends because each page returns an index above `first`, up to warning_count. Without
// warnings nothing is drawn and the screen is not even cleared. The last page is still on the
// screen on return.
void show_warnings_until_key(Ui& ui, const ListLoad& load) {
    for (int first = 0; first < load.warning_count;) {
        first = show_warnings_page(ui, load, first);
        park_cursor(ui.con);
        wait_for_key_or_click(ui);
    }
}

}  // namespace zelto
