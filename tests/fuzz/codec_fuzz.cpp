// Shift-JIS text through the output layer onto a terminal. The first byte
// picks the terminal: bit 0 the width of East Asian ambiguous characters
// (1 or 2), bit 1 a Shift-JIS terminal instead of a UTF-8 one; the rest is
// the text, as much as fits one row, its control bytes made "?" as the
// loader makes them (the program never writes control bytes as text).
//
// On a UTF-8 terminal the bytes that arrive must be the cursor move and
// well-formed UTF-8 of printable characters, and the columns the terminal
// gives them must be the columns the screen model counted. The terminal's
// columns are reckoned independently of the codec: glibc's wcwidth in
// C.UTF-8, except that East Asian ambiguous characters (the table the
// end-to-end tests use for their wide terminal) take the configured width.
#include <clocale>
#include <cwchar>
#include <string>

#include "platform/fake_host.h"
#include "terminal/output.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

struct Range {
    std::uint32_t first, last;
};
constexpr Range ambiguous_ranges[] = {
#include "tests/e2e/ambiguous_width.inc"
};

bool is_ambiguous(std::uint32_t cp) {
    std::size_t lo = 0, hi = std::size(ambiguous_ranges);
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (ambiguous_ranges[mid].last < cp)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < std::size(ambiguous_ranges) && ambiguous_ranges[lo].first <= cp;
}

// Decodes one well-formed UTF-8 character at s[i] (no overlong forms, no
// surrogates, nothing past U+10FFFF); 0 when there is none.
std::uint32_t next_utf8(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : -1;
    if (extra < 0) return 0;
    std::uint32_t cp = b & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        if (i + static_cast<std::size_t>(k) >= s.size()) return 0;
        auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    static constexpr std::uint32_t lowest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < lowest[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// The columns a terminal gives the bytes the program wrote; fails on any
// control byte outside an ESC [ params final sequence, and on any byte that
// is no UTF-8 of a printable character.
int terminal_columns(std::string_view out, int ambiguous_width) {
    int columns = 0;
    for (std::size_t i = 0; i < out.size();) {
        auto b = static_cast<unsigned char>(out[i]);
        if (b == 0x1B) {
            FUZZ_CHECK(i + 1 < out.size() && out[i + 1] == '[');
            i += 2;
            while (i < out.size() && out[i] >= 0x30 && out[i] <= 0x3F) ++i;
            FUZZ_CHECK(i < out.size() && out[i] >= 0x40 && out[i] <= 0x7E);
            ++i;
            continue;
        }
        FUZZ_CHECK(b >= 0x20 && b != 0x7F);
        if (b < 0x80) {
            ++columns;
            ++i;
            continue;
        }
        std::uint32_t cp = next_utf8(out, i);
        FUZZ_CHECK(cp != 0);
        int width = is_ambiguous(cp) ? ambiguous_width : wcwidth(static_cast<wchar_t>(cp));
        if (width < 1) std::fprintf(stderr, "U+%04X has no columns of its own\n", static_cast<unsigned>(cp));
        FUZZ_CHECK(width >= 1);  // a control, a combining mark or no character
        columns += width;
    }
    return columns;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool locale_set = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
    FUZZ_CHECK(locale_set);
    if (size == 0) return 0;
    int ambiguous_width = (data[0] & 1) != 0 ? 2 : 1;
    auto encoding = (data[0] & 2) != 0 ? zelto::Encoding::sjis : zelto::Encoding::utf8;
    std::string text(fuzz::bytes_of(data + 1, size - 1).substr(0, zelto::screen_columns));
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';

    zelto::FakeHost host;
    zelto::Output out(host);
    out.configure(encoding, ambiguous_width);
    out.set_terminal_size(25, 80);
    out.move_cursor(1, 1);
    out.flush();
    host.take_output();
    out.put_text(text);
    out.flush();
    std::string written = host.take_output();

    int model_columns = out.model().column - 1;
    FUZZ_CHECK(model_columns == zelto::display_width(text));
    if (encoding == zelto::Encoding::sjis) {
        FUZZ_CHECK(written == text);  // a Shift-JIS terminal gets the text as it is
        return 0;
    }
    int columns = terminal_columns(written, ambiguous_width);
    if (columns != model_columns)
        std::fprintf(stderr, "the terminal advances %d columns, the screen model %d\n", columns, model_columns);
    FUZZ_CHECK(columns == model_columns);
    return 0;
}
