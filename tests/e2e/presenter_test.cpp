// End to end: what a presenter gets beside the draw. With /B each reveal
// sounds (through ALSA, here into a WAV file); with --record every draw is
// written down before it shows, and --replay proves the order from the seed.
#include <unistd.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"
#include "tests/support/wav.h"

namespace {

using namespace e2e::zelto_support;
using e2e::Session;
using e2e::TempDir;

double cue_frequency(int value) { return 220.0 * std::pow(2.0, (36.0 - value) / 12.0); }

// An ALSA configuration of the test's own: the default device writes WAV.
void sound_into_wav(const TempDir& dir, e2e::Options& o) {
    dir.write("alsa.conf", "pcm.default {\n    type file\n    slave.pcm { type null }\n    file \"" +
                               dir.file("cues.wav") + "\"\n    format \"wav\"\n}\n");
    o.env.push_back({"ALSA_CONFIG_PATH", dir.file("alsa.conf")});
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        std::size_t end = line.find('\t', at);
        out.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) return out;
        at = end + 1;
    }
}

TEST(SoundE2e, ARisingRevealRisesByThirdsAndAStillOneRingsOnce) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(5));
    // Delay units of 1 ms, 1000 a second: a reveal step lasts 49 ms.
    e2e::Options o{.args = {"/B", "/L1000"}, .cwd = dir.path(), .env = {{"MDELAY", "1000"}}};
    sound_into_wav(dir, o);
    Session s(o);
    ASSERT_TRUE(s.wait_quiet(700, 10000));  // past the start cues
    ASSERT_NE(draw(s), 0);
    ASSERT_TRUE(step(s, e2e::key::space));
    ASSERT_NE(draw(s), 0);
    ASSERT_TRUE(step(s, e2e::key::esc));
    pass_time(s, 700);  // the menu's half second of quiet keys
    s.type(e2e::key::esc);
    ASSERT_EQ(s.wait_exit(10000), 0);
    test_wav::Recording rec = test_wav::read_wav(dir.file("cues.wav"));
    std::vector<test_wav::Tone> tones = test_wav::find_tones(rec);
    // Seven start cues, seven rising steps, one still tone.
    ASSERT_EQ(tones.size(), 15u);
    const int values[] = {32, 28, 24, 20, 16, 12, 8};
    for (int part : {0, 1}) {
        double previous = 0;
        for (int k = 0; k < 7; ++k) {
            double hz = test_wav::frequency(rec, tones[static_cast<std::size_t>(7 * part + k)]);
            EXPECT_NEAR(hz, cue_frequency(values[k]), 0.02 * cue_frequency(values[k])) << part << " " << k;
            EXPECT_GT(hz, previous);
            previous = hz;
        }
    }
    EXPECT_NEAR(test_wav::frequency(rec, tones[14]), 988.0, 0.02 * 988.0);
}

TEST(SoundE2e, WithoutASoundDeviceTheDrawGoesOnAsWithoutB) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(5));
    e2e::Options o = zelto(dir, {"/B"});
    sound_into_wav(dir, o);
    o.env.push_back({"ZELTO_SOUND_DEVICE", "no_such_device"});
    Session s(o);
    ASSERT_TRUE(s.wait_until([](const Session& t) { return row_has(t, 19, "音が出せません"); }, 5000, "the notice"));
    s.type(e2e::key::enter);  // a key ends the notice
    ASSERT_TRUE(settle(s));
    ASSERT_NE(draw(s), 0);
    s.expect_text(5, 10, " 今 １ 回目 ");
    EXPECT_FALSE(dir.exists("cues.wav"));
}

TEST(RecordE2e, EveryDrawIsALineThatMatchesTheScreenAndReplayAgrees) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(5));
    Session s(zelto(dir, {"--record", "draws.tsv"}));
    ASSERT_TRUE(settle(s));
    std::vector<int> drawn;
    for (int i = 0; i < 3; ++i) {
        int n = draw(s);
        ASSERT_NE(n, 0);
        drawn.push_back(n);
    }
    std::vector<std::string> lines = lines_of(dir.read("draws.tsv"));
    ASSERT_EQ(lines.size(), 4u) << dir.read("draws.tsv");
    // "#", the time, the list, its names, the fingerprint, fresh or
    // continued, the cycle and the digest of the names: not the seed, which
    // the draw's end reveals.
    std::vector<std::string> start = fields(lines[0]);
    ASSERT_EQ(start.size(), 7u) << lines[0];
    EXPECT_EQ(start[0].substr(0, 1), "#");
    EXPECT_EQ(start[1], "list ZELTO.ZLT");
    EXPECT_EQ(start[2], "names 5");
    EXPECT_EQ(start[3].substr(0, 12), "fingerprint ");
    EXPECT_EQ(start[4], "fresh draw");
    EXPECT_EQ(start[5], "cycle 1");
    EXPECT_EQ(lines[0].find("seed"), std::string::npos) << lines[0];
    for (int i = 0; i < 3; ++i) {
        std::vector<std::string> f = fields(lines[static_cast<std::size_t>(i + 1)]);
        ASSERT_EQ(f.size(), 5u) << lines[static_cast<std::size_t>(i + 1)];
        EXPECT_EQ(f[0].size(), 25u) << f[0];  // 2026-12-21T10:15:03+09:00
        EXPECT_EQ(f[0][10], 'T');
        EXPECT_EQ(f[1], "1");
        EXPECT_EQ(f[2], std::to_string(i + 1));
        EXPECT_EQ(f[3], std::to_string(drawn[static_cast<std::size_t>(i)]));
        EXPECT_EQ(f[4], "N" + std::to_string(drawn[static_cast<std::size_t>(i)]));
    }
    // The end reveals the seed and the salt.
    ASSERT_TRUE(step(s, e2e::key::esc));
    s.type(e2e::key::esc);
    EXPECT_EQ(s.wait_exit(), 0);
    lines = lines_of(dir.read("draws.tsv"));
    ASSERT_EQ(lines.size(), 5u) << dir.read("draws.tsv");
    std::vector<std::string> reveal = fields(lines[4]);
    ASSERT_EQ(reveal.size(), 6u) << lines[4];
    EXPECT_EQ(reveal[1], "reveal");
    EXPECT_EQ(reveal[2], start[3]);
    EXPECT_EQ(reveal[5], "drawn 3");
    ASSERT_EQ(reveal[3].substr(0, 5), "seed ");
    std::string seed = reveal[3].substr(5);
    // Anyone can check the order: --replay from the revealed seed agrees.
    Session replay(
        e2e::shell("cd '" + dir.path() + "' && '" ZELTO_BINARY "' --replay " + seed + " 3 </dev/null >replay.txt"));
    EXPECT_EQ(replay.wait_exit(), 0);
    std::vector<std::string> replayed = lines_of(dir.read("replay.txt"));
    ASSERT_EQ(replayed.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        std::vector<std::string> f = fields(lines[static_cast<std::size_t>(i + 1)]);
        EXPECT_EQ(replayed[static_cast<std::size_t>(i)], f[1] + "\t" + f[2] + "\t" + f[3] + "\t" + f[4]);
    }
}

TEST(RecordE2e, AContinuedDrawGoesOnInTheSameFileWithAStartLine) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(10));
    Draw saved = Draw::full(10, 900486);
    saved.next(3);
    int saved_seed = saved.seed;
    dir.write("ZELTO.DAT", saved.bytes());
    dir.write("draws.tsv", "earlier\n");
    Session s(zelto(dir, {"--record=draws.tsv"}));
    ASSERT_TRUE(at_prompt(s));
    ASSERT_TRUE(step(s, e2e::key::enter));
    int n = draw(s);
    EXPECT_EQ(n, saved.next());
    std::vector<std::string> lines = lines_of(dir.read("draws.tsv"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "earlier");
    EXPECT_NE(lines[1].find("continues a saved draw"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("seed " + std::to_string(saved_seed)), std::string::npos) << lines[1];
    std::vector<std::string> f = fields(lines[2]);
    EXPECT_EQ(f[2], "4");  // the fourth draw of the cycle
    EXPECT_EQ(f[3], std::to_string(n));
}

TEST(RecordE2e, ARecordThatCannotBeWrittenNeverStopsTheDraw) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(5));
    ::mkdir(dir.file("draws.tsv").c_str(), 0755);  // a folder stands where the record goes
    for (const std::string& record : {std::string("draws.tsv"), std::string("/dev/full")}) {
        SCOPED_TRACE(record);
        dir.remove("ZELTO.DAT");  // the last start's draw is not offered: each begins afresh
        Session s(zelto(dir, {"--record", record}));
        ASSERT_TRUE(settle(s, e2e::any_pos));
        for (int i = 1; i <= 3; ++i) {
            ASSERT_NE(draw(s), 0);
            EXPECT_TRUE(row_has(s, 19, "記録のファイルに書けません")) << s.dump();
            s.expect_text(5, 10, " 今 " + wide_digit(i) + " 回目 ");
        }
        // The notice goes after its three seconds.
        EXPECT_TRUE(s.wait_until([](const Session& t) { return !row_has(t, 19, "記録"); }, 5000, "the notice to go"));
    }
}

// A record that would append to one of the folder's own files is refused
// before the terminal is touched: status 2, a line on standard error, and
// every file as it was.
TEST(RecordE2e, ARecordOverTheListTheResumeFileOrAnyListIsRefusedBeforeTheTerminal) {
    TempDir dir;
    const std::string list = names_list(5);
    const std::string saved = Draw::full(5, 900486).bytes();
    dir.write("ZELTO.ZLT", list);
    dir.write("ZELTO.DAT", saved);
    dir.write("SPARE.zlt", names_list(3, "S"));
    ::symlink("ZELTO.ZLT", dir.file("draws.tsv").c_str());  // a record path that leads to the list
    const std::vector<std::string> files = dir.list();
    struct Case {
        std::vector<std::string> args;
        std::string_view says;
    };
    const Case cases[] = {
        {{"--record", "ZELTO.ZLT"}, "ZELTO.ZLT"},
        {{"--record=./ZELTO.DAT"}, "ZELTO.DAT"},
        {{"--record", "SPARE.zlt"}, "*.ZLT"},
        {{"--record", "NEW.Zlt"}, "*.ZLT"},
        {{"--record", dir.file("draws.tsv")}, "ZELTO.ZLT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        Session s(zelto(dir, c.args));
        EXPECT_EQ(s.wait_exit(), 2);
        EXPECT_NE(s.output().find(c.says), std::string::npos) << e2e::escaped(s.output());
        EXPECT_NE(s.output().find("choose another file for the record"), std::string::npos);
        // Not a byte for the terminal, not a mode changed, not a file touched.
        EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << e2e::escaped(s.output());
        std::optional<termios> modes = s.term_modes();
        ASSERT_TRUE(modes);
        EXPECT_EQ(modes->c_lflag, s.initial_modes().c_lflag);
        EXPECT_EQ(dir.read("ZELTO.ZLT"), list);
        EXPECT_EQ(dir.read("ZELTO.DAT"), saved);
        EXPECT_EQ(dir.list(), files);
    }
    // Another name in the folder is taken.
    Session s(zelto(dir, {"--record", "calls.tsv"}));
    ASSERT_TRUE(at_prompt(s));
    ASSERT_TRUE(step(s, e2e::key::enter));
    EXPECT_NE(draw(s), 0);
    EXPECT_EQ(lines_of(dir.read("calls.tsv")).size(), 2u);  // the start and the draw
    EXPECT_EQ(dir.read("ZELTO.ZLT"), list);
}

}  // namespace

// With --list, the list itself and the lists the chooser offers beside it are
// refused the same way: appended to, their lines would be names at the next
// start.
TEST(RecordE2e, ARecordOverTheListGivenOrAListBesideItIsRefusedBeforeTheTerminal) {
    TempDir dir;
    const std::string list = "Anna\nBen\nCarl\n";
    const std::string other = "Dora\nEve\n";
    ::mkdir(dir.file("class").c_str(), 0755);
    dir.write("class/3-2.txt", list);
    dir.write("class/3-1.txt", other);
    ASSERT_EQ(::link(dir.file("class/3-2.txt").c_str(), dir.file("hard-link").c_str()), 0);
    const std::vector<std::string> files = dir.list();
    struct Case {
        std::vector<std::string> args;
        std::string_view says;
    };
    const Case cases[] = {
        {{"--list", "class/3-2.txt", "--record", "class/3-2.txt"}, "the name list given with --list"},
        {{"--list", "class/3-2.txt", "--record", dir.file("class/3-2.txt")}, "the name list given with --list"},
        {{"--list", "class/3-2.txt", "--record", "hard-link"}, "the name list given with --list"},
        {{"--list", "class/3-2.txt", "--record", "class/3-1.txt"}, "beside the --list file"},
        {{"--list", "class/3-2.txt", "--record", "class/draws.TXT"}, "beside the --list file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        Session s(zelto(dir, c.args));
        EXPECT_EQ(s.wait_exit(), 2);
        EXPECT_NE(s.output().find(c.says), std::string::npos) << e2e::escaped(s.output());
        EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << e2e::escaped(s.output());
        EXPECT_EQ(dir.read("class/3-2.txt"), list);
        EXPECT_EQ(dir.read("class/3-1.txt"), other);
        EXPECT_EQ(dir.list(), files);
    }
    // A record of another extension beside the list is taken, and the list
    // still holds its three names.
    Session s(zelto(dir, {"--list", "class/3-2.txt", "--record", "class/draws.tsv"}));
    ASSERT_TRUE(at_main_screen(s));
    EXPECT_NE(draw(s), 0);
    EXPECT_EQ(lines_of(dir.read("class/draws.tsv")).size(), 2u);
    EXPECT_EQ(dir.read("class/3-2.txt"), list);
}
