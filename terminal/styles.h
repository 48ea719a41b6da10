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

// Which colours the styles are painted in: the terminal's own palette (the
// style's SGR codes as they are), or the 16 colours of the PC text screen as
// exact 24-bit values, every cell with an explicit foreground and background.
enum class Palette : std::uint8_t { terminal, fixed };

// ZELTO_PALETTE (fixed or terminal) wins; otherwise fixed when the terminal
// says it has 24-bit colour (COLORTERM truecolor or 24bit).
Palette palette_from(const char* zelto_palette, const char* colorterm);

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The 16 colours of the PC text screen: 0..7 the normal ones in ANSI order
// (black, red, green, brown, blue, magenta, cyan, light grey), 8..15 their
// bright forms.
Rgb pc_colour(int index);

// What a style means on the PC text screen, light grey on black by default:
// SGR 1 makes the foreground the bright colour of its pair, 3c and 4c set
// foreground and background, 7 swaps them.
struct Colours {
    Rgb foreground, background;
};
Colours style_colours(Style style, Backgrounds backgrounds);

// The SGR parameters that paint those colours exactly: "38;2;r;g;b;48;2;r;g;b".
std::string_view fixed_parameters(Style style, Backgrounds backgrounds);
// The same for the colours of the plain style, and for a background alone.
std::string_view plain_fixed_parameters();

}  // namespace zelto
