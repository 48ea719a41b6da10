// The draw: the numbers drawn from known seeds, the end of a cycle, whole
// cycles, the smallest lists, and a fresh draw.

#include "draw/draw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "draw/random.h"

namespace {

using namespace zelto;

std::vector<int> pool_of(const Draw& draw) {
    std::vector<int> v;
    for (int n : pool_numbers(draw)) v.push_back(n);
    return v;
}

std::vector<int> one_to(int n) {
    std::vector<int> v;
    for (int k = 1; k <= n; ++k) v.push_back(k);
    return v;
}

Draw fresh(int names, std::int32_t seed) {
    Draw draw;
    start_afresh(draw, names, seed);
    return draw;
}

// Each draw from a known seed: the number drawn, the seed it leaves, and the
// pool after it.
TEST(Draw, KnownSeedsDrawKnownNumbers) {
    struct Step {
        int drawn;
        std::int32_t seed;
        std::vector<int> pool;
    };
    struct Case {
        int names;
        std::int32_t seed;
        std::vector<Step> steps;
    };
    std::vector<int> all_but_42 = one_to(75);
    all_but_42.erase(all_but_42.begin() + 41);
    const Case cases[] = {
        // The seed of 7 min 5 s.
        {10,
         900486,
         {
             {8, 347159, {1, 2, 3, 4, 5, 6, 7, 9, 10}},
             {10, 674440, {1, 2, 3, 4, 5, 6, 7, 9}},
             {5, 420697, {1, 2, 3, 4, 6, 7, 9}},
             {3, 807626, {1, 2, 4, 6, 7, 9}},
         }},
        // The seed of 0 min 0 s: 341 mod 75 picks the 42nd.
        {75, 900429, {{42, 341630, all_but_42}}},
    };
    for (const Case& c : cases) {
        Draw draw = fresh(c.names, c.seed);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(testing::Message() << c.names << " names, drawing " << s.drawn);
            DrawStep step = take_next(draw, c.names);
            EXPECT_EQ(step.number, s.drawn);
            EXPECT_FALSE(step.new_cycle);
            EXPECT_EQ(draw.seed, s.seed);
            EXPECT_EQ(pool_of(draw), s.pool);
            EXPECT_EQ(draw.remaining, static_cast<int>(s.pool.size()));
            EXPECT_EQ(draw.cycle, 1);
        }
    }
}

TEST(Draw, AFreshDrawHoldsTheWholeListAndRises) {
    for (int names : {0, 1, 10, 75}) {
        Draw draw;
        draw.reveal_style = RevealStyle::still;
        draw.cycle = 4;
        draw.remaining = 2;
        draw.pool = {7, 9};
        start_afresh(draw, names, seed_from_time(7, 5));
        EXPECT_EQ(pool_of(draw), one_to(names)) << names;
        EXPECT_EQ(draw.remaining, names);
        EXPECT_EQ(draw.seed, 900486);
        EXPECT_EQ(draw.cycle, 1);
        EXPECT_EQ(draw.reveal_style, RevealStyle::rising);
    }
}

// A press that finds the cycle used up begins the next one with the whole
// list and draws from it at once, the generator going on as it was.
TEST(Draw, TheEndOfACycleBeginsTheNextWithoutNewSeeding) {
    Draw draw = fresh(3, 900486);
    draw.reveal_style = RevealStyle::still;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(take_next(draw, 3).new_cycle);
    EXPECT_EQ(draw.remaining, 0);
    std::int32_t seed = draw.seed;
    std::int32_t expected_seed = seed;
    std::int32_t r = *random_in_range(expected_seed, 1, 3);

    DrawStep step = take_next(draw, 3);
    EXPECT_TRUE(step.new_cycle);
    EXPECT_EQ(step.number, r) << "the r-th of the whole list 1, 2, 3";
    EXPECT_EQ(draw.seed, expected_seed) << "one generator step, no new seed";
    EXPECT_EQ(draw.cycle, 2);
    EXPECT_EQ(draw.remaining, 2);
    EXPECT_EQ(draw.reveal_style, RevealStyle::still) << "the style stays";
    EXPECT_FALSE(take_next(draw, 3).new_cycle);
}

TEST(Draw, EveryCycleDrawsEveryNumberOnce) {
    for (int names : {2, 9, 10, 26, 75}) {
        Draw draw = fresh(names, 123456);
        for (int cycle = 1; cycle <= 3; ++cycle) {
            std::set<int> drawn;
            for (int k = 1; k <= names; ++k) {
                DrawStep step = take_next(draw, names);
                EXPECT_EQ(step.new_cycle, cycle > 1 && k == 1);
                EXPECT_GE(step.number, 1);
                EXPECT_LE(step.number, names);
                EXPECT_TRUE(drawn.insert(step.number).second) << step.number << " drawn twice";
                // The rest stays ascending and holds no number drawn.
                std::vector<int> pool = pool_of(draw);
                ASSERT_EQ(static_cast<int>(pool.size()), names - k);
                for (std::size_t i = 0; i < pool.size(); ++i) {
                    if (i > 0) {
                        EXPECT_LT(pool[i - 1], pool[i]);
                    }
                    EXPECT_EQ(drawn.count(pool[i]), 0u);
                }
            }
            EXPECT_EQ(static_cast<int>(drawn.size()), names);
            EXPECT_EQ(draw.cycle, cycle);
        }
    }
}

// Seeds chosen so that the pick is the first or the last of the pool.
TEST(Draw, TakingTheFirstOrLastKeepsTheRestInOrder) {
    for (int want : {1, 6}) {
        std::int32_t seed = 0;
        for (;;) {
            std::int32_t s = seed;
            if (*random_in_range(s, 1, 6) == want) break;
            ++seed;
        }
        Draw draw;
        draw.pool = {3, 9, 10, 41, 70, 75};
        draw.remaining = 6;
        draw.seed = seed;
        EXPECT_EQ(take_next(draw, 75).number, want == 1 ? 3 : 75);
        const std::vector<int> rest =
            want == 1 ? std::vector<int>{9, 10, 41, 70, 75} : std::vector<int>{3, 9, 10, 41, 70};
        EXPECT_EQ(pool_of(draw), rest);
    }
}

// One name: every draw takes it, every draw after the first begins a new
// cycle, and the generator still steps.
TEST(Draw, OneNameIsDrawnEveryTimeAndTheSeedStillSteps) {
    Draw draw = fresh(1, 4321);
    for (int i = 0; i < 3; ++i) {
        std::int32_t expected = draw.seed;
        random_in_range(expected, 1, 1);
        DrawStep step = take_next(draw, 1);
        EXPECT_EQ(step.number, 1);
        EXPECT_EQ(step.new_cycle, i > 0);
        EXPECT_EQ(draw.remaining, 0);
        EXPECT_EQ(draw.seed, expected);
        EXPECT_EQ(draw.cycle, i + 1);
    }
}

// No names: nothing is drawn and the draw stays as it was, cycle and seed too.
TEST(Draw, NoNamesDrawNothing) {
    Draw draw = fresh(0, 900486);
    for (int i = 0; i < 2; ++i) {
        DrawStep step = take_next(draw, 0);
        EXPECT_EQ(step.number, 0);
        EXPECT_FALSE(step.new_cycle);
        EXPECT_EQ(draw.remaining, 0);
        EXPECT_EQ(draw.seed, 900486);
        EXPECT_EQ(draw.cycle, 1);
    }
}

}  // namespace
