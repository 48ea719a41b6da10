// What the end-to-end tests of the program share: its resume file and draw
// model, its lists, and the waits for its screens.
#pragma once

#include <iconv.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e::zelto_support {

using e2e::Color;
using e2e::Pos;
using e2e::Session;
using e2e::TempDir;

constexpr int quiet_ms = 100;
constexpr std::string_view banner = "ZELTO version 1.0";

// The draw token of name n as the resume file holds it (Shift-JIS).
inline std::string token(int n) {
    if (n <= 9) return std::string{'\x82', static_cast<char>(0x4F + n)};
    return std::to_string(n);
}

inline std::string wide_digit(int d) {
    static const char* const wide[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    return wide[d];
}

// Number n as the grid shows it (UTF-8).
inline std::string grid_token(int n) { return n <= 9 ? wide_digit(n) : std::to_string(n); }

// The state a resume file holds, and the draws that follow from it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"  // GCC 12 misjudges vector::erase here
struct Draw {
    int remaining = 0;
    std::vector<int> pool;
    int seed = 0;
    int mode = 1;

    static Draw full(int names, int seed, int mode = 1) {
        Draw d{names, {}, seed, mode};
        for (int n = 1; n <= names; ++n) d.pool.push_back(n);
        return d;
    }
    std::string bytes() const {
        std::string pool_bytes;
        for (int n : pool) pool_bytes += token(n);
        return std::to_string(remaining) + "\r\n" + pool_bytes + "\r\n" + std::to_string(seed) + "\r\n" +
               std::to_string(mode) + "\r\n";
    }
    // One generator step and one token out of the pool.
    int next() {
        seed = (seed * 97 + 17) % 1000000;
        int r = (seed / 1000) % static_cast<int>(pool.size());
        int n = pool[static_cast<std::size_t>(r)];
        pool.erase(pool.begin() + r);
        --remaining;
        return n;
    }
    std::vector<int> next(int count) {
        std::vector<int> out;
        for (int i = 0; i < count; ++i) out.push_back(next());
        return out;
    }
    bool operator==(const Draw&) const = default;
};
#pragma GCC diagnostic pop

inline bool plain_number(std::string_view s, int& value) {
    if (s.empty() || s.size() > 7 || (s.size() > 1 && s[0] == '0')) return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// A resume file as the program must write it: four CR LF lines, numbers
// without leading zeros, the pool's tokens ascending and within the list.
inline std::optional<Draw> parse_resume(std::string_view bytes, int names) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        std::size_t end = bytes.find("\r\n");
        if (end == std::string_view::npos) return std::nullopt;
        lines.push_back(bytes.substr(0, end));
        bytes.remove_prefix(end + 2);
    }
    if (lines.size() != 4) return std::nullopt;
    Draw d;
    if (!plain_number(lines[0], d.remaining) || !plain_number(lines[2], d.seed) || d.seed > 999999) return std::nullopt;
    if (lines[3] != "0" && lines[3] != "1") return std::nullopt;
    d.mode = lines[3][0] - '0';
    std::string_view pool = lines[1];
    for (int n = 1; n <= names && !pool.empty(); ++n) {
        if (pool.starts_with(token(n))) {
            d.pool.push_back(n);
            pool.remove_prefix(2);
        }
    }
    if (!pool.empty() || static_cast<int>(d.pool.size()) != d.remaining) return std::nullopt;
    return d;
}

inline std::ostream& operator<<(std::ostream& os, const Draw& d) { return os << e2e::escaped(d.bytes()); }

inline std::string names_list(int count, std::string_view prefix = "N") {
    std::string list = "\x96\xbc\x91\x4f\r\n";  // a comment line: "名前" in Shift-JIS
    for (int i = 1; i <= count; ++i) list += std::string(prefix) + std::to_string(i) + "\r\n";
    return list;
}

inline e2e::Options zelto(const TempDir& dir, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"/L20"};
    args.insert(args.end(), extra.begin(), extra.end());
    return {.args = args, .cwd = dir.path(), .env = {{"MDELAY", "1000"}}};
}

inline bool settle(Session& s, std::optional<Pos> at = std::nullopt, e2e::Where where = e2e::Where::current()) {
    return s.wait_quiet(quiet_ms, 5000, at, where);
}

// Types `bytes`, waits for the program to answer, then for it to wait again.
inline bool step(Session& s, std::string_view bytes, std::optional<Pos> at = std::nullopt,
                 e2e::Where where = e2e::Where::current()) {
    std::size_t mark = s.output().size();
    s.type(bytes);
    if (!s.wait_until([mark](const Session& t) { return t.output().size() > mark; }, 5000, "an answer", where))
        return false;
    return settle(s, at, where);
}

// The screen as the program's bytes draw it when a terminal gets them all at
// once. libvterm (0.1.4) shows a UTF-8 character split between two of its
// input calls as U+FFFD, and a session feeds it each read as it comes: under
// load a block of the big letters could look broken though the program
// wrote it whole. Checks read this copy; waits watch the session itself.
using Screen = std::unique_ptr<Session>;
inline Screen settled(const Session& s, bool wide = false) {
    auto copy = std::make_unique<Session>(e2e::shell("exec sleep 10", {.ambiguous_wide = wide}));
    copy->inject(s.output());
    return copy;
}

// The right half of a two-column character shows in its left half's style;
// libvterm keeps whatever style the half had before, so only the left half's
// counts when pictures are compared.
inline e2e::Picture as_shown(e2e::Picture p) {
    for (e2e::Cell& c : p.cells)
        if (c.width == 0) c = e2e::Cell{.width = 0};
    return p;
}

// Lets `ms` pass while the program's output is read: for a button held as a
// hand holds it, and for input that must have no answer.
inline void pass_time(Session& s, int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) s.pump(1);
}

inline bool row_has(const Session& s, int row, std::string_view text) {
    return s.row_text(row).find(text) != std::string::npos;
}

// The resume prompt is up and taking keys.
inline bool at_prompt(Session& s, bool mouse = false, e2e::Where where = e2e::Where::current()) {
    std::string_view wording = mouse ? "...続き" : "[ENTER]...続き";
    if (!s.wait_until([&](const Session& t) { return row_has(t, 8, wording) && row_has(t, 17, banner); }, 5000,
                      "the resume prompt", where))
        return false;
    return settle(s, e2e::any_pos, where);
}

// The main screen waits for the first press (the name frame is drawn).
inline bool at_main_screen(Session& s, e2e::Where where = e2e::Where::current()) {
    if (!s.wait_until([](const Session& t) { return row_has(t, 18, "さん") || row_has(t, 18, "ちゃん"); }, 5000,
                      "the main screen", where))
        return false;
    return settle(s, std::nullopt, where);
}

// The change-or-end menu is shown.
inline bool menu_shown(const Session& s) {
    return row_has(s, 13, "〔ESC〕...おわり") && row_has(s, 13, "〔ENTER〕...ﾃﾞｰﾀ変更");
}

// What the program did with standard input not a terminal (and its output
// to files): the exit status, standard output, standard error.
struct Ran {
    int status;
    std::string out, err;
};
inline Ran without_terminal(const TempDir& dir, const std::string& args) {
    Session s(e2e::shell("cd '" + dir.path() + "' && '" ZELTO_BINARY "' " + args +
                         " </dev/null >out.txt 2>err.txt; echo $? >status.txt"));
    s.wait_exit();
    Ran r{std::stoi(dir.read("status.txt")), dir.read("out.txt"), dir.read("err.txt")};
    for (const char* name : {"out.txt", "err.txt", "status.txt"}) dir.remove(name);
    return r;
}

// Text as a UTF-8 terminal that draws East Asian ambiguous characters one
// column wide shows it: the program pads each to its two columns with a
// blank. Trailing blanks are left off, as page_text leaves them.
inline std::string narrow_shown(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        std::uint32_t cp = n == 1 ? b : b & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += utf8.substr(i, n);
        if (e2e::is_ambiguous(cp)) out += " ";
        i += n;
    }
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

// A row's text from `col` to the end, trailing blanks left off.
inline std::string page_text(const Session& s, int row, int col = 1) {
    std::string text = s.text(row, col, s.cols() - col + 1);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// A page of the loader's warnings as it reads: the heading, a warning a row
// (rows 4 to 21 from column 3), the count of those on later pages.
struct WarningPage {
    std::string heading;
    std::vector<std::string> lines;
    std::string more;
};

inline bool warnings_page_shown(const Session& s) { return row_has(s, 24, "キーをおすと、つづきます"); }

// A list with warnings shows them on pages of their own, each until a key:
// reads each page, and presses Enter after it; the key of the last page goes
// on to the title screen, and is seen to. Empty when no page came.
inline std::vector<WarningPage> read_warning_pages(Session& s, e2e::Where where = e2e::Where::current()) {
    std::vector<WarningPage> pages;
    if (!s.wait_until(warnings_page_shown, 5000, "the page of the loader's warnings", where)) return pages;
    for (;;) {
        if (!settle(s, e2e::any_pos, where)) return pages;
        WarningPage page{page_text(s, 2, 3), {}, page_text(s, 22, 3)};
        for (int row = 4; row <= 21; ++row)
            if (std::string line = page_text(s, row, 3); !line.empty()) page.lines.push_back(line);
        pages.push_back(page);
        if (page.more.empty() || pages.size() > 20) break;
        if (!step(s, e2e::key::enter, e2e::any_pos, where) ||
            !s.wait_until(warnings_page_shown, 5000, "the next page of warnings", where))
            return pages;
    }
    s.type(e2e::key::enter);
    s.wait_until([](const Session& t) { return !warnings_page_shown(t); }, 5000, "the page of warnings to go", where);
    return pages;
}

inline bool past_list_warnings(Session& s, e2e::Where where = e2e::Where::current()) {
    return !read_warning_pages(s, where).empty();
}

// The user's own screen after the end, as rows with something on them.
inline std::vector<std::string> written_rows(const Session& s) {
    std::vector<std::string> rows;
    for (int row = 1; row <= s.rows(); ++row)
        if (std::string text = page_text(s, row); !text.empty()) rows.push_back(text);
    return rows;
}

// A row of a big-letter picture (one symbol a column) as a Shift-JIS
// terminal receives it in the terminal's palette: a "■" for each "XX", a
// full cell "F" as a blank in the other sense (`reversed`: the style
// is reverse video, as the rising reveal's), a blank for the rest.
inline std::string sjis_picture_row(std::string_view row, bool reversed) {
    std::string out;
    for (std::size_t i = 0; i < row.size();) {
        if (row[i] == 'X') {
            out += "\x81\xa1";
            i += 2;
            continue;
        }
        out += row[i] != 'F' ? " " : reversed ? "\x1b[27m \x1b[7m" : "\x1b[7m \x1b[27m";
        ++i;
    }
    return out;
}

// UTF-8 text as a spreadsheet program writes it in Shift-JIS.
inline std::string to_sjis(std::string_view utf8) {
    iconv_t cd = iconv_open("SHIFT_JIS", "UTF-8");
    std::string in(utf8), out(utf8.size() * 2 + 4, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t left = in.size(), room = out.size();
    std::size_t done = iconv(cd, &from, &left, &to, &room);
    iconv_close(cd);
    EXPECT_NE(done, static_cast<std::size_t>(-1)) << "not Shift-JIS: " << utf8;
    out.resize(out.size() - room);
    return out;
}

// The grid cell of number n.
inline Pos cell_of(int n) {
    int c = n % 25 == 0 ? 25 : n % 25;
    return {20 + 2 * ((n - 1) / 25), 3 * c + 1};
}

// The numbers the grid shows, in order.
inline std::vector<int> grid(const Session& s) {
    std::vector<int> out;
    for (int n = 1; n <= 75; ++n) {
        Pos p = cell_of(n);
        if (s.text(p.row, p.col, 2) == grid_token(n)) out.push_back(n);
    }
    return out;
}

// The number marked as just drawn (bright on yellow), 0 for none, -1 for
// more than one.
inline int marked(const Session& s) {
    int found = 0;
    for (int n = 1; n <= 75; ++n) {
        Pos p = cell_of(n);
        if (s.cell(p.row, p.col).bg == Color::palette(e2e::ansi::yellow)) found = found == 0 ? n : -1;
    }
    return found;
}

// One press of Enter on the main screen; the number drawn. A draw ends with
// the remaining counter turned yellow and the cursor parked; from then on
// the program takes the next key at once.
inline int draw(Session& s, e2e::Where where = e2e::Where::current()) {
    std::size_t mark = s.output().size();
    s.type(e2e::key::enter);
    auto done = [mark](const Session& t) {
        std::size_t at = t.output().find("\x1b[5;60H\x1b[1;43m", mark);
        return at != std::string::npos && t.output().ends_with("\x1b[24;79H");
    };
    if (!s.wait_until(done, 5000, "the end of a draw", where)) return 0;
    return marked(s);
}

}  // namespace e2e::zelto_support
