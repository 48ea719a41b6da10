// --verify over records the program itself writes on the fake host: a draw
// with the room's number over two cycles, a break between a record line
// and the resume file, a continued draw and a name marked absent; every
// single change to such a record fails on the line changed; damaged records
// and records of an older Zelto as a table; the order with and without a
// room's number; and, for random seeds, salts and room numbers, the main
// loop's order is the one --verify expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/fair.h"
#include "app/record.h"
#include "app/replay.h"
#include "app/verify.h"
#include "draw/fair_draw.h"
#include "tests/support/fair_rig.h"
#include "tests/support/files.h"

namespace {

using namespace zelto;
using fair_rig::Checked;
using fair_rig::joined;
using fair_rig::lines_of;
using fair_rig::Run;
using fair_rig::Setup;
using test_files::file_bytes;
using test_files::put_file;

// The record of an evening: a fresh draw of five names whose fingerprint
// the room sees, the room's number typed, a whole cycle, the next cycle's
// number, two names (the second killed between its record line and the
// resume file), a continued draw that draws it again, a name absent, and
// the end. Run in the current folder; returns the record.
std::string evening(std::uint64_t secret = 0x5eed) {
    fair_rig::write_list(5);
    Setup first{.fair = true, .secret = secret};
    // "r", the number, Enter; five names; the next cycle's number, one name.
    Run a = fair_rig::run_program(first, {"r4711\r", "\r", "\r", "\r", "\r", "\r", "r12\r", "\r"});
    EXPECT_FALSE(a.ended);
    std::string before_break = file_bytes("ZELTO.DAT");
    // Continued, one more name; killed before the resume file took it.
    Setup second{.fair = true, .secret = secret + 1, .day_start_s = a.end_s + 60};
    Run b = fair_rig::run_program(second, {"\r", "\r"});
    EXPECT_FALSE(b.ended);
    put_file("ZELTO.DAT", before_break);
    // Continued again: that name once more, then "a" marks it absent and
    // draws the next; the end reveals the draw.
    Setup third{.fair = true, .secret = secret + 2, .day_start_s = b.end_s + 60};
    Run c = fair_rig::run_program(third, {"\r", "\r", "a"}, true);
    EXPECT_TRUE(c.ended);
    EXPECT_EQ(c.status, 0);
    return file_bytes("draws.tsv");
}

TEST(Verify, AnEveningOfTwoCyclesABreakAndAnAbsentNameMatches) {
    test_files::TempFolder temp("zelto-verify");
    std::string record = evening();
    Checked checked = fair_rig::verify_file();
    EXPECT_TRUE(checked.result.ok) << checked.report << record;
    EXPECT_EQ(checked.result.problems, 0) << checked.report;
    EXPECT_EQ(checked.result.draws_begun, 2) << checked.report;
    std::vector<std::string> lines = lines_of(record);
    // The break shows: the second cycle's second name twice, the continued
    // draw's line between the two.
    int continues = 0;
    for (const std::string& l : lines) continues += l.find("\tcontinues a saved draw\t") != std::string::npos;
    EXPECT_EQ(continues, 2) << record;
    EXPECT_NE(checked.report.find("1 name drawn again after a break"), std::string::npos) << checked.report;
    EXPECT_NE(checked.report.find("1 absent"), std::string::npos) << checked.report;
    EXPECT_NE(checked.report.find("room 4711"), std::string::npos) << checked.report;
    EXPECT_NE(checked.report.find("room 12"), std::string::npos) << checked.report;
}

}  // namespace

namespace {

// The field with its last character changed: a digit to the next, a letter
// of the fingerprints' alphabet or of hex to the next one, anything else to
// the character after it.
std::string changed(const std::string& field) {
    std::string out = field;
    char& c = out.back();
    constexpr std::string_view alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    constexpr std::string_view hex = "0123456789abcdef";
    if (c >= '0' && c <= '9')
        c = c == '9' ? '0' : static_cast<char>(c + 1);
    else if (std::size_t at = alphabet.find(c); at != std::string_view::npos)
        c = alphabet[(at + 1) % alphabet.size()];
    else if (std::size_t h = hex.find(c); h != std::string_view::npos)
        c = hex[(h + 1) % hex.size()];
    else
        c = static_cast<char>(c + 1);
    return out;
}

std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> out;
    for (std::size_t at = 0;;) {
        std::size_t tab = line.find('\t', at);
        out.push_back(line.substr(at, tab - at));
        if (tab == std::string::npos) return out;
        at = tab + 1;
    }
}

std::string with_field(const std::string& line, std::size_t index, const std::string& field) {
    std::vector<std::string> f = fields_of(line);
    f[index] = field;
    std::string out;
    for (std::size_t i = 0; i < f.size(); ++i) out += (i ? "\t" : "") + f[i];
    return out;
}

// Every field of every line but the time, changed by one character: the
// check fails, and the first line it names is the one changed.
TEST(Verify, EverySingleChangeFailsOnTheLineChanged) {
    test_files::TempFolder temp("zelto-verify");
    const std::vector<std::string> lines = lines_of(evening());
    ASSERT_TRUE(fair_rig::verify_file().result.ok);
    fair_rig::MemoryShelf shelf;
    shelf.add("ZELTO.ZLT", file_bytes("ZELTO.ZLT"));
    int changes = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> f = fields_of(lines[i]);
        for (std::size_t k = 1; k < f.size(); ++k) {
            std::vector<std::string> damaged = lines;
            damaged[i] = with_field(lines[i], k, changed(f[k]));
            SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + damaged[i]);
            Checked c = fair_rig::verify_bytes(joined(damaged), shelf);
            EXPECT_FALSE(c.result.ok) << c.report;
            EXPECT_EQ(c.first_problem_line(), static_cast<int>(i + 1)) << c.report;
            ++changes;
        }
    }
    EXPECT_GE(changes, 80);
}

// A line taken out is seen where the record goes on without it: every draw
// line, every start, every room's number and the reveal between the cycles.
// (A name marked absent is undone by taking its line out.)
TEST(Verify, ALineTakenOutFailsWhereItIsMissing) {
    test_files::TempFolder temp("zelto-verify");
    const std::vector<std::string> lines = lines_of(evening());
    fair_rig::MemoryShelf shelf;
    shelf.add("ZELTO.ZLT", file_bytes("ZELTO.ZLT"));
    int taken = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        bool continuation = l.find("\tcontinues a saved draw\t") != std::string::npos;
        bool absent = l.find("\tabsent\t") != std::string::npos;
        // The name drawn before a break that the saved draw did not keep:
        // without it the record tells of two restarts and no break.
        bool before_break = i + 1 < lines.size() &&
                            lines[i + 1].find("\tcontinues a saved draw\t") != std::string::npos &&
                            lines[i + 1].ends_with(" " + fields_of(l).back().substr(1)) && !l.starts_with("#");
        std::vector<std::string> damaged = lines;
        damaged.erase(damaged.begin() + static_cast<std::ptrdiff_t>(i));
        Checked c = fair_rig::verify_bytes(joined(damaged), shelf);
        SCOPED_TRACE("without line " + std::to_string(i + 1) + ": " + l);
        if (absent) {
            EXPECT_TRUE(c.result.ok) << c.report;
            continue;
        }
        if (continuation || before_break) continue;  // the record says less, but nothing false
        EXPECT_FALSE(c.result.ok) << c.report;
        // At the line that takes its place, or the next but one (the reveal
        // after a cycle's last name cannot tell; the next cycle can).
        int at = c.first_problem_line();
        EXPECT_TRUE(at >= static_cast<int>(i) && at <= static_cast<int>(i + 2)) << c.report;
        ++taken;
    }
    EXPECT_GE(taken, 12);
}

}  // namespace

namespace {

// Records cut, edited by hand or put out of order: the check names the
// line, says why, and never says that everything matches.
TEST(Verify, DamagedRecordsAsATable) {
    test_files::TempFolder temp("zelto-verify");
    const std::vector<std::string> good = lines_of(evening());
    fair_rig::MemoryShelf shelf;
    shelf.add("ZELTO.ZLT", file_bytes("ZELTO.ZLT"));
    ASSERT_TRUE(fair_rig::verify_bytes(joined(good), shelf).result.ok);
    auto swapped = [&](std::size_t a, std::size_t b) {
        std::vector<std::string> l = good;
        std::swap(l[a], l[b]);
        return joined(l);
    };
    auto with_line = [&](std::size_t at, const std::string& line) {
        std::vector<std::string> l = good;
        l.insert(l.begin() + static_cast<std::ptrdiff_t>(at), line);
        return joined(l);
    };
    std::string cut = joined(good);
    cut.resize(cut.size() - 30);  // the last line cut short, as a full disk or a copy can leave it
    std::string no_end = joined(good);
    no_end.pop_back();  // the last line without its line feed: still the line as written
    struct Case {
        const char* what;
        std::string record;
        int line;  // the first line named; -1: any
        std::string_view says;
    };
    const Case cases[] = {
        {"empty", "", 0, "empty"},
        {"cut short", cut, static_cast<int>(good.size()), "not as the program writes it"},
        {"a line of another file first", "earlier\n" + joined(good), 1, "cut or edited"},
        {"two names swapped", swapped(2, 3), 3, "out of its place"},
        {"the reveal before the names", swapped(6, 7), 7, ""},
        {"the room's number after the first name", swapped(1, 2), 2, "is missing above"},
        {"a name drawn twice", with_line(4, good[3]), 5, ""},
        {"the start again", with_line(2, good[0]), 3, "begins a draw again"},
        {"a time before the line above", with_line(3, "2026-12-21T09:59:59+09:00\t1\t2\t2\tN2"), 4, "time"},
        {"a line longer than any", with_line(3, std::string(2000, 'x')), 4, "longer"},
        {"a NUL in a name", with_line(3, std::string("2026-12-21T10:00:18+09:00\t1\t2\t2\tN\0", 35)), 4, ""},
        {"a second room's number", with_line(2, good[1]), 3, "second room"},
        {"a name of no draw", "2026-12-21T10:00:12+09:00\t1\t1\t3\tN3\n", 1, "outside any draw"},
        {"absent twice", with_line(16, good[15]), 17, "absent twice"},
        {"absent for another name", with_line(3, "#2026-12-21T10:00:12+09:00\tabsent\t1\t1\t2\tN2"), 4, "another name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Checked checked = fair_rig::verify_bytes(c.record, shelf);
        EXPECT_FALSE(checked.result.ok) << checked.report;
        EXPECT_GT(checked.result.problems, 0) << checked.report;
        if (c.line >= 0) {
            EXPECT_EQ(checked.first_problem_line(), c.line) << checked.report;
        }
        EXPECT_NE(checked.report.find(c.says), std::string::npos) << checked.report;
        EXPECT_EQ(checked.report.find("everything matches"), std::string::npos) << checked.report;
    }
    Checked whole = fair_rig::verify_bytes(no_end, shelf);
    EXPECT_TRUE(whole.result.ok) << whole.report;
}

// A list that is not at hand, or that has other names now: the names of
// the draw cannot be checked, and the check says so at the draw's start.
TEST(Verify, TheListMustHaveTheDrawsNames) {
    test_files::TempFolder temp("zelto-verify");
    std::string record = evening();
    fair_rig::MemoryShelf none;
    Checked missing = fair_rig::verify_bytes(record, none);
    EXPECT_FALSE(missing.result.ok);
    EXPECT_EQ(missing.first_problem_line(), 1) << missing.report;
    EXPECT_NE(missing.report.find("--list FILE"), std::string::npos) << missing.report;
    fair_rig::MemoryShelf other;
    other.add("ZELTO.ZLT", "\x96\xbc\x91\x4f\r\nN1\r\nN2\r\nN3\r\nN4\r\nN6\r\n");  // one name changed since
    Checked changed_list = fair_rig::verify_bytes(record, other);
    EXPECT_FALSE(changed_list.result.ok);
    EXPECT_EQ(changed_list.first_problem_line(), 1) << changed_list.report;
}

}  // namespace

namespace {

// A record as a Zelto before fingerprints wrote it: its start lines with
// the seed, and the draws of that seed (zelto::Draw, the program's own).
struct OldRecord {
    std::string text;
    int minute = 0;
    Draw draw;

    std::string stamp() {
        std::string m = std::to_string(minute);
        ++minute;
        return "2026-12-21T09:" + std::string(m.size() < 2 ? "0" : "") + m + ":00+09:00";
    }
    void start(int names, std::int32_t seed, bool continued) {
        text += std::string(record_start_line(stamp(), "", "", names, seed, continued).view());
    }
    void fresh(int names, std::int32_t seed) {
        start(names, seed, false);
        start_afresh(draw, names, seed);
    }
    void take(int names, int count) {
        for (int i = 0; i < count; ++i) {
            DrawStep step = take_next(draw, names);
            text += std::string(record_draw_line(stamp(), draw.cycle, names - draw.remaining, step.number,
                                                 "N" + std::to_string(step.number))
                                    .view());
        }
    }
};

TEST(Verify, RecordsOfAnOlderZeltoAsFarAsTheyCan) {
    fair_rig::MemoryShelf shelf;
    shelf.add("ZELTO.ZLT", "N1\r\nN2\r\nN3\r\nN4\r\nN5\r\n");

    // A whole cycle and two names of the next.
    OldRecord plain;
    plain.fresh(5, 900486);
    plain.take(5, 7);
    Checked a = fair_rig::verify_bytes(plain.text, shelf);
    EXPECT_TRUE(a.result.ok) << a.report << plain.text;
    EXPECT_GT(a.result.not_checked, 0);
    EXPECT_NE(a.report.find("without fingerprint"), std::string::npos) << a.report;
    EXPECT_NE(a.report.find("as far as it can be checked"), std::string::npos) << a.report;

    // Killed between a record line and the resume file: the continued draw
    // starts from the seed before that name and draws it again.
    OldRecord broken;
    broken.fresh(5, 4711);
    broken.take(5, 2);
    Draw before = broken.draw;
    broken.take(5, 1);
    broken.draw = before;
    broken.draw.cycle = 1;
    broken.start(5, before.seed, true);
    broken.take(5, 3);
    Checked b = fair_rig::verify_bytes(broken.text, shelf);
    EXPECT_TRUE(b.result.ok) << b.report << broken.text;
    EXPECT_NE(b.report.find("1 name drawn again after a break"), std::string::npos) << b.report;

    // A continued draw whose beginning is in no line here: its names only.
    OldRecord alone;
    Draw saved;
    start_afresh(saved, 5, 123);
    take_next(saved, 5);
    alone.start(5, saved.seed, true);
    alone.draw = saved;
    alone.take(5, 2);
    Checked c = fair_rig::verify_bytes(alone.text, shelf);
    EXPECT_TRUE(c.result.ok) << c.report;
    EXPECT_NE(c.report.find("its order cannot be checked"), std::string::npos) << c.report;

    // A name the seed does not give, and a name the list does not have.
    std::vector<std::string> lines = lines_of(plain.text);
    std::vector<std::string> wrong = lines;
    wrong[3] = with_field(lines[3], 3, lines[4].substr(lines[4].rfind('\t') - 1, 1));
    wrong[3] = with_field(wrong[3], 4, "N" + fields_of(wrong[3])[3]);
    Checked d = fair_rig::verify_bytes(joined(wrong), shelf);
    EXPECT_FALSE(d.result.ok) << d.report << joined(wrong);
    EXPECT_EQ(d.first_problem_line(), 4) << d.report;
    std::vector<std::string> renamed = lines;
    renamed[2] = with_field(lines[2], 4, "N9");
    Checked e = fair_rig::verify_bytes(joined(renamed), shelf);
    EXPECT_FALSE(e.result.ok) << e.report;
    EXPECT_EQ(e.first_problem_line(), 3) << e.report;
}

// The order of a pledge: the seed's without a room's number, as --replay
// gives it; with one, the order of the seed that the number mixes in, a
// different one for each number. The main loop follows it.
TEST(Verify, TheOrderWithAndWithoutTheRoomsNumber) {
    struct Case {
        std::uint64_t secret;
        std::optional<std::int32_t> room;
    };
    const Case cases[] = {{1, std::nullopt}, {2, 0}, {3, 4711}, {4, 999999999}, {5, std::nullopt}, {6, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "secret " << c.secret << ", room " << (c.room ? *c.room : -1));
        test_files::TempFolder temp("zelto-order");
        fair_rig::write_list(9);
        std::vector<std::string> keys(9, "\r");
        fair_rig::run_program({.room = c.room, .secret = c.secret}, keys, true);
        std::vector<std::string> lines = lines_of(file_bytes("draws.tsv"));
        // The first cycle's revealed seed and salt (the second cycle's is
        // revealed at the end, left before its first name), and the names
        // in the order drawn.
        auto first_reveal = std::find_if(
            lines.begin(), lines.end(), [](const std::string& l) { return l.find("\treveal\t") != std::string::npos; });
        ASSERT_NE(first_reveal, lines.end());
        std::string reveal = *first_reveal;
        EXPECT_NE(reveal.find("\tdrawn 9"), std::string::npos) << reveal;
        EXPECT_EQ(fields_of(lines.back()).at(5), "drawn 0") << lines.back();
        std::int32_t seed = std::stoi(fields_of(reveal)[3].substr(5));
        Salt salt{};
        ASSERT_TRUE(parse_hex(fields_of(reveal)[4].substr(5), salt));
        std::vector<int> drawn;
        for (const std::string& l : lines)
            if (!l.starts_with("#")) drawn.push_back(std::stoi(fields_of(l)[3]));
        ASSERT_EQ(drawn.size(), 9u);

        auto load = std::make_unique<ListLoad>();
        const std::string list_bytes = file_bytes("ZELTO.ZLT");
        BytesLines list_lines(list_bytes);
        load_list(list_lines, *load);
        ListDigest digest = list_digest_of(load->list);
        std::int32_t generator = c.room ? order_seed(digest, seed, salt, RoomNumber{*c.room}) : seed;
        Draw expected;
        start_afresh(expected, 9, generator);
        for (int n : drawn) EXPECT_EQ(take_next(expected, 9).number, n);
        if (c.room) {
            EXPECT_NE(order_seed(digest, seed, salt, RoomNumber{*c.room + 1}), generator);
        }
        EXPECT_TRUE(fair_rig::verify_file().result.ok);
    }
}

// For random seeds, salts and room numbers (typed, given or none), lists of
// any length, cycles, names marked absent, stops at any draw and breaks
// between a record line and the resume file: what the main loop drew is what
// --verify expects, and a name changed anywhere is seen there.
TEST(Verify, TheMainLoopsOrderIsTheOneVerifyExpects) {
    std::mt19937_64 random(20261221);
    int runs = 0, breaks = 0, absent = 0, rooms_typed = 0, cycles_begun = 0;
    for (int round = 0; round < 40; ++round) {
        test_files::TempFolder temp("zelto-property");
        int names = 1 + static_cast<int>(random() % 12);
        fair_rig::write_list(names);
        std::int64_t day = 36000;
        int rooms = static_cast<int>(random() % 3);  // none, typed, given
        std::int32_t room = static_cast<std::int32_t>(random() % 1000000000);
        bool saved = false;
        auto run = [&](std::vector<std::string> keys, bool end) {
            fair_rig::Setup setup{.fair = rooms > 0, .secret = random(), .day_start_s = day};
            if (rooms == 2) setup.room = room;
            if (saved) keys.insert(keys.begin(), "\r");  // continue the saved draw
            fair_rig::Run r = fair_rig::run_program(setup, keys, end);
            day = r.end_s + 60;
            saved = !file_bytes("ZELTO.DAT").empty();
            ++runs;
        };
        for (int part = 0; part < 3; ++part) {
            std::vector<std::string> keys;
            int presses = static_cast<int>(random() % static_cast<std::uint64_t>(2 * names + 2));
            for (int i = 0; i < presses; ++i) {
                // The room's number wherever it may be wanted: refused quietly otherwise.
                if (rooms == 1 && random() % 2 == 0) keys.push_back("r" + std::to_string(random() % 100000) + "\r");
                keys.push_back(random() % 5 == 0 && i > 0 ? "a" : "\r");
            }
            run(keys, part == 2);
            if (part < 2 && saved && random() % 2 == 0) {
                // One more name, then back to the resume file before it.
                std::string before = file_bytes("ZELTO.DAT");
                run({"\r"}, false);
                test_files::put_file("ZELTO.DAT", before);
                ++breaks;
            }
        }
        std::string record = file_bytes("draws.tsv");
        Checked checked = fair_rig::verify_file();
        ASSERT_TRUE(checked.result.ok) << checked.report << record;
        std::vector<std::string> lines = lines_of(record);
        for (const std::string& l : lines) {
            absent += l.find("\tabsent\t") != std::string::npos;
            rooms_typed += l.find("\troom ") != std::string::npos && l.find("\tcheck ") != std::string::npos;
            cycles_begun += l.find("\tnext cycle\t") != std::string::npos;
        }
        // Each name drawn, changed to the next name of the list: seen there.
        fair_rig::MemoryShelf shelf;
        shelf.add("ZELTO.ZLT", file_bytes("ZELTO.ZLT"));
        for (std::size_t i = 0; i < lines.size() && names > 1; ++i) {
            if (lines[i].starts_with("#")) continue;
            std::vector<std::string> f = fields_of(lines[i]);
            int other = std::stoi(f[3]) % names + 1;
            std::vector<std::string> damaged = lines;
            damaged[i] = with_field(with_field(lines[i], 3, std::to_string(other)), 4, "N" + std::to_string(other));
            Checked c = fair_rig::verify_bytes(joined(damaged), shelf);
            EXPECT_FALSE(c.result.ok) << damaged[i];
            EXPECT_EQ(c.first_problem_line(), static_cast<int>(i + 1)) << c.report;
        }
    }
    EXPECT_GE(runs, 120);
    EXPECT_GT(breaks, 5);
    EXPECT_GT(absent, 5);
    EXPECT_GT(rooms_typed, 5);
    EXPECT_GT(cycles_begun, 5);
}

}  // namespace

namespace {

// Another list chosen in the middle of a cycle: the draw left is revealed
// with the names it drew, and the new list's draw begins with its own
// fingerprint. The first list is kept elsewhere (ZELTO.ZLT has the second's
// names now): the check takes the file that has each draw's names.
TEST(Verify, AListChangedInTheMiddleOfACycle) {
    test_files::TempFolder temp("zelto-verify");
    fair_rig::write_list(5);
    const std::string first_list = file_bytes("ZELTO.ZLT");
    put_file("OTHER.ZLT", "\x96\xbc\x91\x4f\r\nANNA\r\nBEN\r\nCARL\r\n");
    // Two names; Esc, Enter: the chooser; Enter: OTHER.ZLT, first by name;
    // one name of it; the end.
    fair_rig::Run run = fair_rig::run_program({}, {"\r", "\r", "\x1b", "\r", "\r", "\r"}, true);
    EXPECT_TRUE(run.ended);
    std::string record = file_bytes("draws.tsv");
    std::vector<std::string> lines = lines_of(record);
    ASSERT_GE(lines.size(), 7u) << record;
    EXPECT_NE(lines[3].find("\treveal\t"), std::string::npos) << record;
    EXPECT_NE(lines[3].find("\tdrawn 2"), std::string::npos) << record;
    EXPECT_NE(lines[4].find("\tlist ZELTO.ZLT from OTHER.ZLT\tnames 3\t"), std::string::npos) << record;

    fair_rig::MemoryShelf shelf;
    shelf.add("ZELTO.ZLT", file_bytes("ZELTO.ZLT"));
    shelf.add("OTHER.ZLT", file_bytes("OTHER.ZLT"));
    Checked without_first = fair_rig::verify_bytes(record, shelf);
    EXPECT_FALSE(without_first.result.ok);
    EXPECT_EQ(without_first.first_problem_line(), 1) << without_first.report;
    shelf.add("ZELTO.ZLT", first_list);  // the first list, given as it was
    Checked checked = fair_rig::verify_bytes(record, shelf);
    EXPECT_TRUE(checked.result.ok) << checked.report << record;
    EXPECT_EQ(checked.result.draws_begun, 2) << checked.report;
}

}  // namespace
