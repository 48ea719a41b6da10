#include "terminal/codec.h"

namespace zelto {
namespace {

// ------------------------------------------------------------------ UTF-8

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
    std::uint32_t cp = length == 2 ? (b & 0x1Fu) : length == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (std::size_t i = 1; i < length; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3Fu);
    return cp;
}

// The Shift-JIS bytes of one code point; 0 bytes when it has none. The
// code-page 932 table is the one that turns the program's own literals into
// Shift-JIS, so a name typed in UTF-8 gets exactly the bytes its literal
// would; it accepts the JIS spellings of the wave dash and its kin as well.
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
    std::uint16_t code = sjis_detail::two_byte_code(cp);
    if (code == 0) return 0;
    bytes[0] = static_cast<char>(code >> 8);
    bytes[1] = static_cast<char>(code & 0xFF);
    return 2;
}

std::size_t put_utf8(std::uint32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
}

// ------------------------------------------------------------ decoding

// (lead - 0x80) * 256 + trail -> code point | width class << 16; read-only.
constexpr std::uint32_t decode_table[] = {
#include "terminal/sjis_decode.inc"
};
static_assert(std::size(decode_table) == 128 * 256);

enum WidthClass : std::uint32_t { two_columns = 0, ambiguous = 1, one_column = 2 };

constexpr bool same_name(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
        char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

Utf8Glyph glyph_of(std::string_view utf8) {
    Utf8Glyph g{};
    for (std::size_t i = 0; i < utf8.size(); ++i) g.bytes[i] = utf8[i];
    g.size = static_cast<std::uint8_t>(utf8.size());
    return g;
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

Text<1024> utf8_text_to_sjis(std::string_view text) {
    Text<1024> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        Sequence s = check_sequence(text.substr(i), length);
        char bytes[2] = {'?', 0};
        std::size_t size = 1;
        if (s == Sequence::whole) {
            size = encode(code_point(text.substr(i), length), bytes);
            if (size == 0) {
                bytes[0] = '?';  // no Shift-JIS form: a character of no meaning to the options
                size = 1;
            }
        } else {
            // A broken character is one "?", its continuation bytes with it.
            length = 1;
            while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) ++length;
        }
        if (!out.append({bytes, size})) break;
        i += length;
    }
    return out;
}

bool is_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        if (check_sequence(text.substr(i), length) != Sequence::whole) return false;
        i += length;
    }
    return true;
}

Encoding encoding_from(const char* zelto_encoding, const char* charset) {
    if (zelto_encoding != nullptr) {
        if (same_name(zelto_encoding, "sjis") || same_name(zelto_encoding, "shift_jis")) return Encoding::sjis;
        if (same_name(zelto_encoding, "utf-8") || same_name(zelto_encoding, "utf8")) return Encoding::utf8;
    }
    if (charset != nullptr) {
        for (const char* name : {"SJIS", "SHIFT_JIS", "SHIFT-JIS", "CP932", "WINDOWS-31J", "MS932"})
            if (same_name(charset, name)) return Encoding::sjis;
    }
    return Encoding::utf8;
}

std::size_t sjis_to_utf8(std::string_view in, char* out, std::size_t capacity) {
    std::size_t n = 0;
    while (!in.empty()) {
        std::size_t size = char_length(in);
        auto lead = static_cast<unsigned char>(in[0]);
        std::uint32_t cp = size == 2                      ? sjis_code_point(lead, static_cast<unsigned char>(in[1]))
                           : lead < 0x80                  ? lead
                           : lead >= 0xA1 && lead <= 0xDF ? 0xFF61u + (lead - 0xA1u)
                                                          : 0;
        if (cp == 0 || (cp < 0x20 && size == 1)) cp = '?';
        char bytes[4];
        std::size_t length = put_utf8(cp, bytes);
        if (length > capacity - n) break;
        for (std::size_t i = 0; i < length; ++i) out[n++] = bytes[i];
        in.remove_prefix(size);
    }
    return n;
}

std::uint32_t sjis_code_point(unsigned char lead, unsigned char trail) {
    if (lead < 0x80) return 0;
    return decode_table[(lead - 0x80) * 256 + trail] & 0xFFFF;
}

Utf8Glyph utf8_glyph(std::string_view ch, int ambiguous_width) {
    auto lead = static_cast<unsigned char>(ch[0]);
    if (ch.size() == 1) {
        Utf8Glyph g{};
        if (lead < 0x80) {
            g.bytes[0] = static_cast<char>(lead);
            g.size = 1;
        } else if (lead >= 0xA1 && lead <= 0xDF) {  // half-width katakana U+FF61..U+FF9F
            g.size = static_cast<std::uint8_t>(put_utf8(0xFF61u + (lead - 0xA1u), g.bytes));
        } else {
            return glyph_of("?");  // a byte that stands for no character
        }
        return g;
    }
    std::uint32_t entry = decode_table[(lead - 0x80) * 256 + static_cast<unsigned char>(ch[1])];
    std::uint32_t cp = entry & 0xFFFF;
    if (cp == 0) return glyph_of("？");  // stands in for a pair that has no character
    std::uint32_t width = entry >> 16;
    bool narrow = width == one_column || (width == ambiguous && ambiguous_width == 1);
    Utf8Glyph g{};
    g.size = static_cast<std::uint8_t>(put_utf8(cp, g.bytes));
    if (!narrow) return g;
    if (cp == 0x25A0) {
        g = glyph_of("██");  // a filled block stays solid across both columns
        g.left_size = 3;
        return g;
    }
    g.left_size = g.size;
    g.bytes[g.size++] = ' ';
    return g;
}

}  // namespace zelto
