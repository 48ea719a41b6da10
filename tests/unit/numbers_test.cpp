// Decimal texts (UTF-8, half-width and full-width digits) and the program's random generator, whose arithmetic fixes
// the draw order of a stored seed.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "draw/random.h"
#include "text/numbers.h"
#include "text/sjis.h"

using namespace zelto;

namespace {

TEST(Numbers, TextToNumber) {
    struct Case {
        std::string text;
        std::int32_t value;
        bool ok;
    };
    const Case cases[] = {
        {"12", 12, true},
        {"１２", 12, true},
        {"-3", -3, true},
        {"－3", -3, true},
        {"－９", -9, true},
        {"１20", 120, true},
        {"2147483647", 2147483647, true},
        {"2147483648", 0, false},
        {"-2147483648", -2147483647 - 1, true},  // the smallest number of 32 bits
        {"-2147483649", 0, false},
        {"99999999999", 0, false},
        {" 12", 0, false},
        {"12 ", 0, false},
        {"", 0, false},
        {"-", 0, false},
        {"－", 0, false},
        {"--3", 0, false},
        {"1a", 0, false},
        {"+3", 0, false},
        {std::string("１２"_sj), 0, false},  // the Shift-JIS bytes of full-width digits are no UTF-8 digits
        {"\xEF\xBC", 0, false},              // the start of a full-width digit, cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Number n = text_to_number(c.text);
        EXPECT_EQ(n.value, c.value);
        EXPECT_EQ(n.ok, c.ok);
    }
}

TEST(Numbers, NumberToText) {
    EXPECT_EQ(number_to_text(-1).view(), "-1");
    EXPECT_EQ(number_to_text(0).view(), "0");
    EXPECT_EQ(number_to_text(900486).view(), "900486");
    EXPECT_EQ(number_to_text(2147483647).view(), "2147483647");
    EXPECT_EQ(number_to_text(-2147483647 - 1).view(), "-2147483648");
    Text<5> small;
    small.assign("ab");
    append_number(small, -12);
    EXPECT_EQ(small.view(), "ab-12");
    append_number(small, 3);  // no room: the text is kept as it was
    EXPECT_EQ(small.view(), "ab-12");
}

// The seed of a clock reading, then the numbers drawn from it and the seed
// each draw leaves: these fix the order a stored seed draws in.
TEST(Random, SeedsAndStepsOfKnownClockReadings) {
    std::int32_t seed = seed_from_time(0, 0);  // 0 min 0 s: the text "00"
    EXPECT_EQ(seed, 900429);
    EXPECT_EQ(random_in_range(seed, 1, 75), 42);
    EXPECT_EQ(seed, 341630);

    seed = seed_from_time(7, 5);  // 7 min 5 s: "57"
    EXPECT_EQ(seed, 900486);
    const std::int32_t drawn[] = {48, 75, 46};
    const std::int32_t left[] = {347159, 674440, 420697};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(random_in_range(seed, 1, 75), drawn[i]);
        EXPECT_EQ(seed, left[i]);
    }

    // 7 min 51 s and 17 min 5 s both make the text "517".
    EXPECT_EQ(seed_from_time(7, 51), 900946);
    EXPECT_EQ(seed_from_time(17, 5), 900946);
}

// An empty range divides by zero: there is no number to give.
TEST(Random, EmptyRangeHasNoResult) {
    std::int32_t seed = 900486;
    EXPECT_EQ(random_in_range(seed, 1, 0), std::nullopt);
}

}  // namespace
