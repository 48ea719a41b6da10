/*
 * Turns a style into SGR parameter text and decides which palette that text is written for. Two
 * tables of SGR codes, indexed by the style's number, are the source: colours_of reads a code
 * string back into a pair of RGB colours, and pair_text writes that pair out as 24-bit or cube
 * parameters. For the styles this is done at compile time into four tables, so those lookups
 * return views of static data. Colours chosen at run time go through the same writers and come
 * back by value in a ColourText. The palette is chosen from the environment first, and the probe's
 * answer counts when that left the choice unsettled.
 */
#include "terminal/styles.h"

#include <array>
#include <cstddef>

namespace zelto {
namespace {

// Indexed by the numeric value of Style, so the order here and in reverse_parameters must follow
// the enum.
constexpr std::array<std::string_view, 17> code_parameters = {
    "0", "34", "35", "33", "36", "41", "45", "46", "1;33", "1;36", "1;47", "1;41", "1;45", "1;42", "1;43", "1;46", "7",
};
// A background is written as a foreground plus 7, which also changes the text colour: "41" gives
// light grey on red, while "31;7" gives black on red.
constexpr std::array<std::string_view, 17> reverse_parameters = {
    "0",    "34",     "35",     "33",     "36",     "31;7",   "35;7",   "36;7", "1;33",
    "1;36", "1;37;7", "1;31;7", "1;35;7", "1;32;7", "1;33;7", "1;36;7", "7",
};

constexpr std::array<Rgb, 16> pc_colours = {{
    {0x00, 0x00, 0x00},
    {0xAA, 0x00, 0x00},
    {0x00, 0xAA, 0x00},
    {0xAA, 0x55, 0x00},
    {0x00, 0x00, 0xAA},
    {0xAA, 0x00, 0xAA},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0xFF, 0x55, 0x55},
    {0x55, 0xFF, 0x55},
    {0xFF, 0xFF, 0x55},
    {0x55, 0x55, 0xFF},
    {0xFF, 0x55, 0xFF},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF},
}};

// Compares without regard to ASCII case.
constexpr bool same(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
        if (x != y) return false;
    }
    // One string has ended here, so this is true only if both have: "256" does not match "256col".
    return *a == *b;
}

// Reads the forms the two tables use; "0" matches no branch and leaves light grey on black. A
// colour digit must be 0 to 7 to stay inside pc_colours.
constexpr Colours colours_of(std::string_view parameters) {
    int foreground = 7, background = 0;
    bool bright = false, reverse = false;
    while (!parameters.empty()) {
        std::size_t end = parameters.find(';');
        std::string_view p = parameters.substr(0, end);
        // The last parameter has no ";", and npos + 1 would wrap to 0, remove nothing and loop for
        // ever.
        parameters.remove_prefix(end == std::string_view::npos ? parameters.size() : end + 1);
        if (p == "1")
            bright = true;
        else if (p == "7")
            reverse = true;
        else if (p.size() == 2 && p[0] == '3')
            foreground = p[1] - '0';
        else if (p.size() == 2 && p[0] == '4')
            background = p[1] - '0';
    }
    // Applied after the loop and before the swap, so brightness stays with the original
    // foreground: "1;31;7" becomes black on bright red (FF 55 55).
    if (bright) foreground += 8;
    Colours c{pc_colours[static_cast<std::size_t>(foreground)], pc_colours[static_cast<std::size_t>(background)]};
    if (reverse) c = {c.background, c.foreground};
    return c;
}

// SGR parameters with the numbers in decimal.
struct FixedText {
    // There is no bounds check in put. The longest pair, with three digits in all six components,
    // takes 33 bytes.
    char bytes[48]{};
    std::size_t size = 0;
    constexpr void put(std::string_view s) {
        for (char ch : s) bytes[size++] = ch;
    }
    // Takes 0 to 999 without leading zeros; the % 10 keeps an inner zero, so 105 gives "1", "0",
    // "5".
    constexpr void put(int n) {
        if (n >= 100) bytes[size++] = static_cast<char>('0' + n / 100);
        if (n >= 10) bytes[size++] = static_cast<char>('0' + n / 10 % 10);
        bytes[size++] = static_cast<char>('0' + n % 10);
    }
    constexpr void put(Rgb c) {
        put(c.r);
        put(";");
        put(c.g);
        put(";");
        put(c.b);
    }
};

// The cube's six levels are 0, 95, 135, 175, 215 and 255; the PC's four
// (0, 85, 170, 255) each come within 10 of one of them.
constexpr int cube_level(int component) {
    // 48 and 115 lie about midway between levels 0, 95 and 135. Above that the levels are 40
    // apart: 170 gives 135 / 40 = 3, which is level 175.
    if (component < 48) return 0;
    if (component < 115) return 1;
    return (component - 35) / 40;
}

// The cube follows the 16 basic colours in the palette, so results run from 16 to 231.
constexpr int cube_of(Rgb c) { return 16 + 36 * cube_level(c.r) + 6 * cube_level(c.g) + cube_level(c.b); }

// "38;2;r;g;b;48;2;r;g;b", or "38;5;n;48;5;n" from the cube.
constexpr FixedText pair_text(Palette palette, Rgb foreground, Rgb background) {
    FixedText t;
    if (palette == Palette::cube) {
        t.put("38;5;");
        t.put(cube_of(foreground));
        t.put(";48;5;");
        t.put(cube_of(background));
        return t;
    }
    // Any palette but the cube gets the 24-bit form, Palette::terminal included.
    t.put("38;2;");
    t.put(foreground);
    t.put(";48;2;");
    t.put(background);
    return t;
}

template <std::size_t N>
constexpr std::array<FixedText, N> own_table(Palette palette, const std::array<std::string_view, N>& parameters) {
    std::array<FixedText, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        Colours c = colours_of(parameters[i]);
        out[i] = pair_text(palette, c.foreground, c.background);
    }
    return out;
}

// "screen", "tmux", or either with a suffix after "." or "-"
// ("screen.xterm-new", "screen-bce", "tmux-direct").
constexpr bool multiplexer(std::string_view term) {
    for (std::string_view name : {std::string_view("screen"), std::string_view("tmux")}) {
        if (term.substr(0, name.size()) != name) continue;
        // The size test comes first, so the index stays inside the string; a longer word such as
        // "screenful" is refused.
        if (term.size() == name.size() || term[name.size()] == '.' || term[name.size()] == '-') return true;
    }
    return false;
}

// Read-only, made at compile time.
constexpr auto fixed_codes = own_table(Palette::fixed, code_parameters);
constexpr auto fixed_reverse = own_table(Palette::fixed, reverse_parameters);
constexpr auto cube_codes = own_table(Palette::cube, code_parameters);
constexpr auto cube_reverse = own_table(Palette::cube, reverse_parameters);

// Brown has levels 3, 1 and 0, which makes index 130.
static_assert(cube_of({0xAA, 0x55, 0x00}) == 16 + 36 * 3 + 6 * 1);

ColourText to_colour_text(const FixedText& t) {
    // FixedText is local to this file, so the text is copied into the public type.
    ColourText out;
    for (std::size_t i = 0; i < t.size; ++i) out.bytes[i] = t.bytes[i];
    out.size = t.size;
    return out;
}

}  // namespace

PaletteChoice palette_from(const PaletteClues& clues) {
    // An unrecognised value is ignored and the next clue is tried.
    if (const char* z = clues.zelto_palette; z != nullptr) {
        if (same(z, "fixed")) return {Palette::fixed, true};
        if (same(z, "256")) return {Palette::cube, true};
        if (same(z, "terminal")) return {Palette::terminal, true};
    }
    if (const char* c = clues.colorterm; c != nullptr && (same(c, "truecolor") || same(c, "24bit")))
        return {Palette::fixed, true};
    if (const char* t = clues.term; t != nullptr) {
        // A case-sensitive search anywhere in the name, so "xterm-256color" matches.
        if (std::string_view(t).find("256col") != std::string_view::npos) return {Palette::cube, true};
        // GNU screen and tmux take the cube's codes whatever they name, and
        // pass on what the outer terminal shows: the cube, or the nearest of
        // the colours it has. They answer no colour query.
        if (multiplexer(t)) return {Palette::cube, true};
        // The Linux console has sixteen colours and would print a query.
        if (same(t, "linux")) return {Palette::terminal, true};
    }
    return {Palette::terminal, false};
}

Palette palette_after_probe(PaletteChoice choice, bool colour_answered) {
    // A settled choice stands even if the terminal answered.
    if (choice.settled || !colour_answered) return choice.palette;
    return Palette::cube;
}

int cube_index(Rgb colour) { return cube_of(colour); }

// The mask keeps any index inside the table: 16 wraps to 0.
Rgb pc_colour(int index) { return pc_colours[static_cast<std::size_t>(index & 15)]; }

Colours style_colours(Style style, Backgrounds backgrounds) { return colours_of(style_parameters(style, backgrounds)); }

std::string_view fixed_parameters(Style style, Backgrounds backgrounds) {
    const FixedText& t =
        (backgrounds == Backgrounds::codes ? fixed_codes : fixed_reverse)[static_cast<std::size_t>(style)];
    // The view points into a static table and stays valid for the whole run.
    return {t.bytes, t.size};
}

std::string_view plain_fixed_parameters() { return fixed_parameters(Style::plain, Backgrounds::codes); }

std::string_view own_parameters(Palette palette, Style style, Backgrounds backgrounds) {
    if (palette != Palette::cube) return fixed_parameters(style, backgrounds);
    const FixedText& t =
        (backgrounds == Backgrounds::codes ? cube_codes : cube_reverse)[static_cast<std::size_t>(style)];
    return {t.bytes, t.size};
}

ColourText colour_pair_parameters(Palette palette, Rgb foreground, Rgb background) {
    return to_colour_text(pair_text(palette, foreground, background));
}

namespace {

// "38;..." or "48;...": one colour.
ColourText one_colour(Palette palette, std::string_view which, Rgb colour) {
    FixedText t;
    t.put(which);
    if (palette == Palette::cube) {
        t.put(";5;");
        t.put(cube_of(colour));
    } else {
        t.put(";2;");
        t.put(colour);
    }
    return to_colour_text(t);
}

}  // namespace

ColourText background_parameters(Palette palette, Rgb background) { return one_colour(palette, "48", background); }

ColourText foreground_parameters(Palette palette, Rgb foreground) { return one_colour(palette, "38", foreground); }

std::string_view style_parameters(Style style, Backgrounds backgrounds) {
    auto i = static_cast<std::size_t>(style);
    return backgrounds == Backgrounds::codes ? code_parameters[i] : reverse_parameters[i];
}

}  // namespace zelto
