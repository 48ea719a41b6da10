// The named text styles and the SGR parameters that write them.
#pragma once

#include <cstddef>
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

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// SGR parameters of a style.
std::string_view style_parameters(Style style, Backgrounds backgrounds);

// Which colours the styles are painted in: the terminal's own palette (the
// style's SGR codes as they are), or the 16 colours of the PC text screen,
// every cell with an explicit foreground and background: as exact 24-bit
// values (`fixed`), or as the nearest colours of the 256-colour cube
// (`cube`, within 10 of each component) for terminals without 24-bit colour.
enum class Palette : std::uint8_t { terminal, fixed, cube };

// The program paints every cell itself: no theme of the terminal shows.
constexpr bool own_colours(Palette p) { return p != Palette::terminal; }

// What the environment says about the terminal's colours.
struct PaletteClues {
    const char* zelto_palette = nullptr;  // fixed, 256 or terminal: wins
    const char* colorterm = nullptr;      // truecolor or 24bit: 24-bit colours
    const char* term = nullptr;           // "256color" or a multiplexer: the cube; "linux": none
};

// The palette the environment decides; `settled` is false when it decides
// nothing, and the terminal is then asked whether it has a colour palette.
struct PaletteChoice {
    Palette palette = Palette::terminal;
    bool settled = false;
};
PaletteChoice palette_from(const PaletteClues& clues);
// After the probe: a terminal that answered the colour query has the cube.
Palette palette_after_probe(PaletteChoice choice, bool colour_answered);

// The index in the 256-colour palette of the cube colour nearest to a PC colour.
int cube_index(Rgb colour);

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
// The same for the colours of the plain style.
std::string_view plain_fixed_parameters();

// The SGR parameters of a style's colours in one of the own palettes: the
// 24-bit form above, or "38;5;n;48;5;n" from the cube.
std::string_view own_parameters(Palette palette, Style style, Backgrounds backgrounds);
// The parameters of a foreground and a background colour, and of a
// background alone ("48;2;r;g;b" or "48;5;n"), in one of the own palettes.
struct ColourText {
    char bytes[48]{};
    std::size_t size = 0;
    std::string_view view() const { return {bytes, size}; }
};
ColourText colour_pair_parameters(Palette palette, Rgb foreground, Rgb background);
ColourText background_parameters(Palette palette, Rgb background);
// A foreground alone: "38;2;r;g;b" or "38;5;n".
ColourText foreground_parameters(Palette palette, Rgb foreground);

}  // namespace zelto
