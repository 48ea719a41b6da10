// Sound cues (option /B): each cue value becomes a short sine tone on the
// system's sound output through ALSA. Tones play on a thread of their own so
// that sound never holds up the picture; without a sound output the whole
// module does nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/speech.h"

namespace zelto::platform {

// The cue value's tone: 220 x 2^((36 - value) / 12) Hz, so that the reveal's
// values 32, 28, ..., 8 rise by a major third per step (277 Hz to 1109 Hz).
double cue_frequency(std::uint16_t value);

// Fixed ring of waiting cues between the caller (writer) and the sound thread
// (reader). It never allocates; a cue that finds it full is dropped.
class CueRing {
public:
    static constexpr std::uint32_t capacity = 8;
    struct Entry {
        std::uint16_t value = 0;
        std::int64_t queued_us = 0;  // steady clock at play()
    };
    // Writer side only. False when full (the cue is dropped).
    bool push(const Entry& entry) noexcept {
        const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == capacity) return false;
        slots_[tail % capacity] = entry;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    // Reader side only. False when empty.
    bool pop(Entry& entry) noexcept {
        const std::uint32_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        entry = slots_[head % capacity];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    Entry slots_[capacity]{};
    // Free-running counters; their difference is the number waiting.
    std::atomic<std::uint32_t> head_{0};
    std::atomic<std::uint32_t> tail_{0};
};

class SoundCues {
public:
    SoundCues() = default;
    SoundCues(const SoundCues&) = delete;
    SoundCues& operator=(const SoundCues&) = delete;
    ~SoundCues();  // as close_at_once()

    // Opens the ALSA PCM `device` (nullptr or "" = "default"), loading the
    // ALSA library the first time, and waits at most half a second for it.
    // False when there is no usable sound output (no library, no device, a
    // device that does not answer); the module then does nothing. Opening
    // again first ends the earlier output at once.
    bool open(const char* device);
    bool is_open() const;
    // Queues the cue's tone (value 10: the still reveal's decaying tone;
    // any other value: a short step tone). Never blocks: a tone that finds
    // the queue full, or that could only start too late, is dropped.
    // Call play, close and close_at_once from one thread.
    void play(std::uint16_t value) noexcept;
    // Plays a name's voice after the tones queued before it, in place of any
    // voice still sounding. The clip's samples must stay until hush().
    void speak(const Clip& clip) noexcept;
    // Ends the voice at once; after it returns the sound thread reads no
    // sample of the clip it had.
    void hush() noexcept;
    // Lets what is queued or sounding finish, then ends the sound thread;
    // returns within 200 ms whatever the device does. Tones that would not
    // end in time are dropped.
    void close();
    // Drops everything and ends the sound thread without waiting for sound
    // (for a stop from outside); returns within 50 ms whatever the device
    // does. Not for use inside a signal handler.
    void close_at_once();

private:
    struct Engine;
    void finish(bool at_once);
    // Created by open(), let go by finish(); the sound thread holds it too.
    std::shared_ptr<Engine> engine_;
};

}  // namespace zelto::platform
