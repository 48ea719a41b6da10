#include "terminal/styles.h"

#include <array>
#include <cstddef>

namespace zelto {
namespace {

constexpr std::array<std::string_view, 17> code_parameters = {
    "0", "34", "35", "33", "36", "41", "45", "46", "1;33", "1;36", "1;47", "1;41", "1;45", "1;42", "1;43", "1;46", "7",
};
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

constexpr bool same(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

constexpr Colours colours_of(std::string_view parameters) {
    int foreground = 7, background = 0;
    bool bright = false, reverse = false;
    while (!parameters.empty()) {
        std::size_t end = parameters.find(';');
        std::string_view p = parameters.substr(0, end);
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
    if (bright) foreground += 8;
    Colours c{pc_colours[static_cast<std::size_t>(foreground)], pc_colours[static_cast<std::size_t>(background)]};
    if (reverse) c = {c.background, c.foreground};
    return c;
}

// "38;2;r;g;b;48;2;r;g;b" with the numbers in decimal.
struct FixedText {
    char bytes[48]{};
    std::size_t size = 0;
    constexpr void put(std::string_view s) {
        for (char ch : s) bytes[size++] = ch;
    }
    constexpr void put(int n) {
        if (n >= 100) bytes[size++] = static_cast<char>('0' + n / 100);
        if (n >= 10) bytes[size++] = static_cast<char>('0' + n / 10 % 10);
        bytes[size++] = static_cast<char>('0' + n % 10);
    }
};

constexpr FixedText fixed_text(Colours c) {
    FixedText t;
    t.put("38;2;");
    t.put(c.foreground.r);
    t.put(";");
    t.put(c.foreground.g);
    t.put(";");
    t.put(c.foreground.b);
    t.put(";48;2;");
    t.put(c.background.r);
    t.put(";");
    t.put(c.background.g);
    t.put(";");
    t.put(c.background.b);
    return t;
}

template <std::size_t N>
constexpr std::array<FixedText, N> fixed_table(const std::array<std::string_view, N>& parameters) {
    std::array<FixedText, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = fixed_text(colours_of(parameters[i]));
    return out;
}

// Read-only, made at compile time.
constexpr auto fixed_codes = fixed_table(code_parameters);
constexpr auto fixed_reverse = fixed_table(reverse_parameters);

}  // namespace

Palette palette_from(const char* zelto_palette, const char* colorterm) {
    if (zelto_palette != nullptr) {
        if (same(zelto_palette, "fixed")) return Palette::fixed;
        if (same(zelto_palette, "terminal")) return Palette::terminal;
    }
    if (colorterm != nullptr && (same(colorterm, "truecolor") || same(colorterm, "24bit"))) return Palette::fixed;
    return Palette::terminal;
}

Rgb pc_colour(int index) { return pc_colours[static_cast<std::size_t>(index & 15)]; }

Colours style_colours(Style style, Backgrounds backgrounds) { return colours_of(style_parameters(style, backgrounds)); }

std::string_view fixed_parameters(Style style, Backgrounds backgrounds) {
    const FixedText& t =
        (backgrounds == Backgrounds::codes ? fixed_codes : fixed_reverse)[static_cast<std::size_t>(style)];
    return {t.bytes, t.size};
}

std::string_view plain_fixed_parameters() { return fixed_parameters(Style::plain, Backgrounds::codes); }

std::string_view style_parameters(Style style, Backgrounds backgrounds) {
    auto i = static_cast<std::size_t>(style);
    return backgrounds == Backgrounds::codes ? code_parameters[i] : reverse_parameters[i];
}

}  // namespace zelto
