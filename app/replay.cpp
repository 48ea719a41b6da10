#include "app/replay.h"

#include "draw/draw.h"
#include "platform/text.h"
#include "terminal/codec.h"

namespace zelto {

void replay_lines(std::int32_t seed, std::int32_t count, const NameList& list, ReplaySink sink) {
    if (list.count == 0) return;
    Draw draw;
    start_afresh(draw, list.count, seed);
    for (std::int32_t i = 0; i < count; ++i) {
        DrawStep step = take_next(draw, list.count);
        Text<96> line;
        append_number(line, draw.cycle);
        line.append("\t");
        append_number(line, list.count - draw.remaining);
        line.append("\t");
        append_number(line, step.number);
        line.append("\t");
        line.append(sjis_text_to_utf8<64>(list.name(step.number)).view());
        line.append("\n");
        sink.emit(sink.context, line.view());
    }
}

}  // namespace zelto
