// The contents of the resume file ZELTO.DAT: four CR LF lines, `remaining`,
// the pool's bytes, `seed` and the display style ("0" or "1").
//
// The file names no list, so a file is checked against the list just loaded
// before it is offered: a file left from another list (or damaged) would
// give counters and draws that do not fit.
#pragma once

#include <cstdint>
#include <string_view>

#include "draw/draw.h"
#include "text/fixed_text.h"

namespace zelto {

// The four lines, CR LF each: at most 12 + 150 + 12 + 1 bytes and 8 line ends.
using ResumeBytes = Text<184>;
ResumeBytes format_resume(const Draw& draw);

// What a file's lines say, when they fit the list: a count equal to the
// tokens of the pool; valid tokens, strictly ascending, none above
// `name_count`, at most 150 bytes; a seed 0..999999; a mode 0 or 1. What
// follows the fourth line is not looked at (`extra` tells it is there).
struct ResumeLines {
    std::string_view lines[4];
    int count = 0;       // lines present (of the first four)
    bool extra = false;  // text after the fourth line
};
bool resume_fits(const ResumeLines& lines, int name_count);
// The draw a fitting file restores.
Draw resumed_draw(const ResumeLines& lines);

// Splits file bytes into lines as the file reader does (LF; CR, NUL, 0x1A at
// a line's end dropped).
ResumeLines split_resume(std::string_view bytes);

}  // namespace zelto

namespace zelto {

// The fifth line of a saved draw of a list named on the command line:
// "list", the digest of its names in hex and its absolute path, tab-separated
// (at most 1024 bytes, as the file reader keeps a line). A draw is offered
// for that list only; a file without the line belongs to ZELTO.ZLT.
using ListLine = Text<1024>;
ListLine format_list_line(std::string_view absolute_path, std::uint64_t digest);
bool is_list_line(std::string_view line);
bool list_line_matches(std::string_view line, std::string_view absolute_path, std::uint64_t digest);

}  // namespace zelto
