// Terminal output: the only way the program writes to the screen.
//
// The program composes Shift-JIS text and ANSI sequences; this layer writes
// them at once (no buffering), converted to the terminal's encoding, and keeps
// a model of the 80 x 25 screen so that it can centre and repaint it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text.h"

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

// SGR parameters of a style for the current `background_codes`.
std::string_view style_parameters(Style style);

void put_text(std::string_view text);
void new_line();
void ring_bell();
void clear_screen();
void move_cursor(int row, int column);
void put_styled(Style style, std::string_view text);
void put_reverse(std::string_view text);
[[noreturn]] void fatal_stop(std::string_view message);
[[noreturn]] void normal_exit();

enum class Encoding : std::uint8_t { sjis, utf8 };

// Chooses the terminal's encoding: ZELTO_ENCODING (sjis or utf-8) wins over
// the locale's character set.
Encoding encoding_from(const char* zelto_encoding, const char* locale_charset);

// Prepares the console: encoding, ambiguous width, screen size. Called once at
// start, after the terminal is in raw mode.
void console_start();
// Sets the output's encoding and the width (1 or 2) in which the terminal
// draws East Asian ambiguous characters; used by console_start and tests.
void console_configure(Encoding encoding, int ambiguous_width);

// The screen model: what the program has written to each cell.
struct Cell {
    char bytes[2];      // the Shift-JIS character (one or two bytes); ' ' when blank
    std::uint8_t size;  // bytes used: 1 or 2; 0 = right half of a two-column character
    Style style;
    bool shadow;        // a shadow cell (ESC 0xFE)
    // On a terminal that draws ambiguous characters one column wide, a
    // two-column character is sent as two one-column pieces ("■" as "██"),
    // and overwriting one column leaves the other piece on the screen:
    // 1 = the left piece of `bytes` remains here, 2 = the right piece.
    std::uint8_t remnant;
};
const Cell& model_cell(int row, int column);
int model_cursor_row();
int model_cursor_column();

// Terminal geometry; the 80 x 25 picture is drawn centred in a larger one.
void set_terminal_size(int rows, int columns);
int row_offset();
int column_offset();
bool terminal_too_small();
// Clears the terminal and redraws every cell of the model, then puts the
// cursor back where the program left it.
void repaint_screen();
Encoding console_encoding();

// Text from the terminal's side (the command line) in Shift-JIS.
Text<1024> terminal_text_to_sjis(std::string_view text);

}  // namespace zelto
