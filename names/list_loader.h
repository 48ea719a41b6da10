// The list loader: the lines of a list file into the name table, with the
// warnings a presenter must see.
//
// A list is text, one name per line, in Shift-JIS or UTF-8. A line whose
// first character is a two-byte (full-width) Shift-JIS character is a
// comment, the first empty line ends the list, and a name keeps its
// characters from the front until their weights would pass 12, the 72
// columns of the field in the built-in font's letters. At most 75 names are
// taken.
//
// Choices beyond that:
// - Long lines. The work line holds what 150 bytes of Shift-JIS hold: only
//   the whole characters that fit are taken, the rest of the line is dropped
//   unseen. The width rule cuts every name long before that.
// - Two-byte characters after the first character of a name line stay in
//   the name as one character of weight 2 (drawn from the bitmap fonts),
//   never split.
// - Control characters stay in the name, one for one, and are drawn as the
//   blank glyph, as a space is; only text output (the screen's text, the
//   record) shows them as "?". In a Shift-JIS list a byte that is no
//   character of its own (0x80, 0xA0, 0xFD to 0xFF, NUL, a lead byte without
//   a valid second byte) is such a control character too, SUB, and a pair
//   that stands for no character is U+FFFD, as decode_char reads them.
// - A comment is known by its first character (in Shift-JIS, its first
//   byte: a lead byte); the rest of its line is not decoded.
// - UTF-8 lists. Today's editors save UTF-8. The file is read once, each line
//   both ways (the UTF-8 way only while the lines so far can still make the
//   list UTF-8); it is UTF-8 when it begins with a byte-order mark, or when its
//   lines up to where the loading stops are well-formed UTF-8 with at least
//   one character of three or more bytes (every Japanese character in UTF-8
//   has three; pairs of half-width katakana in Shift-JIS are two-byte UTF-8
//   and do not count). The mark at the start of the first line is dropped. A
//   character with no Shift-JIS form is left out with a warning, so that the
//   rules stay the ones a Shift-JIS list has; a line that loses every
//   character to this is skipped: it was not empty in the file, so it must
//   not end the list.
#pragma once

#include "names/name_rules.h"
#include "text/lines.h"

namespace zelto {

// Reads the list's lines, each once, into `load`; stops where the list ends
// (an empty line, the 76th name): the rest of the file is not read. A name
// keeps its characters from the front while their weights add up to 12 at
// most (6 columns a unit of weight, as the built-in font draws them): the
// same names on every terminal.
void load_list(LineSource& lines, ListLoad& load);

}  // namespace zelto
