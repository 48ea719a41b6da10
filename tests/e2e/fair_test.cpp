// End to end: a draw the room can check. The fingerprint on the main screen
// until the cycle's first name, the room's number typed there (refused when
// it is no number), two cycles, a kill -9 between a record line and the
// resume file and the draw continued, a name marked absent, the reveal on
// the next title screen and after the end, and zelto --verify: it accepts
// that record and fails, on the right line, on the same record with a name
// swapped, a line taken out or a seed changed.
#include <signal.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

namespace {

using namespace e2e::zelto_support;
using e2e::Session;
using e2e::TempDir;

constexpr int pledge_row = 7;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
    }
    return out;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    for (std::size_t at = 0;;) {
        std::size_t end = line.find('\t', at);
        out.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) return out;
        at = end + 1;
    }
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// The fingerprint shown on row 7: "照合コード XXXXX-XXXXX", or "" when the
// row shows none.
std::string shown_fingerprint(const Session& s) {
    std::string row = s.row_text(pledge_row);
    std::size_t at = row.find("照合コード ");
    if (at == std::string::npos) return "";
    return row.substr(at + std::string_view("照合コード ").size(), 11);
}

bool pledge_row_shows(Session& s, std::string_view text, e2e::Where where = e2e::Where::current()) {
    return s.wait_until([&](const Session& t) { return row_has(t, pledge_row, text); }, 5000, text, where);
}

// The field of a "#" line that begins with `word`, without the word.
std::string field_value(const std::string& line, std::string_view word) {
    for (const std::string& f : fields(line))
        if (f.starts_with(std::string(word) + " ")) return f.substr(word.size() + 1);
    return "";
}

struct Verified {
    int status;
    std::string out;
    // The record's line of the first problem; 0 for none.
    int first_problem() const {
        for (const std::string& l : lines_of(out))
            if (l.starts_with("line ")) return std::stoi(l.substr(5));
        return 0;
    }
};
Verified verify(const TempDir& dir, const std::string& record) {
    Ran r = without_terminal(dir, "--verify " + record);
    return {r.status, r.out + r.err};
}

TEST(FairE2e, AnEveningWithTheRoomsNumberTwoCyclesAKillAndAnAbsentNameVerifies) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(5));
    std::string first, second_fingerprint;
    std::string before_break, first_run_output;
    int broken = 0;
    {
        Session s(zelto(dir, {"--fair", "--record", "draws.tsv"}));
        ASSERT_TRUE(at_main_screen(s));
        // The fingerprint waits for the room's number: Enter draws nothing.
        ASSERT_TRUE(pledge_row_shows(s, "〔Ｒ〕...会場の番号"));
        first = shown_fingerprint(s);
        ASSERT_EQ(first.size(), 11u) << s.dump();
        ASSERT_TRUE(step(s, e2e::key::enter));
        EXPECT_TRUE(row_has(s, 19, "先に〔Ｒ〕で会場の番号を入れてください")) << s.dump();
        EXPECT_EQ(grid(s), (std::vector<int>{1, 2, 3, 4, 5}));
        ASSERT_TRUE(step(s, "r"));
        ASSERT_TRUE(step(s, "4711"));
        ASSERT_TRUE(step(s, e2e::key::enter));
        ASSERT_TRUE(pledge_row_shows(s, "会場の番号 4711"));
        EXPECT_EQ(shown_fingerprint(s), first);
        for (int i = 0; i < 5; ++i) ASSERT_NE(draw(s), 0);
        // The next cycle has a fingerprint of its own, and waits for its number.
        ASSERT_TRUE(pledge_row_shows(s, "〔Ｒ〕...会場の番号"));
        second_fingerprint = shown_fingerprint(s);
        EXPECT_NE(second_fingerprint, first);
        ASSERT_TRUE(step(s, "r"));
        ASSERT_TRUE(step(s, "１２"));  // full-width digits, as an input method types them
        ASSERT_TRUE(step(s, e2e::key::enter));
        ASSERT_TRUE(pledge_row_shows(s, "会場の番号 12"));
        ASSERT_NE(draw(s), 0);
        EXPECT_EQ(shown_fingerprint(s), "");  // gone with the cycle's first name
        before_break = dir.read("ZELTO.DAT");
        broken = draw(s);
        ASSERT_NE(broken, 0);
        s.kill(SIGKILL);
        EXPECT_EQ(s.wait_exit(), 128 + SIGKILL);
        first_run_output = s.output();
    }
    // The kill came between the record's line and the resume file.
    dir.write("ZELTO.DAT", before_break);
    std::vector<std::string> lines = lines_of(dir.read("draws.tsv"));
    const std::string first_reveal = lines[7];  // after the start, the room's number and five names
    ASSERT_EQ(fields(first_reveal).at(1), "reveal") << dir.read("draws.tsv");
    {
        Session s(zelto(dir, {"--fair", "--record", "draws.tsv"}));
        // The title screen shows the last draw revealed: the first cycle's.
        ASSERT_TRUE(
            s.wait_until([](const Session& t) { return row_has(t, 23, "前回の照合コード"); }, 5000, "the reveal"));
        EXPECT_TRUE(row_has(s, 23, field_value(first_reveal, "fingerprint"))) << s.dump();
        EXPECT_TRUE(row_has(s, 23, "シード " + field_value(first_reveal, "seed"))) << s.dump();
        EXPECT_TRUE(row_has(s, 24, "ソルト " + field_value(first_reveal, "salt"))) << s.dump();
        ASSERT_TRUE(at_prompt(s));
        ASSERT_TRUE(step(s, e2e::key::enter));  // continue
        ASSERT_TRUE(at_main_screen(s));
        EXPECT_EQ(shown_fingerprint(s), "");  // the cycle has begun
        EXPECT_EQ(draw(s), broken);           // drawn again after the break
        // Absent: marked, and the next name at once.
        std::size_t mark = s.output().size();
        s.type("a");
        ASSERT_TRUE(s.wait_until(
            [mark](const Session& t) {
                std::size_t at = t.output().find("\x1b[5;60H\x1b[1;43m", mark);
                return at != std::string::npos && t.output().ends_with("\x1b[24;79H");
            },
            5000, "the next draw"));
        int after_absent = marked(s);
        EXPECT_NE(after_absent, broken);
        ASSERT_TRUE(step(s, "h"));
        bool marked_absent = false;
        for (int row = 1; row <= 25; ++row)
            marked_absent = marked_absent || row_has(s, row, "N" + std::to_string(broken) + " 欠");
        EXPECT_TRUE(marked_absent) << s.dump();
        ASSERT_TRUE(step(s, e2e::key::enter));
        // The second cycle drawn to its end: the third cycle's fingerprint.
        ASSERT_NE(draw(s), 0);
        ASSERT_NE(draw(s), 0);
        ASSERT_TRUE(pledge_row_shows(s, "〔Ｒ〕...会場の番号"));
        std::string third_fingerprint = shown_fingerprint(s);
        EXPECT_NE(third_fingerprint, second_fingerprint);
        ASSERT_TRUE(step(s, e2e::key::esc));
        s.type(e2e::key::esc);
        EXPECT_EQ(s.wait_exit(), 0);
        // Every cycle revealed, the third left before its first name; after
        // the end, on the terminal, the last revealed.
        lines = lines_of(dir.read("draws.tsv"));
        std::vector<std::string> reveals;
        for (const std::string& l : lines)
            if (fields(l).at(1) == "reveal") reveals.push_back(field_value(l, "fingerprint"));
        EXPECT_EQ(reveals, (std::vector<std::string>{first, second_fingerprint, third_fingerprint}))
            << dir.read("draws.tsv");
        EXPECT_EQ(field_value(lines.back(), "drawn"), "0");
        EXPECT_NE(s.output().find("照合コード " + third_fingerprint), std::string::npos);
    }
    // The salts were secret until their reveals: no line before shows them,
    // and the screen of the first run (which revealed only in the record)
    // none at all.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (fields(lines[i]).at(1) != "reveal") continue;
        std::string salt = field_value(lines[i], "salt");
        for (std::size_t k = 0; k < i; ++k) EXPECT_EQ(lines[k].find(salt), std::string::npos) << lines[k];
        EXPECT_EQ(first_run_output.find(salt), std::string::npos) << salt;
    }

    Verified good = verify(dir, "draws.tsv");
    EXPECT_EQ(good.status, 0) << good.out << dir.read("draws.tsv");
    EXPECT_NE(good.out.find("everything matches"), std::string::npos) << good.out;
    EXPECT_NE(good.out.find("room 4711"), std::string::npos) << good.out;
    EXPECT_NE(good.out.find("room 12"), std::string::npos) << good.out;
    EXPECT_NE(good.out.find("1 name drawn again after a break"), std::string::npos) << good.out;
    EXPECT_NE(good.out.find("1 absent"), std::string::npos) << good.out;
    EXPECT_NE(good.out.find("3 draws begun"), std::string::npos) << good.out;
    EXPECT_NE(good.out.find("left before its first name"), std::string::npos) << good.out;

    // The same record with one name swapped, one line taken out, a seed changed.
    auto first_draw_line = [&](std::size_t from) {
        for (std::size_t i = from; i < lines.size(); ++i)
            if (!lines[i].starts_with("#")) return i;
        return lines.size();
    };
    std::size_t third = first_draw_line(first_draw_line(first_draw_line(0) + 1) + 1);
    std::vector<std::string> swapped = lines;
    std::vector<std::string> f = fields(lines[third]);
    int other = std::stoi(f[3]) % 5 + 1;
    swapped[third] = f[0] + "\t" + f[1] + "\t" + f[2] + "\t" + std::to_string(other) + "\tN" + std::to_string(other);
    std::vector<std::string> taken_out = lines;
    taken_out.erase(taken_out.begin() + static_cast<std::ptrdiff_t>(third));
    std::vector<std::string> reseeded = lines;
    std::string seed = field_value(first_reveal, "seed");
    std::string changed_seed = std::to_string((std::stoi(seed) + 1) % 1000000);
    reseeded[7].replace(reseeded[7].find("seed " + seed), 5 + seed.size(), "seed " + changed_seed);
    struct Case {
        const char* what;
        std::vector<std::string> record;
        int line;
    };
    const Case cases[] = {
        {"a name swapped", swapped, static_cast<int>(third) + 1},
        {"a line taken out", taken_out, static_cast<int>(third) + 1},
        {"a seed changed", reseeded, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("damaged.tsv", joined(c.record));
        Verified v = verify(dir, "damaged.tsv");
        EXPECT_EQ(v.status, 1) << v.out;
        EXPECT_EQ(v.first_problem(), c.line) << v.out;
        EXPECT_EQ(v.out.find("everything matches"), std::string::npos) << v.out;
    }
}

// A room's number that is no number, too long or nothing is refused on the
// screen with a note, and the draw does not begin; full-width digits typed
// on a Shift-JIS terminal count.
TEST(FairE2e, ARoomsNumberThatIsNoNumberIsRefused) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(5));
    Session s(zelto(dir, {"--fair", "--record", "draws.tsv"}));
    ASSERT_TRUE(at_main_screen(s));
    struct Case {
        std::string typed;
        std::string_view note;
    };
    const Case cases[] = {
        {"12a", "会場の番号は数字だけで入れてください"},
        {"1234567890", "会場の番号は９けたまでです"},
        {"", "会場の番号が入っていません"},
        {"四", "会場の番号は数字だけで入れてください"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(step(s, "r"));
        if (!c.typed.empty()) {
            ASSERT_TRUE(step(s, c.typed));
        }
        ASSERT_TRUE(step(s, e2e::key::enter));
        EXPECT_TRUE(row_has(s, 19, c.note)) << s.dump();
        EXPECT_TRUE(row_has(s, pledge_row, "〔Ｒ〕...会場の番号")) << s.dump();
        ASSERT_TRUE(step(s, e2e::key::enter));  // still no draw
        EXPECT_EQ(grid(s), (std::vector<int>{1, 2, 3, 4, 5}));
    }
    // Esc gives up the typing; the row is as it was.
    ASSERT_TRUE(step(s, "r"));
    ASSERT_TRUE(step(s, "77"));
    ASSERT_TRUE(step(s, e2e::key::esc));
    EXPECT_TRUE(row_has(s, pledge_row, "〔Ｒ〕...会場の番号")) << s.dump();
    EXPECT_EQ(dir.read("draws.tsv").find("\troom "), std::string::npos) << dir.read("draws.tsv");

    // On a Shift-JIS terminal: "１２３" in its bytes.
    TempDir sjis;
    sjis.write("ZELTO.ZLT", names_list(5));
    e2e::Options o = zelto(sjis, {"--fair", "--record", "draws.tsv"});
    o.env.push_back({"ZELTO_ENCODING", "sjis"});
    Session t(o);
    ASSERT_TRUE(settle(t));
    ASSERT_TRUE(step(t, "r"));
    ASSERT_TRUE(step(t, "\x82\x50\x82\x51\x82\x52"));
    ASSERT_TRUE(step(t, e2e::key::enter));
    ASSERT_TRUE(
        t.wait_until([&](const Session&) { return sjis.read("draws.tsv").find("\troom 123\t") != std::string::npos; },
                     5000, "the room's number in the record"));
    EXPECT_NE(draw(t), 0);
}

// --room-number gives the number for every cycle: no key asks for it; the
// fingerprint alone is shown with --record.
TEST(FairE2e, TheRoomsNumberFromTheCommandLineAndTheFingerprintAlone) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(3));
    {
        Session s(zelto(dir, {"--room-number", "４７", "--record", "draws.tsv"}));
        ASSERT_TRUE(at_main_screen(s));
        ASSERT_TRUE(pledge_row_shows(s, "会場の番号 47"));
        for (int i = 0; i < 4; ++i) ASSERT_NE(draw(s), 0);  // into the second cycle at once
        ASSERT_TRUE(step(s, e2e::key::esc));
        s.type(e2e::key::esc);
        EXPECT_EQ(s.wait_exit(), 0);
    }
    std::string record = dir.read("draws.tsv");
    int rooms = 0;
    for (const std::string& l : lines_of(record)) rooms += l.find("\troom 47\tfingerprint ") != std::string::npos;
    EXPECT_EQ(rooms, 2) << record;
    Verified v = verify(dir, "draws.tsv");
    EXPECT_EQ(v.status, 0) << v.out;

    TempDir plain;
    plain.write("ZELTO.ZLT", names_list(3));
    Session s(zelto(plain, {"--record", "draws.tsv"}));
    ASSERT_TRUE(at_main_screen(s));
    ASSERT_TRUE(pledge_row_shows(s, "照合コード "));
    EXPECT_FALSE(row_has(s, pledge_row, "会場")) << s.dump();
    EXPECT_NE(draw(s), 0);  // no number to wait for
    EXPECT_EQ(shown_fingerprint(s), "");
    // No room's number is asked for here: "r" does nothing.
    std::size_t mark = s.output().size();
    s.type("r");
    pass_time(s, 300);
    EXPECT_EQ(s.output().size(), mark) << e2e::escaped(s.output_since(mark));
}

// The command line's mistakes are said before the terminal; the check of a
// record of an older Zelto says what it cannot check, and one that cannot
// be read fails.
TEST(FairE2e, VerifyOnTheCommandLine) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(5));
    Ran bad = without_terminal(dir, "--room-number 12a");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("is no room number"), std::string::npos) << bad.err;
    Ran missing = without_terminal(dir, "--verify nothing.tsv");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;

    // Written before fingerprints: a fresh draw of seed 900486, three names.
    Draw d = Draw::full(5, 900486);
    std::string old = "#2026-12-21T10:00:00+09:00\tlist ZELTO.ZLT\tnames 5\tseed 900486\tfresh draw\n";
    for (int i = 1; i <= 3; ++i) {
        int n = d.next();
        old += "2026-12-21T10:00:0" + std::to_string(i) + "+09:00\t1\t" + std::to_string(i) + "\t" + std::to_string(n) +
               "\tN" + std::to_string(n) + "\n";
    }
    dir.write("old.tsv", old);
    Ran checked = without_terminal(dir, "--verify old.tsv");
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_NE(checked.out.find("without fingerprint"), std::string::npos) << checked.out;
    EXPECT_NE(checked.out.find("everything that can be checked matches"), std::string::npos) << checked.out;
    // The list gone from the folder: the names cannot be checked, unless
    // --list gives the file (kept elsewhere, under its name).
    std::string list = dir.read("ZELTO.ZLT");
    dir.remove("ZELTO.ZLT");
    Ran gone = without_terminal(dir, "--verify old.tsv");
    EXPECT_EQ(gone.status, 1) << gone.out;
    EXPECT_NE(gone.out.find("--list FILE"), std::string::npos) << gone.out;
    ::mkdir(dir.file("kept").c_str(), 0755);
    dir.write("kept/ZELTO.ZLT", list);
    Ran given = without_terminal(dir, "--verify old.tsv --list kept/ZELTO.ZLT");
    EXPECT_EQ(given.status, 0) << given.out << given.err;
    dir.write("kept/ZELTO.ZLT", "N1\nN2\nN3\nN4\nN9\n");  // other names now: N9 for N5
    Ran other = without_terminal(dir, "--verify old.tsv --list kept/ZELTO.ZLT");
    bool five_drawn = old.find("\tN5\n") != std::string::npos;
    EXPECT_EQ(other.status, five_drawn ? 1 : 0) << other.out;
}

}  // namespace
