// The option parser over any command-line tail (UTF-8, as the program hands
// its arguments on; any bytes at all here). The flags are recounted here
// from the words, split by a reading of the separator rule of our own.
#include <string>
#include <vector>

#include "app/options.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// Bytes of the well-formed UTF-8 character at s[i]; 1 for a byte that
// starts none (it is no separator).
std::size_t character_at(std::string_view s, std::size_t i, char32_t& cp) {
    auto b = static_cast<unsigned char>(s[i]);
    cp = 0xFFFD;
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    std::size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 1;
    char32_t v = b & (0x7Fu >> n);
    for (std::size_t k = 1; k < n; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 1;
        v = (v << 6) | (c & 0x3Fu);
    }
    static constexpr char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (v < lowest[n] || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF) return 1;
    cp = v;
    return n;
}

// Code points 0x20 and below, ",", "､", and the full-width "　", "、", "，".
std::vector<std::string_view> words_of(std::string_view tail) {
    std::vector<std::string_view> words;
    std::size_t start = 0, i = 0;
    auto cut = [&](std::size_t at) {
        if (at > start) words.push_back(tail.substr(start, at - start));
    };
    while (i < tail.size()) {
        char32_t cp;
        std::size_t next = i + character_at(tail, i, cp);
        bool separator = cp <= 0x20 || cp == 0x2C || cp == 0xFF64 || cp == 0x3000 || cp == 0x3001 || cp == 0xFF0C;
        if (separator) {
            cut(i);
            start = next;
        }
        i = next;
    }
    cut(tail.size());
    return words;
}

bool flag(std::string_view word, char letter) {
    return word.size() >= 2 && word[0] == '/' && (word[1] == letter || word[1] == letter + ('a' - 'A'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view tail = fuzz::bytes_of(data, size);
    zelto::Options options = zelto::parse_options(tail);

    int mice = 0;
    bool cue = false, reverse = false;
    for (std::string_view word : words_of(tail)) {
        mice += flag(word, 'M');
        cue = cue || flag(word, 'B');
        reverse = reverse || flag(word, 'F');
    }
    FUZZ_CHECK(options.units_per_second >= 0);
    FUZZ_CHECK(options.mouse_starts == mice);
    FUZZ_CHECK(options.mouse_mode == (mice > 0));
    FUZZ_CHECK(options.cue_on == cue);
    FUZZ_CHECK((options.backgrounds == zelto::Backgrounds::reverse_video) == reverse);

    zelto::Options again = zelto::parse_options(tail);
    FUZZ_CHECK(again.mouse_mode == options.mouse_mode && again.mouse_starts == options.mouse_starts &&
               again.cue_on == options.cue_on && again.backgrounds == options.backgrounds &&
               again.units_per_second == options.units_per_second);
    return 0;
}
