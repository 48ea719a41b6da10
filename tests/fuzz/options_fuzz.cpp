// The option parser over any command-line tail (Shift-JIS, as the program
// converts its arguments). The flags are recounted here from the words,
// split by a reading of the separator rule of our own.
#include <string>
#include <vector>

#include "app/options.h"
#include "terminal/codec.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// Bytes 0x20 and below, ",", "､", and the full-width "　", "、", "，" (81 40,
// 81 41, 81 43), taken a whole Shift-JIS character at a time.
std::vector<std::string_view> words_of(std::string_view tail) {
    std::vector<std::string_view> words;
    std::size_t start = 0, i = 0;
    auto cut = [&](std::size_t at) {
        if (at > start) words.push_back(tail.substr(start, at - start));
    };
    while (i < tail.size()) {
        auto b = static_cast<unsigned char>(tail[i]);
        bool two = zelto::is_lead_byte(b) && i + 1 < tail.size();
        auto t = two ? static_cast<unsigned char>(tail[i + 1]) : 0;
        bool separator = two ? b == 0x81 && (t == 0x40 || t == 0x41 || t == 0x43) : b <= 0x20 || b == ',' || b == 0xA4;
        std::size_t next = i + (two ? 2 : 1);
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
    FUZZ_CHECK(options.mouse_inits == mice);
    FUZZ_CHECK(options.mouse_mode == (mice > 0));
    FUZZ_CHECK(options.cue_on == cue);
    FUZZ_CHECK((options.backgrounds == zelto::Backgrounds::reverse_video) == reverse);

    zelto::Options again = zelto::parse_options(tail);
    FUZZ_CHECK(again.mouse_mode == options.mouse_mode && again.mouse_inits == options.mouse_inits &&
               again.cue_on == options.cue_on && again.backgrounds == options.backgrounds &&
               again.units_per_second == options.units_per_second);
    return 0;
}
