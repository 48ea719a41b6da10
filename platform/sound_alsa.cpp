// Sound cues through ALSA. The caller only puts cue values into a fixed ring;
// a thread of its own opens the PCM, turns the cues into tones and writes
// them. The PCM stays in non-blocking mode so that the thread can be told to
// end within one short wait; a device that blocks all the same (a plugin
// writing into a pipe nobody reads) holds only that thread, never the caller.
#include "platform/sound.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace zelto::platform {

namespace {

// The ALSA functions the cues use. The library is loaded only when /B opens
// the sound, so that a start without it pays nothing for it; a machine
// without it has no sound output.
#define ZELTO_ALSA_FUNCTIONS(X)               \
    X(snd_lib_error_set_handler)              \
    X(snd_pcm_open)                           \
    X(snd_pcm_close)                          \
    X(snd_pcm_drop)                           \
    X(snd_pcm_writei)                         \
    X(snd_pcm_wait)                           \
    X(snd_pcm_recover)                        \
    X(snd_pcm_state)                          \
    X(snd_pcm_delay)                          \
    X(snd_pcm_get_params)                     \
    X(snd_pcm_hw_params_malloc)               \
    X(snd_pcm_hw_params_free)                 \
    X(snd_pcm_hw_params_any)                  \
    X(snd_pcm_hw_params_set_access)           \
    X(snd_pcm_hw_params_set_format)           \
    X(snd_pcm_hw_params_set_channels_near)    \
    X(snd_pcm_hw_params_set_rate_near)        \
    X(snd_pcm_hw_params_set_buffer_time_near) \
    X(snd_pcm_hw_params_set_period_time_near) \
    X(snd_pcm_hw_params)                      \
    X(snd_pcm_sw_params_malloc)               \
    X(snd_pcm_sw_params_free)                 \
    X(snd_pcm_sw_params_current)              \
    X(snd_pcm_sw_params_set_start_threshold)  \
    X(snd_pcm_sw_params_set_avail_min)        \
    X(snd_pcm_sw_params)

struct Alsa {
#define ZELTO_ALSA_POINTER(name) decltype(&::name) name = nullptr;
    ZELTO_ALSA_FUNCTIONS(ZELTO_ALSA_POINTER)
#undef ZELTO_ALSA_POINTER
};

// Loaded once and kept for the process's life: a sound thread that never
// came back from the device may still be inside the library.
Alsa* load_alsa() {
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static Alsa api;
    bool complete = true;
#define ZELTO_ALSA_LOOKUP(name)                                            \
    api.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    complete = complete && api.name != nullptr;
    ZELTO_ALSA_FUNCTIONS(ZELTO_ALSA_LOOKUP)
#undef ZELTO_ALSA_LOOKUP
    return complete ? &api : nullptr;
}

const Alsa* alsa() {
    static const Alsa* const api = load_alsa();
    return api;
}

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
// The ending lets sound finish for at most this long, the closing of the
// device included.
constexpr auto close_grace = std::chrono::milliseconds(200);
constexpr std::int64_t close_sound_us = 160'000;  // the rest is for closing the device
// A stop from outside waits this long for the sound thread, no longer.
constexpr auto stop_grace = std::chrono::milliseconds(50);
// A device that is not open by then counts as no sound output (a server
// that does not answer, a file that cannot be opened without waiting).
constexpr auto open_grace = std::chrono::milliseconds(500);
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

// Parameter sets of the open path; freed however it goes.
struct HwParams {
    const Alsa& api;
    snd_pcm_hw_params_t* p = nullptr;
    explicit HwParams(const Alsa& a) : api(a) { api.snd_pcm_hw_params_malloc(&p); }
    ~HwParams() {
        if (p != nullptr) api.snd_pcm_hw_params_free(p);
    }
};
struct SwParams {
    const Alsa& api;
    snd_pcm_sw_params_t* p = nullptr;
    explicit SwParams(const Alsa& a) : api(a) { api.snd_pcm_sw_params_malloc(&p); }
    ~SwParams() {
        if (p != nullptr) api.snd_pcm_sw_params_free(p);
    }
};

bool configure(const Alsa& api, snd_pcm_t* pcm, unsigned& rate, unsigned& channels) {
    HwParams hw_params(api);
    snd_pcm_hw_params_t* hw = hw_params.p;
    if (hw == nullptr) return false;
    if (api.snd_pcm_hw_params_any(pcm, hw) < 0) return false;
    if (api.snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0) return false;
    if (api.snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16) < 0) return false;
    channels = 1;
    if (api.snd_pcm_hw_params_set_channels_near(pcm, hw, &channels) < 0) return false;
    rate = wanted_rate;
    if (api.snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr) < 0) return false;
    // A short buffer keeps the tone close to its picture.
    unsigned buffer_us = 80'000;
    unsigned period_us = 10'000;
    api.snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &buffer_us, nullptr);
    api.snd_pcm_hw_params_set_period_time_near(pcm, hw, &period_us, nullptr);
    if (api.snd_pcm_hw_params(pcm, hw) < 0) return false;
    if (rate < 8000 || channels < 1) return false;

    snd_pcm_uframes_t buffer_size = 0, period_size = 0;
    if (api.snd_pcm_get_params(pcm, &buffer_size, &period_size) < 0) return false;
    SwParams sw_params(api);
    snd_pcm_sw_params_t* sw = sw_params.p;
    if (sw == nullptr) return false;
    if (api.snd_pcm_sw_params_current(pcm, sw) < 0) return false;
    // Start as soon as one period is in: a 50 ms tone is shorter than the
    // buffer and would otherwise wait for the next one.
    api.snd_pcm_sw_params_set_start_threshold(pcm, sw, period_size);
    api.snd_pcm_sw_params_set_avail_min(pcm, sw, period_size);
    return api.snd_pcm_sw_params(pcm, sw) >= 0;
}

// Signals the program handles must reach its main thread, whose waits they
// wake; only the faults of the sound thread itself stay its own.
void block_handled_signals(sigset_t& old) {
    sigset_t set;
    sigfillset(&set);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) sigdelset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, &old);
}

}  // namespace

double cue_frequency(std::uint16_t value) { return 220.0 * std::exp2((36.0 - value) / 12.0); }

// Shared by the caller and the sound thread: a device that does not come
// back (a server that stalls, a plugin that blocks) keeps its thread, which
// the caller then leaves behind instead of waiting for it; the last of the
// two to let go frees the engine.
struct SoundCues::Engine {
    enum Mode : int { running, closing, stopping };

    explicit Engine(const Alsa& a, const char* device) : api(a), device_name(device) {}

    const Alsa& api;
    std::string device_name;
    snd_pcm_t* pcm = nullptr;
    unsigned rate = 0;
    unsigned channels = 1;
    std::vector<std::int16_t> samples;  // one tone, sized once for the longest
    CueRing ring;
    std::atomic_flag writing = ATOMIC_FLAG_INIT;  // a play() is using the ring
    std::counting_semaphore<> wake{0};
    std::binary_semaphore opened{0};    // the open has an answer: open_ok
    std::binary_semaphore finished{0};  // the device is closed, the thread is ending
    std::atomic<bool> open_ok{false};
    std::atomic<int> mode{running};
    std::atomic<std::int64_t> deadline_us{0};  // when closing
    std::atomic<bool> failed{false};
    // The voice to play: set by speak() and hush(), read a slice at a time
    // by the sound thread, never while it waits on the device.
    std::mutex voice_lock;
    Clip voice;
    std::uint32_t voice_serial = 0;  // a new voice, or a hush, makes it another
    std::uint32_t voice_played = 0;  // the serial the thread has taken up
    double voice_at = 0;             // the next frame of the voice, at its own rate

    static void thread_main(std::shared_ptr<Engine> self);
    bool open_device();
    void run();
    bool play_tone(const CueRing::Entry& entry);
    bool voice_waiting();
    std::size_t render_voice();
    bool play_voice();
    std::size_t render(std::uint16_t value);
    bool write_frames(std::size_t frames);
    void let_sound_finish();
    std::int64_t queued_sound_us();
    bool ending() const {
        const int m = mode.load(std::memory_order_acquire);
        return m == stopping || (m == closing && now_us() >= deadline_us.load(std::memory_order_relaxed));
    }
};

void SoundCues::Engine::thread_main(std::shared_ptr<Engine> self) {
    Engine& e = *self;
    const bool ok = e.open_device();
    e.open_ok.store(ok, std::memory_order_release);
    e.opened.release();
    if (ok) {
        e.run();
        e.api.snd_pcm_drop(e.pcm);
        e.api.snd_pcm_close(e.pcm);
    }
    e.finished.release();
}

bool SoundCues::Engine::open_device() {
    // Non-blocking: a busy device or a missing server must not hold up the thread.
    if (api.snd_pcm_open(&pcm, device_name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
    bool ok = configure(api, pcm, rate, channels);
    if (ok) {
        try {
            samples.resize(static_cast<std::size_t>(still_seconds * rate + 1) * channels);
        } catch (...) {
            ok = false;
        }
    }
    if (!ok) api.snd_pcm_close(pcm);
    return ok;
}

void SoundCues::Engine::run() {
    for (;;) {
        if (mode.load(std::memory_order_acquire) == stopping) return;
        CueRing::Entry entry;
        if (ring.pop(entry)) {
            if (!play_tone(entry)) {
                // The device failed for good: the draw goes on without sound.
                failed.store(true, std::memory_order_relaxed);
                return;
            }
            continue;
        }
        if (voice_waiting()) {
            if (!play_voice()) {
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

bool SoundCues::Engine::voice_waiting() {
    std::lock_guard<std::mutex> hold(voice_lock);
    return voice_serial != voice_played && !voice.empty();
}

// The voice's next slice into the samples, resampled to the device's rate;
// 0 frames when it has ended or was hushed.
std::size_t SoundCues::Engine::render_voice() {
    std::lock_guard<std::mutex> hold(voice_lock);
    if (voice.empty()) return 0;
    if (voice_played != voice_serial) {
        voice_played = voice_serial;
        voice_at = 0;
    }
    const double step = static_cast<double>(voice.rate) / rate;
    // Slices of 10 ms, so that a hush is heard at once.
    const std::size_t room = std::min<std::size_t>(samples.size() / channels, rate / 100);
    std::size_t frames = 0;
    for (; frames < room && voice_at + 1 < static_cast<double>(voice.frames); ++frames, voice_at += step) {
        const auto i = static_cast<std::size_t>(voice_at);
        const double t = voice_at - static_cast<double>(i);
        const auto sample =
            static_cast<std::int16_t>(std::lround(voice.samples[i] * (1.0 - t) + voice.samples[i + 1] * t));
        for (unsigned c = 0; c < channels; ++c) samples[frames * channels + c] = sample;
    }
    if (frames == 0) voice = Clip{};
    return frames;
}

// False when the device has failed for good.
bool SoundCues::Engine::play_voice() {
    for (;;) {
        if (ending()) return true;
        const std::size_t frames = render_voice();
        if (frames == 0) return true;
        if (!write_frames(frames)) return false;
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
        const snd_pcm_sframes_t written = api.snd_pcm_writei(pcm, samples.data() + done * channels, frames - done);
        if (written >= 0) {
            done += static_cast<std::size_t>(written);
            continue;
        }
        if (written == -EAGAIN) {
            const int waited = api.snd_pcm_wait(pcm, wait_slice_ms);
            if (waited < 0 && api.snd_pcm_recover(pcm, waited, 1) < 0) return false;
            continue;
        }
        // An underrun between tones is ordinary: the device ran dry after the
        // previous tone's silent end.
        if (api.snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0) return false;
    }
    return true;
}

// Sound already handed to the device and not yet heard.
std::int64_t SoundCues::Engine::queued_sound_us() {
    if (api.snd_pcm_state(pcm) != SND_PCM_STATE_RUNNING) return 0;
    snd_pcm_sframes_t delay = 0;
    if (api.snd_pcm_delay(pcm, &delay) < 0 || delay <= 0) return 0;
    return static_cast<std::int64_t>(delay) * 1'000'000 / rate;
}

void SoundCues::Engine::let_sound_finish() {
    while (!ending() && queued_sound_us() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

SoundCues::~SoundCues() { close_at_once(); }

bool SoundCues::open(const char* device) {
    close_at_once();
    const Alsa* api = alsa();
    if (api == nullptr) return false;
    api->snd_lib_error_set_handler(quiet_alsa_errors);
    std::shared_ptr<Engine> engine;
    try {
        engine = std::make_shared<Engine>(*api, device != nullptr && *device != '\0' ? device : "default");
        sigset_t old;
        block_handled_signals(old);
        try {
            std::thread(&Engine::thread_main, engine).detach();
        } catch (...) {
            pthread_sigmask(SIG_SETMASK, &old, nullptr);
            return false;
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    } catch (...) {
        return false;
    }
    // The open happens on the sound thread: a device that does not answer in
    // time is left to it, and the program goes on without sound.
    if (!engine->opened.try_acquire_for(open_grace)) {
        engine->mode.store(Engine::stopping, std::memory_order_release);
        engine->wake.release();
        return false;
    }
    if (!engine->open_ok.load(std::memory_order_acquire)) return false;
    engine_ = std::move(engine);
    return true;
}

bool SoundCues::is_open() const { return engine_ != nullptr; }

void SoundCues::play(std::uint16_t value) noexcept {
    Engine* engine = engine_.get();
    if (engine == nullptr || engine->failed.load(std::memory_order_relaxed)) return;
    // Never wait for another thread's play(): drop the cue instead.
    if (engine->writing.test_and_set(std::memory_order_acquire)) return;
    const bool queued = engine->ring.push({value, now_us()});
    engine->writing.clear(std::memory_order_release);
    if (queued) engine->wake.release();
}

void SoundCues::speak(const Clip& clip) noexcept {
    Engine* engine = engine_.get();
    if (engine == nullptr || engine->failed.load(std::memory_order_relaxed) || clip.empty()) return;
    {
        std::lock_guard<std::mutex> hold(engine->voice_lock);
        engine->voice = clip;
        ++engine->voice_serial;
    }
    engine->wake.release();
}

void SoundCues::hush() noexcept {
    Engine* engine = engine_.get();
    if (engine == nullptr) return;
    std::lock_guard<std::mutex> hold(engine->voice_lock);
    engine->voice = Clip{};
    ++engine->voice_serial;
}

void SoundCues::close() { finish(false); }

void SoundCues::close_at_once() { finish(true); }

void SoundCues::finish(bool at_once) {
    if (engine_ == nullptr) return;
    Engine& engine = *engine_;
    const auto asked = std::chrono::steady_clock::now();
    engine.deadline_us.store(now_us() + close_sound_us, std::memory_order_relaxed);
    engine.mode.store(at_once ? Engine::stopping : Engine::closing, std::memory_order_release);
    engine.wake.release();
    // A thread stuck inside the device is not waited for: it closes the
    // device and ends by itself if the device ever lets it go.
    if (!engine.finished.try_acquire_until(asked + (at_once ? stop_grace : close_grace)))
        engine.mode.store(Engine::stopping, std::memory_order_release);
    engine_.reset();
}

}  // namespace zelto::platform
