// Terminal output: the only way the program writes to the screen.
//
// The program composes Unicode text (UTF-8) and ANSI sequences for an 80 x 25
// screen; this layer keeps the screen model, writes each character in the
// terminal's encoding (UTF-8, padded where the terminal draws a character of
// the Shift-JIS set narrower than its columns, or the exact Shift-JIS bytes),
// centres the picture in a larger terminal, and composes everything in the
// frame buffer until the program waits.
#pragma once

#include <string_view>

#include "platform/host.h"
#include "terminal/encoding.h"
#include "terminal/frame.h"
#include "terminal/picture.h"
#include "terminal/screen_model.h"
#include "terminal/styles.h"
#include "text/units.h"

namespace zelto {

class Output {
public:
    explicit Output(Host& host);

    // Encoding and the width (1 or 2) in which the terminal draws East Asian
    // ambiguous characters.
    void configure(Encoding encoding, int ambiguous_width);
    void set_backgrounds(Backgrounds b) { backgrounds_ = b; }
    void set_palette(Palette p) {
        palette_ = p;
        pen_.known = false;
    }
    // Each ambiguous character after another is placed with a cursor move of
    // its own where the terminal draws them two columns wide: xterm paints
    // such a run one column apart (the menu's edge of "◆" at half its length).
    void set_places_ambiguous_runs(bool on) { places_ambiguous_runs_ = on; }
    Palette palette() const { return palette_; }
    Backgrounds backgrounds() const { return backgrounds_; }
    Encoding encoding() const { return encoding_; }
    int ambiguous_width() const { return ambiguous_width_; }

    // UTF-8 text; a byte that is not well-formed, a control character and a
    // zero-width character each become "?", so nothing but printable
    // characters reaches the terminal.
    void put_text(std::string_view text);
    // The columns that put_text takes for `text` on this terminal: what a
    // screen measures a name with before it lays the name out.
    Columns text_columns(std::string_view text) const;
    void new_line();
    void ring_bell();
    void clear_screen();
    void move_cursor(int row, int column);
    void put_styled(Style style, std::string_view text);
    void put_reverse(std::string_view text);
    // `count` shadow cells: each one cell of the style's foreground colour
    // (a painted blank in the own palettes, a reversed one otherwise).
    void put_shadow(Style style, int count);
    // A row of a big-letter picture in the style given, one cell a column:
    // a block "■" or a dot "●" over two columns, a full cell "█", its upper
    // half "▀" or lower half "▄", a blank, the maker's mark as letters.
    // The picture's ink is the style's foreground colour. In the own
    // palettes blocks and full cells are painted (blanks on the ink), so
    // that no font leaves a dot or a seam; half cells have both colours set.
    void put_picture(Style style, PictureCells row);
    // A picture in the terminal's own protocol (sixel), its top left corner
    // on the cell given: sent now and by every repaint, until the screen is
    // cleared. The bytes must stay as they are while it is shown.
    // The picture's top-left cell and the cells it covers.
    void put_graphic(int row, int column, int rows, int columns, std::string_view bytes);
    // Bytes that delete the picture where a clear does not (kitty's, which
    // also lies over any text written on it): sent before the next picture,
    // with each clear, and before text goes into its cells. A constant, kept
    // as given.
    void set_graphic_erase(std::string_view bytes) { graphic_erase_ = bytes; }
    // Bytes that bypass the model (probes, mode switches); they go out with
    // the frame, in order.
    void put_raw(std::string_view bytes);

    // Sends what was composed, in one write.
    void flush() { frame_.flush(); }

    // Terminal geometry; the 80 x 25 picture is drawn centred in a larger one,
    // and below 80 x 24 only a notice of the size is shown.
    void set_terminal_size(int rows, int columns);
    bool too_small() const { return too_small_; }
    int row_offset() const { return top_; }
    int column_offset() const { return left_; }
    // Clears the terminal and redraws every cell of the model (or the size
    // notice), then puts the cursor back where the program left it.
    void repaint();
    // From here on the output goes to the user's own screen, after the
    // alternate one was left: plain text where the cursor stands, in the
    // terminal's colours.
    void to_user_screen();
    // The console enters it at the end of its start, before anything is
    // drawn; a clear, a repaint or the size notice enters it too, if it has
    // not been entered yet.
    void enter_alternate_screen();

    const ScreenModel& model() const { return model_; }
    // Puts back a model saved earlier and repaints it: a picture shown for a
    // moment over the screen leaves no trace.
    void restore_model(const ScreenModel& saved) {
        model_ = saved;
        repaint();
    }
    const Cell& cell(int row, int column) const { return model_.cell(row, column); }

private:
    void emit(std::string_view bytes);
    void write_cursor_move(int row, int column);
    void write_sgr(std::string_view parameters);
    // A style's start, and the return to the plain style after it, in the
    // terminal's palette; the own palettes set colours cell by cell.
    void start_style(Style style);
    void end_style();
    // The own palettes' colours for what is written next: only those that
    // differ from the pen's are sent.
    void use_colours(Rgb foreground, Rgb background);
    void use_plain_colours();
    // The colours of the style being written, for text on its paper.
    void use_text_colours();
    void write_text(std::string_view text);
    void emit_character(char32_t ch, int columns);
    void emit_shadow();
    void emit_painted(int count);
    void emit_cell_block(char32_t ch);
    void put_one(char32_t ch, Columns columns);
    void emit_remnant(const Cell& cell);
    void show_size_notice();
    // The whole terminal blank, in the colours set, whatever its size.
    void erase_terminal();
    void emit_graphic();

    Host& host_;
    Frame frame_;
    ScreenModel model_;
    Encoding encoding_ = Encoding::sjis;
    int ambiguous_width_ = 1;
    Backgrounds backgrounds_ = Backgrounds::codes;
    Palette palette_ = Palette::terminal;
    int terminal_rows_ = 25, terminal_columns_ = 80;
    int top_ = 0, left_ = 0;  // offset of the picture in a larger terminal
    bool too_small_ = false;
    bool places_ambiguous_runs_ = false;
    enum class Screen : std::uint8_t { user, alternate, left };
    Screen screen_ = Screen::user;
    Style drawing_ = Style::plain;  // style of the write in progress
    // The colours the terminal writes with now, in the own palettes; not
    // known until set (at the start, after a repaint or a change of palette).
    struct Pen {
        Rgb foreground{}, background{};
        bool known = false;
    };
    Pen pen_;
    std::string_view graphic_;  // the picture the model's flag stands for
    std::string_view graphic_erase_;
    bool graphic_kept_ = false;  // a picture was sent that only graphic_erase_ removes
    int graphic_rows_ = 0, graphic_columns_ = 0;
    void erase_kept_graphic();
    void uncover_cursor_cell();
};

}  // namespace zelto
