// End to end: the sound thread. A sound output that stops taking sound never
// holds the program, and signals always reach the main thread. The device is an ALSA file PCM that writes into a FIFO:
// with no reader, the device cannot even be set up; with a reader that never reads, every write blocks once the pipe is
// full. Either way the program starts, draws, and ends at once from the menu or by a signal.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

namespace {

using namespace e2e::zelto_support;
using e2e::Session;
using e2e::TempDir;

enum class Stall { no_reader, reader_never_reads, reader_goes_away };

const char* name_of(Stall s) {
    switch (s) {
        case Stall::no_reader: return "a FIFO nobody opens";
        case Stall::reader_never_reads: return "a FIFO whose reader never reads";
        case Stall::reader_goes_away: return "a FIFO whose reader goes away";
    }
    return "";
}

// The device "stall" of an ALSA configuration of the test's own, writing raw
// sound into the FIFO `sound/fifo`; the reader's end, when there is one.
class StalledSound {
public:
    StalledSound(Stall kind, e2e::Options& o) {
        fifo_ = sound_.file("fifo");
        EXPECT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
        sound_.write("alsa.conf", "pcm.stall {\n    type file\n    slave.pcm { type null }\n    file \"" + fifo_ +
                                      "\"\n    format \"raw\"\n}\n");
        o.env.push_back({"ALSA_CONFIG_PATH", sound_.file("alsa.conf")});
        o.env.push_back({"ZELTO_SOUND_DEVICE", "stall"});
        if (kind != Stall::no_reader) {
            reader_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            EXPECT_GE(reader_, 0);
            // The smallest pipe: the first tone fills it.
            ::fcntl(reader_, F_SETPIPE_SZ, 4096);
        }
    }
    ~StalledSound() { let_go(); }
    StalledSound(const StalledSound&) = delete;
    StalledSound& operator=(const StalledSound&) = delete;

    // Reads what is there, once.
    std::size_t drain() {
        char buffer[65536];
        std::size_t total = 0;
        ssize_t n;
        while (reader_ >= 0 && (n = ::read(reader_, buffer, sizeof buffer)) > 0) total += static_cast<std::size_t>(n);
        return total;
    }
    void let_go() {
        if (reader_ >= 0) ::close(reader_);
        reader_ = -1;
    }

private:
    TempDir sound_;
    std::string fifo_;
    int reader_ = -1;
};

bool cooked(const Session& s) {
    std::optional<termios> now = s.term_modes();
    return now && now->c_lflag == s.initial_modes().c_lflag && now->c_iflag == s.initial_modes().c_iflag;
}

bool sound_notice(const Session& s) { return row_has(s, 19, "音が出せません"); }

// Up to the resume prompt, continued, with the notice of no sound dismissed
// when the device could not be set up.
bool continued(Session& s, Stall kind) {
    if (kind == Stall::no_reader) {
        if (!s.wait_until(sound_notice, 5000, "the notice of no sound")) return false;
        s.type(e2e::key::enter);  // a key ends the notice
    }
    return at_prompt(s) && step(s, e2e::key::enter);
}

// One run: a continued draw, three draws, the end; a failure ends only this run.
void draw_and_end(Stall kind, bool by_signal) {
    TempDir dir;
    dir.write("ZELTO.ZLT", names_list(10));
    Draw model = Draw::full(10, 900486);
    dir.write("ZELTO.DAT", model.bytes());
    e2e::Options o = zelto(dir, {"/B"});
    StalledSound sound(kind, o);
    Session s(o);
    ASSERT_TRUE(continued(s, kind));
    if (kind == Stall::reader_goes_away) {
        sound.drain();
        sound.let_go();  // the device fails: the draw goes on without it
    }
    for (int i = 0; i < 3; ++i) ASSERT_EQ(draw(s), model.next());
    if (by_signal) {
        s.kill(SIGTERM);
        EXPECT_EQ(s.wait_exit(2000), 128 + SIGTERM) << "a stop waits for the stuck sound";
    } else {
        ASSERT_TRUE(step(s, e2e::key::esc));
        ASSERT_TRUE(row_has(s, 13, "...おわり")) << s.dump();
        s.type(e2e::key::esc);
        EXPECT_EQ(s.wait_exit(2000), 0) << "the ending waits for the stuck sound";
    }
    EXPECT_TRUE(cooked(s)) << "the terminal is not given back";
    EXPECT_EQ(dir.read("ZELTO.DAT"), model.bytes());
}

TEST(SoundStallE2e, ADeviceThatStopsTakingSoundNeverHoldsTheDrawOrTheEnd) {
    for (Stall kind : {Stall::no_reader, Stall::reader_never_reads, Stall::reader_goes_away}) {
        for (bool by_signal : {false, true}) {
            SCOPED_TRACE(name_of(kind));
            SCOPED_TRACE(by_signal ? "ended by SIGTERM" : "ended from the menu");
            draw_and_end(kind, by_signal);
        }
    }
}

// The blocked-signal masks of the process's threads other than the main one.
std::vector<std::uint64_t> other_threads_blocked(pid_t pid) {
    std::vector<std::uint64_t> out;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(tasks.c_str());
    if (dir == nullptr) return out;
    while (dirent* entry = ::readdir(dir)) {
        std::string tid = entry->d_name;
        if (tid == "." || tid == ".." || tid == std::to_string(pid)) continue;
        std::ifstream status(tasks + "/" + tid + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.starts_with("SigBlk:")) out.push_back(std::stoull(line.substr(7), nullptr, 16));
    }
    ::closedir(dir);
    return out;
}

// Every signal the program acts on must reach the main thread, whose waits
// it wakes: the sound thread blocks them all.
TEST(SoundThreadE2e, LeavesEverySignalTheProgramHandlesToTheMainThread) {
    TempDir dir, sound;
    dir.write("ZELTO.ZLT", names_list(5));
    sound.write("alsa.conf", "pcm.default {\n    type file\n    slave.pcm { type null }\n    file \"" +
                                 sound.file("cues.wav") + "\"\n    format \"wav\"\n}\n");
    e2e::Options o = zelto(dir, {"/B"});
    o.env.push_back({"ALSA_CONFIG_PATH", sound.file("alsa.conf")});
    Session s(o);
    ASSERT_TRUE(settle(s));
    std::vector<std::uint64_t> masks = other_threads_blocked(s.pid());
    ASSERT_EQ(masks.size(), 1u) << "one sound thread";
    std::vector<int> handled = {SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM, SIGTERM,  SIGSTKFLT, SIGCONT,
                                SIGTSTP, SIGTTIN, SIGTTOU, SIGXCPU, SIGVTALRM, SIGPROF, SIGWINCH, SIGIO,     SIGPWR};
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) handled.push_back(sig);
    for (int sig : handled) {
        EXPECT_NE(masks[0] & (std::uint64_t{1} << (sig - 1)), 0u) << "signal " << sig << " may go to the sound thread";
    }
    s.kill(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 128 + SIGTERM);
}

bool maps_alsa(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libasound.so") != std::string::npos) return true;
    return false;
}

// A start without /B does not pay for the sound library.
TEST(SoundThreadE2e, TheSoundLibraryIsLoadedOnlyWhenBAsksForSound) {
    for (bool cues : {false, true}) {
        SCOPED_TRACE(cues ? "with /B" : "without /B");
        TempDir dir, sound;
        dir.write("ZELTO.ZLT", names_list(5));
        sound.write("alsa.conf", "pcm.default {\n    type file\n    slave.pcm { type null }\n    file \"" +
                                     sound.file("cues.wav") + "\"\n    format \"wav\"\n}\n");
        e2e::Options o = zelto(dir, cues ? std::vector<std::string>{"/B"} : std::vector<std::string>{});
        o.env.push_back({"ALSA_CONFIG_PATH", sound.file("alsa.conf")});
        Session s(o);
        ASSERT_TRUE(settle(s));
        EXPECT_EQ(maps_alsa(s.pid()), cues);
        ASSERT_NE(draw(s), 0);
    }
}

}  // namespace
