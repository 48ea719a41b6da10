/*
 * Turns Shift-JIS bytes into Unicode: decode_char, in the header, looks up two-byte characters
 * through the table here, and sjis_to_utf8 applies it along a whole string.
 */
#include "text/sjis.h"

namespace zelto {
namespace {

// (lead - 0x80) * 256 + trail -> code point; read-only.
constexpr std::uint16_t decode_table[] = {
#include "text/sjis_decode.inc"
};
static_assert(std::size(decode_table) == 128 * 256);

}  // namespace

char32_t sjis_pair_code_point(unsigned char lead, unsigned char trail) {
    if (lead < 0x80) return 0;
    // Lead 0x82 with trail 0x50 reads entry 2 * 256 + 80 = 592.
    return decode_table[(lead - 0x80) * 256 + trail];
}

std::size_t sjis_to_utf8(std::string_view in, char* out, std::size_t capacity) {
    std::size_t n = 0;
    while (!in.empty()) {
        TextChar c = decode_char(in, TextEncoding::shift_jis);
        char32_t cp = c.status == CharStatus::whole ? c.code_point : c.length == 2 ? U'？' : U'?';
        char bytes[4];
        std::size_t length = encode_utf8(cp, bytes);
        // n never exceeds capacity, so the subtraction cannot wrap.
        if (length > capacity - n) break;
        for (std::size_t i = 0; i < length; ++i) out[n++] = bytes[i];
        in.remove_prefix(c.length);
    }
    return n;
}

}  // namespace zelto
