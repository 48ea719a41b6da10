#include "platform/convert.h"

#include <cstdint>
#include <iterator>

namespace zelto {
namespace {

// The code-page 932 table that also turns the program's own literals into
// Shift-JIS, so a name typed in UTF-8 gets exactly the bytes its literal
// would; it accepts the JIS spellings of the wave dash and its kin as well.
std::uint16_t two_byte_code(std::uint32_t cp) {
    const auto& table = sjis_detail::table;
    std::size_t lo = 0, hi = std::size(table);
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (table[mid].code_point < cp) lo = mid + 1;
        else hi = mid;
    }
    if (lo < std::size(table) && table[lo].code_point == cp) return table[lo].sjis;
    return 0;
}

enum class Sequence : std::uint8_t { whole, malformed, unfinished };

// Checks the UTF-8 character at the front of s (not empty) and gives its
// length: RFC 3629 forms only, so no overlong forms, no surrogates and
// nothing above U+10FFFF. `unfinished`: a correct start that s ends inside.
Sequence check_sequence(std::string_view s, std::size_t& length) {
    auto b = static_cast<unsigned char>(s[0]);
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (b < 0x80) {
        length = 1;
        return Sequence::whole;
    }
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        length = 1;
        return Sequence::malformed;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= s.size()) return Sequence::unfinished;
        auto c = static_cast<unsigned char>(s[i]);
        bool ok = i == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
        if (!ok) {
            length = 1;
            return Sequence::malformed;
        }
    }
    return Sequence::whole;
}

std::uint32_t code_point(std::string_view s, std::size_t length) {
    auto b = static_cast<unsigned char>(s[0]);
    if (length == 1) return b;
    std::uint32_t cp = length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t i = 1; i < length; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return cp;
}

// The Shift-JIS bytes of one code point; 0 bytes when it has none.
std::size_t encode(std::uint32_t cp, char (&bytes)[2]) {
    if (cp < 0x80) {
        bytes[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp >= 0xFF61 && cp <= 0xFF9F) {  // half-width katakana
        bytes[0] = static_cast<char>(cp - 0xFF61 + 0xA1);
        return 1;
    }
    // The yen sign and the overline are the JIS glyphs of 0x5C and 0x7E.
    if (cp == 0x00A5 || cp == 0x203E) {
        bytes[0] = cp == 0x00A5 ? '\x5c' : '\x7e';
        return 1;
    }
    std::uint16_t code = two_byte_code(cp);
    if (code == 0) return 0;
    bytes[0] = static_cast<char>(code >> 8);
    bytes[1] = static_cast<char>(code & 0xFF);
    return 2;
}

}  // namespace

void survey_utf8_line(Utf8Survey& survey, std::string_view line, bool first, bool cut) {
    if (first && line.starts_with(utf8_byte_order_mark)) survey.byte_order_mark = true;
    for (std::size_t i = 0; i < line.size() && survey.well_formed;) {
        std::size_t length = 1;
        Sequence s = check_sequence(line.substr(i), length);
        if (s == Sequence::unfinished && cut) return;
        if (s != Sequence::whole) {
            survey.well_formed = false;
            return;
        }
        if (length >= 3) survey.long_character = true;
        i += length;
    }
}

bool looks_utf8(const Utf8Survey& survey) {
    return survey.byte_order_mark || (survey.well_formed && survey.long_character);
}

std::size_t utf8_to_sjis(std::string_view in, char* out, std::size_t capacity, bool& lost, bool& cut) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < in.size();) {
        std::size_t length = 1;
        Sequence s = check_sequence(in.substr(i), length);
        if (s != Sequence::whole) {
            // A malformed byte stands for no character; an unfinished one
            // at the end is the tail of a cut line.
            lost = true;
            i += s == Sequence::unfinished ? in.size() - i : 1;
            continue;
        }
        char bytes[2];
        std::size_t size = encode(code_point(in.substr(i), length), bytes);
        if (size == 0) {
            lost = true;
            i += length;
            continue;
        }
        if (size > capacity - n) {
            cut = true;
            break;
        }
        for (std::size_t k = 0; k < size; ++k) out[n++] = bytes[k];
        i += length;
    }
    return n;
}

}  // namespace zelto
