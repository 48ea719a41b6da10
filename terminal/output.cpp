#include "terminal/output.h"

#include <algorithm>
#include <array>

#include "text/numbers.h"
#include "text/sjis.h"
#include "text/utf8.h"
#include "text/width.h"

namespace zelto {
namespace {

// What one character becomes on a UTF-8 terminal, in the columns of its
// cell. A two-column character that the terminal draws one column wide is
// padded to its two columns; `left_size` is then the bytes of its first
// column, 0 otherwise.
struct Utf8Glyph {
    char bytes[8];
    std::uint8_t size;
    std::uint8_t left_size;
};

Utf8Glyph utf8_glyph(char32_t ch, int ambiguous_width, int columns) {
    Utf8Glyph g{};
    Columns drawn = terminal_columns(ch, ambiguous_width);
    // A one-column character that the terminal would draw two columns wide:
    // the overline is the JIS glyph of "~", which stands in for it.
    if (columns == 1 && drawn > Columns{1}) {
        g.bytes[0] = ch == U'‾' ? '~' : '?';
        g.size = 1;
        return g;
    }
    if (columns == 2 && drawn < Columns{2}) {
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
    if (!own_colours(palette_)) write_sgr(style_parameters(style, backgrounds_));
}

void Output::end_style() {
    if (!own_colours(palette_)) emit("\x1b[0m");
}

void Output::use_colours(Rgb foreground, Rgb background) {
    if (too_small_) {  // nothing is sent: what the terminal has is not known
        pen_.known = false;
        return;
    }
    bool foreground_differs = !pen_.known || pen_.foreground != foreground;
    bool background_differs = !pen_.known || pen_.background != background;
    if (foreground_differs && background_differs)
        write_sgr(colour_pair_parameters(palette_, foreground, background).view());
    else if (foreground_differs)
        write_sgr(foreground_parameters(palette_, foreground).view());
    else if (background_differs)
        write_sgr(background_parameters(palette_, background).view());
    pen_ = {foreground, background, true};
}

// In the own palettes the plain style is light grey on black, never the
// terminal's own colours.
void Output::use_plain_colours() {
    Colours c = style_colours(Style::plain, Backgrounds::codes);
    use_colours(c.foreground, c.background);
}

void Output::use_text_colours() {
    Colours c = style_colours(drawing_, backgrounds_);
    use_colours(c.foreground, c.background);
}

// `count` cells painted in the ink of the style being written: spaces on a
// background of the style's foreground colour, which no font can leave
// with a dot or a seam.
void Output::emit_painted(int count) {
    Colours c = style_colours(drawing_, backgrounds_);
    use_colours(c.foreground, c.foreground);
    emit(count == 2 ? "  " : " ");
}

namespace {

// The characters that stand for ink in the big letters: painted, not drawn,
// in the own palettes.
int painted_columns(char32_t ch) {
    if (ch == U'█') return 1;
    if (ch == U'■') return 2;
    return 0;
}

// A block of one cell of a picture (full, upper or lower half).
bool is_cell_block(char32_t ch) { return ch == U'█' || ch == U'▀' || ch == U'▄'; }

}  // namespace

// Writes one character in the terminal's encoding.
void Output::emit_character(char32_t ch, int columns) {
    if (own_colours(palette_) && painted_columns(ch) > 0) {
        emit_painted(columns);
        return;
    }
    if (columns == 1 && is_cell_block(ch)) {
        emit_cell_block(ch);
        return;
    }
    if (own_colours(palette_)) use_text_colours();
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

// One cell of the foreground colour: a painted blank, or in the terminal's
// palette a reversed one; a blank is one column on every terminal, in every
// encoding, and every terminal shows it.
void Output::emit_shadow() {
    if (own_colours(palette_)) {
        emit_painted(1);
        return;
    }
    emit(drawing_ == Style::reverse ? "\x1b[27m \x1b[7m" : "\x1b[7m \x1b[27m");
}

// A full or half cell of a picture: the block character, one column, on a
// terminal that draws it one column wide; elsewhere (Shift-JIS has no half
// blocks, a CJK terminal draws them two wide) the cell is inked whole in the
// own palettes. In the terminal's, a full cell there is a reversed blank, as
// a shadow is (the narrowest big letters at seven rows are made of them); a
// half cell is a "?".
void Output::emit_cell_block(char32_t ch) {
    bool drawable = encoding_ == Encoding::utf8 && ambiguous_width_ == 1;
    if (!drawable) {
        if (own_colours(palette_))
            emit_painted(1);
        else if (ch == U'█')
            emit_shadow();
        else
            emit("?");
        return;
    }
    char bytes[4];
    if (!own_colours(palette_)) {
        emit({bytes, encode_utf8(ch, bytes)});
        return;
    }
    // A font's half blocks may be shorter than half a cell, which leaves a
    // seam of paper at the row boundary. So in the own palettes the ink is
    // the cell's background and the paper the glyph of the other half: a
    // short glyph only thickens the stroke, and every boundary is ink on ink.
    // (A full cell is painted: emit_character.)
    Colours c = style_colours(drawing_, backgrounds_);
    use_colours(c.background, c.foreground);
    emit({bytes, encode_utf8(ch == U'▀' ? U'▄' : U'▀', bytes)});
}

void Output::emit_remnant(const Cell& cell) {
    if (own_colours(palette_) && painted_columns(cell.ch) > 0) {
        emit_painted(1);
        return;
    }
    if (own_colours(palette_)) use_text_colours();
    Utf8Glyph g = utf8_glyph(cell.ch, ambiguous_width_, 2);
    if (cell.remnant == 1)
        emit({g.bytes, g.left_size});
    else
        emit({g.bytes + g.left_size, static_cast<std::size_t>(g.size - g.left_size)});
}

void Output::write_text(std::string_view text) {
    bool place_each = places_ambiguous_runs_ && encoding_ == Encoding::utf8 && ambiguous_width_ == 2;
    bool after_ambiguous = false;
    while (!text.empty()) {
        Utf8Char c = decode_utf8(text);
        text.remove_prefix(c.length);
        char32_t ch = shown_character(c);
        bool ambiguous = width_class(ch) == WidthClass::ambiguous;
        if (place_each && ambiguous && after_ambiguous) write_cursor_move(model_.row, model_.column);
        after_ambiguous = ambiguous;
        put_one(ch, model_.text_columns(ch));
    }
}

Columns Output::text_columns(std::string_view text) const {
    Columns n;
    while (!text.empty()) {
        Utf8Char c = decode_utf8(text);
        text.remove_prefix(c.length);
        n += model_.text_columns(shown_character(c));
    }
    return n;
}

void Output::put_text(std::string_view text) {
    drawing_ = Style::plain;
    write_text(text);
}

void Output::new_line() {
    // A scroll fills the new line in the colours set: the plain ones.
    if (own_colours(palette_)) use_plain_colours();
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
    enter_alternate_screen();
    // The own palettes' clear paints the whole terminal black.
    if (own_colours(palette_)) use_plain_colours();
    if (!too_small_) erase_terminal();
    model_.clear();
}

void Output::erase_terminal() {
    erase_kept_graphic();
    frame_.append("\x1b[2J");
    if (!own_colours(palette_)) return;
    // GNU screen clears to the terminal's own background whatever colour is
    // set, so in the own palettes every cell is written as well.
    constexpr std::string_view spaces = "                                ";
    int columns = terminal_columns_ < 1 ? 1 : terminal_columns_;
    for (int r = 1; r <= terminal_rows_; ++r) {
        frame_.append("\x1b[");
        frame_.append(number_to_text(r).view());
        frame_.append(";1H");
        for (auto left = static_cast<std::size_t>(columns); left > 0;) {
            std::size_t n = std::min(left, spaces.size());
            frame_.append(spaces.substr(0, n));
            left -= n;
        }
    }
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

namespace {

// What each kind of picture cell is drawn with.
constexpr char32_t picture_characters[] = {U' ', U'■', U'●', U'█', U'▀', U'▄', U'o', U'R', U'V'};
static_assert(std::size(picture_characters) == static_cast<std::size_t>(PictureCell::mark_v) + 1);

}  // namespace

void Output::put_picture(Style style, PictureCells row) {
    start_style(style);
    drawing_ = style;
    for (std::size_t i = 0; i < row.size(); ++i) {
        PictureCell c = row[i];
        char32_t ch = picture_characters[static_cast<std::size_t>(c)];
        switch (c) {
            // A full or half cell is one column, whatever width the terminal
            // gives the block characters elsewhere.
            case PictureCell::full:
            case PictureCell::upper:
            case PictureCell::lower: put_one(ch, Columns{1}); break;
            // A block or a dot is one character over its two columns.
            case PictureCell::block:
            case PictureCell::dot: ++i; [[fallthrough]];
            default: put_one(ch, model_.text_columns(ch)); break;
        }
    }
    drawing_ = Style::plain;
    end_style();
}

void Output::put_one(char32_t ch, Columns columns) {
    uncover_cursor_cell();
    model_.put(ch, columns, drawing_);
    emit_character(ch, columns.value);
}

void Output::put_shadow(Style style, int count) {
    start_style(style);
    drawing_ = style;
    for (int i = 0; i < count; ++i) {
        uncover_cursor_cell();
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

namespace {

// The size notice in the fewest lines that fit the width: each layout is
// tried in turn, and below 20 columns the last one is cut.
struct Notice {
    std::array<Text<64>, 3> lines;
    int count = 0;
};

Notice size_notice(int rows, int columns) {
    Text<24> now;
    append_number(now, columns);
    now.append(" x ");
    append_number(now, rows);
    Notice layouts[3];
    layouts[0].lines[0].append("Zelto needs a terminal of 80 x 24 or more (now ");
    layouts[0].lines[0].append(now.view());
    layouts[0].lines[0].append(")");
    layouts[0].count = 1;
    layouts[1].lines[0].append("Zelto needs a terminal of 80 x 24 or more");
    layouts[1].lines[1].append("(now ");
    layouts[1].lines[1].append(now.view());
    layouts[1].lines[1].append(")");
    layouts[1].count = 2;
    layouts[2].lines[0].append("Zelto needs");
    layouts[2].lines[1].append("80 x 24 or more");
    layouts[2].lines[2].append("now ");
    layouts[2].lines[2].append(now.view());
    layouts[2].count = 3;
    for (const Notice& n : layouts) {
        bool fits = true;
        for (int i = 0; i < n.count; ++i)
            if (static_cast<int>(n.lines[static_cast<std::size_t>(i)].length) > columns) fits = false;
        if (fits) return n;
    }
    return layouts[2];
}

}  // namespace

void Output::show_size_notice() {
    enter_alternate_screen();
    Notice notice = size_notice(terminal_rows_, terminal_columns_);
    int columns = terminal_columns_ > 0 ? terminal_columns_ : 1;
    int rows = terminal_rows_ > 0 ? terminal_rows_ : 1;
    int top = rows > notice.count ? (rows - notice.count) / 2 + 1 : 1;
    // Everything of the old picture goes: attributes, then the whole screen.
    frame_.append("\x1b[");
    frame_.append(own_colours(palette_) ? own_parameters(palette_, Style::plain, Backgrounds::codes) : "0");
    frame_.append("m\x1b[H");
    pen_.known = false;  // a repaint sets the colours afresh
    erase_terminal();
    for (int i = 0; i < notice.count && top + i <= rows; ++i) {
        std::string_view line = notice.lines[static_cast<std::size_t>(i)].view();
        if (static_cast<int>(line.size()) > columns) line = line.substr(0, static_cast<std::size_t>(columns));
        int column = (columns - static_cast<int>(line.size())) / 2 + 1;
        frame_.append("\x1b[");
        frame_.append(number_to_text(top + i).view());
        frame_.append(";");
        frame_.append(number_to_text(column).view());
        frame_.append("H");
        frame_.append(line);
    }
}

void Output::enter_alternate_screen() {
    if (screen_ != Screen::user) return;
    frame_.flush();
    host_.set_alternate_screen(true);
    screen_ = Screen::alternate;
}

void Output::to_user_screen() {
    // The colours were always the plain ones between two writes, and the
    // user's screen is given back so.
    if (own_colours(palette_)) use_plain_colours();
    frame_.flush();
    host_.set_alternate_screen(false);
    screen_ = Screen::left;
    too_small_ = false;
    top_ = left_ = 0;
    palette_ = Palette::terminal;
}

void Output::repaint() {
    if (too_small_) {
        show_size_notice();
        return;
    }
    enter_alternate_screen();
    if (own_colours(palette_)) {
        // Whatever happened to the terminal meanwhile, every colour is sent.
        pen_.known = false;
        use_plain_colours();
    } else {
        emit("\x1b[0m");
    }
    erase_terminal();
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
                if (current != Style::plain) end_style();
                if (cell.style != Style::plain) start_style(cell.style);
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
    emit_graphic();
    write_cursor_move(model_.row, model_.column);
}

void Output::put_graphic(int row, int column, int rows, int columns, std::string_view bytes) {
    erase_kept_graphic();
    graphic_rows_ = rows;
    graphic_columns_ = columns;
    model_.graphic = !bytes.empty();
    model_.graphic_row = row;
    model_.graphic_column = column;
    graphic_ = bytes;
    emit_graphic();
    write_cursor_move(model_.row, model_.column);  // a picture leaves the cursor below it
}

void Output::emit_graphic() {
    if (!model_.graphic || graphic_.empty()) return;
    if (own_colours(palette_)) use_plain_colours();  // as the picture was always sent
    write_cursor_move(model_.graphic_row, model_.graphic_column);
    emit(graphic_);
    graphic_kept_ = !graphic_erase_.empty();
}

// Text written over a kept picture would lie under it: the picture goes.
void Output::uncover_cursor_cell() {
    if (!graphic_kept_) return;
    int row = model_.row - model_.graphic_row, column = model_.column - model_.graphic_column;
    if (row >= 0 && row < graphic_rows_ && column >= 0 && column < graphic_columns_) erase_kept_graphic();
}

void Output::erase_kept_graphic() {
    if (!graphic_kept_) return;
    frame_.append(graphic_erase_);  // even when too small: the picture would stay over the notice
    graphic_kept_ = false;
}

}  // namespace zelto
