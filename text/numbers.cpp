/*
 * Converts 32-bit integers to decimal text and back. Reading is all or nothing: one unacceptable
 * character gives value 0 with ok false, not the digits read so far.
 */
#include "text/numbers.h"

#include "text/utf8.h"

namespace zelto {

Text<12> number_to_text(std::int32_t n) {
    Text<12> out;
    append_number(out, n);
    return out;
}

Number text_to_number(std::string_view text) {
    Utf8Reader r(text);
    bool minus = false;
    if (text.starts_with("-") || text.starts_with("－")) {
        minus = true;
        r.next();
    }
    if (r.done()) return {0, false};
    std::int64_t n = 0;
    while (!r.done()) {
        char32_t c = r.next();
        int digit;
        if (c >= U'0' && c <= U'9')
            digit = static_cast<int>(c - U'0');
        else if (c >= U'０' && c <= U'９')
            digit = static_cast<int>(c - U'０');
        else
            return {0, false};
        // A number beyond 32 bits is no number: refuse it rather than wrap round.
        n = n * 10 + digit;
        // Checking after every digit also keeps n far below the 64-bit limit, however long the
        // text is.
        if (n > (minus ? 2147483648 : 2147483647)) return {0, false};
    }
    return {static_cast<std::int32_t>(minus ? -n : n), true};
}

}  // namespace zelto
