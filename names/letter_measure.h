// How wide a character's big letter was set when names were cut to fit the
// field: what a draw saved then needs to be recognised, without knowing the
// fonts.
#pragma once

namespace zelto {

class LetterMeasure {
public:
    // Columns the character's big letter takes in the 72-column field,
    // spacing included, at one resolution.
    virtual int columns(char32_t ch) const = 0;

protected:
    ~LetterMeasure() = default;
};

}  // namespace zelto
