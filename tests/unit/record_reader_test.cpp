// The record read back line by line: every kind of line as the program
// writes it, exactly, and lines cut or edited as damaged, as a table.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/fair_record.h"
#include "app/record.h"
#include "app/record_reader.h"

namespace {

using namespace zelto;

// The offset is not zero on purpose of the instant check below: a reader that ignored it would be
// nine hours out.
constexpr std::string_view stamp = "2026-12-21T08:00:00+09:00";

// The writers end a line with a line feed, the reader takes it without. The last character is cut
// unseen, so pass only complete lines. The copy lives until the end of the calling statement, so
// an entry must not keep views into its line.
std::string without_lf(std::string_view line) { return std::string(line.substr(0, line.size() - 1)); }

// Dereferences the parse result without a check, so it is only for well-formed codes; malformed
// ones belong in the damaged table as text.
Fingerprint code(std::string_view text) { return *parse_fingerprint(text); }

// A round trip for each kind: the program's own writer makes the line, the reader takes it apart,
// and the fields must match what went in. The kind is asserted first, with the reader's problem as
// message, because the other fields mean nothing if the line was taken for something else.
TEST(RecordReader, ReadsEveryLineAsWritten) {
    RecordEntry draw = read_record_line(without_lf(record_draw_line(stamp, 2, 5, 17, "山田 花子").view()));
    ASSERT_EQ(draw.kind, EntryKind::draw) << draw.problem;
    // Cycle, draw and number differ from each other, so two fields read in the wrong order cannot
    // pass.
    EXPECT_EQ(draw.cycle, 2);
    EXPECT_EQ(draw.draw, 5);
    EXPECT_EQ(draw.number, 17);
    EXPECT_EQ(draw.name.view(), "山田 花子");
    // The offset is subtracted: 08:00 at +09:00 falls on the day before in UTC.
    EXPECT_EQ(draw.instant, 1797807600);  // 2026-12-20T23:00:00Z
    // A list with readings: the reading is a sixth field, no part of the order.
    RecordEntry read = read_record_line(
        without_lf(record_draw_line(stamp, 2, 5, 17, "山田 花子", std::string_view("やまだ はなこ")).view()));
    ASSERT_EQ(read.kind, EntryKind::draw) << read.problem;
    // The reading must not run into the name, though both come after the number.
    EXPECT_EQ(read.name.view(), "山田 花子");

    // With no roster path and a source other than ZELTO.ZLT, the line says "list ZELTO.ZLT from
    // クラス.ZLT". The reader has to split that again, leave roster false and keep the source alone.
    RecordEntry old = read_record_line(without_lf(record_start_line(stamp, "", "クラス.ZLT", 12, 4711, true).view()));
    ASSERT_EQ(old.kind, EntryKind::old_start) << old.problem;
    EXPECT_FALSE(old.list.roster);
    EXPECT_EQ(old.list.source.view(), "クラス.ZLT");
    EXPECT_EQ(old.names, 12);
    EXPECT_EQ(old.seed, 4711);
    EXPECT_TRUE(old.continued);

    // Only the last byte is set, so a digest cut short or read back to front compares unequal.
    ListDigest digest{};
    digest[31] = 0xab;
    // Numbers still to be found in the pool field, in ascending order as the reader demands; 75 is
    // also the highest number a list can have.
    const std::uint8_t pool[] = {2, 7, 75};
    // A continued draw has to carry its pool; the table below holds the same kind of line without
    // one as damaged. The list is given by path here, so it must come back in path with roster
    // true.
    PledgeStartFields start{.stamp = stamp,
                            .roster_path = "名簿/3-2.csv",
                            .name_count = 75,
                            .fingerprint = code("ABCDE-FGHJK"),
                            .how = PledgeStart::continued,
                            .cycle = 3,
                            .digest = digest,
                            .pool = pool};
    RecordEntry pledge = read_record_line(without_lf(pledge_start_line(start).view()));
    ASSERT_EQ(pledge.kind, EntryKind::pledge_start) << pledge.problem;
    EXPECT_TRUE(pledge.list.roster);
    EXPECT_EQ(pledge.list.path.view(), "名簿/3-2.csv");
    EXPECT_EQ(pledge.fingerprint, code("ABCDE-FGHJK"));
    EXPECT_EQ(pledge.how, PledgeStart::continued);
    EXPECT_EQ(pledge.cycle, 3);
    EXPECT_EQ(pledge.digest, digest);
    // The count is asserted before the pool is indexed.
    ASSERT_EQ(pledge.pool_count, 3);
    EXPECT_EQ(pledge.pool[2], 75);

    // Nine digits are accepted, while the ten of 1234567890 below are damaged. The two codes
    // differ, so taking the fingerprint for the check would fail.
    RecordEntry room = read_record_line(
        without_lf(room_line(stamp, RoomNumber{999999999}, code("ABCDE-FGHJK"), code("00000-ZZZZZ")).view()));
    ASSERT_EQ(room.kind, EntryKind::room) << room.problem;
    EXPECT_EQ(room.room.value, 999999999);
    EXPECT_EQ(room.check, code("00000-ZZZZZ"));

    // Here the first byte is set, the counterpart of the digest above; 0xff also needs both hex
    // digits read as unsigned.
    Salt salt{};
    salt[0] = 0xff;
    // The room is left out, which is allowed and must show as room_given false. The count written
    // as drawn comes back in draw, the field that a draw line uses for its own number.
    RecordEntry reveal = read_record_line(without_lf(
        reveal_line({.stamp = stamp, .fingerprint = code("ABCDE-FGHJK"), .seed = 999999, .salt = salt, .drawn = 75})
            .view()));
    ASSERT_EQ(reveal.kind, EntryKind::reveal) << reveal.problem;
    EXPECT_EQ(reveal.seed, 999999);
    EXPECT_EQ(reveal.salt, salt);
    EXPECT_EQ(reveal.draw, 75);
    EXPECT_FALSE(reveal.room_given);

    // An absent line has the fields of a draw line after its keyword, and a name outside ASCII
    // must come back unchanged.
    RecordEntry absent = read_record_line(without_lf(absent_line(stamp, 1, 3, 9, "José").view()));
    ASSERT_EQ(absent.kind, EntryKind::absent) << absent.problem;
    EXPECT_EQ(absent.number, 9);
    EXPECT_EQ(absent.name.view(), "José");
}

TEST(RecordReader, LinesCutOrEditedAreDamaged) {
    // Lines without a remark fail on a wording cut short, 76 names, seed 1000000, a field too
    // many, an empty list name, a digest or salt of the wrong length, a code ending in I, a
    // missing check, drawn or name, a room that is no number, or an unknown keyword. Most are
    // otherwise close to a good line, so that loosening one check in the reader shows up here.
    const std::string_view damaged[] = {
        "",
        "earlier",
        "2026-12-21T08:00:00+09:00\t2\t5\t17",           // no name
        "2026-12-21T08:00:00+09:00\t2\t5\t17\t",         // an empty name
        "2026-12-21T08:00:00+09:00\t2\t5\t17\ta\tb\tc",  // a field more than a reading
        "2026-12-21T08:00:00+09:00\t2\t5\t76\ta",        // no number of a list
        "2026-12-21T08:00:00+09:00\t2\t0\t7\ta",         // draw 0
        "2026-12-21T08:00:00+09:00\t02\t5\t7\ta",        // a leading zero
        "2026-12-21T08:00:00+09:00\t-2\t5\t7\ta",        // a sign
        "2026-12-21T08:00:00\t2\t5\t7\ta",               // no offset
        "2026-12-21 08:00:00+09:00\t2\t5\t7\ta",         // no T
        "2026-13-21T08:00:00+09:00\t2\t5\t7\ta",         // month 13
        "2026-12-21T24:00:00+09:00\t2\t5\t7\ta",         // hour 24
        "#2026-12-21T08:00:00+09:00\tlist ZELTO.ZLT\tnames 12\tseed 4711\tfresh",
        "#2026-12-21T08:00:00+09:00\tlist ZELTO.ZLT\tnames 76\tseed 4711\tfresh draw",
        "#2026-12-21T08:00:00+09:00\tlist ZELTO.ZLT\tnames 12\tseed 1000000\tfresh draw",
        "#2026-12-21T08:00:00+09:00\tlist ZELTO.ZLT\tnames 12\tseed 4711\tfresh draw\textra",
        "#2026-12-21T08:00:00+09:00\tlist \tnames 12\tseed 4711\tfresh draw",
        "#2026-12-21T08:00:00+09:00\tlist ZELTO.ZLT\tnames 5\tfingerprint ABCDE-FGHJK\tfresh draw\tcycle 1\tdigest 00",
        "#2026-12-21T08:00:00+09:00\tlist ZELTO.ZLT\tnames 5\tfingerprint ABCDE-FGHJI\tfresh draw\tcycle 1\tdigest "
        "0000000000000000000000000000000000000000000000000000000000000000",
        "#2026-12-21T08:00:00+09:00\tlist ZELTO.ZLT\tnames 5\tfingerprint ABCDE-FGHJK\tcontinues a saved draw\tcycle "
        "1\tdigest 0000000000000000000000000000000000000000000000000000000000000000",  // no pool
        "#2026-12-21T08:00:00+09:00\tlist ZELTO.ZLT\tnames 5\tfingerprint ABCDE-FGHJK\tcontinues a saved draw\tcycle "
        "1\tdigest 0000000000000000000000000000000000000000000000000000000000000000\tpool 3 2",  // not ascending
        "#2026-12-21T08:00:00+09:00\troom 12\tfingerprint ABCDE-FGHJK",
        "#2026-12-21T08:00:00+09:00\troom 1234567890\tfingerprint ABCDE-FGHJK\tcheck ABCDE-FGHJK",
        "#2026-12-21T08:00:00+09:00\treveal\tfingerprint ABCDE-FGHJK\tseed 1\tsalt 00",
        "#2026-12-21T08:00:00+09:00\treveal\tfingerprint ABCDE-FGHJK\tseed 1\tsalt 00000000000000000000000000000000",
        "#2026-12-21T08:00:00+09:00\treveal\tfingerprint ABCDE-FGHJK\tseed 1\tsalt "
        "00000000000000000000000000000000\tdrawn 3\troom x",
        "#2026-12-21T08:00:00+09:00\tabsent\t1\t3\t9",
        "#2026-12-21T08:00:00+09:00\tsomething else",
        "#",
    };
    for (std::string_view line : damaged) {
        // The table includes an empty line and a lone "#", so the reader must test the length
        // before it looks at a character.
        RecordEntry e = read_record_line(line);
        EXPECT_EQ(e.kind, EntryKind::damaged) << line;
        // Being damaged is not enough: the entry must also say why, since the problem is the text
        // the other test prints when a kind is wrong.
        EXPECT_FALSE(e.problem.empty()) << line;
    }
}

}  // namespace
