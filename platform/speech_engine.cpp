// The engines run as programs of their own, from an argument vector (no
// shell ever sees a name): the text goes in on standard input, the WAV comes
// back on standard output, read into a buffer of fixed size. An engine that
// writes more is cut off there; one that takes longer than the deadline is
// killed.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/speech.h"

extern char** environ;

namespace zelto::platform {
namespace {

constexpr const char* open_jtalk_program = "open_jtalk";
constexpr const char* espeak_program = "espeak-ng";
// Debian's dictionary and the voice its contrib suggests; ZELTO_OPEN_JTALK_VOICE names another.
constexpr const char* open_jtalk_dictionary = "/var/lib/mecab/dic/open-jtalk/naist-jdic";
constexpr const char* open_jtalk_voice = "/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice";
constexpr int poll_slice_ms = 20;
// The WAV's header and the longest clip kept, in two channels at 48 kHz.
constexpr std::size_t output_capacity = 4096 + static_cast<std::size_t>(Speech::max_seconds * 48000) * 2 * 2;

std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool exists(const char* path) {
    struct stat st;
    return path != nullptr && ::stat(path, &st) == 0;
}

// Whether `program` is an executable file in a folder of PATH.
bool on_path(std::string_view program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string_view rest = path;
    while (!rest.empty() || path[0] != '\0') {
        std::size_t colon = rest.find(':');
        std::string folder(rest.substr(0, colon));
        std::string file = (folder.empty() ? std::string(".") : folder) + "/" + std::string(program);
        if (::access(file.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

const char* voice_file() {
    const char* chosen = std::getenv("ZELTO_OPEN_JTALK_VOICE");
    return chosen != nullptr && *chosen != '\0' ? chosen : open_jtalk_voice;
}

bool open_jtalk_ready() { return on_path(open_jtalk_program) && exists(voice_file()); }

// A running engine, its input and output pipes; killed and reaped however
// the work ends.
struct Child {
    pid_t pid = -1;
    int input = -1, output = -1;
    ~Child() {
        if (input >= 0) ::close(input);
        if (output >= 0) ::close(output);
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

bool spawn(Child& child, char* const argv[]) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return false;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The engine starts with the signals as a program normally does: this
    // thread blocks those the program handles.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    int failed = ::posix_spawnp(&child.pid, argv[0], &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(out[1]);
    child.input = in[1];
    child.output = out[0];
    if (failed != 0) child.pid = -1;
    return failed == 0;
}

// Reads the engine's output until it ends, the buffer is full or the
// deadline passes. False when it hangs (or `stopping` asks to end).
bool read_output(Child& child, std::string& output, std::int64_t deadline, const std::atomic<bool>& stopping) {
    output.clear();
    char chunk[16384];
    while (output.size() < output_capacity) {
        if (stopping.load(std::memory_order_relaxed) || now_ms() >= deadline) return false;
        pollfd p{child.output, POLLIN, 0};
        int ready = ::poll(&p, 1, poll_slice_ms);
        if (ready <= 0) continue;
        std::size_t room = std::min(sizeof chunk, output_capacity - output.size());
        ssize_t got = ::read(child.output, chunk, room);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return true;
        }
        output.append(chunk, static_cast<std::size_t>(got));
    }
    return true;  // endless audio: what fits is the clip
}

}  // namespace

Speech::Speech() : store_(budget_bytes, max_seconds) {
    for (auto& s : states_) s.store(VoiceState::failed, std::memory_order_relaxed);
}

Speech::~Speech() { stop(); }

void Speech::start(const std::array<std::string, ClipStore::slots>& texts, int count, SpeechSetting setting) {
    stop();
    store_.clear();
    texts_ = texts;
    count_ = count;
    setting_ = setting;
    wanted_.store(0, std::memory_order_relaxed);
    for (int k = 0; k < ClipStore::slots; ++k)
        states_[static_cast<std::size_t>(k)].store(k >= 1 && k <= count ? VoiceState::waiting : VoiceState::failed,
                                                   std::memory_order_release);
    output_.reserve(output_capacity);
    stopping_.store(false, std::memory_order_relaxed);
    // The program's signals stay with its main thread; the thread's own
    // children get theirs back when they start.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    try {
        thread_ = std::thread(&Speech::work, this);
    } catch (...) {
        for (auto& s : states_) s.store(VoiceState::failed, std::memory_order_release);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void Speech::stop() {
    stopping_.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
}

VoiceState Speech::state(int k) const {
    return k >= 1 && k < ClipStore::slots ? states_[static_cast<std::size_t>(k)].load(std::memory_order_acquire)
                                          : VoiceState::failed;
}

int Speech::next_slot() {
    int wanted = wanted_.exchange(0, std::memory_order_relaxed);
    if (state(wanted) == VoiceState::waiting) return wanted;
    for (int k = 1; k <= count_; ++k)
        if (state(k) == VoiceState::waiting) return k;
    return 0;
}

void Speech::work() {
    const bool jtalk = open_jtalk_ready();
    for (int k = next_slot(); k != 0 && !stopping_.load(std::memory_order_relaxed); k = next_slot()) {
        if (synthesise(k, jtalk)) continue;
        // An engine that hangs would hang for every name: the rest stay silent.
        for (int j = 1; j <= count_; ++j)
            if (state(j) == VoiceState::waiting)
                states_[static_cast<std::size_t>(j)].store(VoiceState::failed, std::memory_order_release);
        return;
    }
}

// False when the engine hung.
bool Speech::synthesise(int k, bool jtalk_ready) {
    auto& state = states_[static_cast<std::size_t>(k)];
    const std::string& text = texts_[static_cast<std::size_t>(k)];
    Voice voice = choose_voice(text, setting_, jtalk_ready);
    std::string language(voice.language);
    std::string dictionary = open_jtalk_dictionary, voice_path = voice_file();
    std::string jtalk = open_jtalk_program, espeak = espeak_program;
    std::string x = "-x", m = "-m", ow = "-ow", out = "/dev/stdout", v = "-v", to_stdout = "--stdout",
                from_stdin = "--stdin";
    char* jtalk_argv[] = {jtalk.data(),      x.data(),  dictionary.data(), m.data(),
                          voice_path.data(), ow.data(), out.data(),        nullptr};
    char* espeak_argv[] = {espeak.data(), v.data(), language.data(), to_stdout.data(), from_stdin.data(), nullptr};
    Child child;
    if (!spawn(child, voice.engine == SpeechEngine::open_jtalk ? jtalk_argv : espeak_argv)) {
        state.store(VoiceState::failed, std::memory_order_release);
        return true;
    }
    std::string line = text + "\n";
    // A text of a line fits the pipe's buffer: the write never waits.
    ssize_t written = ::write(child.input, line.data(), line.size());
    (void)written;
    ::close(child.input);
    child.input = -1;
    const std::int64_t deadline = now_ms() + deadline_ms;
    if (!read_output(child, output_, deadline, stopping_)) {
        state.store(VoiceState::failed, std::memory_order_release);
        return stopping_.load(std::memory_order_relaxed);
    }
    if (output_.size() >= output_capacity) {
        // Endless audio: the clip is what fits, and the engine is killed.
        bool kept = store_.add(k, output_, parse_wav(output_));
        state.store(kept ? VoiceState::ready : VoiceState::failed, std::memory_order_release);
        return true;
    }
    ::close(child.output);
    child.output = -1;
    // Output that ended but a program that goes on: the deadline still holds.
    while (now_ms() < deadline) {
        int status = 0;
        pid_t done = ::waitpid(child.pid, &status, WNOHANG);
        if (done == child.pid) {
            child.pid = -1;
            bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            WavAudio audio = parse_wav(output_);
            bool kept = ok && store_.add(k, output_, audio);
            state.store(kept ? VoiceState::ready : VoiceState::failed, std::memory_order_release);
            return true;
        }
        ::poll(nullptr, 0, poll_slice_ms);
    }
    state.store(VoiceState::failed, std::memory_order_release);
    return false;
}

}  // namespace zelto::platform
