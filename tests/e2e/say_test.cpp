// End to end: --say with a fake espeak-ng (a small script that writes a
// known WAV for each text), the sound into a WAV file through ALSA's file
// device: each name's voice is heard once, after its reveal's tones and
// before the next; its reading is what is said. An engine that hangs, writes
// garbage or nothing changes nothing but a notice.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"
#include "tests/support/wav.h"

namespace {

using namespace e2e::zelto_support;
using e2e::Session;
using e2e::TempDir;

void sound_into_wav(const TempDir& dir, e2e::Options& o) {
    dir.write("alsa.conf", "pcm.default {\n    type file\n    slave.pcm { type null }\n    file \"" +
                               dir.file("heard.wav") + "\"\n    format \"wav\"\n}\n");
    o.env.push_back({"ALSA_CONFIG_PATH", dir.file("alsa.conf")});
}

void put16(std::string& b, unsigned v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A "voice": 0.3 s of a sine at `hz`, faded in and out, 22050 Hz mono.
std::string voice_wav(double hz) {
    const unsigned rate = 22050;
    const std::size_t frames = rate * 3 / 10;
    std::string data;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto at = static_cast<double>(i), last = static_cast<double>(frames - 1);
        double fade = std::min({1.0, at / 220.0, (last - at) / 220.0});
        auto s = static_cast<std::int16_t>(std::lround(8000 * fade * std::sin(2 * M_PI * hz * at / rate)));
        put16(data, static_cast<std::uint16_t>(s));
    }
    std::string b = "RIFF";
    put32(b, static_cast<std::uint32_t>(36 + data.size()));
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, rate);
    put32(b, rate * 2);
    put16(b, 2);
    put16(b, 16);
    b += "data";
    put32(b, static_cast<std::uint32_t>(data.size()));
    return b + data;
}

// A fake espeak-ng in the test's folder, first on PATH.
void fake_engine(const TempDir& dir, e2e::Options& o, const std::string& body) {
    ::mkdir(dir.file("bin").c_str(), 0755);
    dir.write("bin/espeak-ng", "#!/bin/sh\n" + body);
    ::chmod(dir.file("bin/espeak-ng").c_str(), 0755);
    const char* path = std::getenv("PATH");
    o.env.push_back({"PATH", dir.file("bin") + ":" + (path != nullptr ? path : "/usr/bin:/bin")});
    o.env.push_back({"ZELTO_SPEECH", "espeak-ng"});
}

struct Voice {
    std::string name, reading;
    double hz;
};
const std::vector<Voice> voices = {{"Anna", "anna", 400}, {"Ben", "ben", 600}, {"Carl", "carl", 800}};

TEST(SayE2e, EachNameIsHeardOnceAfterItsRevealAndBeforeTheNext) {
    TempDir dir;
    std::string list;
    for (const Voice& v : voices) {
        list += v.name + "\t" + v.reading + "\n";
        dir.write(v.reading + ".wav", voice_wav(v.hz));
    }
    dir.write("names.txt", list);
    e2e::Options o = zelto(dir, {"/B", "--say", "--list", "names.txt"});
    // The reading comes in on standard input; its WAV goes out.
    fake_engine(dir, o, "read -r text\nexec cat \"" + dir.path() + "/$text.wav\"\n");
    sound_into_wav(dir, o);
    Session s(o);
    ASSERT_TRUE(at_main_screen(s));
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        order.push_back(draw(s));
        pass_time(s, 500);  // the voice sounds in the pause after the draw
    }
    EXPECT_FALSE(row_has(s, 19, "音声なし")) << s.dump();
    ASSERT_TRUE(step(s, e2e::key::esc));
    pass_time(s, 700);
    s.type(e2e::key::esc);
    ASSERT_EQ(s.wait_exit(10000), 0);

    test_wav::Recording rec = test_wav::read_wav(dir.file("heard.wav"));
    std::vector<test_wav::Tone> tones = test_wav::find_tones(rec);
    // Seven start cues; then for each draw its seven rising tones and the
    // voice of the name drawn.
    ASSERT_EQ(tones.size(), 7u + 3u * 8u);
    for (int i = 0; i < 3; ++i) {
        const Voice& v = voices[static_cast<std::size_t>(order[static_cast<std::size_t>(i)] - 1)];
        const test_wav::Tone& t = tones[static_cast<std::size_t>(7 + 8 * i + 7)];
        EXPECT_NEAR(test_wav::frequency(rec, t), v.hz, 0.02 * v.hz) << "draw " << i + 1;
        EXPECT_NEAR(static_cast<double>(t.end - t.begin) / rec.rate, 0.3, 0.02);
        // The rise before it is the reveal's, not another voice.
        EXPECT_LT(test_wav::frequency(rec, tones[static_cast<std::size_t>(7 + 8 * i)]), 300.0);
    }
}

TEST(SayE2e, AnEngineThatHangsOrWritesGarbageOrNothingLeavesANoticeAndTheDraw) {
    struct Engine {
        const char* what;
        std::string body;
    };
    const Engine engines[] = {
        {"hangs", "exec sleep 60\n"},
        {"garbage", "echo 'RIFF garbage, no audio'\n"},
        {"nothing", "exit 0\n"},
    };
    for (const Engine& engine : engines) {
        SCOPED_TRACE(engine.what);
        TempDir dir;
        dir.write("names.txt", "Anna\nBen\nCarl\n");
        e2e::Options o = zelto(dir, {"--say", "--list", "names.txt", "--record", "draws.tsv"});
        fake_engine(dir, o, engine.body);
        sound_into_wav(dir, o);
        Session s(o);
        ASSERT_TRUE(at_main_screen(s));
        ASSERT_NE(draw(s), 0);  // within draw()'s own wait, whatever the engine does
        ASSERT_TRUE(s.wait_until([](const Session& t) { return row_has(t, 19, "音声なし"); }, 8000, "the notice"));
        ASSERT_NE(draw(s), 0);
        s.expect_text(5, 10, " 今 ２ 回目 ");
        ASSERT_TRUE(step(s, e2e::key::esc));
        s.type(e2e::key::esc);
        ASSERT_EQ(s.wait_exit(5000), 0);
        // Both names in the record: a line each, "#" lines around them.
        std::string record = dir.read("draws.tsv");
        int draws = 0;
        for (std::size_t at = 0; at < record.size(); at = record.find('\n', at) + 1)
            if (record[at] != '#') ++draws;
        EXPECT_EQ(draws, 2) << record;
    }
}

}  // namespace
