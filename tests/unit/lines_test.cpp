// How bytes become lines: the file reader and the splitting of bytes in
// memory give the same lines, with the same cut flags, for every file.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "tests/support/files.h"
#include "text/lines.h"

using namespace zelto;

namespace {

struct Line {
    std::string text;
    bool cut;
    bool operator==(const Line&) const = default;
    friend void PrintTo(const Line& line, std::ostream* os) {
        *os << testing::PrintToString(line.text) << (line.cut ? " cut" : "");
    }
};

std::vector<Line> all_lines(LineSource& source) {
    std::vector<Line> lines;
    std::string_view line;
    bool cut = false;
    while (source.next_line(line, cut)) lines.push_back({std::string(line), cut});
    return lines;
}

std::vector<Line> file_lines(const std::string& bytes) {
    test_files::TempFolder folder("zelto-lines");
    test_files::put_file("lines.txt", bytes);
    TextFile file;
    EXPECT_EQ(open_for_reading(file, "lines.txt"), FileError::none);
    FileLines lines(file);
    std::vector<Line> read = all_lines(lines);
    EXPECT_EQ(lines.error(), FileError::none);
    close_file(file);
    return read;
}

TEST(Lines, FileAndMemoryGiveTheSameLines) {
    const std::string long_line(1500, 'x');
    const std::string long_blank(1100, '\r');
    struct Case {
        std::string bytes;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"abc", {{"abc", false}}},
        {"abc\r\ndef\n", {{"abc", false}, {"def", false}}},
        {"\n\n", {{"", false}, {"", false}}},
        // What follows the last line feed is no line when nothing is left of it.
        {"abc\r\n\x1a", {{"abc", false}}},
        {"abc\n\r", {{"abc", false}}},
        {std::string("abc\n\0\0", 6), {{"abc", false}}},
        {"abc\nd\x1a", {{"abc", false}, {"d", false}}},
        // A line cut for its length is a line, even when what it keeps is blank.
        {long_line + "\r\nok\n", {{std::string(1024, 'x'), true}, {"ok", false}}},
        {long_blank + "a", {{"", true}}},
    };
    for (const Case& c : cases) {
        BytesLines memory(c.bytes);
        EXPECT_EQ(all_lines(memory), c.lines) << testing::PrintToString(c.bytes.substr(0, 20));
        EXPECT_EQ(file_lines(c.bytes), c.lines) << testing::PrintToString(c.bytes.substr(0, 20));
    }
}

}  // namespace
