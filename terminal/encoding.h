// The terminal's encoding: the one place where the program's Unicode text
// meets bytes on the screen is the output, which writes UTF-8 or Shift-JIS.
#pragma once

#include <cstdint>

namespace zelto {

enum class Encoding : std::uint8_t { sjis, utf8 };

// ZELTO_ENCODING (sjis or utf-8) wins over the locale's character set;
// Shift-JIS charsets give sjis, everything else utf8.
Encoding encoding_from(const char* zelto_encoding, const char* locale_charset);

}  // namespace zelto
