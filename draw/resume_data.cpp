#include "draw/resume_data.h"

#include <array>

#include "text/lines.h"
#include "text/numbers.h"
#include "text/sjis.h"

namespace zelto {
namespace {

constexpr std::size_t token_size = 2;
constexpr std::size_t max_pool_bytes = token_size * pool_capacity;

// The Shift-JIS full-width digits "１".."９" are 0x82 0x50..0x82 0x58.
constexpr char wide_digit_lead = '\x82';
constexpr unsigned char wide_one_trail = 0x50;

void append_token(ResumeBytes& out, int number) {
    std::array<char, token_size> token{};
    if (number <= 9) {
        token = {wide_digit_lead, static_cast<char>(wide_one_trail + (number - 1))};
    } else {
        // Two half-width digits take as many bytes as one full-width digit, so tokens need no
        // separator: 9 then 10 is 82 58 31 30 in hex.
        token = {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
    }
    out.append({token.data(), token.size()});
}

// 1..75, or 0 when it is no token.
int token_number(std::string_view token) {
    // Reads two bytes unchecked, so the caller must pass a whole token; parse_pool checks the
    // line's length first.
    auto a = static_cast<unsigned char>(token[0]);
    auto b = static_cast<unsigned char>(token[1]);
    if (a == static_cast<unsigned char>(wide_digit_lead))
        return b >= wide_one_trail && b < wide_one_trail + 9 ? b - wide_one_trail + 1 : 0;
    if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
    int n = (a - '0') * 10 + (b - '0');
    // Each number has one accepted form: "07" is refused because 7 must be full-width.
    return n >= 10 && n <= pool_capacity ? n : 0;
}

// The first four lines, as the file reader splits them; `count` of them present.
struct Lines {
    std::array<std::string_view, 4> lines;
    int count = 0;
};

Lines split_lines(std::string_view bytes) {
    Lines out;
    BytesLines reader(bytes);
    std::string_view line;
    bool cut = false;
    while (out.count < 4 && reader.next_line(line, cut)) out.lines[static_cast<std::size_t>(out.count++)] = line;
    return out;
}

// The file is Shift-JIS: its full-width digits count as digits too.
Number sjis_number(std::string_view line) {
    Text<64> text;
    text.length = static_cast<std::uint16_t>(sjis_to_utf8(line.substr(0, 32), text.bytes.data(), text.bytes.size()));
    return line.size() > 32 ? Number{0, false} : text_to_number(text.view());
}

// The file's fourth line, its "mode": the reveal style as a digit.
std::string_view mode_line(RevealStyle style) { return style == RevealStyle::rising ? "1" : "0"; }
RevealStyle reveal_style_of_mode(std::int32_t mode) { return mode == 1 ? RevealStyle::rising : RevealStyle::still; }

// The seed and the mode line: a line that is missing or holds no number is 0,
// as the file has always been read; a number out of its range is damage.
std::optional<std::int32_t> number_in(std::string_view line, std::int32_t low, std::int32_t high) {
    Number n = sjis_number(line);
    if (!n.ok) return 0;
    if (n.value < low || n.value > high) return std::nullopt;
    return n.value;
}

// The pool of a line of tokens, strictly ascending, none above `name_count`.
bool parse_pool(std::string_view line, int name_count, Draw& draw) {
    if (line.size() > max_pool_bytes || line.size() % token_size != 0) return false;
    int previous = 0, count = 0;
    for (std::size_t i = 0; i < line.size(); i += token_size) {
        int n = token_number(line.substr(i, token_size));
        // Strict ascent also rules out duplicates, and the name_count limit keeps out numbers that
        // have no name in the present list.
        if (n == 0 || n <= previous || n > name_count) return false;
        draw.pool[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(n);
        previous = n;
    }
    draw.remaining = count;
    return true;
}

}  // namespace

ResumeBytes format_resume(const Draw& draw) {
    ResumeBytes out;
    out.append(number_to_text(draw.remaining).view());
    out.append("\r\n");
    for (std::uint8_t n : pool_numbers(draw)) append_token(out, n);
    out.append("\r\n");
    out.append(number_to_text(draw.seed).view());
    out.append("\r\n");
    out.append(mode_line(draw.reveal_style));
    out.append("\r\n");
    return out;
}

std::optional<Draw> parse_resume(std::string_view bytes, int name_count) {
    Lines lines = split_lines(bytes);
    if (lines.count < 2) return std::nullopt;
    Draw draw;
    Number count = sjis_number(lines.lines[0]);
    if (!parse_pool(lines.lines[1], name_count, draw) || !count.ok || count.value != draw.remaining)
        return std::nullopt;
    std::optional<std::int32_t> seed = number_in(lines.lines[2], 0, 999999);
    std::optional<std::int32_t> mode = number_in(lines.lines[3], 0, 1);
    if (!seed || !mode) return std::nullopt;
    draw.seed = *seed;
    draw.reveal_style = reveal_style_of_mode(*mode);
    return draw;
}

}  // namespace zelto

namespace zelto {

ListLine format_list_line(std::string_view absolute_path, std::uint64_t digest) {
    ListLine line;
    line.append("list\t");
    char hex[16];
    // Fills from the right, lowest four bits first, always giving 16 digits: 0x2a becomes fourteen
    // zeros and "2a".
    for (int i = 15; i >= 0; --i, digest >>= 4) hex[i] = "0123456789abcdef"[digest & 0xF];
    line.append({hex, 16});
    line.append("\t");
    // A path too long for the line is cut: the draw is then offered for no list.
    absolute_path = absolute_path.substr(0, line.bytes.size() - line.length);
    line.append(absolute_path);
    return line;
}

bool list_line_holds(std::string_view absolute_path) {
    ListLine line = format_list_line(absolute_path, 0);
    return line.length < line.bytes.size() && absolute_path.find('\n') == std::string_view::npos &&
           trim_line_end(line.view()) == line.view();
}

bool is_list_line(std::string_view line) { return line.starts_with("list\t"); }

bool list_line_matches(std::string_view line, std::string_view absolute_path, std::uint64_t digest) {
    return list_line_holds(absolute_path) && line == format_list_line(absolute_path, digest).view();
}

}  // namespace zelto
