/*
 * Cuts the character set out of a locale name into the caller's buffer, so the returned pointer is
 * good only as long as that buffer.
 */
#include "platform/locale_name.h"

#include <cstring>

namespace zelto {

const char* charset_of(const char* locale_name, CharsetName& out) {
    if (locale_name == nullptr || *locale_name == '\0') return nullptr;
    const char* dot = std::strchr(locale_name, '.');
    if (dot == nullptr) return nullptr;
    std::size_t n = 0;
    for (const char* p = dot + 1; *p && *p != '@' && n + 1 < sizeof out.bytes; ++p) out.bytes[n++] = *p;
    out.bytes[n] = '\0';
    return n > 0 ? out.bytes : nullptr;
}

}  // namespace zelto
