// The names called so far in this cycle: a screen the presenter opens with
// "h", turns the pages of (when there are more) and leaves with any key or
// click.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "names/name_list.h"
#include "screens/ui.h"
#include "terminal/output.h"
#include "text/units.h"

namespace zelto {

// The numbers drawn in this cycle, in the order drawn. A draw continued from
// the resume file knows which names were drawn before, not in which order.
struct CalledNames {
    std::array<std::uint8_t, max_names> order{};
    int count = 0;
    std::array<bool, max_names + 1> before{};  // by number; index 0 unused
    int before_count = 0;
    std::array<bool, max_names + 1> absent{};  // by number: marked absent today ("a")
};

// A new cycle: nobody called yet.
void forget_called(CalledNames& called);
// Number n (1..75) was drawn. A number already called means a new cycle
// began without notice (a damaged pool is rebuilt): it starts the list anew.
void note_called(CalledNames& called, int n);
// A draw continued from the resume file: every name of the list not in
// `pool` was drawn before. The order noted in this run is kept when it is
// of those very names (the draw went on after a visit to the chooser).
void continue_called(CalledNames& called, std::span<const std::uint8_t> pool, int name_count);

// Number n, called in this cycle, is absent today; false when it was not
// called or is marked already.
bool mark_absent(CalledNames& called, int n);
// The numbers marked absent, ascending; how many.
int absent_numbers(const CalledNames& called, std::span<std::uint8_t, max_names> out);

// Clears the screen and lists the called names in columns, each with its
// number: the ones from before the break first, in number order, under a
// line that says so, then the ones of this run in the order drawn, the
// latest marked, an absent one with "欠" after it. A row holds as many entries as the widest name of the list
// leaves room for (five of 16 columns down to one of 80), so that every name
// is shown whole when it fits a row at all. A list longer than the screen is shown page by page: after
// each page but the last a key or click shows the next one. It returns with
// the last page on the screen; the key or click that leaves it is the
// caller's to wait for, as with a list of one page.
void show_called_names(Ui& ui, const CalledNames& called, const NameList& list);

// What a name's entry shows of it in `room` columns, as `out` measures text:
// the whole name when it fits, or else its first characters, as many as
// leave room for the mark "…" that says it goes on.
struct ShownName {
    std::string_view text;
    bool cut;  // the mark follows
};
ShownName shown_name(const Output& out, std::string_view name, Columns room);

}  // namespace zelto
