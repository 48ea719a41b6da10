// The replay as a command: the list file in, standard output out. Kept apart
// from app/replay.cpp so that the draws of a replay link without the real
// host, as the unit tests run them.
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "app/list_file.h"
#include "app/replay.h"
#include "platform/posix_host.h"
#include "screens/messages.h"

namespace zelto {
namespace {

// The lines go out in writes of up to 64 KiB: a million draws make some
// two hundred writes, not a million. The first write that fails stops the
// replay, as a line that could not be written did.
struct StandardOutput final : ReplayOutput {
    std::array<char, 64 * 1024> buffer;
    std::size_t used = 0;
    int error = 0;

    bool line(std::string_view text) override {
        if (text.size() > buffer.size() - used && !flush()) return false;
        if (text.size() > buffer.size()) return write(text);  // longer than any line made; it still goes whole
        std::memcpy(buffer.data() + used, text.data(), text.size());
        used += text.size();
        return true;
    }
    // Everything gathered, written; false when the write failed.
    bool flush() {
        std::size_t n = std::exchange(used, 0);
        return n == 0 || write({buffer.data(), n});
    }

private:
    bool write(std::string_view bytes) {
        error = print_out(bytes);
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
    static StandardOutput out;
    if (!replay_lines(seed, count, load->list, out) || !out.flush()) {
        report_error("zelto: the draws cannot be written: " + std::string(error_text(out.error)) + "\n");
        return 1;
    }
    return 0;
}

}  // namespace zelto
