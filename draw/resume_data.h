// The resume file ZELTO.DAT: four CR LF lines, `remaining`, the pool as
// tokens, `seed` and the mode line, which holds the reveal style ("0" still,
// "1" rising).
//
// A token is the 2-byte Shift-JIS text of a name's number: the full-width
// digits "１".."９" for 1..9, the two ASCII digits "10".."75" for the rest.
// Tokens exist only in this file.
//
// The file names no list, so a file is checked against the list just loaded
// before it is offered: a file left from another list (or damaged) would
// give counters and draws that do not fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "draw/draw.h"
#include "text/fixed_text.h"

namespace zelto {

// The four lines, CR LF each: at most 12 + 150 + 12 + 1 bytes and 8 line ends.
using ResumeBytes = Text<184>;
ResumeBytes format_resume(const Draw& draw);

// The most of a file that is read: a file the program wrote is far shorter,
// and what follows the fourth line is not looked at.
inline constexpr std::size_t resume_read_limit = 4096;

// The draw of a file's bytes when they fit the list of `name_count` names,
// nothing otherwise. Lines end at LF; CR, NUL and 0x1A at a line's end are
// dropped. A file fits when it has a count equal to the tokens of the pool;
// valid tokens, strictly ascending, none above `name_count`, at most 150
// bytes; a seed 0..999999; a mode line 0 or 1. A seed or mode line that is
// missing or holds no number is 0. What follows the fourth line is not
// looked at. The draw's cycle is 1: the file does not keep it.
std::optional<Draw> parse_resume(std::string_view bytes, int name_count);

}  // namespace zelto

namespace zelto {

// The fifth line of a saved draw of a list named on the command line:
// "list", the digest of its names in hex and its absolute path, tab-separated
// (at most 1024 bytes, as the file reader keeps a line). A draw is offered
// for that list only; a file without the line belongs to ZELTO.ZLT.
using ListLine = Text<1024>;
ListLine format_list_line(std::string_view absolute_path, std::uint64_t digest);
// True when the line of `absolute_path` reads back as it was written: the
// path is short enough, holds no line feed and does not end in a byte the
// file reader drops at a line's end (CR, NUL, 0x1A). A draw of any other
// path could never be offered again, so such a list is not taken.
bool list_line_holds(std::string_view absolute_path);
bool is_list_line(std::string_view line);
bool list_line_matches(std::string_view line, std::string_view absolute_path, std::uint64_t digest);

}  // namespace zelto
