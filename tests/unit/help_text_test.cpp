// The --help text: it must fit an 80-column terminal and name every option
// and environment variable the program reads.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/help_text.h"

using zelto::help_text;

namespace {

// Display columns of a UTF-8 line: East Asian wide and full-width characters
// take 2, everything else 1. Returns -1 for malformed UTF-8 or a control
// character (a tab's width depends on where it stands).
int display_columns(std::string_view line) {
    int columns = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        auto byte = static_cast<unsigned char>(line[i]);
        std::uint32_t code = 0;
        std::size_t length = 0;
        if (byte < 0x80)
            code = byte, length = 1;
        else if ((byte & 0xE0) == 0xC0)
            code = byte & 0x1F, length = 2;
        else if ((byte & 0xF0) == 0xE0)
            code = byte & 0x0F, length = 3;
        else if ((byte & 0xF8) == 0xF0)
            code = byte & 0x07, length = 4;
        else
            return -1;
        if (i + length > line.size()) return -1;
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(line[i + k]);
            if ((next & 0xC0) != 0x80) return -1;
            code = (code << 6) | (next & 0x3F);
        }
        i += length;
        if (code < 0x20 || code == 0x7F) return -1;
        bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0x303E) ||
                    (code >= 0x3041 && code <= 0x33FF) || (code >= 0x3400 && code <= 0x4DBF) ||
                    (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0xA000 && code <= 0xA4CF) ||
                    (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                    (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                    (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x20000 && code <= 0x3FFFD);
        columns += wide ? 2 : 1;
    }
    return columns;
}

TEST(HelpTextColumns, CountsWideCharactersTwice) {
    struct Case {
        std::string_view line;
        int columns;
    } cases[] = {
        {"", 0},         {"--units=N", 9}, {"名前のリスト", 12},  // kanji and kana: wide
        {"ｱｲｻﾞﾜ", 5},                                             // half-width katakana: narrow
        {"（くじ）", 8},                                          // full-width brackets: wide
        {"a\tb", -1},    {"\xE5\x90", -1},                        // cut in the middle of a character
    };
    for (const Case& c : cases) EXPECT_EQ(display_columns(c.line), c.columns) << c.line;
}

TEST(HelpText, EveryLineFitsEightyColumns) {
    ASSERT_FALSE(help_text.empty());
    EXPECT_EQ(help_text.back(), '\n');
    std::size_t start = 0;
    int number = 1;
    while (start < help_text.size()) {
        std::size_t end = help_text.find('\n', start);
        if (end == std::string_view::npos) end = help_text.size();
        std::string_view line = help_text.substr(start, end - start);
        int columns = display_columns(line);
        EXPECT_GE(columns, 0) << "line " << number << " is not plain UTF-8: " << line;
        // 79, not 80: a full last column makes some terminals wrap.
        EXPECT_LE(columns, 79) << "line " << number << ": " << line;
        start = end + 1;
        ++number;
    }
}

// True when `word` stands in the text on its own: not as a piece of a longer
// option or name ("-m" inside "--mouse", "/M" inside "/MB").
bool mentions(std::string_view text, std::string_view word) {
    auto joins = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '/';
    };
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        bool starts = at == 0 || !joins(text[at - 1]);
        std::size_t after = at + word.size();
        bool ends = after == text.size() || !joins(text[after]) || word.back() == '=';
        if (starts && ends) return true;
    }
    return false;
}

TEST(HelpText, NamesEveryOptionVariableAndFile) {
    constexpr std::string_view words[] = {
        // options, each form
        "/M",
        "-m",
        "--mouse",
        "/B",
        "-b",
        "--cues",
        "/F",
        "-f",
        "--reverse-video",
        "/Ln",
        "-l N",
        "--units=",
        "--clicker",
        "--record FILE",
        "--replay SEED N",
        "--list FILE",
        "--column N|HEADING",
        "--no-header",
        "--fair",
        "--room-number N",
        "--verify RECORD",
        "-h",
        "--help",
        "--version",
        // environment
        "ZELTO_ENCODING",
        "ZELTO_AMBIWIDTH",
        "MDELAY",
        "ZELTO_PALETTE",
        "COLORTERM",
        "ZELTO_ESCDELAY",
        "ZELTO_SOUND_DEVICE",
        "ZELTO_GRAPHICS",
        // files
        "ZELTO.ZLT",
        "*.ZLT",
        "ZELTO.DAT",
        ".zelto-PID-N.tmp",
        // keys
        "Enter",
        "Space",
        "Esc",
        "Ctrl-L",
        "h",
        "Page Down",
    };
    for (std::string_view word : words) EXPECT_TRUE(mentions(help_text, word)) << word;
    // The keys of one letter, each at the head of its own line.
    for (std::string_view key : {"\n  h ", "\n  a ", "\n  r "})
        EXPECT_NE(help_text.find(key), std::string_view::npos) << key;
}

TEST(HelpText, WordCheckRejectsPiecesOfLongerWords) {
    EXPECT_TRUE(mentions("  -m, --mouse", "-m"));
    EXPECT_FALSE(mentions("  --mouse", "-m"));
    EXPECT_FALSE(mentions("zelto /MB", "/M"));
    EXPECT_FALSE(mentions("ZELTO_ENCODINGS", "ZELTO_ENCODING"));
    EXPECT_TRUE(mentions("--units=N", "--units="));
}

TEST(HelpText, ValuesOfTheEnvironmentAreGiven) {
    constexpr std::string_view values[] = {"sjis",      "utf-8", "532",     "fixed",      "terminal",
                                           "truecolor", "24bit", "1..1000", "\"default\""};
    for (std::string_view value : values) EXPECT_NE(help_text.find(value), std::string_view::npos) << value;
}

}  // namespace
