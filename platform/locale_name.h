// The character set a locale name spells, for when the C library cannot
// load the locale itself.
#pragma once

namespace zelto {

struct CharsetName {
    char bytes[64];
};

// The part between the first "." and the "@" or the end: "ja_JP.SJIS@x"
// gives "SJIS", cut to 63 bytes and held in `out`; nullptr when the name has
// no such part.
const char* charset_of(const char* locale_name, CharsetName& out);

}  // namespace zelto
