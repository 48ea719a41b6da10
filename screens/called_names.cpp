/*
 * Keeps the record of numbers called in a cycle and paints it as a screen. note_called appends
 * each new number to the ordered part, while continue_called checks the record against the pool
 * and, where they differ, replaces it by an unordered set. Both start over through forget_called.
 * show_called_names reads the record without changing it and sends both parts through put_columns,
 * which places the entries that put_entry paints.
 */
#include "screens/called_names.h"

#include "screens/main_screen.h"
#include "text/width.h"

namespace zelto {
namespace {

constexpr std::string_view heading = " よばれた名前 ";
constexpr std::string_view before_line = "前回までに（番号順）";
constexpr std::string_view since_line = "つづきから（よばれた順）";
constexpr std::string_view nobody_yet = "まだだれもよばれていません。";
constexpr std::string_view key_hint = "なにかキーを押すと、もとの画面にもどります。";
constexpr std::string_view mouse_hint = "なにかキーを押すかクリックすると、もとの画面にもどります。";

static_assert(columns_of(mouse_hint) <= 76_cols && columns_of(key_hint) <= 76_cols);

// Five entries of 16 columns to a row: a mark, the number's token, a space
// and the name (12 columns at most).
constexpr int entries_per_row = 5;
constexpr int entry_width = 16;
static_assert(entries_per_row * entry_width == screen_columns);
constexpr int heading_row = 2, first_row = 4, hint_row = 24, hint_column = 3;
// Both parts of a continued draw, each under its line, take at most one row
// more than the 15 rows of 75 names.
static_assert(first_row + 2 + max_names / entries_per_row + 1 < hint_row);

// n indexes `before` unchecked, so it must lie in 0..max_names: note_called tests the range first,
// and continue_called loops within it.
bool called_already(const CalledNames& called, int n) {
    for (int i = 0; i < called.count; ++i)
        if (called.order[static_cast<std::size_t>(i)] == n) return true;
    return called.before[static_cast<std::size_t>(n)];
}

// The latest entry has even its separating space styled, so that mark, number and name form one
// unbroken bar.
void put_entry(Ui& ui, int row, int slot, int n, const NameList& list, bool latest) {
    Output& out = ui.con.out;
    out.move_cursor(row, 1 + slot * entry_width);
    if (latest) {
        out.put_styled(Style::bright_on_yellow, ">");
        out.put_styled(Style::bright_on_yellow, grid_label(n));
        out.put_styled(Style::bright_on_yellow, " ");
        out.put_styled(Style::bright_on_yellow, list.name(n));
        return;
    }
    out.put_text(" ");
    out.put_styled(Style::bright_cyan, grid_label(n));
    out.put_text(" ");
    out.put_styled(Style::yellow, list.name(n));
}

// `count` entries from `row` down, filling each column before the
// next; returns the row after them.
template <typename NumberAt>
int put_columns(Ui& ui, int row, int count, const NameList& list, int latest_index, NumberAt number_at) {
    // Rounded up: 12 entries give (12 + 4) / 5 = 3 rows, and entry 7 goes to row 7 % 3 = 1 of
    // column 7 / 3 = 2. With count 0 the loop never runs, so nothing is divided by zero rows.
    int rows = (count + entries_per_row - 1) / entries_per_row;
    for (int i = 0; i < count; ++i) put_entry(ui, row + i % rows, i / rows, number_at(i), list, i == latest_index);
    return row + rows;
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

void show_called_names(Ui& ui, const CalledNames& called, const NameList& list) {
    Output& out = ui.con.out;
    out.clear_screen();
    out.move_cursor(heading_row, 3);
    out.put_styled(Style::bright_on_cyan, heading);
    int row = first_row;
    if (called.before_count == 0 && called.count == 0) {
        out.move_cursor(row, 3);
        out.put_text(nobody_yet);
    }
    if (called.before_count > 0) {
        std::array<std::uint8_t, max_names> numbers{};
        int count = 0;
        for (int n = 1; n <= max_names; ++n)
            if (called.before[static_cast<std::size_t>(n)])
                numbers[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(n);
        out.move_cursor(row++, 3);
        out.put_styled(Style::bright_yellow, before_line);
        row = put_columns(ui, row, count, list, -1, [&](int i) { return int{numbers[static_cast<std::size_t>(i)]}; });
        // The second line is needed just where both parts appear; a list wholly from this run
        // starts directly at first_row.
        if (called.count > 0) {
            out.move_cursor(row++, 3);
            out.put_styled(Style::bright_yellow, since_line);
        }
    }
    put_columns(ui, row, called.count, list, called.count - 1,
                [&](int i) { return int{called.order[static_cast<std::size_t>(i)]}; });
    out.move_cursor(hint_row, hint_column);
    out.put_styled(Style::cyan, ui.mouse_mode ? mouse_hint : key_hint);
    park_cursor(ui.con);
}

}  // namespace zelto
