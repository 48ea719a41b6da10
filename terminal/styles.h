// The named text styles and the SGR parameters that write them.
#pragma once

#include <cstdint>
#include <string_view>

namespace zelto {

enum class Style : std::uint8_t {
    plain,  // default attributes (no style sequence)
    blue,
    magenta,
    yellow,
    cyan,
    on_red,
    on_magenta,
    on_cyan,
    bright_yellow,
    bright_cyan,
    bright_on_white,
    bright_on_red,
    bright_on_magenta,
    bright_on_green,
    bright_on_yellow,
    bright_on_cyan,
    reverse,
};

// How background styles are written: SGR 40-47 codes, or (option /F) the
// foreground code with reverse video, for terminals with poor colours.
enum class Backgrounds : std::uint8_t { codes, reverse_video };

// SGR parameters of a style.
std::string_view style_parameters(Style style, Backgrounds backgrounds);

}  // namespace zelto
