// Sound cues against ALSA file PCMs: each test device writes what it is sent
// to a WAV file (over a null PCM, which takes everything at once), and the
// tests read the tones back out of it.
#include "platform/sound.h"

#include <gtest/gtest.h>

#include "tests/support/wav.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using zelto::platform::CueRing;
using zelto::platform::SoundCues;
namespace fs = std::filesystem;
using namespace test_wav;

// Works out the pitch apart from the code under test: twelve values down double it. 24 gives 440
// Hz, and 10 gives 220 x 2^(26/12) = 987.77 Hz.
double expected_frequency(int value) { return 220.0 * std::pow(2.0, (36.0 - value) / 12.0); }

// One directory per test process, with an ALSA configuration of our own
// (it replaces the system's, so no real device is ever touched).
class AlsaFixtureEnvironment : public testing::Environment {
public:
    static fs::path dir;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zelto-sound-XXXXXX").string();
        // mkdtemp writes the name it made over the six X's, so pattern is the real directory only
        // after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::ofstream conf(dir / "alsa.conf");
        // The reveal, still and end tests each have a device, and so a WAV file, of their own.
        // zelto_missing is not among them, which is what makes its open fail.
        for (const char* name : {"default", "zelto_reveal", "zelto_still", "zelto_end"}) {
            conf << "pcm." << name << " {\n"
                 << "    type file\n"
                 << "    slave.pcm { type null }\n"
                 << "    file \"" << (dir / (std::string(name) + ".wav")).string() << "\"\n"
                 << "    format \"wav\"\n"
                 << "}\n";
        }
        // Closing writes out what is still buffered, so the configuration is whole before the
        // variable points to it.
        conf.close();
        setenv("ALSA_CONFIG_PATH", (dir / "alsa.conf").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};
fs::path AlsaFixtureEnvironment::dir;
// Registered while the program's static objects are built, before the tests run. GoogleTest owns
// the environment and deletes it; the variable is there only to have the call made.
const auto* const alsa_fixture = testing::AddGlobalTestEnvironment(new AlsaFixtureEnvironment);

fs::path wav_path(const char* device) { return AlsaFixtureEnvironment::dir / (std::string(device) + ".wav"); }

// Full scale, 1.0, is 0 dB. The -12 dB within 0.5 that the tests ask for is a peak from about
// 0.237 to 0.266.
double dbfs(double level) { return 20.0 * std::log10(level); }

TEST(SoundCueFrequency, FollowsTheSemitoneScaleFrom220HzAtValue36) {
    struct Case {
        std::uint16_t value;
        double hz;
    };
    const Case cases[] = {{36, 220.0}, {32, 277.183}, {28, 349.228}, {24, 440.0}, {20, 554.365}, {16, 698.456},
                          {12, 880.0}, {8, 1108.731}, {10, 987.767}, {0, 1760.0}, {48, 110.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_NEAR(zelto::platform::cue_frequency(c.value), c.hz, 0.001);
        EXPECT_NEAR(zelto::platform::cue_frequency(c.value), expected_frequency(c.value), 1e-9);
    }
}

TEST(SoundCueRing, DropsWhatFindsItFullAndKeepsTheOrder) {
    CueRing ring;
    CueRing::Entry out;
    EXPECT_FALSE(ring.pop(out));
    // Several rounds, so that the positions wrap past the end of the slots.
    std::uint16_t next = 0, expected = 0;
    // A round puts in and takes out capacity + 3 cues, so it starts and ends with an empty ring
    // while the positions keep moving on.
    for (int round = 0; round < 5; ++round) {
        for (std::uint32_t i = 0; i < CueRing::capacity; ++i) EXPECT_TRUE(ring.push({next++, round}));
        // The refused 9999 does not advance next; were it stored after all, the pops below would
        // meet it out of sequence.
        EXPECT_FALSE(ring.push({9999, round}));
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(ring.pop(out));
            EXPECT_EQ(out.value, expected++);
            EXPECT_EQ(out.queued_us, round);
        }
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(ring.push({next++, round}));
        EXPECT_FALSE(ring.push({9999, round}));
        while (ring.pop(out)) EXPECT_EQ(out.value, expected++);
        EXPECT_EQ(expected, next);
    }
}

TEST(SoundCueRing, ReaderThreadSeesEachKeptCueOnceInOrder) {
    CueRing ring;
    constexpr int count = 200000;
    std::atomic<bool> done{false};
    // Holds queued_us, which carries the running number i. The value has only 16 bits and would
    // start again at 0 for i = 65536.
    std::vector<std::int64_t> seen;
    seen.reserve(count);
    std::thread reader([&] {
        CueRing::Entry e;
        for (;;) {
            if (ring.pop(e)) {
                seen.push_back(e.queued_us);
            } else if (done.load()) {
                // The last cues may be pushed between the failed pop and the reading of done. As
                // done is set after the last push, a second pop that finds nothing means the ring
                // stays empty.
                if (!ring.pop(e)) break;
                seen.push_back(e.queued_us);
            }
        }
    });
    int kept = 0;
    for (int i = 0; i < count; ++i) kept += ring.push({static_cast<std::uint16_t>(i), i});
    done = true;
    reader.join();
    // As many seen as kept, and each number higher than the one before: together these rule out a
    // lost, doubled or misplaced cue. How many are kept depends on how the threads run.
    ASSERT_EQ(static_cast<int>(seen.size()), kept);
    for (std::size_t i = 1; i < seen.size(); ++i) ASSERT_LT(seen[i - 1], seen[i]) << "at " << i;
}

TEST(SoundCues, RevealValuesGiveSevenRisingTonesAtMinus12Dbfs) {
    SoundCues sound;
    ASSERT_TRUE(sound.open("zelto_reveal"));
    EXPECT_TRUE(sound.is_open());
    const int values[] = {32, 28, 24, 20, 16, 12, 8};
    for (int v : values) {
        sound.play(static_cast<std::uint16_t>(v));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    sound.close();
    EXPECT_FALSE(sound.is_open());

    const Recording rec = read_wav(wav_path("zelto_reveal"));
    ASSERT_GE(rec.rate, 8000u);
    const std::vector<Tone> tones = find_tones(rec);
    ASSERT_EQ(tones.size(), 7u);
    const std::size_t ms = rec.rate / 1000;
    double previous = 0;
    for (std::size_t k = 0; k < tones.size(); ++k) {
        SCOPED_TRACE("tone " + std::to_string(k + 1));
        const Tone& t = tones[k];
        const double hz = frequency(rec, t);
        // Neighbouring tones are four values apart, a step of about 26 percent, so 2 percent
        // leaves no doubt which one was heard.
        EXPECT_NEAR(hz, expected_frequency(values[k]), 0.02 * expected_frequency(values[k]));
        EXPECT_GT(hz, previous);
        previous = hz;
        const double length_ms = static_cast<double>(t.end - t.begin) / static_cast<double>(ms);
        EXPECT_GE(length_ms, 40.0);
        EXPECT_LE(length_ms, 52.0);
        const double loudest = peak(rec, t.begin, t.end);
        EXPECT_NEAR(dbfs(loudest), -12.0, 0.5);
        // Faded in and out: the first and last millisecond stay well below the peak.
        EXPECT_LT(peak(rec, t.begin, t.begin + ms), 0.5 * loudest);
        EXPECT_LT(peak(rec, t.end - ms, t.end), 0.5 * loudest);
    }
}

TEST(SoundCues, StillValueGivesOneDecayingToneOf988Hz) {
    SoundCues sound;
    ASSERT_TRUE(sound.open("zelto_still"));
    sound.play(10);
    // Called right after play, close still has to leave a tone of at least 140 ms in the
    // recording, so it must let the queued cue sound to its end.
    sound.close();

    const Recording rec = read_wav(wav_path("zelto_still"));
    ASSERT_GE(rec.rate, 8000u);
    const std::vector<Tone> tones = find_tones(rec);
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_NEAR(frequency(rec, tones[0]), 987.77, 0.02 * 987.77);
    const std::size_t ms = rec.rate / 1000;
    const double length_ms = static_cast<double>(rec.samples.size()) / static_cast<double>(ms);
    EXPECT_GE(length_ms, 140.0);
    EXPECT_LE(length_ms, 160.0);
    EXPECT_NEAR(dbfs(peak(rec, 0, rec.samples.size())), -12.0, 0.5);
    // Dies away: each 20 ms after the first 10 is quieter than the one before,
    // and the last is far below the first.
    std::vector<double> windows;
    // Only whole windows count. At 150 ms they start at 10, 30 and so on to 130, seven in all; at
    // 140 ms, the shortest length allowed, there are still six.
    for (std::size_t at = 10 * ms; at + 20 * ms <= rec.samples.size(); at += 20 * ms)
        windows.push_back(peak(rec, at, at + 20 * ms));
    ASSERT_GE(windows.size(), 6u);
    for (std::size_t i = 1; i < windows.size(); ++i) EXPECT_LT(windows[i], windows[i - 1]) << "window " << i;
    EXPECT_LT(windows.back(), 0.1 * windows.front());
    EXPECT_LT(peak(rec, rec.samples.size() - ms, rec.samples.size()), 0.01);
}

TEST(SoundCues, NoDeviceNameMeansTheDefaultDevice) {
    // The cast gives both entries the type const char*, as the list needs one type for all.
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(name == nullptr ? "nullptr" : "empty");
        std::error_code ignored;
        // Both rounds record to the same file; without this, the second could pass on what the
        // first left behind.
        fs::remove(wav_path("default"), ignored);
        SoundCues sound;
        ASSERT_TRUE(sound.open(name));
        sound.play(20);
        sound.close();
        const Recording rec = read_wav(wav_path("default"));
        const std::vector<Tone> tones = find_tones(rec);
        ASSERT_EQ(tones.size(), 1u);
        EXPECT_NEAR(frequency(rec, tones[0]), expected_frequency(20), 0.02 * expected_frequency(20));
    }
}

TEST(SoundCues, MissingDeviceMeansNoSoundAndNothingElse) {
    SoundCues sound;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(sound.open("zelto_missing"));
    EXPECT_FALSE(sound.is_open());
    for (int v : {32, 28, 10}) sound.play(static_cast<std::uint16_t>(v));
    sound.close();
    sound.close_at_once();
    EXPECT_FALSE(sound.is_open());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(SoundCues, EndingAtOnceWithAFullQueueReturnsPromptly) {
    SoundCues sound;
    ASSERT_TRUE(sound.open("zelto_end"));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) sound.play(10);  // more than the queue holds
    // Twenty of these tones would be about 3 s of sound at 150 ms each, more than the 2 s allowed
    // below.
    sound.close_at_once();
    EXPECT_FALSE(sound.is_open());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Played after the end, a cue does nothing.
    sound.play(10);
    sound.close();
}

}  // namespace
