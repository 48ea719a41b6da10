#include "draw/resume_data.h"

#include "text/numbers.h"

namespace zelto {
namespace {

bool number_in(std::string_view line, std::int32_t low, std::int32_t high) {
    Number n = text_to_number(line);
    return n.ok && n.value >= low && n.value <= high;
}

}  // namespace

ResumeBytes format_resume(const Draw& draw) {
    ResumeBytes out;
    out.append(number_to_text(draw.remaining).view());
    out.append("\r\n");
    out.append(draw.pool.view());
    out.append("\r\n");
    out.append(number_to_text(draw.seed).view());
    out.append("\r\n");
    out.append(draw.reveal_style == RevealStyle::rising ? "1" : "0");
    out.append("\r\n");
    return out;
}

bool resume_fits(const ResumeLines& lines, int name_count) {
    // A mode line present means the three lines before it are there too,
    // the pool line possibly empty.
    if (lines.count < 4) return false;
    Number count = text_to_number(lines.lines[0]);
    if (lines.lines[1].size() > 150) return false;
    int tokens = pool_token_count(lines.lines[1], name_count);
    return count.ok && tokens >= 0 && count.value == tokens && number_in(lines.lines[2], 0, 999999) &&
           number_in(lines.lines[3], 0, 1);
}

Draw resumed_draw(const ResumeLines& lines) {
    Draw draw;
    draw.remaining = text_to_number(lines.lines[0]).value;
    draw.pool.assign(lines.lines[1]);  // a line over 150 bytes is not stored
    draw.seed = text_to_number(lines.lines[2]).value;
    draw.reveal_style = text_to_number(lines.lines[3]).value != 0 ? RevealStyle::rising : RevealStyle::still;
    return draw;
}

ResumeLines split_resume(std::string_view bytes) {
    ResumeLines out;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\0' || line.back() == '\x1a'))
            line.remove_suffix(1);
        if (out.count < 4)
            out.lines[out.count++] = line;
        else if (!line.empty())
            out.extra = true;
    }
    return out;
}

}  // namespace zelto

namespace zelto {

ListLine format_list_line(std::string_view absolute_path, std::uint64_t digest) {
    ListLine line;
    line.append("list\t");
    char hex[16];
    for (int i = 15; i >= 0; --i, digest >>= 4) hex[i] = "0123456789abcdef"[digest & 0xF];
    line.append({hex, 16});
    line.append("\t");
    // A path too long for the line is cut: the draw is then offered for no list.
    absolute_path = absolute_path.substr(0, line.bytes.size() - line.length);
    line.append(absolute_path);
    return line;
}

bool is_list_line(std::string_view line) { return line.starts_with("list\t"); }

bool list_line_matches(std::string_view line, std::string_view absolute_path, std::uint64_t digest) {
    ListLine expected = format_list_line(absolute_path, digest);
    return expected.length < expected.bytes.size() && line == expected.view();
}

}  // namespace zelto
