#include "draw/numbers.h"

namespace zelto {
namespace {

// The Shift-JIS forms that count as digits and sign: "０".."９" are 0x82 0x4F..
// 0x82 0x58 and "－" is 0x81 0x7C.
constexpr char wide_digit_lead = '\x82';
constexpr unsigned char wide_zero_trail = 0x4F;
constexpr std::string_view wide_minus = "\x81\x7c";

}  // namespace

Text<12> number_to_text(std::int32_t n) {
    Text<12> out;
    append_number(out, n);
    return out;
}

Number text_to_number(std::string_view text) {
    bool minus = false;
    if (text.starts_with("-")) {
        minus = true;
        text.remove_prefix(1);
    } else if (text.starts_with(wide_minus)) {
        minus = true;
        text.remove_prefix(wide_minus.size());
    }
    if (text.empty()) return {0, false};
    std::int64_t n = 0;
    while (!text.empty()) {
        int digit;
        if (text[0] >= '0' && text[0] <= '9') {
            digit = text[0] - '0';
            text.remove_prefix(1);
        } else if (text.size() >= 2 && text[0] == wide_digit_lead &&
                   static_cast<unsigned char>(text[1]) >= wide_zero_trail &&
                   static_cast<unsigned char>(text[1]) <= wide_zero_trail + 9) {
            digit = static_cast<unsigned char>(text[1]) - wide_zero_trail;
            text.remove_prefix(2);
        } else {
            return {0, false};
        }
        // A number beyond 32 bits is no number: refuse it rather than wrap round.
        n = n * 10 + digit;
        if (n > 2147483647) return {0, false};
    }
    return {static_cast<std::int32_t>(minus ? -n : n), true};
}

}  // namespace zelto
