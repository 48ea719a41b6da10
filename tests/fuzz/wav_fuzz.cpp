// The check of an engine's WAV over any bytes: what it accepts lies inside
// the bytes, in a format the sound output can play, and the arena keeps it
// within its budget.
#include "platform/speech.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes = fuzz::bytes_of(data, size);
    zelto::platform::WavAudio audio = zelto::platform::parse_wav(bytes);
    if (!audio.ok) return 0;
    FUZZ_CHECK(audio.channels >= 1 && audio.channels <= 2);
    FUZZ_CHECK(audio.rate >= 8000 && audio.rate <= 96000);
    FUZZ_CHECK(audio.frames > 0 && audio.data_offset + audio.frames * audio.channels * 2 <= bytes.size());
    static zelto::platform::ClipStore store(64 * 1024, 0.5);
    store.clear();
    bool kept = store.add(1, bytes, audio);
    FUZZ_CHECK(store.used_bytes() <= 64 * 1024);
    if (kept) FUZZ_CHECK(store.clip(1).frames <= audio.frames && store.clip(1).frames <= audio.rate / 2);
    return 0;
}
