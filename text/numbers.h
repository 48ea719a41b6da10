// Numbers as decimal text: the option values, the environment's numbers and
// the resume file's lines read them; the screen, the files and the record
// write them.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/fixed_text.h"

namespace zelto {

// Appends the decimal digits of n ("-" first when negative).
template <std::size_t Cap>
constexpr void append_number(Text<Cap>& text, std::int64_t n) {
    char digits[24];
    int count = 0;
    std::int64_t v = n < 0 ? n : -n;  // negative, so the most negative value converts too
    do {
        digits[count++] = static_cast<char>('0' - v % 10);
        v /= 10;
    } while (v != 0);
    if (n < 0) text.append("-");
    while (count > 0) text.append(std::string_view(&digits[--count], 1));
}

Text<12> number_to_text(std::int32_t n);

struct Number {
    std::int32_t value;
    bool ok;
};
// UTF-8 text: an optional minus ("-" or the full-width "－") and one or more
// digits, each half-width or full-width ("０".."９"); anything else, or a
// number beyond 32 bits, is no number.
Number text_to_number(std::string_view text);

}  // namespace zelto
