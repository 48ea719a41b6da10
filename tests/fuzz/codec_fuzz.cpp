// Any bytes as UTF-8 text through the output layer onto a terminal. The
// first byte picks the terminal: bit 0 the width of East Asian ambiguous
// characters (1 or 2), bit 1 a Shift-JIS terminal instead of a UTF-8 one;
// the rest is the text, as much as fits one row. The text may hold anything:
// control bytes, malformed UTF-8, zero-width characters, which the output
// must turn into "?".
//
// On a UTF-8 terminal the bytes that arrive must be the cursor move and
// well-formed UTF-8 of printable characters, and the columns the terminal
// gives them must be the columns the screen model counted. The terminal's
// columns are reckoned independently of the output: glibc's wcwidth in
// C.UTF-8, except that East Asian ambiguous characters (the table the
// end-to-end tests use for their wide terminal) take the configured width.
// A character glibc does not know at all (wcwidth -1: unassigned in its
// tables) has no width a terminal agrees on; the target makes it "?" first.
//
// On a Shift-JIS terminal the bytes must be, character by character, the
// Shift-JIS form of the model's cells, or "？" or "?" (by its columns) for a
// character that has none; and nothing but text arrives.
#include <clocale>
#include <cwchar>
#include <string>

#include "platform/fake_host.h"
#include "terminal/output.h"
#include "tests/fuzz/fuzz_check.h"
#include "text/sjis.h"

namespace {

struct Range {
    std::uint32_t first, last;
};
constexpr Range ambiguous_ranges[] = {
#include "tests/e2e/ambiguous_width.inc"
};

bool is_ambiguous(std::uint32_t cp) {
    // The private use planes 15 and 16 are East Asian ambiguous as well; the
    // table stops at plane 3.
    if ((cp >= 0xF0000 && cp <= 0xFFFFD) || (cp >= 0x100000 && cp <= 0x10FFFD)) return true;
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
// surrogates, nothing past U+10FFFF) and moves i past it; 0 when there is
// none, i unmoved.
std::uint32_t next_utf8(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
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

// The text with every well-formed character that glibc has no width for
// (beyond the controls, which the output must handle) made "?".
std::string known_to_glibc(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        std::uint32_t cp = next_utf8(text, i);
        if (i == start) {  // a malformed byte: left for the output to handle
            out += text[i++];
            continue;
        }
        bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
        if (!control && wcwidth(static_cast<wchar_t>(cp)) < 0)
            out += '?';
        else
            out.append(text.substr(start, i - start));
    }
    return out;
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
        std::size_t start = i;
        std::uint32_t cp = next_utf8(out, i);
        FUZZ_CHECK(i != start);
        FUZZ_CHECK(cp < 0x80 || cp >= 0xA0);  // no C1 control
        int width = is_ambiguous(cp) ? ambiguous_width : wcwidth(static_cast<wchar_t>(cp));
        if (width < 1) std::fprintf(stderr, "U+%04X has no columns of its own\n", static_cast<unsigned>(cp));
        FUZZ_CHECK(width >= 1);  // a control, a combining mark or no character
        columns += width;
    }
    return columns;
}

// The Shift-JIS bytes against the model's row 1: each cell's character in
// its Shift-JIS form, or its stand-in.
void check_sjis(std::string_view written, const zelto::Output& out) {
    std::size_t i = 0;
    for (int c = 1; c < out.model().column; ++c) {
        const zelto::Cell& cell = out.cell(1, c);
        if (cell.columns == 0) continue;
        char32_t expected = cell.ch;
        if (zelto::sjis_code(expected) == 0) expected = cell.columns == 2 ? U'？' : U'?';
        FUZZ_CHECK(i < written.size());
        auto b = static_cast<unsigned char>(written[i]);
        FUZZ_CHECK(b >= 0x20 && b != 0x7F);
        std::size_t n = zelto::is_lead_byte(b) ? 2 : 1;
        FUZZ_CHECK(n == cell.columns && i + n <= written.size());
        unsigned code = n == 2 ? b * 256u + static_cast<unsigned char>(written[i + 1]) : b;
        FUZZ_CHECK(code == zelto::sjis_code(expected));
        // A pair stands for a character (for the same one, or for its other
        // spelling, as "～" for "〜").
        if (n == 2) FUZZ_CHECK(zelto::sjis_pair_code_point(b, static_cast<unsigned char>(written[i + 1])) != 0);
        i += n;
    }
    FUZZ_CHECK(i == written.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool locale_set = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
    FUZZ_CHECK(locale_set);
    if (size == 0) return 0;
    int ambiguous_width = (data[0] & 1) != 0 ? 2 : 1;
    auto encoding = (data[0] & 2) != 0 ? zelto::Encoding::sjis : zelto::Encoding::utf8;
    // No character takes more columns than bytes: 80 bytes fit one row.
    std::string text = known_to_glibc(fuzz::bytes_of(data + 1, size - 1).substr(0, zelto::screen_columns));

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
    FUZZ_CHECK(model_columns >= 0 && model_columns <= zelto::screen_columns);
    if (encoding == zelto::Encoding::sjis) {
        check_sjis(written, out);
        return 0;
    }
    int columns = terminal_columns(written, ambiguous_width);
    if (columns != model_columns)
        std::fprintf(stderr, "the terminal advances %d columns, the screen model %d\n", columns, model_columns);
    FUZZ_CHECK(columns == model_columns);
    return 0;
}
