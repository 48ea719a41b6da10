// Prints names in the big letters of the bitmap fonts, for people to look at:
// every character from the pixel font (a character that no font has as the
// crossed box), glyph after glyph by their advances.
//
//   pixel_sheet [--rows 7|14] [--condensed] [--blocks] NAME...
//   pixel_sheet [--rows 7|14] [--condensed] [--blocks] --block HEX
//
// --block draws the glyphs the face has of the 256 code points from HEX (a
// line of tests/golden/pixel_font_digests.txt), sixteen code points to a
// line, each line after the first of them. Without --blocks each pixel is "#" or "." (the notation of the golden
// pictures); with it the name is drawn as on the screen: at 14 rows two
// pixel rows to a line in half blocks, at 7 rows each pixel as "██".
// --condensed draws the names in the condensed face.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "font/pixel_font.h"

namespace {

// Code points of UTF-8 text; a byte that does not begin a character counts
// as U+FFFD.
std::vector<char32_t> decode(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        int more = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (more < 0 || i + static_cast<std::size_t>(more) >= text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = more == 0 ? b : (b & (0x3F >> more));
        bool ok = true;
        for (int k = 1; k <= more; ++k) {
            auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += 1 + static_cast<std::size_t>(more);
    }
    return out;
}

// The name's pixels, row by row, "#" or ".".
std::vector<std::string> picture(const std::vector<char32_t>& name, zelto::PixelRows rows, zelto::PixelFace face) {
    std::vector<std::string> lines(static_cast<std::size_t>(rows));
    for (char32_t cp : name) {
        zelto::PixelGlyph g;
        if (!zelto::find_pixel_glyph(cp, rows, g, face)) g = zelto::replacement_glyph(rows, face);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) lines[static_cast<std::size_t>(y)] += g.pixel(x, y) ? '#' : '.';
    }
    return lines;
}

void print(const std::vector<std::string>& lines, zelto::PixelRows rows, bool blocks);

// The glyphs of a block of 256 code points that the face has.
void print_block(char32_t first, zelto::PixelRows rows, zelto::PixelFace face, bool blocks) {
    for (char32_t line = first; line < first + 0x100; line += 0x10) {
        std::vector<char32_t> name;
        for (char32_t cp = line; cp < line + 0x10; ++cp) {
            zelto::PixelGlyph g;
            if (zelto::find_pixel_glyph(cp, rows, g, face)) name.push_back(cp);
        }
        if (name.empty()) continue;
        std::printf("U+%05X\n", static_cast<unsigned>(line));
        print(picture(name, rows, face), rows, blocks);
    }
}

void print_blocks(const std::vector<std::string>& lines, zelto::PixelRows rows) {
    if (rows == zelto::PixelRows::seven) {
        for (const auto& line : lines) {
            std::string out;
            for (char c : line) out += c == '#' ? "██" : "  ";
            std::printf("%s\n", out.c_str());
        }
        return;
    }
    for (std::size_t y = 0; y + 1 < lines.size(); y += 2) {
        std::string out;
        for (std::size_t x = 0; x < lines[y].size(); ++x) {
            bool top = lines[y][x] == '#', bottom = lines[y + 1][x] == '#';
            out += top && bottom ? "█" : top ? "▀" : bottom ? "▄" : " ";
        }
        std::printf("%s\n", out.c_str());
    }
}

void print(const std::vector<std::string>& lines, zelto::PixelRows rows, bool blocks) {
    if (blocks)
        print_blocks(lines, rows);
    else
        for (const auto& line : lines) std::printf("%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    zelto::PixelRows rows = zelto::PixelRows::fourteen;
    zelto::PixelFace face = zelto::PixelFace::regular;
    bool blocks = false;
    int names = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc) {
            std::string value = argv[++i];
            if (value != "7" && value != "14") {
                std::fprintf(stderr, "pixel_sheet: --rows takes 7 or 14\n");
                return 2;
            }
            rows = value == "7" ? zelto::PixelRows::seven : zelto::PixelRows::fourteen;
        } else if (std::strcmp(argv[i], "--condensed") == 0) {
            face = zelto::PixelFace::condensed;
        } else if (std::strcmp(argv[i], "--blocks") == 0) {
            blocks = true;
        } else if (std::strcmp(argv[i], "--block") == 0 && i + 1 < argc) {
            const char* hex = argv[++i];
            if (std::strncmp(hex, "U+", 2) == 0) hex += 2;
            char* end = nullptr;
            unsigned long first = std::strtoul(hex, &end, 16);
            if (end == hex || *end != '\0' || first > 0x10FFFF) {
                std::fprintf(stderr, "pixel_sheet: --block takes a code point in hexadecimal\n");
                return 2;
            }
            if (names++ > 0) std::printf("\n");
            print_block(static_cast<char32_t>(first & ~0xFFUL), rows, face, blocks);
        } else {
            if (names++ > 0) std::printf("\n");
            print(picture(decode(argv[i]), rows, face), rows, blocks);
        }
    }
    if (names == 0) {
        std::fprintf(stderr, "usage: pixel_sheet [--rows 7|14] [--condensed] [--blocks] NAME... | --block HEX\n");
        return 2;
    }
    return 0;
}
