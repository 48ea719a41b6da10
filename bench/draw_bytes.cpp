// Counts the bytes one draw sends to the terminal, in each palette: the
// rising and the still reveal of a name after the main screen is built, on
// the fake host (no delays, no keys). Figures, not pass/fail.
//   bench/run prints them with the other in-process figures.
#include <cstdio>
#include <string_view>

#include "draw/draw.h"
#include "draw/random.h"
#include "names/name_list.h"
#include "platform/fake_host.h"
#include "screens/main_screen.h"
#include "screens/next_draw.h"
#include "screens/reveal.h"
#include "screens/ui.h"
#include "terminal/console.h"
#include "terminal/timing.h"

using namespace zelto;

namespace {

struct NothingAfterTheName final : NameShownWork {
    void name_shown(int) override {}
};

// The bytes of the draw of one name: its counters, its big letters, the grid.
std::size_t draw_bytes(Encoding encoding, int ambiguous, Palette palette, RevealStyle style, std::string_view name) {
    FakeHost host;
    Console con(host);
    con.configure(encoding, ambiguous);
    con.out.set_terminal_size(25, 80);
    con.out.set_palette(palette);
    Timing timing;
    timing.units_per_second = 0;
    Ui ui{con, timing};
    Draw draw;
    NameList list;
    MainScreen screen;
    Sheet sheet;
    list.count = 12;
    for (int k = 1; k <= list.count; ++k) list.slots[static_cast<std::size_t>(k)].assign(name);
    start_afresh(draw, list.count, seed_from_time(0, 0));
    draw.reveal_style = style;
    build_main_screen(ui, draw, list, screen);
    con.out.flush();
    host.output.clear();
    NothingAfterTheName nothing;
    next_draw(ui, draw, take_next(draw, list.count), list, screen, sheet, nothing);
    con.out.flush();
    return host.output.size();
}

// Names of the example list, whose draws are counted together.
constexpr std::string_view example_names[] = {"ｱｲｻﾞﾜ", "ｲﾄｳ", "ｳｴﾉ",   "ｴﾝﾄﾞｳ", "ｵｶﾞﾜ", "ｶﾄｳ",
                                              "ｷﾑﾗ",   "ｸﾎﾞ", "KENJI", "MARIA", "TOM",  "ﾕｳｺ"};

std::size_t bytes_of(Encoding encoding, int ambiguous, Palette palette, RevealStyle style, std::string_view name) {
    if (!name.empty()) return draw_bytes(encoding, ambiguous, palette, style, name);
    std::size_t total = 0;
    for (std::string_view n : example_names) total += draw_bytes(encoding, ambiguous, palette, style, n);
    return total / std::size(example_names);
}

// An empty name: the mean over the example list's names.
void print_row(const char* what, Encoding encoding, int ambiguous, RevealStyle style, std::string_view name) {
    std::size_t terminal = bytes_of(encoding, ambiguous, Palette::terminal, style, name);
    std::size_t cube = bytes_of(encoding, ambiguous, Palette::cube, style, name);
    std::size_t fixed = bytes_of(encoding, ambiguous, Palette::fixed, style, name);
    std::printf("%-44s terminal %6zu  256 colours %6zu (%.2fx)  24-bit %6zu (%.2fx)\n", what, terminal, cube,
                static_cast<double>(cube) / static_cast<double>(terminal), fixed,
                static_cast<double>(fixed) / static_cast<double>(terminal));
}

}  // namespace

int main() {
    std::printf("bytes of one draw (counters, big letters, grid mark):\n");
    print_row("rising, the example list's names, UTF-8", Encoding::utf8, 1, RevealStyle::rising, "");
    print_row("rising, the example list's names, Shift-JIS", Encoding::sjis, 1, RevealStyle::rising, "");
    print_row("still, the example list's names, UTF-8", Encoding::utf8, 1, RevealStyle::still, "");
    print_row("rising \"ABCDEF\", UTF-8", Encoding::utf8, 1, RevealStyle::rising, "ABCDEF");
    print_row("rising \"ABCDEF\", Shift-JIS", Encoding::sjis, 1, RevealStyle::rising, "ABCDEF");
    print_row("still \"ABCDEF\", UTF-8", Encoding::utf8, 1, RevealStyle::still, "ABCDEF");
    print_row("rising \"長谷川翔太\", UTF-8 (14 rows)   ", Encoding::utf8, 1, RevealStyle::rising, "長谷川翔太");
    print_row("rising \"長谷川翔太\", UTF-8, wide ambiguous", Encoding::utf8, 2, RevealStyle::rising, "長谷川翔太");
    print_row("rising \"Aya佐藤\", Shift-JIS   ", Encoding::sjis, 1, RevealStyle::rising, "Aya佐藤");
}
