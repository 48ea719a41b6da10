/*
 * Reads the DOS-style options out of one UTF-8 string. parse_options cuts the string into words at
 * separators and hands each to apply_option, which changes the Options being built; words are
 * applied from left to right, so a later /L value replaces an earlier one. A word that matches no
 * option is passed over without a report. escape_delay_from stands apart and checks a single
 * setting's value.
 */
#include "app/options.h"

#include "text/numbers.h"
#include "text/utf8.h"

namespace zelto {
namespace {

// Every code point up to the space counts, tabs and line ends included, and so do the ideographic
// space and the half-width and full-width commas that a Japanese input method may produce.
bool is_separator(char32_t ch) {
    return ch <= 0x20 || ch == U',' || ch == U'､' || ch == U'　' || ch == U'、' || ch == U'，';
}

// The length in bytes of the character at the front of `s`.
std::size_t char_bytes(std::string_view s) { return decode_utf8(s).length; }

// Splits the word after its second character, not its second byte: "/L350" gives the code "/L" and
// the value "350". Only /L looks at the value, so "/Mx" still turns the mouse on.
void apply_option(Options& options, std::string_view word) {
    std::size_t first = char_bytes(word);
    // A word of one character has no second one to decode; the code is then that character alone
    // and matches nothing below.
    std::size_t second = first < word.size() ? char_bytes(word.substr(first)) : 0;
    std::string_view code = word.substr(0, first + second);
    std::string_view value = word.substr(first + second);
    if (code == "/L" || code == "/l") {
        // A refused value leaves units_per_second as it was, so an earlier good /L stays in force.
        Number n = text_to_number(value);
        // A negative count gives the delays no useful length: calibrate instead.
        if (n.ok && n.value >= 0) options.units_per_second = n.value;
    } else if (code == "/M" || code == "/m") {
        options.mouse_mode = true;
        // Counts every occurrence, where mouse_mode only remembers that there was one: "/M /m"
        // gives 2.
        ++options.mouse_starts;
    } else if (code == "/B" || code == "/b") {
        options.cue_on = true;
    } else if (code == "/F" || code == "/f") {
        options.backgrounds = Backgrounds::reverse_video;
    }
}

}  // namespace

// Both ends of the range are accepted: 1 and 1000 are returned as given, while 0, 1001, text that
// is no number and a null value give the fallback.
int escape_delay_from(const char* value, int fallback) {
    if (value == nullptr) return fallback;
    Number n = text_to_number(value);
    return n.ok && n.value >= 1 && n.value <= 1000 ? n.value : fallback;
}

Options parse_options(std::string_view rest) {
    Options options;
    // The offset must be the first byte of a character, or the decoding would start in the middle
    // of one; the loops below keep to this by moving on by char_bytes.
    auto separator_at = [&rest](std::size_t at) { return is_separator(decode_utf8(rest.substr(at)).code_point); };
    while (!rest.empty()) {
        while (!rest.empty() && separator_at(0)) rest.remove_prefix(char_bytes(rest));
        // For "/m,/f" end stops at 2, "/m" is applied and cut off, and the next round skips the
        // comma and finds "/f".
        std::size_t end = 0;
        while (end < rest.size() && !separator_at(end)) end += char_bytes(rest.substr(end));
        // When the string ends in separators, skipping them leaves nothing and end stays 0, so no
        // empty word is applied.
        if (end > 0) apply_option(options, rest.substr(0, end));
        rest.remove_prefix(end);
    }
    return options;
}

}  // namespace zelto
