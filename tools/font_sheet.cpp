// Prints the whole big-letter font as a UTF-8 sheet for people to look at:
// each glyph in its 10 x 7 box (5 x 7 for the narrow ones), labelled with its
// index and character. "■" shows as "██" and "●" as "● ", so the columns stay
// straight on an ordinary terminal.
//
//   font_sheet > docs/FONT.txt

#include <cstdio>
#include <string>

#include "font/font.h"

namespace {

constexpr int per_band = 6;     // glyphs side by side
constexpr int cell_width = 13;  // "|" + 10 columns + "|" + one column gap

// Character code shown by a glyph index; 0 for the blank glyph.
int glyph_code(int glyph) {
    if (glyph == zelto::glyph_blank) return 0;
    if (glyph <= 91) return glyph + 31;  // "!".."z"
    return glyph + 69;                   // "｡".."ﾟ"
}

void append_utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// "34 A"; the label takes exactly as many columns as it has code points.
std::string label(int glyph, int& columns) {
    std::string out = std::to_string(glyph) + " ";
    int code = glyph_code(glyph);
    if (code == 0)
        out += "blank";
    else if (code == 0x5C)
        append_utf8(out, 0xA5);  // the yen sign of the single-byte set
    else if (code >= 0xA1)
        append_utf8(out, 0xFF61 + (code - 0xA1));
    else
        append_utf8(out, static_cast<unsigned>(code));
    columns = static_cast<int>(std::to_string(glyph).size()) + 1 + (code == 0 ? 5 : 1);
    return out;
}

// One glyph row in UTF-8; returns its columns.
int row_to_utf8(zelto::PictureCells row, std::string& out) {
    using zelto::PictureCell;
    for (std::size_t i = 0; i < row.size(); ++i) {
        switch (row[i]) {
            case PictureCell::block: out += "██"; break;
            case PictureCell::dot: out += "● "; break;
            case PictureCell::mark_o: out += 'o'; continue;
            case PictureCell::mark_r: out += 'R'; continue;
            case PictureCell::mark_v: out += 'V'; continue;
            default: out += ' '; continue;
        }
        ++i;  // a block or a dot is two columns
    }
    return static_cast<int>(row.size());
}

void pad(std::string& line, int& columns, int to) {
    while (columns < to) {
        line += ' ';
        ++columns;
    }
}

void trim_and_print(std::string& line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::printf("%s\n", line.c_str());
}

void print_band(int first, int last) {
    std::string line;
    int columns = 0;
    for (int g = first; g <= last; ++g) {
        int label_columns = 0;
        line += label(g, label_columns);
        columns += label_columns;
        pad(line, columns, (g - first + 1) * cell_width);
    }
    trim_and_print(line);

    for (int r = 0; r <= zelto::glyph_rows + 1; ++r) {
        line.clear();
        columns = 0;
        for (int g = first; g <= last; ++g) {
            int width = zelto::glyph_width(g);
            if (r == 0 || r == zelto::glyph_rows + 1) {
                line += '+' + std::string(static_cast<std::size_t>(width), '-') + '+';
                columns += width + 2;
            } else {
                line += '|';
                columns += 1 + row_to_utf8(zelto::glyph_row(g, r), line);
                line += '|';
                columns += 1;
            }
            pad(line, columns, (g - first + 1) * cell_width);
        }
        trim_and_print(line);
    }
    std::printf("\n");
}

}  // namespace

int main() {
    std::printf("Zelto big-letter font: %d glyphs of %d rows, %d columns wide (%d for \"_\", \"ﾞ\" and \"ﾟ\").\n",
                zelto::glyph_count, zelto::glyph_rows, zelto::glyph_full_width, zelto::glyph_narrow_width);
    std::printf("Each \"■\" shows as \"██\", each \"●\" as \"● \". Made by tools/font_sheet.\n\n");
    for (int first = 1; first <= zelto::glyph_count; first += per_band) {
        int last = first + per_band - 1;
        print_band(first, last > zelto::glyph_count ? zelto::glyph_count : last);
    }
    return 0;
}
