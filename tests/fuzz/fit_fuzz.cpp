// The big letters of any name: the picture chosen fits the field, each of
// its rows is as wide as the fit says, a name is cut only in the narrowest
// setting and then after its last whole letter, and the part shown fits
// whole. Names come as the loaders give them: well-formed UTF-8, at most 40
// characters.
//
// First byte: bit 0 fourteen rows, bit 1 a ZELTO.ZLT name. Then three bytes
// a character (any code point below U+110000, surrogates aside).
#include <array>

#include "screens/big_letters.h"
#include "tests/fuzz/fuzz_check.h"
#include "text/fixed_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelto;
    if (size == 0) return 0;
    PixelRows sharpest = (data[0] & 1) != 0 ? PixelRows::fourteen : PixelRows::seven;
    NameSource source = (data[0] & 2) != 0 ? NameSource::list_file : NameSource::roster;
    Text<name_capacity> name;
    int characters = 0;
    for (std::size_t i = 1; i + 3 <= size && characters < name_characters_max; i += 3) {
        auto ch = static_cast<char32_t>((data[i] << 16 | data[i + 1] << 8 | data[i + 2]) % 0x110000);
        if (ch >= 0xD800 && ch <= 0xDFFF) continue;
        if (ch == 0) ch = U' ';
        if (!append_char(name, ch)) break;
        ++characters;
    }

    NameFit fit = fit_name(name.view(), sharpest, source);
    FUZZ_CHECK(fit.length == characters);
    FUZZ_CHECK(fit.columns >= 0 && fit.columns <= picture_columns_max);
    FUZZ_CHECK(fit.letters >= 0 && fit.letters <= fit.length);
    FUZZ_CHECK(fit.rows == sharpest || fit.rows == PixelRows::seven);
    if (source == NameSource::roster) FUZZ_CHECK(fit.setting != LetterSetting::cells);
    if (fit.cut()) {
        LetterSetting last = fit.rows == PixelRows::fourteen ? LetterSetting::narrowest : LetterSetting::narrow;
        FUZZ_CHECK(fit.setting == last);
    }
    LetterPicture rows;
    picture_rows(name.view(), fit, rows);
    for (const PictureRow& row : rows) FUZZ_CHECK(static_cast<int>(row.length) == fit.columns);
    return 0;
}
