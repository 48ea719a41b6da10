#include "draw/draw.h"

#include "draw/random.h"
#include "draw/tokens.h"

namespace zelto {

int pool_token_count(std::string_view pool, int limit) {
    if (pool.size() % token_size != 0) return -1;
    int previous = 0;
    for (std::size_t i = 0; i < pool.size(); i += token_size) {
        int n = token_number(pool.substr(i, token_size));
        if (n <= previous || n > limit) return -1;
        previous = n;
    }
    return static_cast<int>(pool.size() / token_size);
}

void build_pool(Draw& draw, std::int32_t name_count) {
    draw.pool.assign(first_tokens(name_count));
    draw.remaining = name_count;
    draw.pool_fresh = true;
}

// A draw_range that disagrees with a sound pool is taken to be the pool's
// real size, and the counters are brought back in line; either way the draw
// reads only inside the pool and yields only tokens 1..75.
void draw_one(Draw& draw, std::int32_t name_count) {
    int count = pool_token_count(draw.pool.view(), token_count);
    if (count <= 0) {
        build_pool(draw, name_count);
        count = pool_token_count(draw.pool.view(), token_count);
        if (count <= 0) {  // no names at all: nothing can be drawn
            draw.drawn_token.clear();
            draw.remaining = 0;
            draw.draw_range = 0;
            return;
        }
        draw.draw_range = count;
        draw.remaining = count - 1;
    } else if (draw.draw_range != count) {
        draw.draw_range = count;
        draw.remaining = count - 1;
    }
    std::int32_t r = random_in_range(draw.seed, 1, draw.draw_range).value_or(1);
    // A seed outside 0..999999 (again only from a damaged file) can pick
    // outside the range.
    if (r < 1) r = 1;
    if (r > count) r = count;
    // Close the gap where the token was: the rest keeps its order.
    std::size_t at = token_size * static_cast<std::size_t>(r - 1);
    draw.drawn_token.assign(draw.pool.view().substr(at, token_size));
    Text<150>& pool = draw.pool;
    for (std::size_t i = at; i + token_size < pool.length; ++i) pool.bytes[i] = pool.bytes[i + token_size];
    pool.length = static_cast<std::uint16_t>(pool.length - token_size);
}

void start_afresh(Draw& draw, std::int32_t name_count, std::uint16_t minute, std::uint16_t second) {
    draw.seed = seed_from_time(minute, second);
    build_pool(draw, name_count);
    draw.reveal_style = RevealStyle::rising;
}

}  // namespace zelto
