// Numbers as decimal text: the option values and the resume file's lines.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace zelto {

Text<12> number_to_text(std::int32_t n);

struct Number {
    std::int32_t value;
    bool ok;
};
// An optional minus ("-" or the full-width "－") and one or more digits, each
// half-width or full-width; anything else, or a number beyond 32 bits, is no
// number.
Number text_to_number(std::string_view text);

}  // namespace zelto
