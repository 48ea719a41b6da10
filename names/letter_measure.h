// What the list loader needs to know of the big letters, without knowing the
// fonts: how wide each character is drawn, and whether any font has it.
#pragma once

namespace zelto {

class LetterMeasure {
public:
    // Columns the character's big letter takes in the 72-column field,
    // spacing included.
    virtual int columns(char32_t ch) const = 0;
    // False when no font has the character: it is drawn as a replacement box.
    virtual bool drawable(char32_t ch) const = 0;

protected:
    ~LetterMeasure() = default;
};

}  // namespace zelto
