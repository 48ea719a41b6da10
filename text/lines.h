// How a text file is split into lines, for every file the program reads: a
// line ends at a line feed; carriage returns, NUL bytes and end-of-file marks
// (0x1A) at its end are not part of it, so CR LF and LF read the same and a
// final 0x1A adds no line. A line keeps at most `line_capacity` bytes; one
// that had more is a line even when nothing is left of what it keeps.
#pragma once

#include <cstddef>
#include <string_view>

namespace zelto {

constexpr std::size_t line_capacity = 1024;

// The line without the CR, NUL and 0x1A bytes at its end.
constexpr std::string_view trim_line_end(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\0' || line.back() == '\x1a'))
        line.remove_suffix(1);
    return line;
}

// The lines of a text, as a file reader gives them: false at the end. `cut`
// says the line had more than line_capacity bytes (the rest is dropped).
class LineSource {
public:
    virtual bool next_line(std::string_view& line, bool& cut) = 0;

protected:
    ~LineSource() = default;
};

// The lines of bytes already in memory.
class BytesLines final : public LineSource {
public:
    explicit BytesLines(std::string_view bytes) : rest_(bytes) {}
    bool next_line(std::string_view& line, bool& cut) override {
        if (rest_.empty()) return false;
        std::size_t end = rest_.find('\n');
        std::string_view whole = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        cut = whole.size() > line_capacity;
        line = trim_line_end(whole.substr(0, line_capacity));
        // The bytes after the last line feed are no line when nothing is left of them.
        return !(end == std::string_view::npos && line.empty() && !cut);
    }

private:
    std::string_view rest_;
};

}  // namespace zelto
