// The resume file over any bytes. The first byte picks the length of the
// list just loaded (0..75), the rest is the file, read as the program reads
// it (its first resume_read_limit bytes). A file that fits must give a pool
// the draws can use: numbers of this list only, each drawn once, and then
// whole cycles of the list. The same bytes as the path of a --list file:
// its line in the file reads back as written, or the path is not taken.
#include <array>
#include <optional>
#include <string>

#include "draw/draw.h"
#include "draw/resume_data.h"
#include "tests/fuzz/fuzz_check.h"
#include "text/lines.h"

namespace {

using zelto::Draw;

// The pool's numbers, checked one by one; their count.
int check_pool(const Draw& draw, int name_count) {
    FUZZ_CHECK(draw.remaining >= 0 && draw.remaining <= zelto::pool_capacity);
    int previous = 0, count = 0;
    for (int n : zelto::pool_numbers(draw)) {
        FUZZ_CHECK(n >= 1 && n <= name_count);
        FUZZ_CHECK(n > previous);
        previous = n;
        ++count;
    }
    return count;
}

// One press of the draw key: the number drawn, the pool still sound after it.
int press(Draw& draw, int name_count) {
    zelto::DrawStep step = zelto::take_next(draw, name_count);
    FUZZ_CHECK(step.number >= 1 && step.number <= name_count);
    FUZZ_CHECK(check_pool(draw, name_count) == draw.remaining);
    return step.number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    int name_count = data[0] % 76;
    std::string_view file = fuzz::bytes_of(data + 1, size - 1);
    if (file.size() > zelto::resume_read_limit) file = file.substr(0, zelto::resume_read_limit);

    // The same bytes as a list's path: its line, written as the file holds
    // it and read back as the file reader splits it, names that list exactly
    // when list_line_holds says so.
    constexpr std::uint64_t digest = 0x0123456789abcdefu;
    std::string written(zelto::format_list_line(file, digest).view());
    written += "\r\n";
    zelto::BytesLines lines(written);
    std::string_view read;
    bool cut = false;
    FUZZ_CHECK(lines.next_line(read, cut));
    FUZZ_CHECK(zelto::list_line_matches(read, file, digest) == zelto::list_line_holds(file));
    if (file.find('\n') == std::string_view::npos && file.size() < 1000 && !file.ends_with('\r') &&
        !file.ends_with('\x1a') && !file.ends_with('\0'))
        FUZZ_CHECK(zelto::list_line_holds(file));

    std::optional<Draw> parsed = zelto::parse_resume(file, name_count);
    if (!parsed) return 0;
    Draw draw = *parsed;
    int numbers = check_pool(draw, name_count);
    FUZZ_CHECK(draw.remaining == numbers);
    FUZZ_CHECK(draw.seed >= 0 && draw.seed <= 999999);

    // Saved again, the file fits the same list and restores the same draw.
    zelto::ResumeBytes saved = zelto::format_resume(draw);
    std::optional<Draw> restored = zelto::parse_resume(saved.view(), name_count);
    FUZZ_CHECK(restored.has_value());
    FUZZ_CHECK(restored->remaining == draw.remaining && restored->seed == draw.seed &&
               restored->reveal_style == draw.reveal_style && restored->pool == draw.pool);

    if (name_count == 0) {
        // An empty list: nothing is drawn.
        FUZZ_CHECK(numbers == 0);
        FUZZ_CHECK(zelto::take_next(draw, name_count).number == 0);
        return 0;
    }

    // The rest of the saved cycle draws exactly the pool's numbers; the next
    // cycle draws every name of the list once.
    std::array<bool, zelto::pool_capacity + 1> in_pool{}, seen{};
    for (int n : zelto::pool_numbers(draw)) in_pool[static_cast<std::size_t>(n)] = true;
    for (int i = 0; i < numbers; ++i) {
        auto n = static_cast<std::size_t>(press(draw, name_count));
        FUZZ_CHECK(in_pool[n] && !seen[n]);
        seen[n] = true;
    }
    FUZZ_CHECK(draw.remaining == 0);
    seen.fill(false);
    for (int i = 0; i < name_count; ++i) {
        auto n = static_cast<std::size_t>(press(draw, name_count));
        FUZZ_CHECK(!seen[n]);
        seen[n] = true;
    }
    FUZZ_CHECK(draw.remaining == 0);
    return 0;
}
