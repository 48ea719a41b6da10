#include "terminal/output.h"

#include "text/numbers.h"
#include "text/sjis.h"
#include "text/utf8.h"
#include "text/width.h"

namespace zelto {
namespace {

// What one character becomes on a UTF-8 terminal. A two-column character
// that the terminal draws one column wide is padded to its two columns;
// `left_size` is then the bytes of its first column, 0 otherwise. `columns`
// is the cell's: the big letters' half blocks take one.
struct Utf8Glyph {
    char bytes[8];
    std::uint8_t size;
    std::uint8_t left_size;
};

Utf8Glyph utf8_glyph(char32_t ch, int ambiguous_width, int columns = 2) {
    Utf8Glyph g{};
    // A one-column character that the terminal would draw two columns wide:
    // the overline is the JIS glyph of "~", which stands in for it.
    if (columns_of(ch) == Columns{1} && terminal_columns(ch, ambiguous_width) > Columns{1}) {
        g.bytes[0] = ch == U'‾' ? '~' : '?';
        g.size = 1;
        return g;
    }
    if (columns == 2 && columns_of(ch) == Columns{2} && terminal_columns(ch, ambiguous_width) < Columns{2}) {
        if (ch == U'■') {
            // A filled block stays solid across both columns.
            g.size = static_cast<std::uint8_t>(encode_utf8(U'█', g.bytes));
            g.left_size = g.size;
            g.size = static_cast<std::uint8_t>(g.size + encode_utf8(U'█', g.bytes + g.size));
            return g;
        }
        g.size = static_cast<std::uint8_t>(encode_utf8(ch, g.bytes));
        g.left_size = g.size;
        g.bytes[g.size++] = ' ';
        return g;
    }
    g.size = static_cast<std::uint8_t>(encode_utf8(ch, g.bytes));
    return g;
}

}  // namespace

Output::Output(Host& host) : host_(host), frame_(host) {}

void Output::configure(Encoding encoding, int ambiguous_width) {
    encoding_ = encoding;
    ambiguous_width_ = ambiguous_width == 2 ? 2 : 1;
    model_.utf8 = encoding == Encoding::utf8;
    model_.ambiguous_width = ambiguous_width_;
}

void Output::emit(std::string_view bytes) {
    if (!too_small_) frame_.append(bytes);
}

void Output::write_cursor_move(int row, int column) {
    emit("\x1b[");
    emit(number_to_text(row + top_).view());
    emit(";");
    emit(number_to_text(column + left_).view());
    emit("H");
}

void Output::write_sgr(std::string_view parameters) {
    emit("\x1b[");
    emit(parameters);
    emit("m");
}

void Output::start_style(Style style) {
    if (palette_ == Palette::fixed)
        write_sgr(fixed_parameters(style, backgrounds_));
    else
        write_sgr(style_parameters(style, backgrounds_));
}

// In the fixed palette the plain style is light grey on black, never the
// terminal's own colours.
void Output::end_style() {
    if (palette_ == Palette::fixed)
        write_sgr(plain_fixed_parameters());
    else
        emit("\x1b[0m");
}

void Output::write_background(Rgb c) {
    emit("\x1b[48;2;");
    emit(number_to_text(c.r).view());
    emit(";");
    emit(number_to_text(c.g).view());
    emit(";");
    emit(number_to_text(c.b).view());
    emit("m");
}

// Writes one character in the terminal's encoding.
void Output::emit_character(char32_t ch, int columns) {
    if (encoding_ == Encoding::sjis) {
        char bytes[2];
        std::size_t n = encode_sjis(ch, bytes);
        if (n == 0) {
            emit(columns == 2 ? "？"_sj : "?");  // no Shift-JIS form: a stand-in of its width
            return;
        }
        emit({bytes, n});
        return;
    }
    Utf8Glyph g = utf8_glyph(ch, ambiguous_width_, columns);
    emit({g.bytes, g.size});
}

void Output::emit_shadow() {
    if (encoding_ == Encoding::sjis) {
        emit("\x1b\xfe");
        return;
    }
    // One cell of the foreground colour: a reversed blank, in whatever
    // width the terminal gives ambiguous characters.
    if (palette_ == Palette::fixed) {
        Colours c = style_colours(drawing_, backgrounds_);
        write_background(c.foreground);
        emit(" ");
        write_background(c.background);
        return;
    }
    emit(drawing_ == Style::reverse ? "\x1b[27m \x1b[7m" : "\x1b[7m \x1b[27m");
}

// One piece of a character sent as two (only on UTF-8 terminals).
void Output::emit_remnant(const Cell& cell) {
    Utf8Glyph g = utf8_glyph(cell.ch, ambiguous_width_);
    if (cell.remnant == 1)
        emit({g.bytes, g.left_size});
    else
        emit({g.bytes + g.left_size, static_cast<std::size_t>(g.size - g.left_size)});
}

void Output::write_text(std::string_view text) {
    while (!text.empty()) {
        Utf8Char c = decode_utf8(text);
        text.remove_prefix(c.length);
        char32_t ch = c.status == Utf8Status::whole && !is_unprintable(c.code_point) ? c.code_point : U'?';
        Columns columns = columns_of(ch);
        model_.put(ch, columns, drawing_);
        emit_character(ch, columns.value);
    }
}

void Output::put_text(std::string_view text) {
    drawing_ = Style::plain;
    write_text(text);
}

void Output::new_line() {
    if (top_ == 0 && left_ == 0)
        emit("\r\n");
    else if (model_.row < screen_rows)
        write_cursor_move(model_.row + 1, 1);
    else
        emit("\r\n");
    model_.new_line();
}

void Output::ring_bell() { emit("\a"); }

void Output::clear_screen() {
    // The fixed palette's clear paints the whole terminal black.
    if (palette_ == Palette::fixed) write_sgr(plain_fixed_parameters());
    emit("\x1b[2J");
    model_.clear();
}

void Output::move_cursor(int row, int column) {
    model_.row = row;
    model_.column = column;
    write_cursor_move(row, column);
}

void Output::put_styled(Style style, std::string_view text) {
    start_style(style);
    drawing_ = style;
    write_text(text);
    drawing_ = Style::plain;
    end_style();
}

void Output::put_reverse(std::string_view text) { put_styled(Style::reverse, text); }

void Output::put_picture(Style style, std::string_view row) {
    start_style(style);
    drawing_ = style;
    for (std::size_t i = 0; i < row.size();) {
        std::string_view text;
        char32_t cell = 0;  // a full or half cell: one column, as the notation says
        switch (row[i]) {
            case 'X': text = "■"; break;
            case 'O': text = "●"; break;
            case 'F': cell = U'█'; break;
            case 'T': cell = U'▀'; break;
            case 'B': cell = U'▄'; break;
            case '.': text = " "; break;
            default: text = row.substr(i, 1); break;
        }
        if (cell != 0) {
            model_.put(cell, Columns{1}, drawing_);
            emit_character(cell, 1);
        } else {
            write_text(text);
        }
        i += row[i] == 'X' || row[i] == 'O' ? 2 : 1;
    }
    drawing_ = Style::plain;
    end_style();
}

void Output::put_shadow(Style style, int count) {
    start_style(style);
    drawing_ = style;
    for (int i = 0; i < count; ++i) {
        model_.put_shadow(style);
        emit_shadow();
    }
    drawing_ = Style::plain;
    end_style();
}

void Output::put_raw(std::string_view bytes) { frame_.append(bytes); }

void Output::set_terminal_size(int rows, int columns) {
    terminal_rows_ = rows;
    terminal_columns_ = columns;
    too_small_ = rows < 24 || columns < screen_columns;
    top_ = rows > screen_rows ? (rows - screen_rows) / 2 : 0;
    left_ = columns > screen_columns ? (columns - screen_columns) / 2 : 0;
}

void Output::show_size_notice() {
    Text<96> line;
    line.append("Zelto needs a terminal of 80 x 24 or more (now ");
    append_number(line, terminal_columns_);
    line.append(" x ");
    append_number(line, terminal_rows_);
    line.append(")");
    int width = static_cast<int>(line.length);
    if (width > terminal_columns_) width = terminal_columns_ > 0 ? terminal_columns_ : 1;
    int row = terminal_rows_ > 0 ? (terminal_rows_ + 1) / 2 : 1;
    int column = (terminal_columns_ - width) / 2 + 1;
    if (column < 1) column = 1;
    if (palette_ == Palette::fixed) {
        frame_.append("\x1b[");
        frame_.append(plain_fixed_parameters());
        frame_.append("m\x1b[2J\x1b[");
    } else {
        frame_.append("\x1b[0m\x1b[2J\x1b[");
    }
    frame_.append(number_to_text(row).view());
    frame_.append(";");
    frame_.append(number_to_text(column).view());
    frame_.append("H");
    frame_.append(line.view().substr(0, static_cast<std::size_t>(width)));
}

void Output::repaint() {
    if (too_small_) {
        show_size_notice();
        return;
    }
    if (palette_ == Palette::fixed)
        write_sgr(plain_fixed_parameters());
    else
        emit("\x1b[0m");
    emit("\x1b[2J");
    Style saved = drawing_;
    for (int r = 1; r <= screen_rows && r <= terminal_rows_; ++r) {
        const auto& line = model_.cells[static_cast<std::size_t>(r - 1)];
        int last = screen_columns;  // after a clear, trailing plain blanks need no writing
        while (last > 0) {
            const Cell& c = line[static_cast<std::size_t>(last - 1)];
            if (c.style != Style::plain || c.columns != 1 || c.ch != U' ' || c.shadow) break;
            --last;
        }
        if (last == 0) continue;
        write_cursor_move(r, 1);
        Style current = Style::plain;
        for (int c = 1; c <= last; ++c) {
            const Cell& cell = line[static_cast<std::size_t>(c - 1)];
            if (cell.columns == 0) continue;  // right half of a two-column character
            if (cell.style != current) {
                if (palette_ == Palette::fixed) {
                    write_sgr(fixed_parameters(cell.style, backgrounds_));
                } else {
                    if (current != Style::plain) emit("\x1b[0m");
                    if (cell.style != Style::plain) write_sgr(style_parameters(cell.style, backgrounds_));
                }
                current = cell.style;
            }
            drawing_ = cell.style;
            if (cell.remnant)
                emit_remnant(cell);
            else if (cell.shadow)
                emit_shadow();
            else
                emit_character(cell.ch, cell.columns);
        }
        if (current != Style::plain) end_style();
    }
    drawing_ = saved;
    write_cursor_move(model_.row, model_.column);
}

}  // namespace zelto
