// The big letters and their two reveals, the cue values sent with them, the
// number words, and the next-draw step with its counters: the letters as
// golden pictures of the screen (tests/golden/sheets/), the bytes where a
// Shift-JIS terminal's bytes are the point.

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
#include "tests/support/bytes.h"
#include "tests/support/golden.h"
#include "tests/support/picture_text.h"
#include "tests/support/rig.h"
#include "tests/support/screen_text.h"
#include "text/sjis.h"
#include "text/width.h"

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

// The name in the given style, the way the next draw shows it.
std::string show(Rig& rig, std::string_view name, RevealStyle style) {
    Sheet sheet;
    build_sheet(sheet, name);
    reveal_name(rig.ui, sheet, style);
    return rig.output();
}

// The big-letter field (rows 10 to 16, columns 5 to 76) as the user sees it.
std::string field_text(const Rig& rig) { return test_screen::text(rig.con.out.model(), 10, 16, 5, 76); }
std::string field_styles(const Rig& rig) { return test_screen::styles(rig.con.out.model(), 10, 16, 5, 76); }

// The lines of a picture ("\nrow\nrow\n"), without their line feeds.
std::vector<std::string> lines_of(const std::string& picture) {
    std::vector<std::string> lines;
    for (std::size_t i = 1; i < picture.size();) {
        std::size_t end = picture.find('\n', i);
        lines.push_back(picture.substr(i, end - i));
        i = end + 1;
    }
    return lines;
}

std::string picture_of(const std::vector<std::string>& lines) {
    std::string s = "\n";
    for (const std::string& line : lines) s += line + "\n";
    return s;
}

// A field's style picture: each row one style over all 72 columns.
std::string field_of(const std::vector<char>& row_marks) {
    std::string s = "\n";
    for (char m : row_marks) s += std::string(72, m) + "\n";
    return s;
}

// A line of a big-letter picture as a Shift-JIS terminal receives it: "■"
// and "●" as their two bytes, padded with blanks to the field's 72 columns.
std::string sjis_line(const std::string& line) {
    std::string out;
    int columns = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (line.compare(i, 3, "■") == 0 || line.compare(i, 3, "●") == 0) {
            out += line.compare(i, 3, "■") == 0 ? std::string("■"_sj) : std::string("●"_sj);
            columns += 2;
            i += 3;
        } else {
            out += line[i++];
            columns += 1;
        }
    }
    return out + std::string(static_cast<std::size_t>(72 - columns), ' ');
}

// The still reveal's bytes: each picture row at its screen row, in one style.
std::string still_bytes(const std::string& picture, std::string_view sgr) {
    std::string s;
    int j = 1;
    for (const std::string& line : lines_of(picture)) s += at(9 + j++, 5) + styled(sgr, sjis_line(line));
    return s;
}

struct GoldenName {
    const char* file;  // under tests/golden/sheets/
    std::string_view name;
};
// Names that show each rule of the letters: the small kana and the voiced
// mark at the upper right; a full field of six letters; twelve narrow
// glyphs; a space (a full-size blank) and "_" (a narrow one); the yen sign,
// the mark in the digit 0, the dots of ":", and a kanji, which the font has
// no picture of; lower case.
const GoldenName golden_names[] = {
    {"gakkou.txt", "ｶﾞｯｺｳ"},
    {"abcdef.txt", "ABCDEF"},
    {"narrow.txt", "ﾞﾟ_ﾞﾟ_ﾞﾟ_ﾞﾟ_"},
    {"space_underscore.txt", "A B_C"},
    {"yen_zero_colon_kanji.txt", "¥0:名"},
    {"lower_case.txt", "Zelto"},
};

std::string golden_sheet(const char* file) { return test_golden::read(std::string("sheets/") + file); }

// ---------------------------------------------------------------- sheet and reveals

// ZELTO_GOLDEN_WRITE=1 writes the pictures anew: look at them before
// committing them.
TEST(Reveal, NamesShowAsTheirGoldenPictures) {
    for (const GoldenName& g : golden_names) {
        SCOPED_TRACE(g.file);
        Rig rig;
        show(rig, g.name, RevealStyle::still);
        std::string picture = field_text(rig);
        EXPECT_EQ(picture, test_golden::expect(std::string("sheets/") + g.file, picture));
        EXPECT_EQ(field_styles(rig), field_of(std::vector<char>(7, 'G')));
        EXPECT_EQ(rig.con.out.cell(10, 77).style, Style::plain);  // nothing beyond the field

        // The sheet: seven rows of a full field of the built-in font's cells.
        Sheet sheet;
        build_sheet(sheet, g.name);
        for (int r = 1; r <= 7; ++r) {
            std::string row = test_picture::text(sheet.rows[static_cast<std::size_t>(r - 1)].view());
            EXPECT_EQ(row.size(), 72u) << "row " << r;
            EXPECT_EQ(row.find_first_not_of(".XOoRV"), std::string::npos) << "row " << r;
        }
    }
}

TEST(Reveal, GoldenPicturesAreFieldsOfSevenRows) {
    for (const GoldenName& g : golden_names) {
        SCOPED_TRACE(g.file);
        std::vector<std::string> lines = lines_of(golden_sheet(g.file));
        ASSERT_EQ(lines.size(), 7u);
        for (const std::string& line : lines) EXPECT_LE(columns_of(line), 72_cols);
    }
}

// A name too wide for its letters' cells is set closer and drawn whole; only
// one too wide even at the narrowest loses the letters after its last whole
// one, in every row alike.
TEST(Reveal, ANameTooWideForTheCellsIsSetCloserAndOnlyThenCut) {
    auto picture = [](std::string_view name) {
        Rig rig;
        show(rig, name, RevealStyle::still);
        return field_text(rig);
    };
    EXPECT_EQ(picture("ABCDEF"), golden_sheet("abcdef.txt"));  // 72 columns in cells, as always
    std::string seven = picture("ABCDEFG");
    EXPECT_NE(seven, golden_sheet("abcdef.txt"));
    Sheet sheet;
    build_sheet(sheet, "ABCDEFG");
    NameFit fit = fit_name("ABCDEFG", PixelRows::seven, NameSource::list_file);
    EXPECT_EQ(fit.setting, LetterSetting::condensed);  // by their ink still 82 columns
    EXPECT_EQ(fit.letters, 7);
    std::string many(40, 'W');
    NameFit cut = fit_name(many, PixelRows::seven, NameSource::roster);
    ASSERT_TRUE(cut.cut());
    EXPECT_EQ(cut.setting, LetterSetting::narrow);
    build_sheet(sheet, many, PixelRows::seven, NameSource::roster);
    std::string shorter(static_cast<std::size_t>(cut.letters), 'W');
    Sheet whole;
    build_sheet(whole, shorter, PixelRows::seven, NameSource::roster);
    for (std::size_t r = 0; r < sheet.rows.size(); ++r)
        EXPECT_EQ(test_picture::text(sheet.rows[r].view()), test_picture::text(whole.rows[r].view()));
}

// A picture row as the screen shows it: blocks, dots, whole and half cells,
// the maker's mark; an empty row writes nothing but its style.
TEST(Reveal, PictureRowsShowBlocksDotsCellsAndMarks) {
    Rig rig;
    rig.con.out.move_cursor(1, 1);
    rig.con.out.put_picture(Style::reverse, test_picture::cells("XX..OO.oRVo.").view());
    EXPECT_EQ(rig.output(), at(1, 1) + styled("7", "■  ● oRVo "_sj));
    rig.con.out.put_picture(Style::reverse, test_picture::cells("FTB").view());
    rig.con.out.put_picture(Style::reverse, {});
    EXPECT_EQ(test_screen::text(rig.con.out.model(), 1, 1), "\n■  ● oRVo █▀▄\n");
    EXPECT_EQ(rig.output().substr(0, 4), "\x1b[7m");
}

// The rising reveal over the name shown before: at step k the new picture's
// rows 1..k stand at the bottom of the field, and the rows above it still
// show the previous name until the picture passes over them.
TEST(Reveal, RisingNameClimbsOverThePreviousOne) {
    struct Snapshots final : CuePlayer {
        const Rig* rig = nullptr;
        std::vector<std::string> text, styles;
        void play(std::uint16_t) override {
            text.push_back(field_text(*rig));
            styles.push_back(field_styles(*rig));
        }
    };
    for (Backgrounds backgrounds : {Backgrounds::codes, Backgrounds::reverse_video}) {
        SCOPED_TRACE(static_cast<int>(backgrounds));
        Rig rig;
        rig.con.out.set_backgrounds(backgrounds);
        show(rig, "ABCDEF", RevealStyle::still);
        Snapshots snapshots;
        snapshots.rig = &rig;
        rig.ui.cues = &snapshots;
        rig.ui.cue_on = true;
        show(rig, "ｶﾞｯｺｳ", RevealStyle::rising);
        snapshots.play(0);                     // after the last step
        ASSERT_EQ(snapshots.text.size(), 8u);  // before each of the seven steps, and after

        const std::vector<std::string> before = lines_of(golden_sheet("abcdef.txt"));
        const std::vector<std::string> after = lines_of(golden_sheet("gakkou.txt"));
        char rising = backgrounds == Backgrounds::codes ? 'v' : 'W';
        for (std::size_t k = 0; k <= 7; ++k) {
            SCOPED_TRACE("step " + std::to_string(k));
            std::vector<std::string> lines(before.begin(), before.begin() + static_cast<long>(7 - k));
            lines.insert(lines.end(), after.begin(), after.begin() + static_cast<long>(k));
            EXPECT_EQ(snapshots.text[k], picture_of(lines));
            std::vector<char> marks(7 - k, 'G');
            marks.insert(marks.end(), k, rising);
            EXPECT_EQ(snapshots.styles[k], field_of(marks));
        }
    }
}

// Screen rows above the rising picture get an empty sheet row: the cursor
// move and the style around an empty text, nothing visible.
TEST(Reveal, RisingRevealBytesAndWaits) {
    Rig rig;
    rig.timing.units_per_second = 41;  // a twentieth is then 2 delay units
    std::string out = show(rig, "A", RevealStyle::rising);
    EXPECT_EQ(rig.host.slept_us, 7 * 2 * 532);  // units of 532 us
    std::string empty_rows;
    for (int j = 1; j <= 6; ++j) empty_rows += at(9 + j, 5) + "\x1b[7m\x1b[0m";
    EXPECT_EQ(out.substr(0, empty_rows.size() + at(16, 5).size()), empty_rows + at(16, 5));

    Rig reversed;
    reversed.con.out.set_backgrounds(Backgrounds::reverse_video);
    out = show(reversed, "A", RevealStyle::rising);
    EXPECT_EQ(out.find("\x1b[7m"), std::string::npos);
    EXPECT_NE(out.find("\x1b[1;37;7m"), std::string::npos);
}

TEST(Reveal, StillRevealBytes) {
    const std::string picture = golden_sheet("abcdef.txt");
    Rig rig;
    rig.timing.units_per_second = 41;
    EXPECT_EQ(show(rig, "ABCDEF", RevealStyle::still), still_bytes(picture, "1;42"));
    EXPECT_EQ(rig.host.slept_us, 0);

    rig.con.out.set_backgrounds(Backgrounds::reverse_video);
    EXPECT_EQ(show(rig, "ABCDEF", RevealStyle::still), still_bytes(picture, "1;32;7"));
}

// ---------------------------------------------------------------- cue values

// Takes what the reveal sends, with the fake time at which it was sent;
// fixed room, so that it can stay plugged in while allocations are counted.
struct CueLog final : CuePlayer {
    const FakeHost* host = nullptr;
    std::uint16_t values[64] = {};
    std::int64_t times[64] = {};
    int count = 0;

    void play(std::uint16_t value) override {
        if (count < 64) {
            values[count] = value;
            times[count] = host->now;
        }
        ++count;
    }
    void plug_into(Rig& rig) {
        host = &rig.host;
        rig.ui.cues = this;
    }
    std::vector<std::uint16_t> sent() const { return {values, values + (count < 64 ? count : 64)}; }
};

TEST(RevealCues, RisingSendsSevenFallingValuesEachATwentiethApart) {
    Rig rig;
    rig.timing.units_per_second = 41;  // a twentieth: 2 units of 532 us
    rig.ui.cue_on = true;
    CueLog log;
    log.plug_into(rig);
    show(rig, "A", RevealStyle::rising);
    EXPECT_EQ(log.sent(), (std::vector<std::uint16_t>{32, 28, 24, 20, 16, 12, 8}));
    for (int k = 0; k < 7 && k < log.count; ++k) EXPECT_EQ(log.times[k], k * 2 * 532) << "cue " << k + 1;
}

TEST(RevealCues, StillSendsTen) {
    Rig rig;
    rig.ui.cue_on = true;
    CueLog log;
    log.plug_into(rig);
    show(rig, "A", RevealStyle::still);
    EXPECT_EQ(log.sent(), std::vector<std::uint16_t>{10});
}

TEST(RevealCues, NothingIsSentWithCuesOff) {
    for (RevealStyle style : {RevealStyle::rising, RevealStyle::still}) {
        Rig rig;
        CueLog log;
        log.plug_into(rig);
        show(rig, "A", style);
        EXPECT_EQ(log.count, 0) << static_cast<int>(style);
    }
    // On, but with nowhere to send them: no crash, the reveal is the same.
    Rig rig;
    rig.ui.cue_on = true;
    Rig quiet;
    EXPECT_EQ(show(rig, "ABCDEF", RevealStyle::still), show(quiet, "ABCDEF", RevealStyle::still));
}

// ---------------------------------------------------------------- number words and the next draw

TEST(NextDraw, NumberWords) {
    struct Case {
        std::int32_t value;
        std::string_view word;
    };
    const Case cases[] = {
        {0, " ０ "},  {1, " １ "},  {9, " ９ "},  {10, "１０"}, {11, "１１"}, {42, "４２"},
        {70, "７０"}, {75, "７５"}, {76, "？？"}, {77, "？？"}, {-1, "？？"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(number_word(c.value).view(), c.word) << c.value;
        EXPECT_EQ(columns_of(number_word(c.value).view()), 4_cols) << c.value;
    }
}

std::string counter(int label_column, std::string_view label, int number_column, std::string_view word,
                    std::string_view sgr) {
    return at(5, label_column) + styled(sgr, label) + at(5, number_column) + styled(sgr, word);
}

// The step's work, done where the program keeps the draw on disk and plays
// the name's voice: here it notes the number, how much the terminal had been
// sent by then, and the time (nothing that allocates).
struct ShownSeen final : NameShownWork {
    explicit ShownSeen(Rig& r) : rig(r) {}
    Rig& rig;
    int calls = 0;
    int number = -1;
    std::size_t sent = 0;
    std::int64_t at = -1;
    void name_shown(int n) override {
        ++calls;
        number = n;
        sent = rig.host.output.size();
        at = rig.host.now;
    }
};

// The work comes once the name and its counters have reached the terminal,
// and before the pause: a kill in the pause finds the name kept.
TEST(NextDraw, TheWorkComesWithTheNameShownAndBeforeThePause) {
    Rig rig;
    rig.output();
    NameList list = list_of({"A", "B", "C"});
    MainScreen screen;
    Sheet sheet;
    Draw draw;
    start_afresh(draw, list.count, 1);
    draw.reveal_style = RevealStyle::still;
    ShownSeen seen(rig);
    DrawStep step = take_next(draw, list.count);
    next_draw(rig.ui, draw, step, list, screen, sheet, seen);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.number, step.number);
    std::string out = rig.output();
    std::string by_then = out.substr(0, seen.sent);
    const std::string draw_counter = counter(10, " 今　　回目 "_sj, 13, " １ "_sj, "1;43");
    const std::string remaining_after_pause = counter(60, " あと　　回 "_sj, 65, " ２ "_sj, "1;43");
    EXPECT_NE(by_then.find(draw_counter), std::string::npos) << "the name's counter was sent before the work";
    EXPECT_EQ(by_then.find(remaining_after_pause), std::string::npos) << "the pause had not begun";
    EXPECT_NE(out.find(remaining_after_pause, seen.sent), std::string::npos);
    EXPECT_GT(rig.host.now, seen.at) << "the pause comes after the work";
}

TEST(NextDraw, CountersOfTheFirstAndLastDrawOfSeventyFive) {
    Rig rig;
    NameList list = list_of(std::vector<std::string_view>(75, "A"));
    MainScreen screen;
    Sheet sheet;
    Draw draw;
    start_afresh(draw, list.count, 1);
    draw.reveal_style = RevealStyle::still;
    ShownSeen seen(rig);
    for (int k = 1; k <= 75; ++k) {
        next_draw(rig.ui, draw, take_next(draw, list.count), list, screen, sheet, seen);
        std::string out = rig.output();
        if (k == 1) {
            EXPECT_NE(out.find(counter(10, " 今　　回目 "_sj, 13, " １ "_sj, "1;43")), std::string::npos);
            EXPECT_NE(out.find(counter(60, " あと　　回 "_sj, 65, "７４"_sj, "1;43")), std::string::npos);
            EXPECT_EQ(test_screen::text(rig.con.out.model(), 5, 5),
                      "\n          今 １ 回目                                        あと７４回\n");
        }
        if (k == 75) {
            EXPECT_NE(out.find(counter(10, " 今　　回目 "_sj, 13, "７５"_sj, "1;43")), std::string::npos);
            EXPECT_NE(out.find(counter(60, " あと　　回 "_sj, 65, " ０ "_sj, "1;43")), std::string::npos);
        }
    }
    EXPECT_EQ(draw.remaining, 0);
    EXPECT_EQ(seen.calls, 75);
}

// Slot 2 is empty; slot 5, above the list's count, still holds a name of an
// older list: neither shows anything in the field.
TEST(NextDraw, EmptyOrForeignSlotGivesABlankField) {
    for (int k : {2, 5}) {
        Rig rig;
        show(rig, "ABCDEF", RevealStyle::still);  // the name before
        NameList list = list_of({"A", "", "C"});
        list.slots[5].assign("OLD");
        MainScreen screen;
        Sheet sheet;
        Draw draw;
        ShownSeen seen(rig);
        next_draw(rig.ui, draw, DrawStep{k, false}, list, screen, sheet, seen);
        EXPECT_EQ(field_text(rig), "\n\n\n\n\n\n\n\n") << k;
        EXPECT_EQ(field_styles(rig), field_of(std::vector<char>(7, 'G'))) << k;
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
    ShownSeen seen(rig);
    next_draw(rig.ui, draw, DrawStep{}, list, screen, sheet, seen);
    EXPECT_EQ(screen.drawn_number, 0);
    EXPECT_EQ(field_text(rig), "\n\n\n\n\n\n\n\n");
    EXPECT_EQ(field_styles(rig), field_of(std::vector<char>(7, 'G')));
    EXPECT_EQ(test_screen::text(rig.con.out.model(), 19, 25), "\n\n\n\n\n\n\n\n");
    EXPECT_EQ(test_screen::styles(rig.con.out.model(), 19, 25), "\n\n\n\n\n\n\n\n");
}

TEST(NextDraw, HundredDrawsAllocateNothing) {
    std::vector<std::string_view> names;
    for (int k = 0; k < 75; ++k) names.push_back(k % 2 ? "ｶﾞｯｺｳ" : "ABCDEF");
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
    ShownSeen seen(rig);
    counting = true;
    allocations = 0;
    ::operator delete(::operator new(16));  // the counter itself works
    EXPECT_EQ(allocations, 1);
    allocations = 0;
    // A hundred draws, the end of a cycle among them, as the main loop makes them.
    for (int i = 0; i < 100; ++i) {
        draw.reveal_style = i < 50 ? RevealStyle::rising : RevealStyle::still;
        erase_grid_number(rig.ui, screen.drawn_number);
        next_draw(rig.ui, draw, take_next(draw, list.count), list, screen, sheet, seen);
    }
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(list.count - draw.remaining, 25);  // 75 + 25 draws
    EXPECT_EQ(log.count, 50 * 7 + 50);           // the cues went out all the while
}

}  // namespace
