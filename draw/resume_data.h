// The contents of the resume file ZELTO.DAT: four CR LF lines, `remaining`,
// the pool's bytes, `seed` and the display style ("0" or "1").
//
// The file names no list, so a file is checked against the list just loaded
// before it is offered: a file left from another list (or damaged) would
// give counters and draws that do not fit.
#pragma once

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
