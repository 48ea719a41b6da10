// The draw pool, the big-letter renderer with its two reveals, the name
// frame, the number grid and the next-draw step, byte for byte against the
// fake console.

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // the counting operators pair malloc with free
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "display/draw.h"
#include "display/font.h"
#include "driver/state.h"
#include "lists/names.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/services.h"
#include "screens/screens.h"
#include "tests/fake_host.h"

// Counts heap allocations while `counting` is set, to show that drawing
// allocates nothing.
namespace {
// Off outside the measured stretch, so that allocations by the test framework and by the setup of
// a test do not count.
bool counting = false;
long allocations = 0;
}  // namespace

// These replace the global operators for the whole program. A request for 0 bytes becomes 1,
// because malloc(0) may return null, which here would wrongly end in bad_alloc. The array forms
// pass through the single forms, so each request counts once.
void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
// The memory comes from malloc in every form of new above, so every form of delete has to hand it
// to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace zelto;

std::string esc(std::string_view rest) { return "\x1b" + std::string(rest); }
std::string at(int row, int column) { return esc("[" + std::to_string(row) + ";" + std::to_string(column) + "H"); }
// Every styled text carries its own reset, so no style runs on into the next cursor move. An empty
// text still gives both codes, which the scrolling reveal relies on.
std::string styled(std::string_view sgr, std::string_view text) {
    return esc("[" + std::string(sgr) + "m") + std::string(text) + esc("[0m");
}

// Draw tokens built from their definition: full-width digits for 1..9,
// two ASCII digits for 10..75.
std::string token(int k) {
    // The second byte is 0x4F + k: 1 gives 0x50 and 9 gives 0x58. Every token is thus two bytes
    // long, and the tests can cut a pool into pairs.
    if (k <= 9) return std::string{'\x82', static_cast<char>(0x4F + k)};
    return std::to_string(k);
}
std::string pool_of(const std::vector<int>& numbers) {
    std::string s;
    for (int k : numbers) s += token(k);
    return s;
}
std::string range_pool(int n) {
    std::vector<int> v;
    for (int k = 1; k <= n; ++k) v.push_back(k);
    return pool_of(v);
}

// The generator step of the platform: seed := (seed * 97 + 17) mod 1000000,
// the pick is lo + (seed div 1000) mod range.
std::int32_t next_seed(std::int32_t seed) { return (seed * 97 + 17) % 1000000; }

std::string pool_bytes() { return std::string(state.pool.view()); }

// Slots count from 1, so names[0] goes to slot 1, the slot of token 1. All slots are cleared
// first, so a shorter list keeps nothing of a longer one. Empty names count towards name_count
// too.
void set_names(const std::vector<std::string_view>& names) {
    for (auto& slot : name_table) slot.clear();
    for (std::size_t i = 0; i < names.size(); ++i) name_table[i + 1].assign(names[i]);
    state.name_count = static_cast<std::int32_t>(names.size());
}

struct DrawFixture : ::testing::Test {
    void SetUp() override {
        fake::reset();
        for (auto& slot : name_table) slot.clear();
        state.background_codes = 1;
        // With 20 units a second, one second is 20 units and half a second 10, the figures behind
        // the least sleeping time in StepsInOrder. Tests that measure the scrolling set 41
        // instead.
        state.units_per_second = 20;
    }
};

// ---------------------------------------------------------------- pool

using DrawPool = DrawFixture;

TEST_F(DrawPool, TokensAreFullWidthDigitsBelowTenAndAsciiAbove) {
    EXPECT_EQ(token_text(1), "１"_sj);
    EXPECT_EQ(token_text(1), "\x82\x50");
    EXPECT_EQ(token_text(9), "\x82\x58");
    EXPECT_EQ(token_text(10), "10");
    EXPECT_EQ(token_text(75), "75");
    EXPECT_TRUE(token_text(0).empty());
    EXPECT_TRUE(token_text(76).empty());
    // The round trip over all 75 numbers ties token_text and token_number to each other and to the
    // separate definition in token().
    for (int k = 1; k <= 75; ++k) {
        EXPECT_EQ(token_text(k), token(k)) << k;
        EXPECT_EQ(token_number(token(k)), k) << k;
    }
}

// A token has one spelling. "1" is too short, "05" is a number below ten in ASCII digits, and
// "100" is too long. Zero is free to mean "no token", since the numbers start at 1.
TEST_F(DrawPool, AnythingButTheSeventyFiveTokensHasNumberZero) {
    const std::string_view bad[] = {
        "", "1", "05", "09", "00", "76", "99", "1a", " 1",
        "\x82\x4f",  // full-width 0
        "\x82\x59",  // one past full-width 9
        "\x82",      // lead byte alone
        "\x1b[",     // control bytes from a damaged file
        "１２"_sj, "100",
    };
    for (std::string_view t : bad) EXPECT_EQ(token_number(t), 0) << "token of " << t.size() << " bytes: " << t;
}

TEST_F(DrawPool, BuildPoolTakesTheFirstNameCountTokens) {
    const std::string all = std::string("１２３４５６７８９10111213141516171819202122232425"_sj) +
                            "26272829303132333435363738394041424344454647484950" +
                            "51525354555657585960616263646566676869707172737475";
    // Nine full-width digits take 18 bytes and the 66 numbers from 10 to 75 take 132. The first n
    // tokens are therefore the first 2 * n bytes, and n = 0 gives an empty pool.
    ASSERT_EQ(all.size(), 150u);
    for (int n : {0, 1, 9, 10, 75}) {
        fake::reset();
        state.name_count = n;
        // These are marker values: none of them would come out of building a pool, so a write to
        // one of these fields shows up in the checks below.
        state.draw_range = 44;
        state.seed = 123456;
        state.drawn_token.assign("12");
        state.scroll_mode = 0;
        build_pool();
        EXPECT_EQ(pool_bytes(), all.substr(0, 2 * n)) << n;
        EXPECT_EQ(state.remaining, n);
        EXPECT_EQ(state.pool_fresh, 1);
        // Left alone: the driver sets draw_range, the generator keeps going.
        EXPECT_EQ(state.draw_range, 44);
        EXPECT_EQ(state.seed, 123456);
        EXPECT_EQ(state.drawn_token.view(), "12");
        EXPECT_EQ(state.scroll_mode, 0);
    }
    EXPECT_TRUE(fake::take_output().empty());
}

// The clock reads 5 seconds past 7 minutes; ten names.
TEST_F(DrawPool, WorkedExampleFromTheClockSeed) {
    fake::host.day_start_s = 7 * 60 + 5;
    state.name_count = 10;
    state.scroll_mode = 0;
    start_afresh();
    // 900486 is 900429 + 57, and 57 fits the seconds 5 and the minutes 7 written one after the
    // other without padding. The 5959 in StartAfreshTurnsScrollingOnAndFillsThePool fits the same
    // pattern.
    EXPECT_EQ(state.seed, 900486);
    EXPECT_EQ(state.scroll_mode, 1);
    EXPECT_EQ(pool_bytes(), range_pool(10));
    EXPECT_EQ(state.remaining, 10);

    struct Step {
        std::int32_t seed, range;
        int drawn;
        std::vector<int> pool;
    };
    // First step: 900486 * 97 + 17 = 87347159, which leaves the seed 347159. 347 mod 10 is 7, so
    // the eighth token is taken, the 8. Second step: the seed is 674440 and 674 mod 9 is 8, so the
    // ninth token goes. That is now 10, because the 8 has left the pool.
    const Step steps[] = {
        {347159, 10, 8, {1, 2, 3, 4, 5, 6, 7, 9, 10}},
        {674440, 9, 10, {1, 2, 3, 4, 5, 6, 7, 9}},
        {420697, 8, 5, {1, 2, 3, 4, 6, 7, 9}},
        {807626, 7, 3, {1, 2, 4, 6, 7, 9}},
    };
    for (const Step& s : steps) {
        // This plays the driver's part. The range is the number of tokens before the draw, so it
        // has to be copied before remaining is lowered. The other order would leave the last token
        // out of reach.
        state.draw_range = state.remaining;
        state.remaining -= 1;
        ASSERT_EQ(state.draw_range, s.range);
        draw_one();
        EXPECT_EQ(state.seed, s.seed);
        EXPECT_EQ(token_number(state.drawn_token.view()), s.drawn);
        EXPECT_EQ(pool_bytes(), pool_of(s.pool));
        // draw_one leaves the counters to the driver and the next-draw step.
        EXPECT_EQ(state.draw_range, s.range);
        EXPECT_EQ(state.remaining, s.range - 1);
    }
}

TEST_F(DrawPool, OneNameAlwaysPicksItButTheSeedStillSteps) {
    state.name_count = 1;
    build_pool();
    EXPECT_EQ(pool_bytes(), "１"_sj);
    state.seed = 4321;
    state.draw_range = 1;
    state.remaining = 0;
    draw_one();
    EXPECT_EQ(state.drawn_token.view(), "１"_sj);
    EXPECT_TRUE(state.pool.empty());
    // The range 1 leaves no choice, yet the seed goes from 4321 to 419154. Skipping the step would
    // shift all later picks.
    EXPECT_EQ(state.seed, next_seed(4321));
}

// Seeds chosen so that the pick is the first or the last token of the pool.
TEST_F(DrawPool, DrawingTheFirstOrLastTokenKeepsTheRestInOrder) {
    for (int want : {1, 6}) {
        // The search finds seed 0 for the first token, since it steps to 17 and 17 div 1000 is 0.
        // For the last token it finds 52, which steps to 5061, and 5 mod 6 + 1 is 6.
        std::int32_t seed = 0;
        while ((next_seed(seed) / 1000) % 6 + 1 != want) ++seed;
        state.pool.assign(pool_of({3, 9, 10, 41, 70, 75}));
        state.draw_range = 6;
        state.seed = seed;
        draw_one();
        EXPECT_EQ(token_number(state.drawn_token.view()), want == 1 ? 3 : 75);
        EXPECT_EQ(pool_bytes(), want == 1 ? pool_of({9, 10, 41, 70, 75}) : pool_of({3, 9, 10, 41, 70}));
    }
}

TEST_F(DrawPool, AWholeCycleDrawsEveryNameOnce) {
    state.name_count = 75;
    state.seed = 900486;
    build_pool();
    std::set<int> drawn;
    for (int k = 1; k <= 75; ++k) {
        state.draw_range = state.remaining;
        state.remaining -= 1;
        draw_one();
        int n = token_number(state.drawn_token.view());
        ASSERT_GE(n, 1);
        EXPECT_TRUE(drawn.insert(n).second) << n << " drawn twice";
        ASSERT_EQ(state.pool.length, 2 * (75 - k));
        // Three checks together prove that a draw removes just its own token: the length falls by
        // two bytes, the rest still ascends, which rules out duplicates, and none of it has been
        // drawn before. The set alone would not notice a token that is lost from the pool undrawn.
        int previous = 0;
        for (std::size_t i = 0; i < state.pool.length; i += 2) {
            int m = token_number(state.pool.view().substr(i, 2));
            EXPECT_GT(m, previous);
            EXPECT_EQ(drawn.count(m), 0u);
            previous = m;
        }
    }
    EXPECT_EQ(drawn.size(), 75u);
}

TEST_F(DrawPool, StartAfreshTurnsScrollingOnAndFillsThePool) {
    fake::host.day_start_s = 13 * 3600 + 59 * 60 + 59;
    state.name_count = 4;
    state.scroll_mode = 0;
    start_afresh();
    // The hour 13 leaves no trace in the seed; the minutes and the seconds alone go into it.
    EXPECT_EQ(state.seed, 5959 + 900429);
    EXPECT_EQ(state.scroll_mode, 1);
    EXPECT_EQ(pool_bytes(), range_pool(4));
    EXPECT_EQ(state.pool_fresh, 1);
}

// What a damaged resume file can leave. Whatever it is, the draw yields a
// valid token, and the pool and the counters agree with each other after it.
TEST_F(DrawPool, DamagedPoolNeverGivesAnInvalidToken) {
    struct Case {
        const char* what;
        std::string pool;
        std::int32_t draw_range;
        std::int32_t seed;
        int tokens_after;  // expected tokens in the pool after the draw
    };
    // The last column tells two repairs apart. Bad content or an empty pool is replaced by a full
    // pool of the five names, and one draw leaves 4. A sound pool with a wrong range or seed is
    // kept, and one draw leaves 2 of its 3 tokens. The tokens 10 to 12 lie above name_count 5 and
    // are kept all the same, so name_count is no test of a token.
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
        fake::reset();
        set_names({"A", "B", "C", "D", "E"});
        state.name_count = 5;
        state.pool.assign(c.pool);
        state.draw_range = c.draw_range;
        state.remaining = c.draw_range - 1;
        // The negative seed matters because % in C++ keeps the sign of the dividend. An
        // uncorrected remainder could point to a place before the start of the pool.
        state.seed = c.seed;
        state.scroll_mode = 0;
        draw_one();
        int n = token_number(state.drawn_token.view());
        EXPECT_GE(n, 1) << c.what;
        EXPECT_LE(n, 75) << c.what;
        EXPECT_EQ(state.pool.length, 2 * c.tokens_after) << c.what;
        EXPECT_EQ(state.remaining, c.tokens_after) << c.what;
        // The counters are brought into line with the pool. "101112" with range 9 comes out with 2
        // tokens, remaining 2 and range 3; "0510" with range 2 comes out with 4, 4 and 5.
        EXPECT_EQ(state.draw_range, c.tokens_after + 1) << c.what;
        for (std::size_t i = 0; i < state.pool.length; i += 2)
            EXPECT_NE(token_number(state.pool.view().substr(i, 2)), 0) << c.what;
        // start_afresh would have set the mode to 1, so a 0 here shows that the repair did not go
        // through it.
        EXPECT_EQ(state.scroll_mode, 0) << c.what << ": no reseeding, the style stays";
    }
}

TEST_F(DrawPool, DamagedPoolWithNoNamesDrawsNothing) {
    // With no names there is nothing to rebuild the bad pool from. The draw has to end with an
    // empty token, and the steps after it have to cope with number 0.
    state.name_count = 0;
    state.pool.assign("\x1b\x1b");
    state.draw_range = 1;
    state.remaining = 0;
    draw_one();
    EXPECT_TRUE(state.drawn_token.empty());
    EXPECT_TRUE(state.pool.empty());
    EXPECT_EQ(state.remaining, 0);
    show_name();  // a blank field, no crash
    EXPECT_EQ(state.drawn_number, 0);
    mark_drawn_number();
    EXPECT_EQ(fake::take_output().find("\x1b[1;43m"), std::string::npos);
}

// ---------------------------------------------------------------- sheet and reveals

// One sheet row as the rules lay it out: per letter one blank, the glyph row
// and one blank (full-size), or the glyph row and one blank (narrow); then
// blanks up to 72 columns.
struct Letter {
    int glyph;
    bool narrow;
};
// A full-size letter takes 1 + 10 + 1 = 12 columns and a narrow one 5 + 1 = 6. ｶﾞｯｺｳ with its one
// narrow mark thus takes 4 * 12 + 6 = 54, and 18 blanks fill the row.
std::string sheet_row(const std::vector<Letter>& letters, int r) {
    std::string row;
    for (const Letter& l : letters) {
        if (!l.narrow) row += " ";
        row += glyph_row(l.glyph, r);
        row += " ";
    }
    if (row.size() < 72) row.append(72 - row.size(), ' ');
    return row;
}

std::string still_stream(const std::vector<Letter>& letters, std::string_view sgr) {
    std::string s;
    for (int j = 1; j <= 7; ++j) s += at(9 + j, 5) + styled(sgr, sheet_row(letters, j));
    return s;
}

// In step k, screen line j shows sheet row k + j - 7. Step 1 has row 1 on the lowest line and
// nothing above it, and step 7 has every row in its place. Lines without a row still get their
// cursor move and style codes, so each step writes seven texts.
std::string scrolling_stream(const std::vector<Letter>& letters, std::string_view sgr) {
    std::string s;
    for (int k = 1; k <= 7; ++k)
        for (int j = 1; j <= 7; ++j)
            s += at(9 + j, 5) + styled(sgr, k + j <= 7 ? std::string() : sheet_row(letters, k + j - 7));
    return s;
}

// Glyph numbers of the font: "A" 34, ｶ 113, ﾞ 153, ｯ 106, ｺ 117, ｳ 110.
const std::vector<Letter> gakkou = {{113, false}, {153, true}, {106, false}, {117, false}, {110, false}};

using DrawRender = DrawFixture;

// The bytes the screen model holds in columns first..last of a row.
std::string model_text(int row, int first, int last) {
    std::string s;
    for (int c = first; c <= last; ++c) {
        const Cell& cell = model_cell(row, c);
        // A cell may hold no bytes of its own. It is passed over, so the text can have fewer
        // characters than the span has columns.
        if (cell.size == 0) continue;
        s.append(cell.bytes, cell.size);
    }
    return s;
}

TEST_F(DrawRender, SheetLayoutOfNames) {
    struct Case {
        std::string_view name;
        std::vector<Letter> letters;
        std::size_t used;  // columns taken by the letters
    };
    // The case holds a string_view, so the joined string needs a name of its own to outlive the
    // table. A temporary would leave the view dangling.
    const std::string lone_lead = std::string("Aあ"_sj) + "\x81";
    const Case cases[] = {
        {"ｶﾞｯｺｳ"_sj, gakkou, 54},
        {"A", {{34, false}}, 12},
        {"ABCDEF", {{34, false}, {35, false}, {36, false}, {37, false}, {38, false}, {39, false}}, 72},
        {"ﾞﾟ_ﾞﾟ_ﾞﾟ_ﾞﾟ_"_sj,
         {{153, true}, {154, true}, {64, true}, {153, true}, {154, true}, {64, true},
          {153, true}, {154, true}, {64, true}, {153, true}, {154, true}, {64, true}},
         72},
        // A space is a full-size blank, "_" a narrow one.
        {"A B_C", {{34, false}, {1, false}, {35, false}, {64, true}, {36, false}}, 54},
        // A two-byte character and a lone lead byte at the end are blank glyphs.
        {lone_lead, {{34, false}, {1, false}, {1, false}}, 36},
    };
    for (const Case& c : cases) {
        fake::reset();
        state.background_codes = 1;
        set_names({c.name});
        // Token 1 selects slot 1, where set_names put the name. show_name takes the name from the
        // token, and it sets drawn_number as well.
        state.drawn_token.assign(token(1));
        state.scroll_mode = 0;
        show_name();
        EXPECT_EQ(fake::take_output(), still_stream(c.letters, "1;42")) << c.name;
        EXPECT_EQ(state.drawn_number, 1);
        for (int r = 1; r <= 7; ++r) {
            std::string row = sheet_row(c.letters, r);
            ASSERT_EQ(row.size(), 72u);
            // The glyphs really take `used` columns: everything after them is blank.
            std::string letters_only;
            for (const Letter& l : c.letters) letters_only += (l.narrow ? "" : " ") + std::string(glyph_row(l.glyph, r)) + " ";
            // This checks the expectation itself: padding alone would make any short row 72 wide
            // and hide a wrong glyph width. "A B_C" gives 12 + 12 + 12 + 6 + 12 = 54.
            EXPECT_EQ(letters_only.size(), c.used) << c.name;
        }
    }
}

// The screen model shows where the letters of ｶﾞｯｺｳ stand: ﾞ at the upper
// right of ｶ (columns 17..21), nothing from column 59 on.
TEST_F(DrawRender, GakkouOnScreenTakesFiftyFourColumns) {
    set_names({"ｶﾞｯｺｳ"_sj});
    state.drawn_token.assign(token(1));
    state.scroll_mode = 0;
    show_name();
    // The field starts at column 5 and ｶ takes 12 columns, so ﾞ starts at 17, with no blank before
    // it because it is narrow. The letters end at 5 + 54 - 1 = 58.
    EXPECT_EQ(model_text(10, 17, 21), glyph_row(153, 1));
    EXPECT_EQ(model_text(11, 17, 21), glyph_row(153, 2));
    for (int row = 10; row <= 16; ++row) {
        for (int column = 59; column <= 76; ++column) {
            EXPECT_EQ(model_cell(row, column).bytes[0], ' ') << row << "," << column;
            EXPECT_EQ(model_cell(row, column).style, Style::bright_on_green);
        }
    }
    // The field is 72 columns wide from column 5, so 76 is its last column and 77 has to stay as
    // it was.
    EXPECT_EQ(model_cell(10, 77).style, Style::plain);
}

TEST_F(DrawRender, SeventhFullSizeLetterDoesNotFit) {
    // Weight 13: the last letter does not fit whole and is left out of every row.
    set_names({"ABCDEFG"});
    state.drawn_token.assign(token(1));
    state.scroll_mode = 0;
    show_name();
    // Six letters fill 6 * 12 = 72 columns exactly. A seventh would need 84, and cutting it at the
    // edge would show part of a glyph.
    const std::vector<Letter> six = {{34, false}, {35, false}, {36, false}, {37, false}, {38, false}, {39, false}};
    EXPECT_EQ(fake::take_output(), still_stream(six, "1;42"));
}

TEST_F(DrawRender, EmptyOrForeignSlotGivesABlankField) {
    const std::vector<Letter> none;
    // Slot 2 empty; slot 5 above name_count still holds a name of an older list.
    set_names({"A", "", "C"});
    // This has to come after set_names, which clears every slot. The count stays 3, so slot 5
    // holds text but is not part of the list.
    name_table[5].assign("OLD");
    for (int k : {2, 5}) {
        fake::take_output();
        state.drawn_token.assign(token(k));
        state.scroll_mode = 0;
        show_name();
        // A blank name still paints all seven rows in full, which wipes the letters of the name
        // before it. The number is kept, so the grid can still mark it.
        EXPECT_EQ(fake::take_output(), still_stream(none, "1;42")) << k;
        EXPECT_EQ(state.drawn_number, k);
    }
}

// One full-size letter in Shift-JIS: 49 rows in seven steps, the window
// rising over the empty upper half of the sheet.
TEST_F(DrawRender, ScrollingRevealBytes) {
    state.units_per_second = 41;  // a twentieth is then 2 delay units
    set_names({"A"});
    state.drawn_token.assign(token(1));
    state.scroll_mode = 1;
    show_name();
    std::string expected = scrolling_stream({{34, false}}, "7");
    EXPECT_EQ(fake::take_output(), expected);
    // One twentieth passes per step, the last one included: 7 steps of 2 units of 532 us make 7448
    // us.
    EXPECT_EQ(fake::host.slept_us, 7 * 2 * 532);  // units of 532 us
    // Step 1 writes picture row 1 at screen row 16 and empty texts above it.
    const std::string first = at(10, 5) + "\x1b[7m\x1b[0m";
    EXPECT_EQ(expected.substr(0, first.size()), first);
}

TEST_F(DrawRender, ScrollingRevealWithoutBackgroundCodes) {
    state.background_codes = 0;
    set_names({"A"});
    state.drawn_token.assign(token(1));
    state.scroll_mode = 1;
    show_name();
    EXPECT_EQ(fake::take_output(), scrolling_stream({{34, false}}, "1;37;7"));
}

TEST_F(DrawRender, ScrollingRevealEndsWithTheWholeNameInReverse) {
    set_names({"ｱ"_sj});
    state.drawn_token.assign(token(1));
    state.scroll_mode = 1;
    show_name();
    // Step 7 alone decides what stays on the screen. Both edges are checked for the style because
    // blanks in the text do not show whether they were painted.
    for (int j = 1; j <= 7; ++j) {
        EXPECT_EQ(model_text(9 + j, 5, 76), sheet_row({{108, false}}, j)) << j;
        EXPECT_EQ(model_cell(9 + j, 5).style, Style::reverse);
        EXPECT_EQ(model_cell(9 + j, 76).style, Style::reverse);
    }
}

TEST_F(DrawRender, StillRevealBytes) {
    state.units_per_second = 41;
    set_names({"A"});
    state.drawn_token.assign(token(1));
    state.scroll_mode = 0;
    show_name();
    EXPECT_EQ(fake::take_output(), still_stream({{34, false}}, "1;42"));
    // The unit rate would give a measurable wait, so zero shows that the still reveal does not
    // pause at all.
    EXPECT_EQ(fake::host.slept_us, 0);

    state.background_codes = 0;
    show_name();
    // Without background codes the colour moves to the foreground and is reversed: 1;42 becomes
    // 1;32;7. Text and positions stay the same.
    EXPECT_EQ(fake::take_output(), still_stream({{34, false}}, "1;32;7"));
}

// ---------------------------------------------------------------- frame and grid

std::string frame_stream(int mode) {
    std::string mark = std::string(mode ? "・"_sj : "＊"_sj);
    std::string pattern = mode ? "1;42" : "1;47";
    std::string filler = mode ? "1;47" : "1;42";
    std::string line;
    // Each mark is two bytes and two columns wide, so 39 of them fill columns 2 to 79. The bottom
    // line has the same width: 18 marks, six columns of honorific and 18 marks, which puts the
    // honorific at 2 + 36 = 38.
    for (int i = 0; i < 39; ++i) line += mark;
    std::string bottom = std::string(mode ? "・・・・・・・・・・・・・・・・・・ さん ・・・・・・・・・・・・・・・・・・"_sj
                                          : "＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊ちゃん＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊＊"_sj);
    // The order is part of the expectation: top line, upper filler, the sides from row 9 to 17,
    // lower filler, bottom line. The sides overlap both filler rows at columns 5 and 76, in the
    // same style.
    std::string s = at(8, 2) + styled(pattern, line) + at(9, 5) + styled(filler, std::string(72, ' '));
    for (int row = 9; row <= 17; ++row)
        s += at(row, 2) + styled(pattern, mark) + styled(filler, "  ") + at(row, 76) + styled(filler, "  ") +
             styled(pattern, mark);
    s += at(17, 5) + styled(filler, std::string(72, ' ')) + at(18, 2) + styled(pattern, bottom);
    return s;
}

TEST_F(DrawRender, FrameBytesInBothModes) {
    for (int mode : {1, 0}) {
        state.scroll_mode = static_cast<Flag>(mode);
        draw_name_frame();
        EXPECT_EQ(fake::take_output(), frame_stream(mode)) << mode;
    }
    state.background_codes = 0;
    state.scroll_mode = 1;
    draw_name_frame();
    std::string out = fake::take_output();
    EXPECT_NE(out.find("\x1b[1;32;7m"), std::string::npos);
    EXPECT_NE(out.find("\x1b[1;37;7m"), std::string::npos);
    // The absence check is needed as well, since a frame that mixed both kinds of codes would pass
    // the two searches above.
    EXPECT_EQ(out.find("\x1b[1;42m"), std::string::npos);
}

TEST_F(DrawRender, FrameLeavesTheInsideUntouched) {
    for (int mode : {1, 0}) {
        fake::reset();
        state.background_codes = 1;
        state.scroll_mode = static_cast<Flag>(mode);
        draw_name_frame();
        // Columns 5 and 76 belong to the side filler, so the untouched part runs from 6 to 75
        // here. The name painted later covers 5 to 76 and so takes over both of these columns.
        for (int row = 10; row <= 16; ++row)
            for (int column = 6; column <= 75; ++column)
                EXPECT_EQ(model_cell(row, column).style, Style::plain) << row << "," << column;
        Style pattern = mode ? Style::bright_on_green : Style::bright_on_white;
        Style filler = mode ? Style::bright_on_white : Style::bright_on_green;
        for (int row = 9; row <= 17; ++row) {
            EXPECT_EQ(model_cell(row, 2).style, pattern) << row;
            EXPECT_EQ(model_cell(row, 4).style, filler) << row;
            EXPECT_EQ(model_cell(row, 5).style, filler) << row;
            EXPECT_EQ(model_cell(row, 77).style, filler) << row;
            EXPECT_EQ(model_cell(row, 78).style, pattern) << row;
        }
        // The honorific at columns 38..43.
        std::string_view h = mode ? " さん "_sj : "ちゃん"_sj;
        EXPECT_EQ(model_cell(18, 38).bytes[0], h[0]);
        EXPECT_EQ(model_cell(18, 44).bytes[0], mode ? "・"_sj[0] : "＊"_sj[0]);
    }
}

TEST_F(DrawRender, GridCellPositions) {
    struct Case {
        int n, row, column;
    };
    // The cells follow row 20 + 2 * ((n - 1) div 25) and column 4 + 3 * ((n - 1) mod 25). For 26
    // this gives row 22, column 4, and for 75 it gives row 24, column 76. The cases stand at both
    // ends of each row.
    const Case cases[] = {{1, 20, 4}, {2, 20, 7}, {25, 20, 76}, {26, 22, 4}, {50, 22, 76}, {51, 24, 4}, {75, 24, 76}};
    for (const Case& c : cases) {
        state.drawn_number = c.n;
        grid_locate();
        EXPECT_EQ(fake::take_output(), at(c.row, c.column)) << c.n;
    }
    // A number outside 1 to 75 has no cell. Even the cursor move has to be left out, or the mark
    // or the blanks would land somewhere else.
    for (int n : {0, -1, 76}) {
        state.drawn_number = n;
        grid_locate();
        erase_drawn_number();
        mark_drawn_number();
        EXPECT_TRUE(fake::take_output().empty()) << n;
    }
}

TEST_F(DrawRender, MarkAndEraseTheDrawnNumber) {
    state.drawn_number = 26;
    state.drawn_token.assign("26");
    mark_drawn_number();
    EXPECT_EQ(fake::take_output(), at(22, 4) + styled("1;43", "26"));
    erase_drawn_number();
    // Erasing writes two plain blanks, the width of a token, so one call clears either kind of
    // number and leaves no colour behind.
    EXPECT_EQ(fake::take_output(), at(22, 4) + "  ");
    state.background_codes = 0;
    state.drawn_number = 3;
    state.drawn_token.assign(token(3));
    mark_drawn_number();
    EXPECT_EQ(fake::take_output(), at(20, 10) + styled("1;33;7", token(3)));
}

TEST_F(DrawRender, NumberGridWritesThePoolInBrightCyan) {
    // Each token goes to the cell of its own number, not to its place in the pool: 25 comes second
    // here but stands at column 76.
    state.pool.assign(pool_of({1, 25, 26, 75}));
    state.pool_fresh = 1;
    state.drawn_number = 7;
    draw_number_grid();
    EXPECT_EQ(fake::take_output(), at(20, 4) + styled("1;36", token(1)) + at(20, 76) + styled("1;36", "25") +
                                       at(22, 4) + styled("1;36", "26") + at(24, 76) + styled("1;36", "75"));
    EXPECT_EQ(state.pool_fresh, 0);
    // Placing a token in the grid must not disturb the last drawn number, which the driver still
    // needs for erasing its mark.
    EXPECT_EQ(state.drawn_number, 7);
}

TEST_F(DrawRender, NumberGridOfAnEmptyPool) {
    state.pool_fresh = 1;
    state.drawn_number = 4;
    draw_number_grid();
    EXPECT_TRUE(fake::take_output().empty());
    EXPECT_EQ(state.pool_fresh, 0);
    EXPECT_EQ(state.drawn_number, 4);
}

TEST_F(DrawRender, NumberGridShowsOnlyRealTokensOfADamagedPool) {
    // Read in pairs, this is "10", two control bytes, "12" and a single byte left over. The bad
    // pair is skipped without losing step, so 12 still reaches column 4 + 3 * 11 = 37.
    state.pool.assign("10\x1b[12\x07");
    draw_number_grid();
    std::string out = fake::take_output();
    EXPECT_EQ(out, at(20, 31) + styled("1;36", "10") + at(20, 37) + styled("1;36", "12"));
}

// ---------------------------------------------------------------- number words and the next draw

using DrawNext = DrawFixture;

TEST_F(DrawNext, NumberWords) {
    struct Case {
        std::int32_t value;
        std::string_view word;
    };
    const Case cases[] = {
        {0, " ０ "_sj}, {1, " １ "_sj}, {9, " ９ "_sj},   {10, "１０"_sj}, {11, "１１"_sj}, {42, "４２"_sj},
        {70, "７０"_sj}, {75, "７５"_sj}, {76, "？？"_sj}, {77, "？？"_sj}, {-1, "？？"_sj},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(number_word(c.value).view(), c.word) << c.value;
        // The length is 4 for every value, so a new counter fully covers the old one. Single
        // digits get a blank on each side, and values outside 0 to 75 give two question marks.
        EXPECT_EQ(number_word(c.value).length, 4) << c.value;
    }
}

std::string counter(int label_column, std::string_view label, int number_column, std::string_view word,
                    std::string_view sgr) {
    // The number is written into the gap of its label. One blank and one two-column character
    // after column 10 lead to 13, and one blank and two such characters after column 60 lead to
    // 65. The label therefore has to come first, or its blanks would wipe the number.
    return at(5, label_column) + styled(sgr, label) + at(5, number_column) + styled(sgr, word);
}

// Three names, the second draw of the cycle, still style; the seed makes the
// pick predictable.
TEST_F(DrawNext, StepsInOrder) {
    for (int fresh : {0, 1}) {
        fake::reset();
        state.background_codes = 1;
        state.units_per_second = 20;
        set_names({"A", "B", "C"});
        state.pool.assign(pool_of({1, 3}));
        state.pool_fresh = static_cast<Flag>(fresh);
        state.scroll_mode = 0;
        // The count of the current draw is name_count - remaining, here 3 - 1 = 2, which is why
        // the left counter reads ２ and the right one １.
        state.remaining = 1;  // lowered by the driver for this draw
        state.draw_range = 2;
        std::int32_t seed = 0;
        while ((next_seed(seed) / 1000) % 2 != 1) ++seed;  // picks the second token, 3
        // The search ends at 11: 11 * 97 + 17 = 1084, and 1084 div 1000 is odd, so the second
        // token is picked. It selects the name C, glyph 36.
        state.seed = seed;
        fake::type("\r\r");  // typed during the draw: swallowed

        next_draw();

        std::string expected = counter(10, " 今　　回目 "_sj, 13, " ２ "_sj, "1;47");
        expected += still_stream({{36, false}}, "1;42");
        expected += at(20, 10) + styled("1;43", token(3));
        // Each counter is written twice, first on white and then on yellow. The left one changes
        // after the name and its mark are out, the right one after the cursor has been parked.
        expected += counter(10, " 今　　回目 "_sj, 13, " ２ "_sj, "1;43");
        expected += counter(60, " あと　　回 "_sj, 65, " １ "_sj, "1;47");
        expected += at(24, 79);
        expected += counter(60, " あと　　回 "_sj, 65, " １ "_sj, "1;43");
        // The grid is drawn for a fresh pool alone. By then the 3 has left the pool, so just the 1
        // is written and the yellow mark on 3 survives.
        if (fresh) expected += at(20, 4) + styled("1;36", token(1));
        expected += at(24, 79);
        EXPECT_EQ(fake::take_output(), expected) << fresh;
        // The range went in as 2, the tokens before the draw, and comes out as 1, the tokens that
        // are left.
        EXPECT_EQ(state.draw_range, 1);
        EXPECT_EQ(state.drawn_number, 3);
        EXPECT_EQ(state.pool_fresh, 0);
        EXPECT_EQ(pool_bytes(), token(1));
        EXPECT_FALSE(poll_key()) << "keys typed during the draw are discarded";
        // At least the one-second pause and the half second of quiet.
        EXPECT_GE(fake::host.slept_us, (20 + 10) * 532);
    }
}

TEST_F(DrawNext, CountersOfTheFirstAndLastDrawOfSeventyFive) {
    std::vector<std::string_view> names(75, "A");
    set_names(names);
    build_pool();
    // Clearing the flag keeps the grid out of the first draw, so the output searched below holds
    // the draw step alone.
    state.pool_fresh = 0;
    state.seed = 1;
    for (int k = 1; k <= 75; ++k) {
        state.remaining -= 1;
        // Here remaining is lowered first and the range derived from it, which gives the same pair
        // as copying before lowering. The first draw has 74 and 75, the last one 0 and 1.
        state.draw_range = state.remaining + 1;
        next_draw();
        std::string out = fake::take_output();
        if (k == 1) {
            EXPECT_NE(out.find(counter(10, " 今　　回目 "_sj, 13, " １ "_sj, "1;43")), std::string::npos);
            EXPECT_NE(out.find(counter(60, " あと　　回 "_sj, 65, "７４"_sj, "1;43")), std::string::npos);
        }
        if (k == 75) {
            EXPECT_NE(out.find(counter(10, " 今　　回目 "_sj, 13, "７５"_sj, "1;43")), std::string::npos);
            EXPECT_NE(out.find(counter(60, " あと　　回 "_sj, 65, " ０ "_sj, "1;43")), std::string::npos);
        }
    }
    EXPECT_TRUE(state.pool.empty());
    EXPECT_EQ(state.draw_range, 0);
}

TEST_F(DrawNext, HundredDrawsAllocateNothing) {
    std::vector<std::string_view> names;
    for (int k = 0; k < 75; ++k) names.push_back(k % 2 ? "ｶﾞｯｺｳ"_sj : "ABCDEF");
    set_names(names);
    state.cue_on = 1;
    state.seed = 900486;
    // The fake console collects its output in this buffer. Room for 8 MiB is taken beforehand, as
    // growth during the loop would count as an allocation by the drawing code.
    fake::host.output.reserve(8 << 20);
    build_pool();
    counting = true;
    allocations = 0;
    ::operator delete(::operator new(16));  // the counter itself works
    EXPECT_EQ(allocations, 1);
    // The direct calls above are used because a compiler may leave out a matched new and delete
    // expression. The count is reset after the check, so whatever the check itself allocated does
    // not count either.
    allocations = 0;
    for (int i = 0; i < 100; ++i) {
        state.scroll_mode = static_cast<Flag>(i < 50 ? 1 : 0);
        // The mark of the previous draw has to go before the next number is drawn. With a fresh
        // pool or no number yet there is none to erase.
        if (state.pool_fresh == 0 && state.drawn_number != 0) erase_drawn_number();
        state.remaining -= 1;
        // After 75 draws remaining is 0, so the next round lowers it to -1. The rebuilt pool sets
        // it to 75, and it has to be lowered again for the draw that is due, or the range would
        // come out as 76.
        if (state.remaining < 0) {
            build_pool();
            state.remaining -= 1;
        }
        state.draw_range = state.remaining + 1;
        next_draw();
    }
    // Counting stops before the checks, so that messages of the test framework cannot add to the
    // figure.
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(state.name_count - state.remaining, 25);  // 75 + 25 draws
}

// ---------------------------------------------------------------- scroll toggle

TEST_F(DrawRender, ToggleRedrawsTitleAndFrameThenParks) {
    for (int from : {0, 1}) {
        state.scroll_mode = static_cast<Flag>(1 - from);
        // The title is first drawn in the mode the toggle will lead to, and its output serves as
        // the expectation. The mode is then put back, so the toggle starts from the other side.
        draw_title();
        std::string title = fake::take_output();
        state.scroll_mode = static_cast<Flag>(from);
        EXPECT_EQ(toggle_scroll_mode(), 0);
        EXPECT_EQ(state.scroll_mode, 1 - from);
        // The exact match also fixes the order: title, frame, then the cursor parked at row 24,
        // column 79. Both parts have to use the new mode, so it must be switched before they are
        // drawn.
        EXPECT_EQ(fake::take_output(), title + frame_stream(1 - from) + at(24, 79)) << from;
    }
}

}  // namespace
