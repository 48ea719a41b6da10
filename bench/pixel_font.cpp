// What the bitmap big letters cost, both ways they could be had:
//   the table built in (what the program does): the first lookup after
//   start, with its pages of the table still untouched, and the lookup
//   afterwards; and the other way, the fonts read through FreeType when the
//   program starts: opening the fonts and rendering the glyphs of a name.
//   bench_pixel_font [FONT...]   (the build's fonts by default)
#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "font/pixel_font.h"

namespace {

using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

// The kernel keeps this as a high-water mark that never falls, so the difference of two readings
// shows only growth past the earlier peak: 0 means the work fitted in memory already used. Linux
// reports it in KiB.
long peak_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

constexpr std::u32string_view names[] = {U"佐藤", U"長谷川翔", U"齋藤陽菜", U"José Müller", U"やまだ"};

}  // namespace

int main(int argc, char** argv) {
    std::printf("pixel font, the table built in:\n");
    long rss_before = peak_rss_kib();
    // No lookup may be added ahead of this one, or the page faults it is meant to include would
    // already be paid. The memory reading comes before the clock starts, so it is not timed.
    auto start = clock_type::now();
    zelto::PixelGlyph g;
    bool found = zelto::find_pixel_glyph(U'藤', zelto::PixelRows::fourteen, g);
    std::printf("  first lookup after start  %8.4f ms (%s)\n", ms_since(start), found ? "found" : "missing");

    constexpr int rounds = 200000;
    start = clock_type::now();
    // Printed below as the checksum, so the optimizer cannot drop the lookups as unused. Being
    // unsigned, it may wrap without harm.
    unsigned ink = 0;
    // Even rounds ask for fourteen rows and odd ones for seven, so the figure averages the two
    // sizes.
    for (int i = 0; i < rounds; ++i) {
        for (auto name : names)
            for (char32_t cp : name)
                if (zelto::find_pixel_glyph(cp, i % 2 ? zelto::PixelRows::seven : zelto::PixelRows::fourteen, g))
                    ink += g.bits[3];
    }
    // Milliseconds times 1e6 are nanoseconds, shared among 200000 x 5 = 1000000 names: 250 ms in
    // all gives 250 ns a name, whatever its length.
    double per_name = ms_since(start) * 1e6 / (rounds * static_cast<double>(std::size(names)));
    std::printf("  lookups of a name         %8.1f ns a name (checksum %u)\n", per_name, ink);
    std::printf("  peak memory               %8ld KiB (%+ld KiB for the lookups)\n", peak_rss_kib(),
                peak_rss_kib() - rss_before);

    std::vector<std::string> fonts(argv + 1, argv + argc);
    if (fonts.empty()) {
        fonts = {"/usr/share/fonts/X11/misc/b14.pcf.gz", "/usr/share/fonts/X11/misc/b12.pcf.gz",
                 "/usr/share/fonts/opentype/unifont/unifont_jp.otf", "/usr/share/fonts/X11/misc/5x8.pcf.gz",
                 "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf"};
    }
    std::printf("the other way, the fonts read at start through FreeType:\n");
    rss_before = peak_rss_kib();
    // Not reset before the rendering, so the last figure covers library set-up, opening and
    // rendering together.
    start = clock_type::now();
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) return 1;
    std::vector<FT_Face> faces;
    for (const auto& path : fonts) {
        auto one = clock_type::now();
        FT_Face face;
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            std::printf("  %s: cannot open\n", path.c_str());
            continue;
        }
        // A font with bitmap strikes offers fixed sizes only, so its first is taken; an outline
        // font is scaled to 16 pixels, the 0 making the width follow the height.
        if (face->num_fixed_sizes > 0)
            FT_Select_Size(face, 0);
        else
            FT_Set_Pixel_Sizes(face, 0, 16);
        faces.push_back(face);
        std::printf("  open %-48s %8.2f ms\n", path.c_str(), ms_since(one));
    }
    std::printf("  all fonts open            %8.2f ms\n", ms_since(start));
    auto render = clock_type::now();
    int glyphs = 0;
    for (auto name : names)
        for (char32_t cp : name)
            for (FT_Face face : faces)
                if (FT_Get_Char_Index(face, cp) != 0) {
                    FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
                    ++glyphs;
                    break;
                }
    std::printf("  %d glyphs rendered         %8.2f ms\n", glyphs, ms_since(render));
    std::printf("  start-up in all           %8.2f ms, peak memory %+ld KiB\n", ms_since(start),
                peak_rss_kib() - rss_before);
    // Also frees the faces still open, so they need no closing of their own.
    FT_Done_FreeType(library);
    return 0;
}
