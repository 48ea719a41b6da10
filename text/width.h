// How wide a character is: on the program's 80 x 25 screen, and on a
// terminal.
//
// The screen's layout counts columns as a Shift-JIS terminal shows them: a
// one-byte character takes one column, a two-byte character two. A terminal
// may draw one of them narrower than that (an ambiguous one, or one of the
// two-byte characters that Unicode calls narrow); the output pads it, so the
// layout holds on every terminal.
//
// A character with no Shift-JIS form is in none of the layout's fixed texts,
// only in what the user gives (names, file names). columns_of gives it the
// columns that a terminal may give it at most (two for the East Asian wide
// and ambiguous ones, one for the rest): a Shift-JIS terminal shows a
// stand-in of that width. A UTF-8 terminal shows the character itself, in
// the columns it gives it and unpadded (utf8_text_columns); a screen that
// lays out a name measures it as the terminal at hand shows it
// (Output::text_columns).
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

#include "text/fixed_text.h"
#include "text/sjis.h"
#include "text/units.h"
#include "text/utf8.h"

namespace zelto {

enum class WidthClass : std::uint8_t { narrow, ambiguous, wide, zero };

namespace width_detail {

struct Range {
    std::uint32_t first, last;
    std::uint8_t width_class;
};

inline constexpr Range ranges[] = {
#include "text/width_table.inc"
};

}  // namespace width_detail

// The East Asian width of a code point, with combining marks and format
// characters as zero width. The table is made by tools/gen_width_table.py
// from the Unicode data files of the version it names; unassigned code
// points have the width those files give them (narrow outside the ideograph
// blocks and planes 2 and 3).
constexpr WidthClass width_class(char32_t cp) {
    std::size_t lo = 0, hi = std::size(width_detail::ranges);
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (width_detail::ranges[mid].last < cp)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < std::size(width_detail::ranges) && width_detail::ranges[lo].first <= cp)
        return static_cast<WidthClass>(width_detail::ranges[lo].width_class);
    return WidthClass::narrow;
}

// True for what may not reach a terminal as a character of text: C0 and C1
// controls, DEL, and zero-width characters, which take no cell of their own.
constexpr bool is_unprintable(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || width_class(cp) == WidthClass::zero;
}

// Columns of a printable character on the program's screen: 1 or 2.
constexpr Columns columns_of(char32_t cp) {
    int sjis = sjis_length(cp);
    if (sjis != 0) return Columns{sjis};
    WidthClass w = width_class(cp);
    return Columns{w == WidthClass::wide || w == WidthClass::ambiguous ? 2 : 1};
}

// Columns of UTF-8 text on the program's screen.
constexpr Columns columns_of(std::string_view utf8) {
    Columns n;
    for (Utf8Reader r(utf8); !r.done();) n += columns_of(r.next());
    return n;
}

// Columns a UTF-8 terminal gives a character, East Asian ambiguous ones
// drawn `ambiguous_width` (1 or 2) wide.
constexpr Columns terminal_columns(char32_t cp, int ambiguous_width) {
    switch (width_class(cp)) {
        case WidthClass::wide: return Columns{2};
        case WidthClass::ambiguous: return Columns{ambiguous_width};
        case WidthClass::zero: return Columns{0};
        case WidthClass::narrow: break;
    }
    return Columns{1};
}

// Columns of a printable character in a line of text on a UTF-8 terminal
// that draws East Asian ambiguous characters `ambiguous_width` wide. One
// with a Shift-JIS form keeps that form's columns: the layout's frames and
// fixed texts are counted in them (the output pads what the terminal draws
// narrower). Any other takes what the terminal gives it, so a name's "é"
// is one column on a narrow terminal, not one and a padding blank.
constexpr Columns utf8_text_columns(char32_t cp, int ambiguous_width) {
    int sjis = sjis_length(cp);
    if (sjis != 0) return Columns{sjis};
    return terminal_columns(cp, ambiguous_width);
}

// The character a terminal is sent for one read from UTF-8 text: itself
// when it is whole and printable, "?" otherwise.
constexpr char32_t shown_character(Utf8Char c) {
    return c.status == Utf8Status::whole && !is_unprintable(c.code_point) ? c.code_point : U'?';
}

// UTF-8 text as it may go to a terminal or a text file: every byte that is
// not well-formed and every unprintable character becomes "?".
template <std::size_t Cap = 256>
Text<Cap> printable(std::string_view utf8) {
    Text<Cap> out;
    while (!utf8.empty()) {
        Utf8Char c = decode_utf8(utf8);
        utf8.remove_prefix(c.length);
        if (!append_char(out, shown_character(c))) break;
    }
    return out;
}

}  // namespace zelto
