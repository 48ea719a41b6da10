#include "screens/called_names.h"

#include <algorithm>

#include "screens/main_screen.h"
#include "text/numbers.h"
#include "text/width.h"

namespace zelto {
namespace {

constexpr std::string_view heading = " よばれた名前 ";
constexpr std::string_view before_line = "前回までに（番号順）";
constexpr std::string_view since_line = "つづきから（よばれた順）";
constexpr std::string_view nobody_yet = "まだだれもよばれていません。";
constexpr std::string_view key_hint = "なにかキーを押すと、もとの画面にもどります。";
constexpr std::string_view mouse_hint = "なにかキーを押すかクリックすると、もとの画面にもどります。";
constexpr std::string_view next_key_hint = "なにかキーを押すと、つぎのページを表示します。";
constexpr std::string_view next_mouse_hint = "なにかキーを押すかクリックすると、つぎのページを表示します。";
// After a name cut at the end of its entry: it goes on.
constexpr std::string_view more_mark = "…";
// After the name of one absent today.
constexpr std::string_view absent_mark = " 欠";
constexpr Columns absent_mark_width{3};
static_assert(columns_of(absent_mark) == absent_mark_width && sjis_safe(absent_mark));
// Around a name's reading.
constexpr std::string_view reading_open = " (";
constexpr std::string_view reading_close = ")";

// The hints, with " (n/m)" after them when there are pages, fit the row.
constexpr Columns page_number_width{6};
static_assert(columns_of(mouse_hint) + page_number_width <= 76_cols &&
              columns_of(next_mouse_hint) + page_number_width <= 76_cols);
static_assert(columns_of(key_hint) <= columns_of(mouse_hint) &&
              columns_of(next_key_hint) <= columns_of(next_mouse_hint));

constexpr int heading_row = 2, first_row = 4, last_row = 22, hint_row = 24, hint_column = 3;
constexpr int page_rows = last_row - first_row + 1;

// A row holds as many entries as the widest name of the list allows, the
// first layout whose entries leave that name room; a name wider than the
// last one's is cut.
struct RowLayout {
    int entries;
    int width;
};
constexpr std::array<RowLayout, 5> row_layouts{{{5, 16}, {4, 20}, {3, 26}, {2, 40}, {1, 80}}};
constexpr Columns entry_head{4};  // a mark, the number's token (two columns), a space
constexpr bool layouts_fit() {
    for (RowLayout l : row_layouts)
        if (l.entries * l.width > screen_columns) return false;
    return row_layouts.back().entries == 1;
}
static_assert(layouts_fit());
// Both parts of a continued draw, each under its line, take at most one row
// more than the 15 rows of 75 names: at five to a row every list is one page.
static_assert(2 + max_names / row_layouts[0].entries + 1 <= page_rows);

constexpr Columns name_room(RowLayout l) { return Columns{l.width} - entry_head; }

RowLayout layout_for(Columns widest) {
    for (RowLayout l : row_layouts)
        if (widest <= name_room(l)) return l;
    return row_layouts.back();
}

// The names of one part of the list: those drawn before the break, or those
// of this run; under its line when the list has both.
struct Section {
    std::string_view line;  // empty: no line above it
    std::array<std::uint8_t, max_names> numbers{};
    int count = 0;
    int latest = -1;  // the index of the entry marked as the latest
};

struct Sections {
    std::array<Section, 2> parts;
    int count = 0;
};

// The entries from `first` of one section on a page, `count` of them.
struct Piece {
    int section = 0, first = 0, count = 0;
};

struct Page {
    std::array<Piece, 2> pieces;
    int count = 0;
};

// A page that more pages follow holds at least the page's rows but two (the
// lines of the two sections) of entries.
constexpr int max_pages = (max_names - 1) / (page_rows - 2) + 1;
static_assert(max_pages <= 9);  // one digit each in " (n/m)"

struct Pages {
    std::array<Page, max_pages> pages;
    int count = 0;
};

// n indexes `before` unchecked, so it must lie in 0..max_names: note_called tests the range first,
// and continue_called loops within it.
bool called_already(const CalledNames& called, int n) {
    for (int i = 0; i < called.count; ++i)
        if (called.order[static_cast<std::size_t>(i)] == n) return true;
    return called.before[static_cast<std::size_t>(n)];
}

Sections sections_of(const CalledNames& called) {
    Sections s;
    if (called.before_count > 0) {
        Section& before = s.parts[static_cast<std::size_t>(s.count++)];
        before.line = before_line;
        for (int n = 1; n <= max_names; ++n)
            if (called.before[static_cast<std::size_t>(n)])
                before.numbers[static_cast<std::size_t>(before.count++)] = static_cast<std::uint8_t>(n);
    }
    if (called.count > 0) {
        Section& since = s.parts[static_cast<std::size_t>(s.count++)];
        since.line = s.count > 1 ? since_line : std::string_view{};
        std::copy_n(called.order.begin(), called.count, since.numbers.begin());
        since.count = called.count;
        since.latest = called.count - 1;
    }
    return s;
}

int rows_for(int entries, int per_row) { return (entries + per_row - 1) / per_row; }

// The sections laid out page after page: a section goes on at the top of
// the next page, under its line again, when the rest of the page cannot
// take it.
Pages paginate(const Sections& sections, int per_row) {
    Pages pages;
    Page page;
    int rows_left = page_rows;
    auto next_page = [&] {
        if (pages.count < max_pages) pages.pages[static_cast<std::size_t>(pages.count++)] = page;
        page = Page{};
        rows_left = page_rows;
    };
    for (int s = 0; s < sections.count; ++s) {
        const Section& section = sections.parts[static_cast<std::size_t>(s)];
        int line_rows = section.line.empty() ? 0 : 1;
        for (int done = 0; done < section.count;) {
            int entry_rows = rows_left - line_rows;
            if (entry_rows < 1) {
                next_page();
                continue;
            }
            int taken = std::min(section.count - done, entry_rows * per_row);
            page.pieces[static_cast<std::size_t>(page.count++)] = Piece{s, done, taken};
            rows_left -= line_rows + rows_for(taken, per_row);
            done += taken;
            if (done < section.count) next_page();
        }
    }
    if (page.count > 0 || pages.count == 0) next_page();
    return pages;
}

// " (reading)" after the name, in what is left of its entry's room; cut with
// the mark when it does not fit, left out when not even its first character does.
void put_reading(Output& out, Columns room, std::string_view reading) {
    if (reading.empty()) return;
    Text<reading_capacity> text = printable<reading_capacity>(reading);
    Columns inside = room - out.text_columns(reading_open) - out.text_columns(reading_close);
    ShownName shown = shown_name(out, text.view(), inside);
    if (shown.text.empty()) return;
    out.put_text(reading_open);
    out.put_text(shown.text);
    if (shown.cut) out.put_text(more_mark);
    out.put_text(reading_close);
}

// The columns of a name's entry: the name, and its reading when it has one.
Columns entry_columns(const Output& out, const NameList& list, int k) {
    Columns name = out.text_columns(list.name(k));
    std::string_view reading = list.reading(k);
    if (reading.empty()) return name;
    return name + out.text_columns(reading_open) + out.text_columns(printable<reading_capacity>(reading).view()) +
           out.text_columns(reading_close);
}

void put_entry(Ui& ui, int row, int column, Columns room, int n, const NameList& list, bool latest, bool absent) {
    Output& out = ui.con.out;
    ShownName name = shown_name(out, list.name(n), absent ? room - absent_mark_width : room);
    out.move_cursor(row, column);
    Style name_style = latest ? Style::bright_on_yellow : Style::yellow;
    if (latest) {
        out.put_styled(Style::bright_on_yellow, ">");
        out.put_styled(Style::bright_on_yellow, grid_label(n));
        out.put_styled(Style::bright_on_yellow, " ");
    } else {
        out.put_text(" ");
        out.put_styled(Style::bright_cyan, grid_label(n));
        out.put_text(" ");
    }
    out.put_styled(name_style, name.text);
    if (name.cut) out.put_styled(name_style, more_mark);
    if (absent) out.put_styled(Style::bright_on_red, absent_mark);
    Columns left = room - out.text_columns(name.text) - (absent ? absent_mark_width : Columns{0});
    if (!name.cut) put_reading(out, left, list.reading(n));
}

// A piece's entries from `row` down, filling each column before the next;
// returns the row after them.
int put_piece(Ui& ui, int row, const Section& section, const Piece& piece, RowLayout layout, const NameList& list,
              const CalledNames& called) {
    int rows = rows_for(piece.count, layout.entries);
    for (int i = 0; i < piece.count; ++i) {
        int index = piece.first + i;
        int n = section.numbers[static_cast<std::size_t>(index)];
        put_entry(ui, row + i % rows, 1 + i / rows * layout.width, name_room(layout), n, list, index == section.latest,
                  called.absent[static_cast<std::size_t>(n)]);
    }
    return row + rows;
}

void put_hint(Ui& ui, int page, int pages) {
    bool last = page == pages - 1;
    std::string_view words = ui.mouse_mode ? (last ? mouse_hint : next_mouse_hint) : (last ? key_hint : next_key_hint);
    Text<128> hint;
    hint.append(words);
    if (pages > 1) {
        hint.append(" (");
        append_number(hint, page + 1);
        hint.append("/");
        append_number(hint, pages);
        hint.append(")");
    }
    ui.con.out.move_cursor(hint_row, hint_column);
    ui.con.out.put_styled(Style::cyan, hint.view());
}

void show_page(Ui& ui, const Sections& sections, const Pages& pages, int p, RowLayout layout, const NameList& list,
               const CalledNames& called) {
    Output& out = ui.con.out;
    out.clear_screen();
    out.move_cursor(heading_row, 3);
    out.put_styled(Style::bright_on_cyan, heading);
    int row = first_row;
    if (sections.count == 0) {
        out.move_cursor(row, 3);
        out.put_text(nobody_yet);
    }
    const Page& page = pages.pages[static_cast<std::size_t>(p)];
    for (int i = 0; i < page.count; ++i) {
        const Piece& piece = page.pieces[static_cast<std::size_t>(i)];
        const Section& section = sections.parts[static_cast<std::size_t>(piece.section)];
        if (!section.line.empty()) {
            out.move_cursor(row++, 3);
            out.put_styled(Style::bright_yellow, section.line);
        }
        row = put_piece(ui, row, section, piece, layout, list, called);
    }
    put_hint(ui, p, pages.count);
    park_cursor(ui.con);
}

Columns widest_name(const Output& out, const NameList& list) {
    Columns widest;
    for (int k = 1; k <= list.count; ++k) widest = std::max(widest, entry_columns(out, list, k));
    return widest;
}

}  // namespace

void forget_called(CalledNames& called) { called = CalledNames{}; }

void note_called(CalledNames& called, int n) {
    if (n < 1 || n > max_names) return;
    // Emptying comes before storing, so n becomes the first entry of the new cycle. The count test
    // keeps the write below inside `order`.
    if (called_already(called, n) || called.count == max_names) forget_called(called);
    called.order[static_cast<std::size_t>(called.count++)] = static_cast<std::uint8_t>(n);
}

void continue_called(CalledNames& called, std::span<const std::uint8_t> pool, int name_count) {
    std::array<bool, max_names + 1> drawn{};
    int drawn_count = 0;
    for (int n = 1; n <= name_count && n <= max_names; ++n) drawn[static_cast<std::size_t>(n)] = true;
    for (std::uint8_t n : pool)
        if (n <= max_names) drawn[n] = false;
    drawn[0] = false;
    for (bool d : drawn) drawn_count += d ? 1 : 0;
    // The two parts never share a number, because note_called starts over on a repeat, so the sum
    // can be compared with the size of the drawn set. With five names and the pool {2, 4}, a
    // record of 3, 1, 5 stays; a record of 3, 1 gives way to 1, 3, 5 without an order.
    int known = called.before_count + called.count;
    bool same = known == drawn_count;
    for (int n = 1; same && n <= max_names; ++n) same = drawn[static_cast<std::size_t>(n)] == called_already(called, n);
    if (same) return;
    forget_called(called);
    called.before = drawn;
    called.before_count = drawn_count;
}

bool mark_absent(CalledNames& called, int n) {
    if (n < 1 || n > max_names || !called_already(called, n) || called.absent[static_cast<std::size_t>(n)])
        return false;
    called.absent[static_cast<std::size_t>(n)] = true;
    return true;
}

int absent_numbers(const CalledNames& called, std::span<std::uint8_t, max_names> out) {
    int count = 0;
    for (int n = 1; n <= max_names; ++n)
        if (called.absent[static_cast<std::size_t>(n)])
            out[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(n);
    return count;
}

ShownName shown_name(const Output& out, std::string_view name, Columns room) {
    if (out.text_columns(name) <= room) return {name, false};
    Columns room_before_mark = room - out.text_columns(more_mark);
    Columns used;
    std::size_t end = 0;
    while (end < name.size()) {
        std::size_t length = decode_utf8(name.substr(end)).length;
        Columns next = out.text_columns(name.substr(end, length));
        if (used + next > room_before_mark) break;
        used += next;
        end += length;
    }
    return {name.substr(0, end), true};
}

void show_called_names(Ui& ui, const CalledNames& called, const NameList& list) {
    Sections sections = sections_of(called);
    RowLayout layout = layout_for(widest_name(ui.con.out, list));
    Pages pages = paginate(sections, layout.entries);
    for (int p = 0; p < pages.count; ++p) {
        if (p > 0) wait_for_key_or_click(ui);
        show_page(ui, sections, pages, p, layout, list, called);
    }
}

}  // namespace zelto
