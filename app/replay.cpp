/*
 * Makes the tab-separated lines of a replay from one freshly started draw and hands them one by
 * one to the output. An empty list gives no lines and counts as success.
 */
#include "app/replay.h"

#include "draw/draw.h"
#include "text/numbers.h"
#include "text/width.h"

namespace zelto {

bool replay_lines(std::int32_t seed, std::int32_t count, const NameList& list, ReplayOutput& out) {
    if (list.count == 0) return true;
    Draw draw;
    start_afresh(draw, list.count, seed);
    for (std::int32_t i = 0; i < count; ++i) {
        DrawStep step = take_next(draw, list.count);
        Text<64 + name_capacity> line;  // three numbers and the whole name
        append_number(line, draw.cycle);
        line.append("\t");
        // take_next has already lowered draw.remaining, so with 30 names and 29 remaining this
        // prints 1.
        append_number(line, list.count - draw.remaining);
        line.append("\t");
        append_number(line, step.number);
        line.append("\t");
        line.append(printable<name_capacity>(list.name(step.number)).view());
        line.append("\n");
        if (!out.line(line.view())) return false;
    }
    return true;
}

}  // namespace zelto
