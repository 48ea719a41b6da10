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
    return decode_table[(lead - 0x80) * 256 + trail];
}

std::size_t sjis_to_utf8(std::string_view in, char* out, std::size_t capacity) {
    std::size_t n = 0;
    while (!in.empty()) {
        auto lead = static_cast<unsigned char>(in[0]);
        // A lead byte without a valid second byte stands for nothing, and
        // the byte after it is read on its own.
        std::size_t size = sjis_char_length(in) == 2 && is_trail_byte(static_cast<unsigned char>(in[1])) ? 2 : 1;
        char32_t cp =
            size == 2 ? sjis_pair_code_point(lead, static_cast<unsigned char>(in[1])) : sjis_byte_code_point(lead);
        if (cp == 0 || (size == 1 && cp < 0x20)) cp = size == 2 ? U'？' : U'?';
        char bytes[4];
        std::size_t length = encode_utf8(cp, bytes);
        if (length > capacity - n) break;
        for (std::size_t i = 0; i < length; ++i) out[n++] = bytes[i];
        in.remove_prefix(size);
    }
    return n;
}

}  // namespace zelto
