#include "app/options.h"

#include "draw/numbers.h"
#include "terminal/codec.h"

namespace zelto {
namespace {

bool is_separator(std::string_view ch) {
    if (ch.size() == 1) {
        auto b = static_cast<unsigned char>(ch[0]);
        return b <= 0x20 || b == 0x2C || b == 0xA4;
    }
    return ch == "　"_sj || ch == "、"_sj || ch == "，"_sj;
}

void apply_option(Options& options, std::string_view word) {
    std::size_t first = char_length(word);
    std::size_t second = char_length(word.substr(first));
    std::string_view code = word.substr(0, first + second);
    std::string_view value = word.substr(first + second);
    if (code == "/L" || code == "/l") {
        Number n = text_to_number(value);
        // A negative count gives the delays no useful length: calibrate instead.
        if (n.ok && n.value >= 0) options.units_per_second = n.value;
    } else if (code == "/M" || code == "/m") {
        options.mouse_mode = true;
        ++options.mouse_inits;
    } else if (code == "/B" || code == "/b") {
        options.cue_on = true;
    } else if (code == "/F" || code == "/f") {
        options.backgrounds = Backgrounds::reverse_video;
    }
}

}  // namespace

int escape_delay_from(const char* value, int fallback) {
    if (value == nullptr) return fallback;
    Number n = text_to_number(value);
    return n.ok && n.value >= 1 && n.value <= 1000 ? n.value : fallback;
}

Options parse_options(std::string_view rest) {
    Options options;
    while (!rest.empty()) {
        while (!rest.empty() && is_separator(rest.substr(0, char_length(rest)))) rest.remove_prefix(char_length(rest));
        std::size_t end = 0;
        while (end < rest.size() && !is_separator(rest.substr(end, char_length(rest.substr(end)))))
            end += char_length(rest.substr(end));
        if (end > 0) apply_option(options, rest.substr(0, end));
        rest.remove_prefix(end);
    }
    return options;
}

}  // namespace zelto
