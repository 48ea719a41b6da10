// The resume file over any bytes. The first byte picks the length of the
// list just loaded (0..75), the rest is the file. A file that fits must give
// a pool the draws can use: tokens of this list only, each drawn once, and
// then whole cycles of the list.
#include <array>

#include "draw/draw.h"
#include "draw/resume_data.h"
#include "draw/tokens.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zelto::Draw;

// The tokens of a pool, checked one by one; the count.
int check_pool(const Draw& draw, int name_count) {
    FUZZ_CHECK(draw.pool.length <= 150);
    FUZZ_CHECK(draw.pool.length % zelto::token_size == 0);
    int previous = 0, count = 0;
    for (std::size_t i = 0; i < draw.pool.length; i += zelto::token_size) {
        int n = zelto::token_number(draw.pool.view().substr(i, zelto::token_size));
        FUZZ_CHECK(n >= 1 && n <= name_count);
        FUZZ_CHECK(n > previous);
        previous = n;
        ++count;
    }
    return count;
}

// One press of the draw key, as the main loop makes it: a new cycle when
// none is left, then one draw; the token drawn.
int advance(Draw& draw, int name_count) {
    if (draw.remaining <= 0) {
        zelto::build_pool(draw, name_count);
        draw.draw_range = draw.remaining;
    }
    draw.remaining -= 1;
    zelto::draw_one(draw, name_count);
    draw.draw_range = draw.remaining;
    int n = zelto::token_number(draw.drawn_token.view());
    FUZZ_CHECK(n >= 1 && n <= name_count);
    FUZZ_CHECK(check_pool(draw, name_count) == draw.remaining);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    int name_count = data[0] % 76;
    std::string_view file = fuzz::bytes_of(data + 1, size - 1);
    zelto::ResumeLines lines = zelto::split_resume(file);
    FUZZ_CHECK(lines.count >= 0 && lines.count <= 4);

    if (!zelto::resume_fits(lines, name_count)) {
        // The program offers no such file, but a damaged pool must still
        // draw only real tokens, reading only inside the pool. (A sound pool
        // of a longer list is drawn from as it is: only the fit check keeps
        // its tokens above the list's count away.)
        Draw draw = zelto::resumed_draw(lines);
        zelto::draw_one(draw, name_count);
        int n = zelto::token_number(draw.drawn_token.view());
        FUZZ_CHECK(draw.pool.length <= 150);
        FUZZ_CHECK(draw.drawn_token.empty() ? name_count == 0 : n >= 1 && n <= zelto::token_count);
        return 0;
    }

    Draw draw = zelto::resumed_draw(lines);
    int tokens = check_pool(draw, name_count);
    FUZZ_CHECK(draw.remaining == tokens);
    FUZZ_CHECK(draw.pool.view() == lines.lines[1]);
    FUZZ_CHECK(draw.seed >= 0 && draw.seed <= 999999);

    // Saved again, the file fits the same list and restores the same draw.
    zelto::ResumeBytes saved = zelto::format_resume(draw);
    zelto::ResumeLines again = zelto::split_resume(saved.view());
    FUZZ_CHECK(zelto::resume_fits(again, name_count));
    Draw restored = zelto::resumed_draw(again);
    FUZZ_CHECK(restored.pool.view() == draw.pool.view() && restored.remaining == draw.remaining &&
               restored.seed == draw.seed && restored.scroll_mode == draw.scroll_mode);

    if (name_count == 0) {
        // An empty list: the main loop never draws, and a draw yields nothing.
        FUZZ_CHECK(tokens == 0);
        zelto::draw_one(draw, name_count);
        FUZZ_CHECK(draw.drawn_token.empty() && draw.pool.empty());
        return 0;
    }

    // The rest of the saved cycle draws exactly the pool's tokens; the next
    // cycle draws every name of the list once.
    std::array<bool, zelto::token_count + 1> in_pool{}, seen{};
    for (std::size_t i = 0; i < draw.pool.length; i += zelto::token_size)
        in_pool[static_cast<std::size_t>(zelto::token_number(draw.pool.view().substr(i, zelto::token_size)))] = true;
    draw.draw_range = draw.remaining;  // as the main loop starts
    for (int i = 0; i < tokens; ++i) {
        auto n = static_cast<std::size_t>(advance(draw, name_count));
        FUZZ_CHECK(in_pool[n] && !seen[n]);
        seen[n] = true;
    }
    FUZZ_CHECK(draw.remaining == 0 && draw.pool.empty());
    seen.fill(false);
    for (int i = 0; i < name_count; ++i) {
        auto n = static_cast<std::size_t>(advance(draw, name_count));
        FUZZ_CHECK(!seen[n]);
        seen[n] = true;
    }
    FUZZ_CHECK(draw.remaining == 0 && draw.pool.empty());
    return 0;
}
