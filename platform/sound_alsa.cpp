// Sound cues through ALSA. The caller only puts cue values into a fixed ring;
// a thread of its own turns them into tones and writes them to the PCM. The
// PCM stays in non-blocking mode so that the thread can always be told to end
// within one short wait.
#include "platform/sound.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <semaphore>
#include <thread>
#include <vector>

namespace zelto::platform {

namespace {

constexpr unsigned wanted_rate = 48000;
constexpr std::uint16_t still_value = 10;
constexpr double step_seconds = 0.050;
constexpr double still_seconds = 0.150;
constexpr double fade_seconds = 0.005;
constexpr double still_decay_seconds = 0.030;  // time constant of the die-away
// -12 dBFS.
const double peak_amplitude = 32767.0 * std::pow(10.0, -12.0 / 20.0);

// A tone that could start only this long after its play() is out of step
// with the picture and is dropped. Long enough for the start cues, which may
// come all seven at once (6 x 50 ms queued behind the first).
constexpr std::int64_t late_limit_us = 400'000;
constexpr std::int64_t close_grace_us = 200'000;
// Longest single wait on the device, so that an end request is seen quickly.
constexpr int wait_slice_ms = 10;

std::int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The screen is in full-screen mode; ALSA must not write to stderr.
void quiet_alsa_errors(const char*, int, const char*, int, const char*, ...) {}

double tone_seconds(std::uint16_t value) { return value == still_value ? still_seconds : step_seconds; }

// Raised-cosine ramp from 0 (x = 0) to 1 (x >= 1).
double ramp(double x) {
    if (x >= 1.0) return 1.0;
    if (x <= 0.0) return 0.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

bool configure(snd_pcm_t* pcm, unsigned& rate, unsigned& channels) {
    snd_pcm_hw_params_t* hw;
    snd_pcm_hw_params_alloca(&hw);
    if (snd_pcm_hw_params_any(pcm, hw) < 0) return false;
    if (snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0) return false;
    if (snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16) < 0) return false;
    channels = 1;
    if (snd_pcm_hw_params_set_channels_near(pcm, hw, &channels) < 0) return false;
    rate = wanted_rate;
    if (snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr) < 0) return false;
    // A short buffer keeps the tone close to its picture.
    unsigned buffer_us = 80'000;
    unsigned period_us = 10'000;
    snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &buffer_us, nullptr);
    snd_pcm_hw_params_set_period_time_near(pcm, hw, &period_us, nullptr);
    if (snd_pcm_hw_params(pcm, hw) < 0) return false;
    if (rate < 8000 || channels < 1) return false;

    snd_pcm_uframes_t buffer_size = 0, period_size = 0;
    if (snd_pcm_get_params(pcm, &buffer_size, &period_size) < 0) return false;
    snd_pcm_sw_params_t* sw;
    snd_pcm_sw_params_alloca(&sw);
    if (snd_pcm_sw_params_current(pcm, sw) < 0) return false;
    // Start as soon as one period is in: a 50 ms tone is shorter than the
    // buffer and would otherwise wait for the next one.
    snd_pcm_sw_params_set_start_threshold(pcm, sw, period_size);
    snd_pcm_sw_params_set_avail_min(pcm, sw, period_size);
    return snd_pcm_sw_params(pcm, sw) >= 0;
}

}  // namespace

double cue_frequency(std::uint16_t value) { return 220.0 * std::exp2((36.0 - value) / 12.0); }

struct SoundCues::Engine {
    enum Mode : int { running, closing, stopping };

    snd_pcm_t* pcm = nullptr;
    unsigned rate = 0;
    unsigned channels = 1;
    std::vector<std::int16_t> samples;  // one tone, sized once for the longest
    CueRing ring;
    std::atomic_flag writing = ATOMIC_FLAG_INIT;  // a play() is using the ring
    std::counting_semaphore<> wake{0};
    std::atomic<int> mode{running};
    std::atomic<std::int64_t> deadline_us{0};  // when closing
    std::atomic<bool> failed{false};
    std::thread thread;

    void run();
    bool play_tone(const CueRing::Entry& entry);
    std::size_t render(std::uint16_t value);
    bool write_frames(std::size_t frames);
    void let_sound_finish();
    std::int64_t queued_sound_us();
    bool ending() const {
        const int m = mode.load(std::memory_order_acquire);
        return m == stopping || (m == closing && now_us() >= deadline_us.load(std::memory_order_relaxed));
    }
};

void SoundCues::Engine::run() {
    for (;;) {
        if (mode.load(std::memory_order_acquire) == stopping) return;
        CueRing::Entry entry;
        if (ring.pop(entry)) {
            if (!play_tone(entry)) {
                failed.store(true, std::memory_order_relaxed);
                return;
            }
            continue;
        }
        if (mode.load(std::memory_order_acquire) == closing) {
            let_sound_finish();
            return;
        }
        wake.acquire();
    }
}

// False when the device has failed for good.
bool SoundCues::Engine::play_tone(const CueRing::Entry& entry) {
    const std::int64_t start_us = now_us() + queued_sound_us();
    if (start_us - entry.queued_us > late_limit_us) return true;  // dropped: too late
    const auto length_us = static_cast<std::int64_t>(tone_seconds(entry.value) * 1e6);
    if (mode.load(std::memory_order_acquire) == closing &&
        start_us + length_us > deadline_us.load(std::memory_order_relaxed))
        return true;  // dropped: would not end in time
    return write_frames(render(entry.value));
}

std::size_t SoundCues::Engine::render(std::uint16_t value) {
    const bool still = value == still_value;
    const auto frames = static_cast<std::size_t>(tone_seconds(value) * rate);
    const double fade = fade_seconds * rate;
    const double step = 2.0 * std::numbers::pi * cue_frequency(value) / rate;
    for (std::size_t i = 0; i < frames; ++i) {
        // Fades in and out keep both ends at zero, so nothing clicks.
        const auto at = static_cast<double>(i);
        double envelope = ramp(at / fade) * ramp((static_cast<double>(frames - 1) - at) / fade);
        if (still && at > fade) envelope *= std::exp(-(at - fade) / (still_decay_seconds * rate));
        const auto sample = static_cast<std::int16_t>(std::lround(peak_amplitude * envelope * std::sin(step * at)));
        for (unsigned c = 0; c < channels; ++c) samples[i * channels + c] = sample;
    }
    return frames;
}

bool SoundCues::Engine::write_frames(std::size_t frames) {
    std::size_t done = 0;
    while (done < frames) {
        if (ending()) return true;
        const snd_pcm_sframes_t written = snd_pcm_writei(pcm, samples.data() + done * channels, frames - done);
        if (written >= 0) {
            done += static_cast<std::size_t>(written);
            continue;
        }
        if (written == -EAGAIN) {
            const int waited = snd_pcm_wait(pcm, wait_slice_ms);
            if (waited < 0 && snd_pcm_recover(pcm, waited, 1) < 0) return false;
            continue;
        }
        // An underrun between tones is ordinary: the device ran dry after the
        // previous tone's silent end.
        if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0) return false;
    }
    return true;
}

// Sound already handed to the device and not yet heard.
std::int64_t SoundCues::Engine::queued_sound_us() {
    if (snd_pcm_state(pcm) != SND_PCM_STATE_RUNNING) return 0;
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(pcm, &delay) < 0 || delay <= 0) return 0;
    return static_cast<std::int64_t>(delay) * 1'000'000 / rate;
}

void SoundCues::Engine::let_sound_finish() {
    while (!ending() && queued_sound_us() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

SoundCues::~SoundCues() { close_at_once(); }

bool SoundCues::open(const char* device) {
    close_at_once();
    snd_lib_error_set_handler(quiet_alsa_errors);
    const char* name = device != nullptr && *device != '\0' ? device : "default";
    snd_pcm_t* pcm = nullptr;
    // Non-blocking: a busy device or a missing server must not hold up the start.
    if (snd_pcm_open(&pcm, name, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
    unsigned rate = 0, channels = 0;
    if (!configure(pcm, rate, channels)) {
        snd_pcm_close(pcm);
        return false;
    }
    try {
        auto engine = std::make_unique<Engine>();
        engine->pcm = pcm;
        engine->rate = rate;
        engine->channels = channels;
        engine->samples.resize(static_cast<std::size_t>(still_seconds * rate + 1) * channels);
        engine->thread = std::thread(&Engine::run, engine.get());
        engine_ = engine.release();
    } catch (...) {
        snd_pcm_close(pcm);
        return false;
    }
    return true;
}

bool SoundCues::is_open() const { return engine_ != nullptr; }

void SoundCues::play(std::uint16_t value) noexcept {
    Engine* engine = engine_;
    if (engine == nullptr || engine->failed.load(std::memory_order_relaxed)) return;
    // Never wait for another thread's play(): drop the cue instead.
    if (engine->writing.test_and_set(std::memory_order_acquire)) return;
    const bool queued = engine->ring.push({value, now_us()});
    engine->writing.clear(std::memory_order_release);
    if (queued) engine->wake.release();
}

void SoundCues::close() { finish(false); }

void SoundCues::close_at_once() { finish(true); }

void SoundCues::finish(bool at_once) {
    if (engine_ == nullptr) return;
    Engine& engine = *engine_;
    engine.deadline_us.store(now_us() + close_grace_us, std::memory_order_relaxed);
    engine.mode.store(at_once ? Engine::stopping : Engine::closing, std::memory_order_release);
    engine.wake.release();
    engine.thread.join();
    snd_pcm_drop(engine.pcm);
    snd_pcm_close(engine.pcm);
    delete engine_;
    engine_ = nullptr;
}

}  // namespace zelto::platform
