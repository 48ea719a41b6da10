// The draw pool and the random draw.

#include <array>

#include "display/draw.h"
#include "driver/state.h"
#include "driver/timing.h"
#include "platform/services.h"
#include "screens/screens.h"

namespace zelto {
namespace {

constexpr int token_count = 75;
constexpr std::size_t token_size = 2;

// The 75 tokens back to back in ascending order: token k at bytes 2(k-1), 2k-1.
constexpr std::array<char, token_count * token_size> make_token_string() {
    std::array<char, token_count * token_size> s{};
    constexpr std::string_view wide_digits = "１２３４５６７８９"_sj;
    for (std::size_t i = 0; i < wide_digits.size(); ++i) s[i] = wide_digits[i];
    for (int k = 10; k <= token_count; ++k) {
        s[2 * (k - 1)] = static_cast<char>('0' + k / 10);
        s[2 * k - 1] = static_cast<char>('0' + k % 10);
    }
    return s;
}
constexpr auto token_string = make_token_string();

constexpr std::string_view all_tokens(std::size_t count) { return {token_string.data(), count * token_size}; }

// Tokens in `pool` when it is a strictly ascending run of valid tokens (the
// only form build_pool and draw_one ever leave), -1 otherwise.
int pool_token_count(std::string_view pool) {
    if (pool.size() % token_size != 0) return -1;
    int previous = 0;
    for (std::size_t i = 0; i < pool.size(); i += token_size) {
        int n = token_number(pool.substr(i, token_size));
        if (n <= previous) return -1;
        previous = n;
    }
    return static_cast<int>(pool.size() / token_size);
}

}  // namespace

std::string_view token_text(int number) {
    if (number < 1 || number > token_count) return {};
    return {token_string.data() + token_size * (number - 1), token_size};
}

int token_number(std::string_view token) {
    if (token.size() != token_size) return 0;
    auto a = static_cast<unsigned char>(token[0]);
    auto b = static_cast<unsigned char>(token[1]);
    constexpr std::string_view wide_one = "１"_sj;
    if (a == static_cast<unsigned char>(wide_one[0])) {
        unsigned char first = static_cast<unsigned char>(wide_one[1]);
        return b >= first && b < first + 9 ? b - first + 1 : 0;
    }
    if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
    int n = (a - '0') * 10 + (b - '0');
    return n >= 10 && n <= token_count ? n : 0;
}

void build_pool() {
    int count = state.name_count;
    if (count < 0) count = 0;
    if (count > token_count) count = token_count;
    state.pool.assign(all_tokens(static_cast<std::size_t>(count)));
    state.remaining = state.name_count;
    state.pool_fresh = 1;
}

// A pool that breaks its own rules can come only from a damaged resume file.
// Rather than draw from it, the draw begins a new cycle from the whole list
// (without reseeding, so the style and the sequence stay as they were), and
// the counters are brought back in line with the pool; a draw_range that
// disagrees with a sound pool is taken to be the pool's real size. Either way
// the draw reads only inside the pool and yields only tokens 1..75.
void draw_one() {
    int count = pool_token_count(state.pool.view());
    if (count <= 0) {
        build_pool();
        count = pool_token_count(state.pool.view());
        if (count <= 0) {  // no names at all: nothing can be drawn
            state.drawn_token.clear();
            state.remaining = 0;
            state.draw_range = 0;
            return;
        }
        state.draw_range = count;
        state.remaining = count - 1;
    } else if (state.draw_range != count) {
        state.draw_range = count;
        state.remaining = count - 1;
    }
    std::int32_t r = random_in_range(1, state.draw_range);
    // A seed outside 0..999999 (again only from a damaged file) can pick
    // outside the range.
    if (r < 1) r = 1;
    if (r > count) r = count;
    // Close the gap where the token was: the rest keeps its order.
    std::size_t at = token_size * static_cast<std::size_t>(r - 1);
    state.drawn_token.assign(state.pool.view().substr(at, token_size));
    Text<150>& pool = state.pool;
    for (std::size_t i = at; i + token_size < pool.length; ++i) pool.bytes[i] = pool.bytes[i + token_size];
    pool.length = static_cast<std::uint16_t>(pool.length - token_size);
}

void start_afresh() {
    seed_from_clock();
    build_pool();
    state.scroll_mode = 1;
}

int toggle_scroll_mode() {
    state.scroll_mode = state.scroll_mode ? 0 : 1;
    draw_title();
    draw_name_frame();
    park_cursor();
    return 0;
}

}  // namespace zelto
