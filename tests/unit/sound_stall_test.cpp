// Sound cues on a device that stops taking sound: an ALSA file PCM writing
// into a FIFO. With no reader the device cannot be set up; with a reader
// that never reads, every write blocks once the pipe is full. Neither may
// hold the caller: open, close and close_at_once all come back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "platform/sound.h"

namespace {

using zelto::platform::SoundCues;
namespace fs = std::filesystem;

// Far more than any of the calls may take; only a call that hangs reaches it.
constexpr auto hang = std::chrono::seconds(5);

// Runs `call` on a thread of its own; false when it has not come back by
// the limit (the thread is then left behind, so that the test ends).
bool comes_back(const std::function<void()>& call) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([call, done] {
        call();
        done->set_value();
    }).detach();
    return finished.wait_for(hang) == std::future_status::ready;
}

// A device "stall" writing raw sound into a FIFO, in an ALSA configuration
// of the test's own (it replaces the system's and any other test's).
class StalledDevice : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zelto-stall-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fifo_ = (dir_ / "fifo").string();
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
        std::ofstream(dir_ / "alsa.conf") << "pcm.stall {\n    type file\n    slave.pcm { type null }\n    file \""
                                          << fifo_ << "\"\n    format \"raw\"\n}\n";
        const char* old = std::getenv("ALSA_CONFIG_PATH");
        if (old != nullptr) saved_config_ = old;
        setenv("ALSA_CONFIG_PATH", (dir_ / "alsa.conf").c_str(), 1);
    }
    void TearDown() override {
        // A reader that comes and goes lets a sound thread left behind finish.
        int fd = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
        if (reader_ >= 0) ::close(reader_);
        if (fd >= 0) ::close(fd);
        if (saved_config_.empty())
            unsetenv("ALSA_CONFIG_PATH");
        else
            setenv("ALSA_CONFIG_PATH", saved_config_.c_str(), 1);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // A reader that never reads, on the smallest pipe: the first tone fills it.
    void open_reader() {
        reader_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader_, 0);
        ::fcntl(reader_, F_SETPIPE_SZ, 4096);
    }

    fs::path dir_;
    std::string fifo_;
    std::string saved_config_;
    int reader_ = -1;
};

TEST_F(StalledDevice, ADeviceThatCannotBeSetUpIsNoSoundOutput) {
    static SoundCues sound;  // outlives a call that does not come back
    static std::atomic<bool> opened{true};
    ASSERT_TRUE(comes_back([] { opened = sound.open("stall"); })) << "the open waits for the device";
    EXPECT_FALSE(opened);
    EXPECT_FALSE(sound.is_open());
    sound.play(32);  // does nothing
    EXPECT_TRUE(comes_back([] { sound.close(); }));
}

TEST_F(StalledDevice, EveryEndComesBackWhileTheDeviceHoldsTheSoundThread) {
    for (bool at_once : {true, false}) {
        SCOPED_TRACE(at_once ? "close_at_once" : "close");
        open_reader();
        static SoundCues sound;
        ASSERT_TRUE(sound.open("stall"));
        // Sounding for longer than the pipe holds: the thread blocks in a write.
        for (int v : {32, 28, 24, 20, 16, 12, 8, 10}) {
            sound.play(static_cast<std::uint16_t>(v));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(comes_back([at_once] { at_once ? sound.close_at_once() : sound.close(); }))
            << "the end waits for the stuck device";
        EXPECT_FALSE(sound.is_open());
        sound.play(10);  // after the end, a cue does nothing
        ::close(reader_);
        reader_ = -1;
    }
}

}  // namespace
