// The big letters: a name turned into seven text rows of big letters in the
// 72-column field inside the frame, revealed rising from the bottom in seven
// timed steps or all at once.
#pragma once

#include <array>
#include <string_view>

#include "draw/draw.h"
#include "font/pixel_font.h"
#include "screens/big_letters.h"
#include "screens/layout.h"
#include "screens/ui.h"

namespace zelto {

// The name's big letters in the field: seven rows of 72 cells, the letters
// from the field's left edge and paper after them. The rising reveal slides
// a 7-row window up over seven empty rows (the field as it was) and these.
struct Sheet {
    LetterPicture rows{};
    // The name, decoded once for the draw, and how many of its letters the
    // picture shows (all of them unless the name is cut): the picture of
    // the terminals that show pictures draws the same ones.
    NameLetters name;
    int shown = 0;
    Letters letters() const { return name.first(shown); }
};

// The big letters of a UTF-8 name from the field's left edge, then blanks to
// 72 columns, in the largest setting that fits (fit_name); a name too wide
// even in the narrowest is cut there, after its last whole letter.
// `sharpest` is what the terminal can show (sharpest_pixel_rows): a name
// with a character outside the built-in font is drawn at it.
void build_sheet(Sheet& sheet, std::string_view name, PixelRows sharpest = PixelRows::seven,
                 NameSource source = NameSource::list_file);

// Shows the name in the style given (as a picture where ui.pictures is on,
// in the same steps): rising (cue values 32, 28, ..., 8, one
// per step, each followed by a twentieth of a second) or still (cue 10).
void reveal_name(Ui& ui, const Sheet& sheet, RevealStyle style);

}  // namespace zelto
