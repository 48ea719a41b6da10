// Reading UTF-8 text as Shift-JIS: telling a UTF-8 file from a Shift-JIS one,
// and converting its lines, so that a list saved by a modern editor loads
// exactly as its Shift-JIS form would.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/text.h"

namespace zelto {

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// What a pass over the lines of a file has seen.
struct Utf8Survey {
    bool byte_order_mark = false;  // the first line starts with EF BB BF
    bool well_formed = true;       // every byte so far belongs to a well-formed UTF-8 character
    bool long_character = false;   // at least one character of three or four bytes
};

// Adds one line to the survey. `first`: the file's first line. `cut`: the
// line reader dropped bytes at the end of this line, so an unfinished last
// character is not held against it.
void survey_utf8_line(Utf8Survey& survey, std::string_view line, bool first, bool cut);

// A byte-order mark, or well-formed throughout with at least one character of
// three or more bytes. Two-byte characters alone do not count: pairs of
// half-width katakana in Shift-JIS ("ﾂｱ" is C2 B1) are well-formed two-byte
// UTF-8, while every Japanese character in UTF-8 takes three bytes.
bool looks_utf8(const Utf8Survey& survey);

// Converts UTF-8 into Shift-JIS at out[0..capacity) and returns the bytes
// written. Characters without a Shift-JIS form and malformed bytes are left
// out and set `lost`. Conversion stops before the first character that does
// not fit; then `cut` is set. Half-width katakana become their one-byte codes.
std::size_t utf8_to_sjis(std::string_view in, char* out, std::size_t capacity, bool& lost, bool& cut);

// The same into a text; false when the input did not fit whole.
template <std::size_t N>
bool utf8_to_sjis(std::string_view in, Text<N>& out, bool& lost) {
    bool cut = false;
    out.length = static_cast<std::uint16_t>(utf8_to_sjis(in, out.bytes.data(), N, lost, cut));
    return !cut;
}

}  // namespace zelto
