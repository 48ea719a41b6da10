#include "app/replay.h"

#include <memory>
#include <string>

#include "app/list_file.h"
#include "draw/draw.h"
#include "draw/tokens.h"
#include "platform/posix_host.h"
#include "screens/messages.h"

namespace zelto {

int replay_draw(std::int32_t seed, std::int32_t count, const ListLoad* roster) {
    auto load = std::make_unique<ListLoad>();
    FileError e = roster != nullptr ? FileError::none : read_list_file(*load);
    if (roster != nullptr) *load = *roster;
    if (e != FileError::none) {
        report_error("zelto: ZELTO.ZLT: " + std::string(file_error_text(e)) + "\n");
        return 1;
    }
    const NameList& list = load->list;
    Draw draw;
    draw.seed = seed;
    build_pool(draw, list.count);
    int cycle = 1;
    for (std::int32_t i = 0; i < count && list.count > 0; ++i) {
        // As the main loop does: a press that finds the pool empty begins the
        // next cycle without new seeding.
        if (draw.remaining <= 0) {
            build_pool(draw, list.count);
            ++cycle;
        }
        draw.draw_range = draw.remaining;
        draw.remaining -= 1;
        draw_one(draw, list.count);
        int token = token_number(draw.drawn_token.view());
        std::string line = std::to_string(cycle) + "\t" + std::to_string(list.count - draw.remaining) + "\t" +
                           std::to_string(token) + "\t" + std::string(list.name(token)) + "\n";
        print_out(line);
    }
    return 0;
}

}  // namespace zelto
