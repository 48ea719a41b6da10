// Speech (--say): each name, or its reading, spoken by a synthesiser run as a
// program of its own (Open JTalk for Japanese, espeak-ng for the rest). The
// list is synthesised ahead on a thread of its own, so that a name's voice
// is ready the moment the name shows and no draw ever waits for an engine;
// the audio stays in one arena of a fixed budget.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace zelto::platform {

enum class SpeechEngine : std::uint8_t { open_jtalk, espeak_ng };
// ZELTO_SPEECH: which engine speaks, or none; unset or anything else is automatic.
enum class SpeechSetting : std::uint8_t { automatic, open_jtalk, espeak_ng, off };
SpeechSetting speech_setting(const char* value);

struct Voice {
    SpeechEngine engine;
    std::string_view language;  // espeak-ng's voice: "ja", "en", "ru", ...
};

// The voice for UTF-8 text: Japanese (kana, or kanji) by Open JTalk when it
// is ready, other scripts by espeak-ng in the language of their script
// (Latin letters English); the setting names an engine for every text.
Voice choose_voice(std::string_view text, SpeechSetting setting, bool open_jtalk_ready);

// The audio of a WAV file: 16-bit PCM, one or two channels. An engine that
// streams gives a data size it cannot know (or more than it wrote): what is
// there counts.
struct WavAudio {
    bool ok = false;
    std::size_t data_offset = 0;  // the first sample's byte
    std::size_t frames = 0;
    unsigned channels = 0;
    unsigned rate = 0;
};
WavAudio parse_wav(std::string_view bytes);

// Mono samples of one name, at the engine's rate.
struct Clip {
    const std::int16_t* samples = nullptr;
    std::size_t frames = 0;
    unsigned rate = 0;
    bool empty() const { return frames == 0; }
};

// The names' audio in one arena of `budget_bytes`, taken up front but
// touched only as it fills; a clip is cut to `max_seconds`, and a clip that
// no longer fits is not kept.
class ClipStore {
public:
    static constexpr int slots = 76;  // 1..75; 0 unused
    explicit ClipStore(std::size_t budget_bytes, double max_seconds);
    void clear();
    // The WAV's audio as slot k's clip, mixed to one channel; false when it
    // does not fit the budget or is empty.
    bool add(int k, std::string_view wav_bytes, const WavAudio& audio);
    Clip clip(int k) const;
    std::size_t used_bytes() const { return used_ * sizeof(std::int16_t); }

private:
    std::unique_ptr<std::int16_t[]> arena_;
    std::size_t capacity_ = 0;  // samples
    std::size_t used_ = 0;
    double max_seconds_ = 0;
    std::array<Clip, slots> clips_{};
};

// What became of a name's voice.
enum class VoiceState : std::uint8_t { waiting, ready, failed };

class Speech {
public:
    // The audio's budget: far more than 75 names of a second or two at
    // 48 kHz take; each name's voice is cut to 6 s.
    static constexpr std::size_t budget_bytes = 16u << 20;
    static constexpr double max_seconds = 6.0;
    // An engine that has not answered by then is taken to hang: it is killed
    // and the rest of the list stays silent.
    static constexpr int deadline_ms = 4000;

    Speech();
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;
    ~Speech();  // as stop()

    // Starts synthesising texts 1..count (UTF-8, printable) in the
    // background, after stopping what went before. The caller must have
    // stopped every use of earlier clips.
    void start(const std::array<std::string, ClipStore::slots>& texts, int count, SpeechSetting setting);
    // Synthesises name k next, if it still waits.
    void want(int k) { wanted_.store(k, std::memory_order_relaxed); }
    VoiceState state(int k) const;
    Clip clip(int k) const { return store_.clip(k); }
    // Ends the background work at once, killing an engine that runs.
    void stop();

private:
    void work();
    int next_slot();
    bool synthesise(int k, bool jtalk_ready);

    ClipStore store_;
    std::array<std::string, ClipStore::slots> texts_;
    std::array<std::atomic<VoiceState>, ClipStore::slots> states_;
    int count_ = 0;
    SpeechSetting setting_ = SpeechSetting::automatic;
    std::atomic<int> wanted_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::string output_;  // an engine's WAV, read into room taken once
};

}  // namespace zelto::platform
