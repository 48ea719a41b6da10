// The replay as a command: the list file in, standard output out. Kept apart
// from app/replay.cpp so that the draws of a replay link without the real
// host, as the unit tests run them.
#include <memory>
#include <string>

#include "app/list_file.h"
#include "app/replay.h"
#include "platform/posix_host.h"
#include "screens/messages.h"
#include "terminal/codec.h"

namespace zelto {
namespace {

void print_line(void*, std::string_view line) { print_out(line); }

}  // namespace

int replay_draw(std::int32_t seed, std::int32_t count) {
    auto load = std::make_unique<ListLoad>();
    FileError e = read_list_file(*load);
    if (e != FileError::none) {
        Text<200> message = sjis_text_to_utf8<200>(file_error_text(e));
        report_error("zelto: ZELTO.ZLT: " + std::string(message.view()) + "\n");
        return 1;
    }
    replay_lines(seed, count, load->list, {print_line, nullptr});
    return 0;
}

}  // namespace zelto
