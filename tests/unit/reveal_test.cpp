// The big letters and their two reveals, the cue values sent with them, the
// number words, and the next-draw step with its counters, byte for byte
// against the fake console.

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // the counting operators pair malloc with free
#include "screens/reveal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "draw/draw.h"
#include "font/font.h"
#include "names/name_list.h"
#include "screens/main_screen.h"
#include "screens/next_draw.h"
#include "terminal/codec.h"
#include "tests/support/bytes.h"
#include "tests/support/rig.h"

// Counts heap allocations while `counting` is set, to show that drawing
// allocates nothing.
namespace {
bool counting = false;
long allocations = 0;
}  // namespace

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
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace zelto;
using test_bytes::at;
using test_bytes::styled;
using test_rig::Rig;

NameList list_of(const std::vector<std::string_view>& names) {
    NameList list;
    for (std::size_t i = 0; i < names.size(); ++i) list.slots[i + 1].assign(names[i]);
    list.count = static_cast<std::int32_t>(names.size());
    return list;
}

// One sheet row as the rules lay it out: per letter one blank, the glyph row
// and one blank (full-size), or the glyph row and one blank (narrow); then
// blanks up to 72 columns.
struct Letter {
    int glyph;
    bool narrow;
};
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

// Step k shows sheet rows k+1..k+7: the upper seven are blank, so the
// picture rises from the bottom row of the field.
std::string scrolling_stream(const std::vector<Letter>& letters, std::string_view sgr) {
    std::string s;
    for (int k = 1; k <= 7; ++k)
        for (int j = 1; j <= 7; ++j)
            s += at(9 + j, 5) + styled(sgr, k + j <= 7 ? std::string() : sheet_row(letters, k + j - 7));
    return s;
}

// Glyph numbers of the font: "A" 34, ｶ 113, ﾞ 153, ｯ 106, ｺ 117, ｳ 110.
const std::vector<Letter> gakkou = {{113, false}, {153, true}, {106, false}, {117, false}, {110, false}};

// The bytes the screen model holds in columns first..last of a row.
std::string model_text(const Rig& rig, int row, int first, int last) {
    std::string s;
    for (int c = first; c <= last; ++c) {
        const Cell& cell = rig.con.out.cell(row, c);
        if (cell.size == 0) continue;
        s.append(cell.bytes, cell.size);
    }
    return s;
}

// The name in the given style, the way the next draw shows it.
std::string show(Rig& rig, std::string_view name, bool scroll_mode) {
    Sheet sheet;
    build_sheet(sheet, name);
    reveal_name(rig.ui, sheet, scroll_mode);
    return rig.output();
}

// ---------------------------------------------------------------- sheet and reveals

TEST(Reveal, SheetLayoutOfNames) {
    struct Case {
        std::string_view name;
        std::vector<Letter> letters;
        std::size_t used;  // columns taken by the letters
    };
    const std::string lone_lead = std::string("Aあ"_sj) + "\x81";
    const Case cases[] = {
        {"ｶﾞｯｺｳ"_sj, gakkou, 54},
        {"A", {{34, false}}, 12},
        {"ABCDEF", {{34, false}, {35, false}, {36, false}, {37, false}, {38, false}, {39, false}}, 72},
        {"ﾞﾟ_ﾞﾟ_ﾞﾟ_ﾞﾟ_"_sj,
         {{153, true},
          {154, true},
          {64, true},
          {153, true},
          {154, true},
          {64, true},
          {153, true},
          {154, true},
          {64, true},
          {153, true},
          {154, true},
          {64, true}},
         72},
        // A space is a full-size blank, "_" a narrow one.
        {"A B_C", {{34, false}, {1, false}, {35, false}, {64, true}, {36, false}}, 54},
        // A two-byte character and a lone lead byte at the end are blank glyphs.
        {lone_lead, {{34, false}, {1, false}, {1, false}}, 36},
    };
    for (const Case& c : cases) {
        Rig rig;
        EXPECT_EQ(show(rig, c.name, false), still_stream(c.letters, "1;42")) << c.name;
        Sheet sheet;
        build_sheet(sheet, c.name);
        for (int r = 1; r <= 7; ++r) {
            EXPECT_TRUE(sheet.rows[static_cast<std::size_t>(r)].empty()) << c.name << " blank row " << r;
            std::string row = sheet_row(c.letters, r);
            ASSERT_EQ(row.size(), 72u);
            EXPECT_EQ(sheet.rows[static_cast<std::size_t>(7 + r)].view(), row) << c.name << " row " << r;
            // The glyphs really take `used` columns: everything after them is blank.
            std::string letters_only;
            for (const Letter& l : c.letters)
                letters_only += (l.narrow ? "" : " ") + std::string(glyph_row(l.glyph, r)) + " ";
            EXPECT_EQ(letters_only.size(), c.used) << c.name;
        }
    }
}

// The screen model shows where the letters of ｶﾞｯｺｳ stand: ﾞ at the upper
// right of ｶ (columns 17..21), nothing from column 59 on.
TEST(Reveal, GakkouOnScreenTakesFiftyFourColumns) {
    Rig rig;
    show(rig, "ｶﾞｯｺｳ"_sj, false);
    EXPECT_EQ(model_text(rig, 10, 17, 21), glyph_row(153, 1));
    EXPECT_EQ(model_text(rig, 11, 17, 21), glyph_row(153, 2));
    for (int row = 10; row <= 16; ++row) {
        for (int column = 59; column <= 76; ++column) {
            EXPECT_EQ(rig.con.out.cell(row, column).bytes[0], ' ') << row << "," << column;
            EXPECT_EQ(rig.con.out.cell(row, column).style, Style::bright_on_green);
        }
    }
    EXPECT_EQ(rig.con.out.cell(10, 77).style, Style::plain);
}

TEST(Reveal, SeventhFullSizeLetterDoesNotFit) {
    // Weight 13: the last letter does not fit whole and is left out of every row.
    Rig rig;
    const std::vector<Letter> six = {{34, false}, {35, false}, {36, false}, {37, false}, {38, false}, {39, false}};
    EXPECT_EQ(show(rig, "ABCDEFG", false), still_stream(six, "1;42"));
}

// One full-size letter in Shift-JIS: 49 rows in seven steps, the window
// rising over the empty upper half of the sheet.
TEST(Reveal, ScrollingRevealBytes) {
    Rig rig;
    rig.timing.units_per_second = 41;  // a twentieth is then 2 delay units
    std::string expected = scrolling_stream({{34, false}}, "7");
    EXPECT_EQ(show(rig, "A", true), expected);
    EXPECT_EQ(rig.host.slept_us, 7 * 2 * 532);  // units of 532 us
    // Step 1 writes picture row 1 at screen row 16 and empty texts above it.
    const std::string first = at(10, 5) + "\x1b[7m\x1b[0m";
    EXPECT_EQ(expected.substr(0, first.size()), first);
}

TEST(Reveal, ScrollingRevealWithoutBackgroundCodes) {
    Rig rig;
    rig.con.out.set_backgrounds(Backgrounds::reverse_video);
    EXPECT_EQ(show(rig, "A", true), scrolling_stream({{34, false}}, "1;37;7"));
}

TEST(Reveal, ScrollingRevealEndsWithTheWholeNameInReverse) {
    Rig rig;
    show(rig, "ｱ"_sj, true);
    for (int j = 1; j <= 7; ++j) {
        EXPECT_EQ(model_text(rig, 9 + j, 5, 76), sheet_row({{108, false}}, j)) << j;
        EXPECT_EQ(rig.con.out.cell(9 + j, 5).style, Style::reverse);
        EXPECT_EQ(rig.con.out.cell(9 + j, 76).style, Style::reverse);
    }
}

TEST(Reveal, StillRevealBytes) {
    Rig rig;
    rig.timing.units_per_second = 41;
    EXPECT_EQ(show(rig, "A", false), still_stream({{34, false}}, "1;42"));
    EXPECT_EQ(rig.host.slept_us, 0);

    rig.con.out.set_backgrounds(Backgrounds::reverse_video);
    EXPECT_EQ(show(rig, "A", false), still_stream({{34, false}}, "1;32;7"));
}

// ---------------------------------------------------------------- cue values

// Takes what the reveal sends, with the fake time at which it was sent;
// fixed room, so that it can stay plugged in while allocations are counted.
struct CueLog {
    const FakeHost* host = nullptr;
    std::uint16_t values[64] = {};
    std::int64_t times[64] = {};
    int count = 0;

    static void take(void* context, std::uint16_t value) {
        auto* log = static_cast<CueLog*>(context);
        if (log->count < 64) {
            log->values[log->count] = value;
            log->times[log->count] = log->host->now;
        }
        ++log->count;
    }
    void plug_into(Rig& rig) {
        host = &rig.host;
        rig.ui.cues = {take, this};
    }
    std::vector<std::uint16_t> sent() const { return {values, values + (count < 64 ? count : 64)}; }
};

TEST(RevealCues, RisingSendsSevenFallingValuesEachATwentiethApart) {
    Rig rig;
    rig.timing.units_per_second = 41;  // a twentieth: 2 units of 532 us
    rig.ui.cue_on = true;
    CueLog log;
    log.plug_into(rig);
    show(rig, "A", true);
    EXPECT_EQ(log.sent(), (std::vector<std::uint16_t>{32, 28, 24, 20, 16, 12, 8}));
    for (int k = 0; k < 7 && k < log.count; ++k) EXPECT_EQ(log.times[k], k * 2 * 532) << "cue " << k + 1;
}

TEST(RevealCues, StillSendsTen) {
    Rig rig;
    rig.ui.cue_on = true;
    CueLog log;
    log.plug_into(rig);
    show(rig, "A", false);
    EXPECT_EQ(log.sent(), std::vector<std::uint16_t>{10});
}

TEST(RevealCues, NothingIsSentWithCuesOff) {
    for (bool scroll_mode : {true, false}) {
        Rig rig;
        CueLog log;
        log.plug_into(rig);
        show(rig, "A", scroll_mode);
        EXPECT_EQ(log.count, 0) << scroll_mode;
    }
    // On, but with nowhere to send them: no crash, the reveal is the same.
    Rig rig;
    rig.ui.cue_on = true;
    EXPECT_EQ(show(rig, "A", false), still_stream({{34, false}}, "1;42"));
}

// ---------------------------------------------------------------- number words and the next draw

TEST(NextDraw, NumberWords) {
    struct Case {
        std::int32_t value;
        std::string_view word;
    };
    const Case cases[] = {
        {0, " ０ "_sj},  {1, " １ "_sj},  {9, " ９ "_sj},  {10, "１０"_sj}, {11, "１１"_sj}, {42, "４２"_sj},
        {70, "７０"_sj}, {75, "７５"_sj}, {76, "？？"_sj}, {77, "？？"_sj}, {-1, "？？"_sj},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(number_word(c.value).view(), c.word) << c.value;
        EXPECT_EQ(number_word(c.value).length, 4) << c.value;
    }
}

std::string counter(int label_column, std::string_view label, int number_column, std::string_view word,
                    std::string_view sgr) {
    return at(5, label_column) + styled(sgr, label) + at(5, number_column) + styled(sgr, word);
}

TEST(NextDraw, CountersOfTheFirstAndLastDrawOfSeventyFive) {
    Rig rig;
    NameList list = list_of(std::vector<std::string_view>(75, "A"));
    MainScreen screen;
    Sheet sheet;
    Draw draw;
    start_afresh(draw, list.count, 1);
    draw.scroll_mode = false;
    for (int k = 1; k <= 75; ++k) {
        next_draw(rig.ui, draw, take_next(draw, list.count), list, screen, sheet);
        std::string out = rig.output();
        if (k == 1) {
            EXPECT_NE(out.find(counter(10, " 今　　回目 "_sj, 13, " １ "_sj, "1;43")), std::string::npos);
            EXPECT_NE(out.find(counter(60, " あと　　回 "_sj, 65, "７４"_sj, "1;43")), std::string::npos);
        }
        if (k == 75) {
            EXPECT_NE(out.find(counter(10, " 今　　回目 "_sj, 13, "７５"_sj, "1;43")), std::string::npos);
            EXPECT_NE(out.find(counter(60, " あと　　回 "_sj, 65, " ０ "_sj, "1;43")), std::string::npos);
        }
    }
    EXPECT_EQ(draw.remaining, 0);
}

// Slot 2 is empty; slot 5, above the list's count, still holds a name of an
// older list: neither shows anything in the field.
TEST(NextDraw, EmptyOrForeignSlotGivesABlankField) {
    const std::vector<Letter> none;
    for (int k : {2, 5}) {
        Rig rig;
        NameList list = list_of({"A", "", "C"});
        list.slots[5].assign("OLD");
        MainScreen screen;
        Sheet sheet;
        Draw draw;
        next_draw(rig.ui, draw, DrawStep{k, false}, list, screen, sheet);
        EXPECT_NE(rig.output().find(still_stream(none, "1;42")), std::string::npos) << k;
        EXPECT_EQ(screen.drawn_number, k);
    }
}

// A step that drew nothing: the field is blank and no grid cell is marked.
TEST(NextDraw, NothingDrawnShowsABlankFieldAndMarksNothing) {
    Rig rig;
    NameList list;
    MainScreen screen;
    Sheet sheet;
    Draw draw;
    next_draw(rig.ui, draw, DrawStep{}, list, screen, sheet);
    std::string out = rig.output();
    EXPECT_EQ(screen.drawn_number, 0);
    EXPECT_NE(out.find(still_stream({}, "1;42")), std::string::npos);
    for (int row = 19; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            EXPECT_EQ(rig.con.out.cell(row, column).style, Style::plain) << row << "," << column;
            EXPECT_EQ(rig.con.out.cell(row, column).bytes[0], ' ') << row << "," << column;
        }
}

TEST(NextDraw, HundredDrawsAllocateNothing) {
    std::vector<std::string_view> names;
    for (int k = 0; k < 75; ++k) names.push_back(k % 2 ? "ｶﾞｯｺｳ"_sj : "ABCDEF");
    NameList list = list_of(names);
    Rig rig;
    rig.ui.cue_on = true;
    CueLog log;
    log.plug_into(rig);
    MainScreen screen;
    Sheet sheet;
    Draw draw;
    rig.host.output.reserve(8 << 20);
    rig.host.writes.reserve(1 << 16);
    rig.host.read_deadlines.reserve(1 << 16);
    start_afresh(draw, list.count, 900486);
    counting = true;
    allocations = 0;
    ::operator delete(::operator new(16));  // the counter itself works
    EXPECT_EQ(allocations, 1);
    allocations = 0;
    // A hundred draws, the end of a cycle among them, as the main loop makes them.
    for (int i = 0; i < 100; ++i) {
        draw.scroll_mode = i < 50;
        erase_grid_number(rig.ui, screen.drawn_number);
        next_draw(rig.ui, draw, take_next(draw, list.count), list, screen, sheet);
    }
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(list.count - draw.remaining, 25);  // 75 + 25 draws
    EXPECT_EQ(log.count, 50 * 7 + 50);           // the cues went out all the while
}

}  // namespace
