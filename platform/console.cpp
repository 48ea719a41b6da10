/*
 * Draws the program's Shift-JIS text on the terminal and keeps a model of the 25 x 80 picture, so
 * that the screen can be painted again at any time. Text goes through write_text, which puts each
 * character first into the model and then out in the terminal's encoding; repaint_screen plays the
 * model back. The shared state is in `con`: cursor, style in progress, offsets and glyph tables.
 * console_start settles size, encoding and ambiguous width, in that order, and has to run before
 * text is written, since a UTF-8 terminal needs the tables it builds.
 */
#include "platform/console.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "driver/state.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/services.h"
#include "platform/text.h"

namespace zelto {
namespace {

constexpr int model_rows = 25;
constexpr int model_columns = 80;

// What one Shift-JIS character becomes on a UTF-8 terminal, padding included.
struct Glyph {
    // The longest entry is "██" with 6 bytes; a padded narrow character needs at most 4 and a
    // blank.
    char bytes[10];
    std::uint8_t size;
    std::uint8_t left_size;  // padded to two columns: bytes of its first column; 0 = one wide character
};

struct Console {
    Encoding encoding = Encoding::sjis;
    int ambiguous_width = 1;
    std::array<Glyph, 256> single{};          // one-byte codes
    // For example, lead 0x81 with trail 0x40 is entry 1 * 256 + 64 = 320.
    std::array<Glyph, 128 * 256> double_{};   // two-byte codes, indexed (lead - 0x80) * 256 + trail
    Cell cells[model_rows][model_columns]{};  // what the program has written
    int row = 1, column = 1;                  // the program's cursor
    int terminal_rows = 25, terminal_columns = 80;
    int top = 0, left = 0;                    // offset of the picture in a larger terminal
    bool too_small = false;
    Style drawing = Style::plain;             // style of the write in progress
};
Console con;

// A cell's size is 1 or 2 for a character that starts there and 0 for the right half of a
// two-column one. A blank is therefore a real one-byte space, not size 0, which a repaint would
// skip.
constexpr Cell blank_cell{{' ', 0}, 1, Style::plain, false, 0};

struct WidthEntry {
    std::uint32_t code_point;
    std::uint8_t ambiguous;
};
// Must be sorted by ascending code point without duplicates, because width_class finds its entry
// by halving the range.
constexpr WidthEntry narrow_table[] = {
#include "sjis_narrow.inc"
};

// 0 = always two columns, 1 = ambiguous, 2 = always one column.
int width_class(std::uint32_t cp) {
    std::size_t lo = 0, hi = std::size(narrow_table);
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (narrow_table[mid].code_point < cp) lo = mid + 1;
        else hi = mid;
    }
    if (lo < std::size(narrow_table) && narrow_table[lo].code_point == cp)
        return narrow_table[lo].ambiguous ? 1 : 2;
    return 0;
}

// `s` must hold one whole, well-formed character of `n` bytes; nothing is checked. E2 96 A0 gives
// 2, then 2 * 64 + 0x16 = 0x96, then 0x96 * 64 + 0x20 = 0x25A0.
std::uint32_t decode_utf8(const char* s, std::size_t n) {
    auto b = static_cast<unsigned char>(s[0]);
    if (n == 1) return b;
    std::uint32_t cp = n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t i = 1; i < n; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return cp;
}

// `utf8` may have at most the 10 bytes of the glyph; the copy does not check. A left_size of 0
// says the glyph cannot be split into columns.
void set_glyph(Glyph& g, std::string_view utf8) {
    std::memcpy(g.bytes, utf8.data(), utf8.size());
    g.size = static_cast<std::uint8_t>(utf8.size());
    g.left_size = 0;
}

// Reads con.ambiguous_width, so that has to be set before. A table built once spares a conversion
// for each character written.
void build_utf8_tables() {
    for (int b = 0; b < 256; ++b) {
        Glyph& g = con.single[b];
        if (b < 0x80) {
            g.bytes[0] = static_cast<char>(b);
            g.size = 1;
        } else if (b >= 0xA1 && b <= 0xDF) {  // half-width katakana U+FF61..U+FF9F
            // Byte 0xB1, for example, is 0xFF61 + 0x10 = U+FF71, sent as EF BD B1.
            std::uint32_t cp = 0xFF61 + (b - 0xA1);
            g.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
            g.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            g.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
            g.size = 3;
        } else {
            set_glyph(g, "?");  // a byte that stands for no character
        }
    }
    iconv_t cd = iconv_open("UTF-8", "CP932");
    for (int lead = 0x80; lead < 0x100; ++lead) {
        for (int trail = 0; trail < 0x100; ++trail) {
            Glyph& g = con.double_[(lead - 0x80) * 256 + trail];
            // Set before the conversion is tried, so each `continue` below leaves a glyph of the
            // right width. Without a converter the whole table stays like this.
            set_glyph(g, "？");  // stands in for a pair that has no character
            if (!is_lead_byte(static_cast<unsigned char>(lead)) || cd == reinterpret_cast<iconv_t>(-1)) continue;
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char out[8];
            char* ip = in;
            char* op = out;
            std::size_t il = 2, ol = sizeof out;
            // Puts the converter back into its initial state, so that a pair that failed cannot
            // affect the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) continue;
            std::size_t n = static_cast<std::size_t>(op - out);
            std::uint32_t cp = decode_utf8(out, n);
            int cls = width_class(cp);
            // A Shift-JIS pair takes two columns in the model. A character the terminal draws in
            // one column has to be filled up to two, or the rest of the row would shift left.
            bool narrow = cls == 2 || (cls == 1 && con.ambiguous_width == 1);
            if (!narrow) {
                set_glyph(g, {out, n});
            } else if (cp == 0x25A0) {
                set_glyph(g, "██");  // a filled block stays solid across both columns
                // Each block is three bytes, so the first column is bytes 0 to 2 and the second
                // bytes 3 to 5.
                g.left_size = 3;
            } else {
                std::memcpy(g.bytes, out, n);
                // The blank fills the second column; left_size then marks where it begins, so
                // emit_remnant can send either column alone.
                g.bytes[n] = ' ';
                g.size = static_cast<std::uint8_t>(n + 1);
                g.left_size = static_cast<std::uint8_t>(n);
            }
        }
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
}

// While the terminal is too small the output is dropped, but the callers still update the model
// and cursor. The next repaint at a sufficient size shows what was written meanwhile.
void emit(std::string_view bytes) {
    if (!con.too_small) host::terminal_write(bytes.data(), static_cast<int>(bytes.size()));
}

// Takes a position in the picture, from 1, and adds the offsets: with top 10 and left 20, row 1
// column 1 becomes row 11 column 21 of the terminal.
void write_cursor_move(int row, int column) {
    Text<32> seq;
    seq.append("\x1b[");
    seq.append(number_to_text(row + con.top).view());
    seq.append(";");
    seq.append(number_to_text(column + con.left).view());
    seq.append("H");
    emit(seq.view());
}

// With size 2 the first byte must be 0x80 or above, otherwise the index falls before the table.
const Glyph& utf8_glyph(const char* bytes, int size) {
    auto lead = static_cast<unsigned char>(bytes[0]);
    return size == 2 ? con.double_[(lead - 0x80) * 256 + static_cast<unsigned char>(bytes[1])] : con.single[lead];
}

// What stays of a two-column character when one of its columns is written
// over: its other piece when it was sent as two pieces, else nothing.
Cell leftover(const Cell& whole, std::uint8_t piece) {
    // A character sent as one wide glyph has no half that could stay, so its other column becomes
    // blank. One sent in two pieces keeps both its bytes in the cell, because emit_remnant needs
    // them to find the glyph again.
    if (con.encoding != Encoding::utf8 || whole.size != 2 || utf8_glyph(whole.bytes, 2).left_size == 0)
        return blank_cell;
    Cell c = whole;
    c.remnant = piece;
    return c;
}

// Stores one character in the model at the cursor and moves the cursor on.
void model_put(const char* bytes, int size, bool shadow) {
    // One byte is one column, two bytes are two; a shadow is always a single column.
    int width = shadow ? 1 : size;
    // Outside the rows nothing is stored, but the column still moves on as it would inside.
    if (con.row < 1 || con.row > model_rows) {
        con.column += width;
        return;
    }
    Cell* line = con.cells[con.row - 1];
    // Runs over the columns about to be covered before the new character is stored, as the old
    // cells are needed to find the halves that get cut. Columns outside 1..80 are skipped one by
    // one, so a character that straddles the edge is handled for the part inside.
    for (int k = 0; k < width; ++k) {
        int c = con.column + k;
        if (c < 1 || c > model_columns) continue;
        Cell& cell = line[c - 1];
        // Overwriting half of a two-column character leaves of its other half
        // what the terminal leaves.
        if (cell.size == 0 && c > 1) line[c - 2] = leftover(line[c - 2], 1);
        // A remnant also has size 2 but fills only its own column; without the remnant test its
        // right neighbour would be damaged.
        if (cell.size == 2 && cell.remnant == 0 && c < model_columns) line[c] = leftover(cell, 2);
    }
    if (con.column >= 1 && con.column <= model_columns) {
        Cell& cell = line[con.column - 1];
        cell.bytes[0] = bytes[0];
        cell.bytes[1] = size == 2 ? bytes[1] : 0;
        cell.size = static_cast<std::uint8_t>(size);
        cell.style = con.drawing;
        cell.shadow = shadow;
        cell.remnant = 0;
        // The right half gets size 0 and the same style. Size 0 tells a repaint to skip it and a
        // later model_put that the character begins one column to the left.
        if (size == 2 && con.column < model_columns) {
            line[con.column] = Cell{{0, 0}, 0, con.drawing, false, 0};
        }
    }
    // The column is not limited or wrapped: it may pass 80, and characters there are not stored
    // until the cursor is moved back.
    con.column += width;
}

// Writes one Shift-JIS character in the terminal's encoding.
void emit_character(const char* bytes, int size, bool shadow) {
    if (con.encoding == Encoding::sjis) {
        if (shadow) emit("\x1b\xfe");
        else emit({bytes, static_cast<std::size_t>(size)});
        return;
    }
    if (shadow) {
        // One cell of the foreground colour: a reversed blank, in whatever
        // width the terminal gives ambiguous characters.
        emit(con.drawing == Style::reverse ? "\x1b[27m \x1b[7m" : "\x1b[7m \x1b[27m");
        return;
    }
    const Glyph& g = utf8_glyph(bytes, size);
    emit({g.bytes, g.size});
}

// One piece of a character sent as two (only on UTF-8 terminals).
void emit_remnant(const Cell& cell) {
    const Glyph& g = utf8_glyph(cell.bytes, 2);
    // Piece 1 is the first column, piece 2 the second. For "■" kept as "██" each is one block; for
    // a padded character piece 1 is the character and piece 2 its blank.
    if (cell.remnant == 1) emit({g.bytes, g.left_size});
    else emit({g.bytes + g.left_size, static_cast<std::size_t>(g.size - g.left_size)});
}

void write_text(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        // Tested before the control bytes, because ESC is one of them and would otherwise be sent
        // alone. Other escape sequences must not come through here: their ESC would pass, but the
        // "[" and digits after it would be stored as characters of the picture.
        if (b == 0x1B && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xFE) {
            model_put(" ", 1, true);
            emit_character(nullptr, 0, true);
            i += 2;
            continue;
        }
        if (b < 0x20 || b == 0x7F) {
            // Control bytes are the program's own (the loader and the chooser
            // keep them out of names); they pass unchanged and take no cell.
            emit({&text[i], 1});
            ++i;
            continue;
        }
        // The same size goes to the model and to the terminal, which keeps the two in step.
        int size = static_cast<int>(char_length(text.substr(i)));
        model_put(&text[i], size, false);
        emit_character(&text[i], size, false);
        i += static_cast<std::size_t>(size);
    }
}

void write_sgr(std::string_view parameters) {
    Text<32> seq;
    seq.append("\x1b[");
    seq.append(parameters);
    seq.append("m");
    emit(seq.view());
}

// Both tables are indexed by the number of the Style, so they need the same order and length as
// that enum. The second one makes backgrounds by reversing a foreground: entry 5 is "41" here and
// "31;7" there.
constexpr std::string_view wide_parameters[] = {
    "0", "34", "35", "33", "36", "41", "45", "46", "1;33", "1;36", "1;47", "1;41", "1;45", "1;42", "1;43", "1;46", "7",
};
constexpr std::string_view reverse_parameters[] = {
    "0", "34", "35", "33", "36", "31;7", "35;7", "36;7", "1;33", "1;36", "1;37;7", "1;31;7", "1;35;7", "1;32;7", "1;33;7", "1;36;7", "7",
};

// Writes to the host directly, since emit is silent while the terminal is too small. The line is
// cut to the terminal's width and centred: at 60 x 20 its 55 characters start in row 21 / 2 = 10,
// column 5 / 2 + 1 = 3.
void show_size_notice() {
    host::terminal_write("\x1b[0m\x1b[2J", 8);
    Text<96> line;
    line.append("Zelto needs a terminal of 80 x 24 or more (now ");
    line.append(number_to_text(con.terminal_columns).view());
    line.append(" x ");
    line.append(number_to_text(con.terminal_rows).view());
    line.append(")");
    int width = static_cast<int>(line.length);
    if (width > con.terminal_columns) width = con.terminal_columns > 0 ? con.terminal_columns : 1;
    int row = con.terminal_rows > 0 ? (con.terminal_rows + 1) / 2 : 1;
    int column = (con.terminal_columns - width) / 2 + 1;
    if (column < 1) column = 1;
    Text<32> seq;
    seq.append("\x1b[");
    seq.append(number_to_text(row).view());
    seq.append(";");
    seq.append(number_to_text(column).view());
    seq.append("H");
    host::terminal_write(seq.bytes.data(), seq.length);
    host::terminal_write(line.bytes.data(), width);
}

}  // namespace

std::string_view style_parameters(Style style) {
    auto i = static_cast<std::size_t>(style);
    return state.background_codes ? wide_parameters[i] : reverse_parameters[i];
}

void put_text(std::string_view text) {
    con.drawing = Style::plain;
    write_text(text);
}

void new_line() {
    // A carriage return goes to the terminal's first column, which is the picture's first column
    // only when there is no offset. In a larger terminal the cursor is therefore placed
    // explicitly.
    if (con.top == 0 && con.left == 0) {
        emit("\r\n");
    } else if (con.row < model_rows) {
        write_cursor_move(con.row + 1, 1);
    } else {
        emit("\r\n");
    }
    if (con.row < model_rows) {
        ++con.row;
    } else {
        // The terminal scrolls: so does the model.
        for (int r = 0; r + 1 < model_rows; ++r) std::memcpy(con.cells[r], con.cells[r + 1], sizeof con.cells[r]);
        for (Cell& c : con.cells[model_rows - 1]) c = blank_cell;
    }
    con.column = 1;
}

void ring_bell() { emit("\a"); }

// The cursor stays where it is, in the model as on the terminal; a caller that wants to start at
// the top has to move it.
void clear_screen() {
    emit("\x1b[2J");
    for (auto& line : con.cells)
        for (Cell& c : line) c = blank_cell;
}

// The position is stored as given, even outside the picture; model_put ignores what is written
// there.
void move_cursor(int row, int column) {
    con.row = row;
    con.column = column;
    write_cursor_move(row, column);
}

void put_styled(Style style, std::string_view text) {
    write_sgr(style_parameters(style));
    // Set before write_text, which copies it into each cell; a repaint takes the colours from
    // there. Afterwards both the model's style and the terminal's attributes return to plain.
    con.drawing = style;
    write_text(text);
    con.drawing = Style::plain;
    emit("\x1b[0m");
}

void put_reverse(std::string_view text) {
    emit("\x1b[7m");
    con.drawing = Style::reverse;
    write_text(text);
    con.drawing = Style::plain;
    emit("\x1b[0m");
}

namespace {
// The message about open files has to come before restore_terminal, while the console still owns
// the screen. Both the normal and the fatal exit end here.
[[noreturn]] void end_process(int status) {
    if (close_all_files() > 0) {
        put_text("オープン中のファイルをクローズします。"_sj);
        new_line();
    }
    host::restore_terminal();
    host::exit_process(status);
}
}  // namespace

void fatal_stop(std::string_view message) {
    put_text(message);
    new_line();
    ring_bell();
    end_process(1);
}

void normal_exit() { end_process(0); }

// `zelto_encoding` goes first; if it is null or names no known encoding, `charset` decides, and
// without a match there the answer is UTF-8. Letter case does not matter, so "Shift_JIS" matches
// "shift_jis".
Encoding encoding_from(const char* zelto_encoding, const char* charset) {
    auto same = [](const char* a, const char* b) {
        for (; *a && *b; ++a, ++b) {
            char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
            char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
            if (x != y) return false;
        }
        // Equal only if both strings end together: "sjis" does not match "sjis2".
        return *a == *b;
    };
    if (zelto_encoding != nullptr) {
        if (same(zelto_encoding, "sjis") || same(zelto_encoding, "shift_jis")) return Encoding::sjis;
        if (same(zelto_encoding, "utf-8") || same(zelto_encoding, "utf8")) return Encoding::utf8;
    }
    if (charset != nullptr) {
        for (const char* name : {"SJIS", "SHIFT_JIS", "SHIFT-JIS", "CP932", "WINDOWS-31J", "MS932"})
            if (same(charset, name)) return Encoding::sjis;
    }
    return Encoding::utf8;
}

void console_configure(Encoding encoding, int ambiguous_width) {
    static bool model_ready = false;
    if (!model_ready) {  // before the first clear the model is blank, not empty
        for (auto& line : con.cells)
            for (Cell& c : line) c = blank_cell;
        model_ready = true;
    }
    con.encoding = encoding;
    // Any value but 2 counts as 1. It is stored before the tables are built, because they depend
    // on it; a later call rebuilds them and leaves the model alone.
    con.ambiguous_width = ambiguous_width == 2 ? 2 : 1;
    if (encoding == Encoding::utf8) build_utf8_tables();
}

// Positions count from 1, and one outside the picture reads as a blank. The reference points into
// the model, so its content changes with later writes.
const Cell& model_cell(int row, int column) {
    if (row < 1 || row > model_rows || column < 1 || column > model_columns) return blank_cell;
    return con.cells[row - 1][column - 1];
}
int model_cursor_row() { return con.row; }
int model_cursor_column() { return con.column; }
Encoding console_encoding() { return con.encoding; }

// Only records the size; the caller has to repaint. At 120 x 45 the offsets are left 20 and top
// 10. 24 rows are enough although the model has 25: the top offset is then 0 and a repaint leaves
// out the last row.
void set_terminal_size(int rows, int columns) {
    con.terminal_rows = rows;
    con.terminal_columns = columns;
    con.too_small = rows < 24 || columns < model_columns;
    con.top = rows > model_rows ? (rows - model_rows) / 2 : 0;
    con.left = columns > model_columns ? (columns - model_columns) / 2 : 0;
}
int row_offset() { return con.top; }
int column_offset() { return con.left; }
bool terminal_too_small() { return con.too_small; }

void repaint_screen() {
    if (con.too_small) {
        show_size_notice();
        return;
    }
    emit("\x1b[0m\x1b[2J");
    // Emitting a shadow reads con.drawing, so the loop sets it for each cell; the style of a write
    // in progress is put back at the end.
    Style saved = con.drawing;
    for (int r = 1; r <= model_rows && r <= con.terminal_rows; ++r) {
        const Cell* line = con.cells[r - 1];
        // Coloured or reversed blanks and shadows are visible and so stop the count, as do
        // remnants and right halves, whose size is not 1.
        int last = model_columns;  // after a clear, trailing plain blanks need no writing
        while (last > 0 && line[last - 1].style == Style::plain && line[last - 1].size == 1 &&
               line[last - 1].bytes[0] == ' ' && !line[last - 1].shadow)
            --last;
        if (last == 0) continue;
        write_cursor_move(r, 1);
        Style current = Style::plain;
        for (int c = 1; c <= last; ++c) {
            const Cell& cell = line[c - 1];
            if (cell.size == 0) continue;  // right half of a two-column character
            if (cell.style != current) {
                // Parameters add up on the terminal: without the reset, the bold of "1;33" would
                // remain when "34" follows.
                if (current != Style::plain) emit("\x1b[0m");
                if (cell.style != Style::plain) write_sgr(style_parameters(cell.style));
                current = cell.style;
            }
            con.drawing = cell.style;
            if (cell.remnant) emit_remnant(cell);
            else emit_character(cell.bytes, cell.size, cell.shadow);
        }
        if (current != Style::plain) emit("\x1b[0m");
    }
    con.drawing = saved;
    write_cursor_move(con.row, con.column);
}

}  // namespace zelto

namespace zelto {

void console_start() {
    Encoding encoding = encoding_from(host::environment("ZELTO_ENCODING"), host::locale_charset());
    int rows = 25, columns = 80;
    if (!host::terminal_size(rows, columns)) rows = 25, columns = 80;  // no size reported: the classic screen
    set_terminal_size(rows, columns);
    if (con.too_small) {
        // Nothing is drawn and no file is touched until the picture fits.
        show_size_notice();
        // The loop ends only when service_events leads to a call of set_terminal_size with a
        // sufficient size. It looks about 50 times a second.
        while (con.too_small) {
            host::sleep_microseconds(20000);
            service_events();
        }
        host::terminal_write("\x1b[2J", 4);
    }
    int ambiguous = 1;
    const char* forced = host::environment("ZELTO_AMBIWIDTH");
    // Only exactly "1" or "2" is accepted; an empty value or "12" falls through to the test below.
    if (forced != nullptr && (forced[0] == '1' || forced[0] == '2') && forced[1] == 0) {
        ambiguous = forced[0] - '0';
    } else if (encoding == Encoding::utf8) {
        // Draw one ambiguous character and see where the cursor ends up; a
        // terminal that does not answer counts as narrow.
        host::terminal_write("\x1b[1;1H\xe2\x96\xa0", 9);
        // The character was drawn in column 1, so the cursor is in column 3 if it took two columns
        // and in column 2 if it took one.
        int column = ask_cursor_column(300);
        if (column == 3) ambiguous = 2;
        // Two blanks erase the test character at either width. The test goes around the model,
        // which therefore needs no repair.
        host::terminal_write("\x1b[1;1H  \x1b[1;1H", 14);
    }
    console_configure(encoding, ambiguous);
}

// The result holds at most 1024 bytes; longer text is cut. On a Shift-JIS terminal, or without a
// converter, the bytes pass unchanged.
Text<1024> terminal_text_to_sjis(std::string_view text) {
    Text<1024> out;
    if (con.encoding == Encoding::sjis) {
        out.assign(text.substr(0, 1024));
        return out;
    }
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        out.assign(text.substr(0, 1024));
        return out;
    }
    char* ip = const_cast<char*>(text.data());
    std::size_t il = text.size();
    char* op = out.bytes.data();
    std::size_t ol = out.bytes.size();
    while (il > 0 && ol > 0) {
        // On failure iconv leaves the pointers at the character it could not convert, with
        // everything before it already written, so the loop can go on from there. A full output
        // ends it.
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) break;
            *op++ = '?';  // no Shift-JIS form: a character of no meaning to the options
            --ol;
            // Skips the first byte, then the continuation bytes, so one character gives one "?": a
            // four-byte emoji loses one byte here and three in the loop below.
            ++ip;
            --il;
            while (il > 0 && (static_cast<unsigned char>(*ip) & 0xC0) == 0x80) ++ip, --il;
        }
    }
    iconv_close(cd);
    out.length = static_cast<std::uint16_t>(op - out.bytes.data());
    return out;
}

}  // namespace zelto
