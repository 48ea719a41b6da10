/*
 * Decides which engine and language suit a text, reads the WAV an engine produced, and keeps the
 * resulting samples. The three parts share no global state and meet only through values: parse_wav
 * yields a WavAudio that describes the bytes without copying them, and ClipStore::add needs that
 * description together with the same bytes. Stored clips are views into the store's arena, filled
 * front to back and given back only as a whole by clear().
 */
#include "platform/speech.h"

#include <algorithm>
#include <cstring>

#include "text/utf8.h"

namespace zelto::platform {
namespace {

// Both ends belong to the range.
struct ScriptRange {
    char32_t first, last;
    std::string_view language;  // espeak-ng's voice; "ja" is Open JTalk's
};

// Scripts by their blocks, and the language whose voice reads them. Kanji
// alone count as Japanese: the names of this program's lists are.
constexpr std::array<ScriptRange, 17> scripts{{
    {0x3040, 0x30FF, "ja"},    // hiragana, katakana
    {0x31F0, 0x31FF, "ja"},    // katakana extensions
    {0xFF66, 0xFF9F, "ja"},    // half-width katakana
    {0x3400, 0x4DBF, "ja"},    // kanji
    {0x4E00, 0x9FFF, "ja"},    // kanji
    {0xF900, 0xFAFF, "ja"},    // kanji
    {0x20000, 0x3FFFF, "ja"},  // kanji
    {0xAC00, 0xD7AF, "ko"},    // hangul
    {0x1100, 0x11FF, "ko"},    // hangul jamo
    {0x0370, 0x03FF, "el"},    // Greek
    {0x0400, 0x04FF, "ru"},    // Cyrillic
    {0x0590, 0x05FF, "he"},    // Hebrew
    {0x0600, 0x06FF, "ar"},    // Arabic
    {0x0900, 0x097F, "hi"},    // Devanagari
    {0x0E00, 0x0E7F, "th"},    // Thai
    {0x0530, 0x058F, "hy"},    // Armenian
    {0x10A0, 0x10FF, "ka"},    // Georgian
}};

// Also the answer for text with no character from the table, such as digits, punctuation or
// nothing at all.
constexpr std::string_view latin_language = "en";

// The language of the first character that has a script of its own;
// Japanese as soon as one is Japanese (a name of kanji and Latin letters).
std::string_view language_of(std::string_view text) {
    // Refers to the table's literals and not to the text, so the result outlives the argument.
    std::string_view found;
    for (Utf8Reader r(text); !r.done();) {
        char32_t ch = r.next();
        for (const ScriptRange& s : scripts) {
            if (ch < s.first || ch > s.last) continue;
            if (s.language == "ja") return s.language;
            // The first match stands but the scan goes on: Greek then Cyrillic gives "el", Greek
            // then kanji still gives "ja".
            if (found.empty()) found = s.language;
        }
    }
    return found.empty() ? latin_language : found;
}

// The caller must have checked that at + 3 is inside b. Going through unsigned char stops a byte
// such as 0xF0 from being sign-extended and setting all the higher bits.
std::uint32_t le32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t le16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

constexpr std::uint16_t pcm_format = 1;
constexpr std::uint16_t extensible_format = 0xFFFE;
constexpr unsigned lowest_rate = 8000, highest_rate = 96000;

}  // namespace

SpeechSetting speech_setting(const char* value) {
    if (value == nullptr) return SpeechSetting::automatic;
    std::string_view v = value;
    if (v == "open_jtalk") return SpeechSetting::open_jtalk;
    if (v == "espeak-ng") return SpeechSetting::espeak_ng;
    if (v == "off") return SpeechSetting::off;
    return SpeechSetting::automatic;
}

// A setting of open_jtalk wins even when open_jtalk_ready is false. Off is handled like automatic
// here, so a caller that wants silence must test for it first. Japanese text without a ready Open
// JTalk goes to espeak-ng with "ja".
Voice choose_voice(std::string_view text, SpeechSetting setting, bool open_jtalk_ready) {
    std::string_view language = language_of(text);
    switch (setting) {
        case SpeechSetting::open_jtalk: return {SpeechEngine::open_jtalk, "ja"};
        case SpeechSetting::espeak_ng: return {SpeechEngine::espeak_ng, language};
        case SpeechSetting::automatic:
        case SpeechSetting::off: break;
    }
    if (language == "ja" && open_jtalk_ready) return {SpeechEngine::open_jtalk, "ja"};
    return {SpeechEngine::espeak_ng, language};
}

// Only ok tells whether the result can be used: a rejected file may leave channels and rate
// already filled in.
WavAudio parse_wav(std::string_view b) {
    WavAudio audio;
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return audio;
    bool have_format = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        std::string_view id = b.substr(at, 4);
        std::uint32_t size = le32(b, at + 4);
        std::size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > b.size()) return audio;
            std::uint16_t format = le16(b, body);
            audio.channels = le16(b, body + 2);
            audio.rate = le32(b, body + 4);
            std::uint16_t bits = le16(b, body + 14);
            if ((format != pcm_format && format != extensible_format) || bits != 16) return audio;
            if (audio.channels < 1 || audio.channels > 2) return audio;
            if (audio.rate < lowest_rate || audio.rate > highest_rate) return audio;
            have_format = true;
        } else if (id == "data") {
            // The frame count below divides by the channel count, so the format has to come first.
            if (!have_format) return audio;
            std::size_t there = b.size() - body;
            // With a claimed size of 0xFFFFFFFF and 1001 bytes present, 1001 are taken; in mono
            // that makes 500 frames and the odd byte is dropped.
            std::size_t bytes = std::min<std::size_t>(size, there);
            audio.data_offset = body;
            audio.frames = bytes / (2 * audio.channels);
            audio.ok = audio.frames > 0;
            return audio;
        }
        // Chunks are padded to an even size.
        std::size_t next = body + size + (size & 1u);
        // Where size_t has 32 bits, a huge chunk size can wrap the sum; stopping here keeps the
        // loop moving forward.
        if (next <= at) return audio;
        at = next;
    }
    return audio;
}

ClipStore::ClipStore(std::size_t budget_bytes, double max_seconds)
    // Left uninitialised: pages the names never fill are never touched.
    : arena_(new std::int16_t[budget_bytes / sizeof(std::int16_t)]),
      capacity_(budget_bytes / sizeof(std::int16_t)),
      max_seconds_(max_seconds) {}

// The arena stays allocated, and the next add() writes over it from the start, so clips handed out
// earlier must no longer be in use.
void ClipStore::clear() {
    used_ = 0;
    clips_.fill(Clip{});
}

// Filling a slot again points it at new samples, but the room of the old ones stays taken until
// clear().
bool ClipStore::add(int k, std::string_view wav_bytes, const WavAudio& audio) {
    if (k < 1 || k >= slots || !audio.ok) return false;
    std::size_t frames = std::min(audio.frames, static_cast<std::size_t>(max_seconds_ * audio.rate));
    // used_ never exceeds capacity_, so the subtraction cannot wrap.
    if (frames == 0 || frames > capacity_ - used_) return false;
    std::int16_t* out = arena_.get() + used_;
    const char* in = wav_bytes.data() + audio.data_offset;
    for (std::size_t f = 0; f < frames; ++f) {
        int sum = 0;
        for (unsigned c = 0; c < audio.channels; ++c) {
            std::size_t at = (f * audio.channels + c) * 2;
            // The cast to 16 bits restores the sign: bytes 00 80 give -32768. The sum is an int
            // because two samples can exceed 16 bits: 30000 and 20000 add up to 50000 and are
            // stored as 25000.
            sum += static_cast<std::int16_t>(static_cast<unsigned char>(in[at]) | static_cast<unsigned char>(in[at + 1])
                                                                                      << 8);
        }
        out[f] = static_cast<std::int16_t>(sum / static_cast<int>(audio.channels));
    }
    used_ += frames;
    clips_[static_cast<std::size_t>(k)] = Clip{out, frames, audio.rate};
    return true;
}

// A slot out of range reads like one never filled: an empty clip.
Clip ClipStore::clip(int k) const { return k >= 1 && k < slots ? clips_[static_cast<std::size_t>(k)] : Clip{}; }

}  // namespace zelto::platform
