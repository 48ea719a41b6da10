// The draw pool: the tokens, building the pool, drawing one name without
// repetition, starting afresh from the clock, and what a damaged pool gives.

#include "draw/draw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "draw/tokens.h"
#include "terminal/codec.h"
#include "tests/support/bytes.h"

namespace {

using namespace zelto;
using test_bytes::token;

using test_bytes::pool_of;
std::string range_pool(int n) {
    std::vector<int> v;
    for (int k = 1; k <= n; ++k) v.push_back(k);
    return pool_of(v);
}

// The generator step: seed := (seed * 97 + 17) mod 1000000, the pick is
// lo + (seed div 1000) mod range.
std::int32_t next_seed(std::int32_t seed) { return (seed * 97 + 17) % 1000000; }

std::string pool_bytes(const Draw& draw) { return std::string(draw.pool.view()); }

TEST(DrawTokens, FullWidthDigitsBelowTenAndAsciiAbove) {
    EXPECT_EQ(token_text(1), "１"_sj);
    EXPECT_EQ(token_text(1), "\x82\x50");
    EXPECT_EQ(token_text(9), "\x82\x58");
    EXPECT_EQ(token_text(10), "10");
    EXPECT_EQ(token_text(75), "75");
    EXPECT_TRUE(token_text(0).empty());
    EXPECT_TRUE(token_text(76).empty());
    for (int k = 1; k <= 75; ++k) {
        EXPECT_EQ(token_text(k), token(k)) << k;
        EXPECT_EQ(token_number(token(k)), k) << k;
    }
}

TEST(DrawTokens, AnythingButTheSeventyFiveTokensHasNumberZero) {
    const std::string_view bad[] = {
        "",         "1",   "05", "09", "00", "76", "99", "1a", " 1",
        "\x82\x4f",  // full-width 0
        "\x82\x59",  // one past full-width 9
        "\x82",      // lead byte alone
        "\x1b[",     // control bytes from a damaged file
        "１２"_sj,  "100",
    };
    for (std::string_view t : bad) EXPECT_EQ(token_number(t), 0) << "token of " << t.size() << " bytes: " << t;
}

TEST(DrawPool, BuildPoolTakesTheFirstNameCountTokens) {
    const std::string all = std::string("１２３４５６７８９10111213141516171819202122232425"_sj) +
                            "26272829303132333435363738394041424344454647484950" +
                            "51525354555657585960616263646566676869707172737475";
    ASSERT_EQ(all.size(), 150u);
    for (int n : {0, 1, 9, 10, 75}) {
        Draw draw;
        draw.draw_range = 44;
        draw.seed = 123456;
        draw.drawn_token.assign("12");
        draw.scroll_mode = false;
        build_pool(draw, n);
        EXPECT_EQ(pool_bytes(draw), all.substr(0, 2 * static_cast<std::size_t>(n))) << n;
        EXPECT_EQ(draw.remaining, n);
        EXPECT_TRUE(draw.pool_fresh);
        // Left alone: the caller sets draw_range, the generator keeps going.
        EXPECT_EQ(draw.draw_range, 44);
        EXPECT_EQ(draw.seed, 123456);
        EXPECT_EQ(draw.drawn_token.view(), "12");
        EXPECT_FALSE(draw.scroll_mode);
    }
}

// The clock reads 5 seconds past 7 minutes; ten names.
TEST(DrawPool, WorkedExampleFromTheClockSeed) {
    Draw draw;
    start_afresh(draw, 10, 7, 5);
    EXPECT_EQ(draw.seed, 900486);
    EXPECT_TRUE(draw.scroll_mode);
    EXPECT_EQ(pool_bytes(draw), range_pool(10));
    EXPECT_EQ(draw.remaining, 10);

    struct Step {
        std::int32_t seed, range;
        int drawn;
        std::vector<int> pool;
    };
    const Step steps[] = {
        {347159, 10, 8, {1, 2, 3, 4, 5, 6, 7, 9, 10}},
        {674440, 9, 10, {1, 2, 3, 4, 5, 6, 7, 9}},
        {420697, 8, 5, {1, 2, 3, 4, 6, 7, 9}},
        {807626, 7, 3, {1, 2, 4, 6, 7, 9}},
    };
    for (const Step& s : steps) {
        draw.draw_range = draw.remaining;
        draw.remaining -= 1;
        ASSERT_EQ(draw.draw_range, s.range);
        draw_one(draw, 10);
        EXPECT_EQ(draw.seed, s.seed);
        EXPECT_EQ(token_number(draw.drawn_token.view()), s.drawn);
        EXPECT_EQ(pool_bytes(draw), pool_of(s.pool));
        // draw_one leaves the counters to its callers.
        EXPECT_EQ(draw.draw_range, s.range);
        EXPECT_EQ(draw.remaining, s.range - 1);
    }
}

TEST(DrawPool, OneNameAlwaysPicksItButTheSeedStillSteps) {
    Draw draw;
    build_pool(draw, 1);
    EXPECT_EQ(pool_bytes(draw), "１"_sj);
    draw.seed = 4321;
    draw.draw_range = 1;
    draw.remaining = 0;
    draw_one(draw, 1);
    EXPECT_EQ(draw.drawn_token.view(), "１"_sj);
    EXPECT_TRUE(draw.pool.empty());
    EXPECT_EQ(draw.seed, next_seed(4321));
}

// Seeds chosen so that the pick is the first or the last token of the pool.
TEST(DrawPool, DrawingTheFirstOrLastTokenKeepsTheRestInOrder) {
    for (int want : {1, 6}) {
        std::int32_t seed = 0;
        while ((next_seed(seed) / 1000) % 6 + 1 != want) ++seed;
        Draw draw;
        draw.pool.assign(pool_of({3, 9, 10, 41, 70, 75}));
        draw.draw_range = 6;
        draw.remaining = 5;
        draw.seed = seed;
        draw_one(draw, 75);
        EXPECT_EQ(token_number(draw.drawn_token.view()), want == 1 ? 3 : 75);
        EXPECT_EQ(pool_bytes(draw), want == 1 ? pool_of({9, 10, 41, 70, 75}) : pool_of({3, 9, 10, 41, 70}));
    }
}

TEST(DrawPool, AWholeCycleDrawsEveryNameOnce) {
    Draw draw;
    draw.seed = 900486;
    build_pool(draw, 75);
    std::set<int> drawn;
    for (int k = 1; k <= 75; ++k) {
        draw.draw_range = draw.remaining;
        draw.remaining -= 1;
        draw_one(draw, 75);
        int n = token_number(draw.drawn_token.view());
        ASSERT_GE(n, 1);
        EXPECT_TRUE(drawn.insert(n).second) << n << " drawn twice";
        ASSERT_EQ(draw.pool.length, 2 * (75 - k));
        int previous = 0;
        for (std::size_t i = 0; i < draw.pool.length; i += 2) {
            int m = token_number(draw.pool.view().substr(i, 2));
            EXPECT_GT(m, previous);
            EXPECT_EQ(drawn.count(m), 0u);
            previous = m;
        }
    }
    EXPECT_EQ(drawn.size(), 75u);
}

// 13:59:59: the seconds' and the minutes' texts joined, "5959".
TEST(DrawPool, StartAfreshTurnsScrollingOnAndFillsThePool) {
    Draw draw;
    draw.scroll_mode = false;
    start_afresh(draw, 4, 59, 59);
    EXPECT_EQ(draw.seed, 5959 + 900429);
    EXPECT_TRUE(draw.scroll_mode);
    EXPECT_EQ(pool_bytes(draw), range_pool(4));
    EXPECT_TRUE(draw.pool_fresh);
}

// What a damaged resume file can leave. Whatever it is, the draw yields a
// valid token, and the pool and the counters agree with each other after it.
TEST(DrawPool, DamagedPoolNeverGivesAnInvalidToken) {
    struct Case {
        const char* what;
        std::string pool;
        std::int32_t draw_range;
        std::int32_t seed;
        int tokens_after;  // expected tokens in the pool after the draw
    };
    const Case cases[] = {
        {"odd length", pool_of({1, 2}) + "3", 2, 1000, 4},
        {"control bytes", "10\x1b[12", 3, 1000, 4},
        {"ASCII digits below ten", "0510", 2, 1000, 4},
        {"number above 75", "1076", 2, 1000, 4},
        {"not ascending", "2010", 2, 1000, 4},
        {"duplicate", "1010", 2, 1000, 4},
        {"empty while a draw is due", "", 1, 1000, 4},
        {"range above the pool", "101112", 9, 1000, 2},
        {"range zero", "101112", 0, 1000, 2},
        {"range negative", "101112", -4, 1000, 2},
        {"seed negative", "101112", 3, -987654, 2},
    };
    for (const Case& c : cases) {
        Draw draw;
        draw.pool.assign(c.pool);
        draw.draw_range = c.draw_range;
        draw.remaining = c.draw_range - 1;
        draw.seed = c.seed;
        draw.scroll_mode = false;
        draw_one(draw, 5);  // five names in the list
        int n = token_number(draw.drawn_token.view());
        EXPECT_GE(n, 1) << c.what;
        EXPECT_LE(n, 75) << c.what;
        EXPECT_EQ(draw.pool.length, 2 * c.tokens_after) << c.what;
        EXPECT_EQ(draw.remaining, c.tokens_after) << c.what;
        EXPECT_EQ(draw.draw_range, c.tokens_after + 1) << c.what;
        for (std::size_t i = 0; i < draw.pool.length; i += 2)
            EXPECT_NE(token_number(draw.pool.view().substr(i, 2)), 0) << c.what;
        EXPECT_FALSE(draw.scroll_mode) << c.what << ": no reseeding, the style stays";
    }
}

// The screen's side of this (a blank field, no grid mark) is in the
// next-draw tests.
TEST(DrawPool, DamagedPoolWithNoNamesDrawsNothing) {
    Draw draw;
    draw.pool.assign("\x1b\x1b");
    draw.draw_range = 1;
    draw.remaining = 0;
    draw_one(draw, 0);
    EXPECT_TRUE(draw.drawn_token.empty());
    EXPECT_TRUE(draw.pool.empty());
    EXPECT_EQ(draw.remaining, 0);
    EXPECT_EQ(token_number(draw.drawn_token.view()), 0);
}

}  // namespace
