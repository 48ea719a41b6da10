#include "terminal/styles.h"

#include <array>

namespace zelto {
namespace {

constexpr std::array<std::string_view, 17> code_parameters = {
    "0", "34", "35", "33", "36", "41", "45", "46", "1;33", "1;36", "1;47", "1;41", "1;45", "1;42", "1;43", "1;46", "7",
};
constexpr std::array<std::string_view, 17> reverse_parameters = {
    "0",    "34",     "35",     "33",     "36",     "31;7",   "35;7",   "36;7", "1;33",
    "1;36", "1;37;7", "1;31;7", "1;35;7", "1;32;7", "1;33;7", "1;36;7", "7",
};

}  // namespace

std::string_view style_parameters(Style style, Backgrounds backgrounds) {
    auto i = static_cast<std::size_t>(style);
    return backgrounds == Backgrounds::codes ? code_parameters[i] : reverse_parameters[i];
}

}  // namespace zelto
