/*
 * Picks the terminal's encoding by comparing two optional names, ignoring ASCII case; a null or
 * unrecognised first name falls through to the second.
 */
#include "terminal/encoding.h"

#include <initializer_list>

namespace zelto {
namespace {

constexpr bool same_name(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
        char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
        if (x != y) return false;
    }
    // The loop ends with the shorter name, so equality here means both ended: "sjis" against
    // "sjis2" compares 0 with '2' and fails.
    return *a == *b;
}

}  // namespace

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

}  // namespace zelto
