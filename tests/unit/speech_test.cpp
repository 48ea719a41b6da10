// Speech: the engine and language a text is given, the check of what an
// engine wrote, and the arena's budget.
#include "platform/speech.h"

#include <gtest/gtest.h>

#include <string>

using namespace zelto::platform;

namespace {

// A forced setting wins over the script. Under `automatic`, Japanese text goes to Open JTalk when
// `jtalk_ready` is true, and everything else to eSpeak NG with a language taken from the script.
TEST(Speech, TheScriptChoosesTheEngineAndTheLanguage) {
    struct Case {
        const char* text;
        SpeechSetting setting;
        bool jtalk_ready;
        SpeechEngine engine;
        std::string_view language;
    };
    // One Japanese part is enough to make a mixed text Japanese, and kanji alone count as Japanese
    // too. The last row pins that a forced `open_jtalk` is kept, with "ja", even for Latin text
    // and when the engine is not ready.
    const Case cases[] = {
        {"やまだ はなこ", SpeechSetting::automatic, true, SpeechEngine::open_jtalk, "ja"},
        {"東海林", SpeechSetting::automatic, true, SpeechEngine::open_jtalk, "ja"},
        {"ﾔﾏﾀﾞ", SpeechSetting::automatic, true, SpeechEngine::open_jtalk, "ja"},
        {"Mary 佐藤", SpeechSetting::automatic, true, SpeechEngine::open_jtalk, "ja"},
        {"やまだ", SpeechSetting::automatic, false, SpeechEngine::espeak_ng, "ja"},  // no Open JTalk
        {"José Müller", SpeechSetting::automatic, true, SpeechEngine::espeak_ng, "en"},
        {"Иван", SpeechSetting::automatic, true, SpeechEngine::espeak_ng, "ru"},
        {"김민준", SpeechSetting::automatic, true, SpeechEngine::espeak_ng, "ko"},
        {"Σοφία", SpeechSetting::automatic, true, SpeechEngine::espeak_ng, "el"},
        {"やまだ", SpeechSetting::espeak_ng, true, SpeechEngine::espeak_ng, "ja"},
        {"Anna", SpeechSetting::open_jtalk, false, SpeechEngine::open_jtalk, "ja"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Voice v = choose_voice(c.text, c.setting, c.jtalk_ready);
        EXPECT_EQ(v.engine, c.engine);
        EXPECT_EQ(v.language, c.language);
    }
    EXPECT_EQ(speech_setting("off"), SpeechSetting::off);
    EXPECT_EQ(speech_setting("espeak-ng"), SpeechSetting::espeak_ng);
    EXPECT_EQ(speech_setting("open_jtalk"), SpeechSetting::open_jtalk);
    // A null name, which is what `getenv` gives for an unset variable, means `automatic`.
    EXPECT_EQ(speech_setting(nullptr), SpeechSetting::automatic);
}

// Appends the low `bytes` bytes of `v`, least significant first, as WAV fields are stored: `le(b,
// 16, 4)` adds 10 00 00 00 in hex.
void le(std::string& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A WAV header for `frames` of 16-bit samples, and their bytes (zero).
std::string wav(unsigned channels, unsigned rate, std::uint32_t data_size, std::size_t data_bytes, unsigned bits = 16,
                unsigned format = 1) {
    std::string b = "RIFF";
    le(b, 36 + data_size, 4);
    b += "WAVE";
    b += "LIST";  // a chunk before the format, as some engines write
    // The chunk size leaves out the padding byte, so a parser has to step over 4 bytes here, not
    // 3, to land on "fmt ".
    le(b, 3, 4);
    b += "abc";
    b += '\0';  // padding to an even size
    b += "fmt ";
    le(b, 16, 4);
    le(b, format, 2);
    le(b, channels, 2);
    le(b, rate, 4);
    le(b, rate * channels * 2, 4);
    le(b, channels * 2, 2);
    le(b, bits, 2);
    b += "data";
    // The declared size is independent of `data_bytes`, which lets a case claim more sound than it
    // carries.
    le(b, data_size, 4);
    return b + std::string(data_bytes, '\0');
}

TEST(Speech, WhatAnEngineWroteIsCheckedBeforeItIsKept) {
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        std::size_t frames;
        unsigned channels;
    };
    // Frames are the bytes present divided by two per sample and by the channels: 2000 / (2 * 2) =
    // 500 for stereo, and 600 / 2 = 300 where the declared size is far larger. The cut at 40 bytes
    // falls after the rate, 8 bytes short of the end of the format fields.
    const Case cases[] = {
        {"mono", wav(1, 48000, 2000, 2000), true, 1000, 1},
        {"stereo", wav(2, 22050, 2000, 2000), true, 500, 2},
        {"a streamed size of 0x7ffff000: what came", wav(1, 22050, 0x7ffff000, 600), true, 300, 1},
        {"a size beyond what came", wav(1, 22050, 100000, 10), true, 5, 1},
        {"no samples", wav(1, 22050, 0, 0), false, 0, 1},
        {"8-bit", wav(1, 22050, 100, 100, 8), false, 0, 1},
        {"not PCM", wav(1, 22050, 100, 100, 16, 3), false, 0, 1},
        {"six channels", wav(6, 22050, 120, 120), false, 0, 6},
        {"a rate of 1 Hz", wav(1, 1, 100, 100), false, 0, 1},
        {"garbage", "RIFF garbage, no audio\n", false, 0, 0},
        {"nothing", "", false, 0, 0},
        {"cut inside the format", wav(1, 22050, 100, 100).substr(0, 40), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WavAudio a = parse_wav(c.bytes);
        EXPECT_EQ(a.ok, c.ok);
        // For a rejected input only `ok` is compared; the frames and channels in those rows are
        // not looked at.
        if (!c.ok) continue;
        EXPECT_EQ(a.frames, c.frames);
        EXPECT_EQ(a.channels, c.channels);
        // The samples must end inside the bytes received, whatever size the header declared.
        EXPECT_LE(a.data_offset + a.frames * a.channels * 2, c.bytes.size());
    }
}

TEST(Speech, TheArenaKeepsItsBudgetAndCutsLongVoices) {
    // Room for 20000 samples; voices cut at a second.
    ClipStore store(40000, 1.0);
    std::string half = wav(1, 8000, 16000, 16000);      // 8000 frames: one second
    // 64000 bytes / 4 per frame = 16000 frames, two seconds at 8000 Hz.
    std::string long_one = wav(2, 8000, 64000, 64000);  // two seconds of two channels, cut to one
    WavAudio a = parse_wav(half), b = parse_wav(long_one);
    ASSERT_TRUE(store.add(1, half, a));
    EXPECT_EQ(store.clip(1).frames, 8000u);
    EXPECT_EQ(store.clip(1).rate, 8000u);
    ASSERT_TRUE(store.add(2, long_one, b));
    EXPECT_EQ(store.clip(2).frames, 8000u);
    // 16000 bytes for each clip: the stereo voice is charged as 8000 frames of one channel.
    EXPECT_EQ(store.used_bytes(), 32000u);
    // 32000 + 16000 = 48000 bytes, over the 40000 allowed.
    EXPECT_FALSE(store.add(3, half, a));  // 8000 more would pass the budget
    EXPECT_TRUE(store.clip(3).empty());
    store.clear();
    EXPECT_TRUE(store.clip(1).empty());
    // The same clip that was refused now fits, so `clear` gives the budget back as well as
    // dropping the clips.
    EXPECT_TRUE(store.add(3, half, a));
}

}  // namespace
