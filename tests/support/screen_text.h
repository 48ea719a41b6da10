// The fake terminal's screen as pictures: what the user sees in a region of
// the 80 x 25 screen model, as text lines a test can spell out.
//
//   EXPECT_EQ(test_screen::text(rig.con.out.model(), 2, 5, 30, 53), R"(
//   ...)");
//
// text():   one line per row, UTF-8, each character once (a two-column
//           character is one character of the line, as a terminal shows
//           it); a shadow cell is "▒"; trailing blanks are left off.
// styles(): one line per row, one letter per column naming the cell's style
//           (style_mark below), so that the two lines line up in a
//           monospace font; trailing plain cells are left off.
// A picture starts with a line feed and ends each row with one, so that a
// raw string can hold it from the line after its opening quote:
//   R"(
//   row one
//   row two
//   )"
#pragma once

#include <string>

#include "terminal/screen_model.h"
#include "text/utf8.h"

namespace test_screen {

// One letter per style: lower case for a coloured foreground, upper case for
// its bright form; a background colour as its letter under "on".
inline char style_mark(zelto::Style s) {
    using zelto::Style;
    switch (s) {
        case Style::plain: return '.';
        case Style::blue: return 'b';
        case Style::magenta: return 'm';
        case Style::yellow: return 'y';
        case Style::cyan: return 'c';
        case Style::bright_yellow: return 'Y';
        case Style::bright_cyan: return 'C';
        case Style::on_red: return 'r';             // red background
        case Style::on_magenta: return 'p';         // purple background
        case Style::on_cyan: return 'a';            // aqua background
        case Style::bright_on_red: return 'R';      // bright, red background
        case Style::bright_on_magenta: return 'P';  // bright, purple background
        case Style::bright_on_cyan: return 'A';     // bright, aqua background
        case Style::bright_on_green: return 'G';    // bright, green background
        case Style::bright_on_yellow: return 'N';   // bright, brown background (the PC's colour 3)
        case Style::bright_on_white: return 'W';    // bright, white background
        case Style::reverse: return 'v';
    }
    return '?';
}

// A cell as the text the user sees in it; "" for the right half of a
// two-column character.
inline std::string cell_text(const zelto::Cell& cell) {
    if (cell.shadow) return "▒";
    if (cell.remnant != 0)
        return cell.ch == U'■' ? "█" : cell.remnant == 1 ? cell_text({cell.ch, 1, cell.style, false, 0}) : " ";
    if (cell.columns == 0) return "";
    char bytes[4];
    return std::string(bytes, zelto::encode_utf8(cell.ch, bytes));
}

inline std::string text(const zelto::ScreenModel& model, int top, int bottom, int left = 1,
                        int right = zelto::screen_columns) {
    std::string out = "\n";
    for (int r = top; r <= bottom; ++r) {
        std::string line;
        for (int c = left; c <= right; ++c) line += cell_text(model.cell(r, c));
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    return out;
}

inline std::string styles(const zelto::ScreenModel& model, int top, int bottom, int left = 1,
                          int right = zelto::screen_columns) {
    std::string out = "\n";
    for (int r = top; r <= bottom; ++r) {
        std::string line;
        for (int c = left; c <= right; ++c) line += style_mark(model.cell(r, c).style);
        line.erase(line.find_last_not_of('.') + 1);
        out += line + "\n";
    }
    return out;
}

}  // namespace test_screen
