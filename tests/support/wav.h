// Reading back what a sound device wrote as WAV: the tones in it, their
// frequencies and levels. For the tests of the sound cues.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace test_wav {

struct Recording {
    unsigned rate = 0;
    std::vector<double> samples;  // first channel, full scale = 1
};

inline std::uint32_t little_endian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

inline Recording read_wav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    Recording rec;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) {
        ADD_FAILURE() << path << " is not a WAV file";
        return rec;
    }
    unsigned channels = 0, bits = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const auto size = little_endian(&bytes[at + 4], 4);
        const std::size_t body = at + 8;
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && body + 16 <= bytes.size()) {
            channels = little_endian(&bytes[body + 2], 2);
            rec.rate = little_endian(&bytes[body + 4], 4);
            bits = little_endian(&bytes[body + 14], 2);
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            EXPECT_EQ(bits, 16u);
            EXPECT_GE(channels, 1u);
            if (bits != 16 || channels < 1) return rec;
            const std::size_t end = std::min<std::size_t>(bytes.size(), body + size);
            for (std::size_t p = body; p + 2 * channels <= end; p += 2 * channels)
                rec.samples.push_back(static_cast<std::int16_t>(little_endian(&bytes[p], 2)) / 32768.0);
            return rec;
        }
        at = body + size + (size & 1);
    }
    ADD_FAILURE() << path << " has no data";
    return rec;
}

struct Tone {
    std::size_t begin, end;  // samples [begin, end)
};

// Tones are the stretches between quiet runs (at least 0.3 ms below 5 % of
// the loudest sample); a sine alone never stays that low for so long, but the
// fade at each tone's ends does. Stretches shorter than 5 ms are the edges of
// a fade or of a die-away, not tones.
inline std::vector<Tone> find_tones(const Recording& rec) {
    double loudest = 0;
    for (double s : rec.samples) loudest = std::max(loudest, std::abs(s));
    const double quiet = 0.05 * loudest;
    const std::size_t quiet_run = rec.rate * 3 / 10000;
    const std::size_t shortest = rec.rate / 200;
    std::vector<Tone> tones;
    std::size_t i = 0;
    const std::size_t n = rec.samples.size();
    while (i < n) {
        while (i < n && std::abs(rec.samples[i]) < quiet) ++i;
        if (i == n) break;
        const std::size_t begin = i;
        std::size_t last_loud = i, run = 0;
        for (; i < n && run < quiet_run; ++i) {
            if (std::abs(rec.samples[i]) >= quiet) {
                last_loud = i;
                run = 0;
            } else {
                ++run;
            }
        }
        if (last_loud + 1 - begin >= shortest) tones.push_back({begin, last_loud + 1});
    }
    return tones;
}

// Frequency from the upward zero crossings, interpolated between samples.
inline double frequency(const Recording& rec, const Tone& tone) {
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = tone.begin + 1; i < tone.end; ++i) {
        const double a = rec.samples[i - 1], b = rec.samples[i];
        if (a < 0 && b >= 0) {
            const double at = static_cast<double>(i - 1) + a / (a - b);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return (crossings - 1) * rec.rate / (last - first);
}

inline double peak(const Recording& rec, std::size_t begin, std::size_t end) {
    double p = 0;
    for (std::size_t i = begin; i < end && i < rec.samples.size(); ++i) p = std::max(p, std::abs(rec.samples[i]));
    return p;
}

}  // namespace test_wav
