// The replay as a command: the list file in, standard output out. Kept apart
// from app/replay.cpp so that the draws of a replay link without the real
// host, as the unit tests run them.
#include <memory>
#include <string>

#include "app/list_file.h"
#include "app/replay.h"
#include "platform/posix_host.h"
#include "screens/messages.h"

namespace zelto {
namespace {

struct StandardOutput final : ReplayOutput {
    int error = 0;
    bool line(std::string_view text) override {
        error = print_out(text);
        return error == 0;
    }
};

}  // namespace

int replay_draw(std::int32_t seed, std::int32_t count, const ListLoad* roster) {
    auto load = std::make_unique<ListLoad>();
    FileError e = roster != nullptr ? FileError::none : read_list_file(*load);
    if (roster != nullptr) *load = *roster;
    if (e != FileError::none) {
        report_error("zelto: ZELTO.ZLT: " + std::string(file_error_text(e)) + "\n");
        return 1;
    }
    StandardOutput out;
    if (!replay_lines(seed, count, load->list, out)) {
        report_error("zelto: the draws cannot be written: " + std::string(error_text(out.error)) + "\n");
        return 1;
    }
    return 0;
}

}  // namespace zelto
