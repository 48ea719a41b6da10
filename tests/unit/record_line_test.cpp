// The record's lines: one each, tab-separated, in printable UTF-8 whatever
// the names and the list file's name hold.
#include <gtest/gtest.h>

#include "app/record.h"

using namespace zelto;

namespace {

constexpr std::string_view stamp = "2026-12-21T08:00:00+09:00";

TEST(RecordLine, StartOfADraw) {
    struct Case {
        std::string_view roster;
        std::string_view source;
        bool continued;
        std::string_view line;
    };
    const Case cases[] = {
        {"", "", false, "#2026-12-21T08:00:00+09:00\tlist ZELTO.ZLT\tnames 12\tseed 4711\tfresh draw\n"},
        {"", "ZELTO.ZLT", true,
         "#2026-12-21T08:00:00+09:00\tlist ZELTO.ZLT\tnames 12\tseed 4711\tcontinues a saved draw\n"},
        {"", "クラス.zlt", false,
         "#2026-12-21T08:00:00+09:00\tlist ZELTO.ZLT from クラス.zlt\tnames 12\tseed 4711\tfresh draw\n"},
        // A file name that is no UTF-8 (Shift-JIS bytes) has "?" for each bad byte.
        {"", "\x96\xbc.ZLT", false,
         "#2026-12-21T08:00:00+09:00\tlist ZELTO.ZLT from ??.ZLT\tnames 12\tseed 4711\tfresh draw\n"},
        // A --list path as given, printable: a tab in it cannot add a field.
        {"名簿/クラス.csv", "", false,
         "#2026-12-21T08:00:00+09:00\tlist 名簿/クラス.csv\tnames 12\tseed 4711\tfresh draw\n"},
        {"a\tb\xff.csv", "OTHER.ZLT", false,
         "#2026-12-21T08:00:00+09:00\tlist a?b?.csv\tnames 12\tseed 4711\tfresh draw\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(record_start_line(stamp, c.roster, c.source, 12, 4711, c.continued).view(), c.line) << c.source;
}

TEST(RecordLine, EachDraw) {
    EXPECT_EQ(record_draw_line(stamp, 2, 5, 17, "山田").view(), "2026-12-21T08:00:00+09:00\t2\t5\t17\t山田\n");
    // A tab, an escape sequence or a broken byte in a name cannot add a field or reach a terminal.
    EXPECT_EQ(record_draw_line(stamp, 1, 1, 3, "a\tb\x1b[1m\xff").view(),
              "2026-12-21T08:00:00+09:00\t1\t1\t3\ta?b?[1m?\n");
}

}  // namespace
