// Runs the real program in a pseudo-terminal and measures what a presenter's
// laptop feels: processor time and wake-ups of a draw, wake-ups while the
// program waits on each screen, idle processor use, the time from a key to
// the program's answer, the real length of its delays, the time to the first
// picture, and the iconv calls made at start.
//
//   usage: bench_pty ZELTO_BINARY LIST_FOLDER [options]
//     --idle-seconds N   idle processor use measured over N s (default 30)
//     --draws N          rising draws to time (default 20)
//     --tries N          starts for the start-up and Esc figures (default 20)
//     --iconv-shim PATH  LD_PRELOAD library that counts iconv calls
//                        (bench/iconv_count.cpp; bench/run builds it)
//
// LIST_FOLDER holds ZELTO.ZLT and, for the chooser, at least one more *.ZLT.
// The bench writes and deletes ZELTO.DAT there, so give it a scratch copy.
//
// Wake-ups are the growth of the context-switch counts of every thread in
// /proc/PID/task/*/status: a voluntary switch is the program going to sleep
// (and so, next time, waking up), an involuntary one is a preemption.
#include <dirent.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---- what the program writes, and when

// The screen's landmarks in the program's output.
constexpr std::string_view banner = "ZELTO version 1.0";
constexpr std::string_view menu_first_row = "\x1b[10;10H";
constexpr std::string_view reveal_step = "\x1b[10;5H";  // each step of a rising draw starts at row 10
constexpr std::string_view yellow = "\x1b[1;43m";       // the first mark after the last step
constexpr std::string_view remaining_white = "\x1b[5;60H\x1b[1;47m";
constexpr std::string_view remaining_yellow = "\x1b[5;60H\x1b[1;43m";  // the draw is over
constexpr std::string_view parked = "\x1b[24;79H";

// With /L1880 and the default unit of 532 us a "second" of 1880 units lasts
// 1.00016 s; the delays' intended lengths are their unit counts times the unit.
constexpr int units_per_second = 1880;
constexpr double unit_s = 532e-6;
constexpr double twentieth_s = (units_per_second - 1) / 20 * unit_s;
constexpr double tenth_s = units_per_second / 10 * unit_s;
constexpr double second_s = units_per_second * unit_s;

double now_s() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

double largest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// ---- the process's counters

bool schedstat_readable(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/schedstat");
    unsigned long long ns = 0;
    return static_cast<bool>(f >> ns);
}

struct Sample {
    double cpu_s = 0;      // processor time of all threads
    long voluntary = 0;    // sleeps
    long involuntary = 0;  // preemptions
    double at = 0;         // when the sample was taken
};

// Sums the counters over the threads, so that a helper thread (sound) is
// counted too. Processor time comes from schedstat (nanoseconds, exact)
// when the kernel has it, from stat's clock ticks otherwise.
Sample sample(pid_t pid, bool use_schedstat) {
    Sample s;
    s.at = now_s();
    std::string base = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(base.c_str());
    if (!dir) return s;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::string task = base + "/" + e->d_name;
        if (use_schedstat) {
            std::ifstream f(task + "/schedstat");
            unsigned long long ns = 0;
            if (f >> ns) s.cpu_s += static_cast<double>(ns) / 1e9;
        } else {
            std::ifstream f(task + "/stat");
            std::string line;
            std::getline(f, line);
            std::size_t close = line.rfind(')');
            if (close != std::string::npos) {
                std::istringstream rest(line.substr(close + 2));
                std::string field;
                unsigned long utime = 0, stime = 0;
                // After the name: state is field 3, utime 14, stime 15.
                for (int k = 3; k <= 13 && rest >> field; ++k) {}
                rest >> utime >> stime;
                s.cpu_s += static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
            }
        }
        std::ifstream st(task + "/status");
        std::string line;
        while (std::getline(st, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                s.voluntary += std::atol(line.c_str() + 24);
            else if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                s.involuntary += std::atol(line.c_str() + 27);
        }
    }
    closedir(dir);
    return s;
}

// ---- the program in a pseudo-terminal

struct Launch {
    std::string binary, folder;
    std::vector<std::string> args;       // program arguments (options)
    std::vector<std::string> wrapper;    // a command in front (ltrace), or nothing
    std::vector<std::string> extra_env;  // NAME=value
};

// A running program with every byte it wrote and the time each read began.
class Session {
public:
    explicit Session(const Launch& how) {
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        started = now_s();
        pid = forkpty(&master, nullptr, nullptr, &ws);
        if (pid == 0) {
            if (chdir(how.folder.c_str()) != 0) _exit(127);
            setenv("LANG", "C.UTF-8", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            setenv("ZELTO_AMBIWIDTH", "1", 1);
            setenv("TERM", "xterm-256color", 1);
            unsetenv("COLORTERM");
            // The marks the bench waits for are the terminal palette's bytes.
            setenv("ZELTO_PALETTE", "terminal", 1);
            unsetenv("MDELAY");
            unsetenv("ZELTO_ESCDELAY");
            for (const std::string& e : how.extra_env) putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv;
            for (const std::string& w : how.wrapper) argv.push_back(const_cast<char*>(w.c_str()));
            argv.push_back(const_cast<char*>(how.binary.c_str()));
            for (const std::string& a : how.args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() { stop(); }

    // Reads what has come within timeout_s; false when nothing came.
    bool read_some(double timeout_s) {
        if (master < 0) return false;
        pollfd p{master, POLLIN, 0};
        int ms = static_cast<int>(timeout_s * 1000 + 0.999);
        if (poll(&p, 1, ms) <= 0) return false;
        char buffer[65536];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) {
            // The program has ended (EIO on Linux); nothing more will come.
            close(master);
            master = -1;
            return false;
        }
        chunks.push_back({out.size(), now_s()});
        out.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    // Reads until `pattern` appears at or after `from`; its offset, or npos
    // when it did not come within timeout_s.
    std::size_t wait_for(std::string_view pattern, std::size_t from, double timeout_s) {
        double end = now_s() + timeout_s;
        for (;;) {
            std::size_t at = out.find(pattern, from);
            if (at != std::string::npos) return at;
            double left = end - now_s();
            if (left <= 0 || master < 0) return std::string::npos;
            read_some(std::min(left, 0.05));
        }
    }

    // Reads until the program has been quiet for quiet_s (at most max_s).
    void settle(double quiet_s, double max_s = 10) {
        double end = now_s() + max_s;
        double last = now_s();
        while (now_s() - last < quiet_s && now_s() < end && master >= 0)
            if (read_some(0.02)) last = now_s();
    }

    // Keeps reading for seconds_s, so that the program never waits on us.
    void watch(double seconds_s) {
        double end = now_s() + seconds_s;
        while (now_s() < end && master >= 0) read_some(std::min(0.1, end - now_s()));
    }

    // When the byte at `offset` arrived.
    double time_of(std::size_t offset) const {
        auto it = std::upper_bound(chunks.begin(), chunks.end(), offset,
                                   [](std::size_t o, const Chunk& c) { return o < c.offset; });
        return it == chunks.begin() ? 0 : std::prev(it)->at;
    }

    // Writes the key; returns when it was written.
    double send(std::string_view bytes) {
        double at = now_s();
        if (master >= 0 && write(master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            std::fprintf(stderr, "bench_pty: a key could not be written\n");
        return at;
    }

    // Waits up to timeout_s for the program to end by itself.
    bool wait_exit(double timeout_s) {
        double end = now_s() + timeout_s;
        while (now_s() < end) {
            if (reaped || waitpid(pid, nullptr, WNOHANG) == pid) return reaped = true;
            read_some(0.02);
        }
        return false;
    }

    // Ends the program (SIGTERM, which saves a draw in the middle of a cycle)
    // if it is still running.
    void stop() {
        if (pid > 0 && !reaped) {
            kill(pid, SIGTERM);
            if (!wait_exit(3)) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            reaped = true;
        }
        if (master >= 0) close(master);
        master = -1;
    }

    pid_t pid = -1;
    int master = -1;
    double started = 0;  // just before the fork
    std::string out;

private:
    struct Chunk {
        std::size_t offset;
        double at;
    };
    std::vector<Chunk> chunks;
    bool reaped = false;
};

// ---- the figures

struct Options {
    std::string binary, folder, iconv_shim;
    double idle_s = 30;
    int draws = 20;
    int tries = 20;
    // --cues: the draws run with /B, the cues going to an ALSA device that
    // writes WAV (a file PCM of the bench's own configuration), to show that
    // sound never changes the delays; only the draws are measured then.
    bool cues = false;
};

bool use_schedstat = false;

std::string dat_path(const Options& o) { return o.folder + "/ZELTO.DAT"; }
bool dat_exists(const Options& o) { return access(dat_path(o).c_str(), F_OK) == 0; }

// Wake-ups per second and processor use while the program sits on a screen.
void measure_waiting(const char* screen, Session& s, double seconds) {
    Sample a = sample(s.pid, use_schedstat);
    std::size_t before = s.out.size();
    s.watch(seconds);
    Sample b = sample(s.pid, use_schedstat);
    double wall = b.at - a.at;
    double wakes = static_cast<double>(b.voluntary - a.voluntary);
    double preempt = static_cast<double>(b.involuntary - a.involuntary);
    std::printf("  %-22s %7.1f wake-ups/s (+%.1f preemptions/s), %.4f %% of one core, %zu bytes written, over %.1f s\n",
                screen, wakes / wall, preempt / wall, (b.cpu_s - a.cpu_s) / wall * 100, s.out.size() - before, wall);
}

// Rising draws on the main screen: processor time, wake-ups, the Enter
// latency, and the real length of the twentieth-second steps and of the
// pause after the draw. Ends the program with Esc Esc, which leaves the
// unfinished cycle in ZELTO.DAT.
std::vector<double> measure_draws(const Options& o) {
    unlink(dat_path(o).c_str());
    std::vector<std::string> args{"/L1880"}, env;
    if (o.cues) {
        std::string conf = o.folder + "/alsa.conf";
        if (FILE* f = std::fopen(conf.c_str(), "w")) {
            std::fprintf(
                f, "pcm.default {\n type file\n slave.pcm { type null }\n file \"%s/cues.wav\"\n format \"wav\"\n}\n",
                o.folder.c_str());
            std::fclose(f);
        }
        args.push_back("/B");
        env.push_back("ALSA_CONFIG_PATH=" + conf);
    }
    Session s({o.binary, o.folder, args, {}, env});
    s.settle(o.cues ? 2.0 : 1.0);
    std::printf("main screen, idle (started with %s, no ZELTO.DAT):\n",
                o.cues ? "/L1880 /B, cues to a WAV file" : "/L1880");
    measure_waiting("wake-ups", s, 3);
    {
        Sample a = sample(s.pid, use_schedstat);
        s.watch(o.idle_s);
        Sample b = sample(s.pid, use_schedstat);
        double wall = b.at - a.at;
        std::printf("  idle processor use     %.4f %% of one core (%.2f ms in %.1f s; %.1f wake-ups/s)\n",
                    (b.cpu_s - a.cpu_s) / wall * 100, (b.cpu_s - a.cpu_s) * 1000, wall,
                    static_cast<double>(b.voluntary - a.voluntary) / wall);
    }

    std::vector<double> cpu_ms, wakes, preempts, enter_ms, twentieths, pauses;
    int rising = 0;
    for (int d = 0; d < o.draws; ++d) {
        Sample a = sample(s.pid, use_schedstat);
        std::size_t from = s.out.size();
        double sent = s.send("\r");
        if (!s.read_some(2)) break;
        enter_ms.push_back((s.time_of(from) - sent) * 1000);
        std::size_t end = s.wait_for(remaining_yellow, from, 10);
        if (end == std::string::npos || s.wait_for(parked, end, 2) == std::string::npos) {
            std::printf("  draw %d did not end\n", d + 1);
            return pauses;
        }
        // A moment for the program to send the frame and go back to sleep,
        // so that its last sleep of the draw is counted.
        s.watch(0.05);
        Sample b = sample(s.pid, use_schedstat);
        cpu_ms.push_back((b.cpu_s - a.cpu_s) * 1000);
        wakes.push_back(static_cast<double>(b.voluntary - a.voluntary));
        preempts.push_back(static_cast<double>(b.involuntary - a.involuntary));

        // The seven steps, each ended by a twentieth-second delay.
        std::vector<std::size_t> steps;
        for (std::size_t at = from; steps.size() < 7;) {
            at = s.out.find(reveal_step, at);
            if (at == std::string::npos || at > end) break;
            steps.push_back(at);
            at += reveal_step.size();
        }
        if (steps.size() == 7) {
            ++rising;
            std::size_t after = s.out.find(yellow, steps.back());
            steps.push_back(after);
            for (std::size_t k = 1; k < steps.size(); ++k)
                twentieths.push_back(s.time_of(steps[k]) - s.time_of(steps[k - 1]));
        }
        // The pause: the remaining counter white until it turns yellow.
        std::size_t white = s.out.find(remaining_white, from);
        if (white != std::string::npos && white < end) pauses.push_back(s.time_of(end) - s.time_of(white));
    }
    std::printf("rising draws (%zu timed, %d with seven steps seen; Enter until the remaining counter turns yellow):\n",
                cpu_ms.size(), rising);
    std::printf("  processor time per draw   median %.3f ms, mean %.3f ms, max %.3f ms (%s)\n", median(cpu_ms),
                mean(cpu_ms), largest(cpu_ms), use_schedstat ? "schedstat" : "stat utime+stime, 1 tick resolution");
    std::printf("  wake-ups per draw         median %.0f voluntary + %.0f preemptions (max %.0f + %.0f)\n",
                median(wakes), median(preempts), largest(wakes), largest(preempts));
    std::printf("  Enter -> first reply      median %.3f ms, max %.3f ms over %zu keys\n", median(enter_ms),
                largest(enter_ms), enter_ms.size());
    if (!twentieths.empty())
        std::printf(
            "  delay_twentieth (steps)   median %.2f ms, mean %.2f ms, max %.2f ms: real/intended %.4f"
            " (intended %.2f ms = 93 units; real/50 ms %.4f; %zu steps)\n",
            median(twentieths) * 1000, mean(twentieths) * 1000, largest(twentieths) * 1000,
            mean(twentieths) / twentieth_s, twentieth_s * 1000, mean(twentieths) / 0.05, twentieths.size());
    if (!pauses.empty())
        std::printf(
            "  pause after a draw        median %.2f ms, max %.2f ms: real/intended %.4f"
            " (intended %.2f ms = delay_second + the half-second quiet wait of 5 tenths)\n",
            median(pauses) * 1000, largest(pauses) * 1000, mean(pauses) / (second_s + 5 * tenth_s),
            (second_s + 5 * tenth_s) * 1000);

    // Esc opens the menu, Esc there ends the program and keeps the draw.
    s.send("\x1b");
    s.wait_for(menu_first_row, s.out.size(), 3);
    s.watch(1.0);  // the menu drops keys until they have been quiet for half a second
    s.send("\x1b");
    if (!s.wait_exit(5)) std::printf("  (the program did not end at Esc Esc)\n");
    return pauses;
}

// Wake-ups on the waiting screens: the resume prompt, the menu, the chooser.
void measure_screens(const Options& o) {
    std::printf("waiting screens (wake-ups over 3 s each):\n");
    bool resume = dat_exists(o);
    Session s({o.binary, o.folder, {"/L1880"}, {}, {}});
    s.settle(1.0);
    if (resume) {
        measure_waiting("resume prompt", s, 3);
        s.send("\r");  // continue the saved draw
        s.settle(1.0);
    } else {
        std::printf("  %-22s not measured: no ZELTO.DAT was left by the draws\n", "resume prompt");
    }
    measure_waiting("main screen", s, 3);
    std::size_t from = s.out.size();
    s.send("\x1b");
    if (s.wait_for(menu_first_row, from, 3) == std::string::npos) {
        std::printf("  the menu did not appear\n");
        return;
    }
    s.settle(1.0);
    measure_waiting("menu", s, 3);
    s.send("\r");
    s.settle(1.0);
    measure_waiting("chooser", s, 3);
    s.send("\x1b");
    s.settle(1.0);
    s.stop();
}

// The long right press (/M): the menu opens after the right button has
// stayed down through 15 tenth-second checks, so press -> menu is 15 tenths.
// Together with the pause after a draw it gives delay_tenth and delay_second.
void measure_long_press(const Options& o, const std::vector<double>& pauses) {
    std::vector<double> presses;
    for (int t = 0; t < 3; ++t) {
        unlink(dat_path(o).c_str());
        Session s({o.binary, o.folder, {"/L1880", "/M"}, {}, {}});
        s.settle(1.0);
        std::size_t from = s.out.size();
        double sent = s.send("\x1b[<2;40;12M");  // SGR report: right button down
        std::size_t menu = s.wait_for(menu_first_row, from, 5);
        s.send("\x1b[<2;40;12m");  // and up
        if (menu != std::string::npos) presses.push_back(s.time_of(menu) - sent);
        s.stop();
    }
    unlink(dat_path(o).c_str());
    if (presses.empty()) {
        std::printf("  delay_tenth               not measured: the long right press opened no menu\n");
        return;
    }
    double tenth = mean(presses) / 15;
    std::printf(
        "  delay_tenth (long press)  %.2f ms: real/intended %.4f (press -> menu %.2f ms over %zu presses,"
        " intended 15 x %.2f ms)\n",
        tenth * 1000, tenth / tenth_s, mean(presses) * 1000, presses.size(), tenth_s * 1000);
    if (!pauses.empty()) {
        double second = mean(pauses) - 5 * tenth;
        std::printf("  delay_second              %.2f ms: real/intended %.4f (the pause after a draw less 5 tenths)\n",
                    second * 1000, second / second_s);
    }
}

// Fresh starts: exec until the banner, and Esc until the menu's first row.
void measure_starts(const Options& o) {
    std::vector<double> first_ms, banner_ms, esc_ms;
    for (int t = 0; t < o.tries; ++t) {
        unlink(dat_path(o).c_str());
        Session s({o.binary, o.folder, {"/L1000"}, {}, {}});
        std::size_t at = s.wait_for(banner, 0, 5);
        if (at == std::string::npos) break;
        first_ms.push_back((s.time_of(0) - s.started) * 1000);
        banner_ms.push_back((s.time_of(at) - s.started) * 1000);
        s.settle(0.7);  // the main screen, and its half-second quiet wait
        std::size_t from = s.out.size();
        double sent = s.send("\x1b");
        std::size_t menu = s.wait_for(menu_first_row, from, 3);
        if (menu != std::string::npos) esc_ms.push_back((s.time_of(menu) - sent) * 1000);
        s.stop();
    }
    unlink(dat_path(o).c_str());
    std::printf("starts (/L1000, LANG=C.UTF-8, ZELTO_AMBIWIDTH=1; %zu tries):\n", banner_ms.size());
    std::printf("  exec -> first byte        median %.2f ms, max %.2f ms\n", median(first_ms), largest(first_ms));
    std::printf("  exec -> banner            median %.2f ms, max %.2f ms\n", median(banner_ms), largest(banner_ms));
    std::printf(
        "  Esc -> menu drawn         median %.2f ms, max %.2f ms over %zu tries"
        " (includes the wait for the rest of an escape sequence)\n",
        median(esc_ms), largest(esc_ms), esc_ms.size());
}

// Runs one start to the idle main screen and ends it with Esc Esc.
void start_and_end(Session& s) {
    s.wait_for(banner, 0, 10);
    s.settle(1.0);
    std::size_t from = s.out.size();
    s.send("\x1b");
    s.wait_for(menu_first_row, from, 5);
    s.watch(1.0);  // the menu drops keys until they have been quiet for half a second
    s.send("\x1b");
    if (!s.wait_exit(10)) s.stop();
}

// iconv calls from the start to the idle main screen (and the ending).
void measure_iconv(const Options& o) {
    std::printf("iconv calls at start (to the idle main screen, then Esc Esc):\n");
    char log[] = "/tmp/zelto-bench-iconv-XXXXXX";
    int fd = mkstemp(log);
    if (fd >= 0) close(fd);
    if (!o.iconv_shim.empty() && fd >= 0) {
        unlink(dat_path(o).c_str());
        {
            Session s({o.binary,
                       o.folder,
                       {"/L1000"},
                       {},
                       {"LD_PRELOAD=" + o.iconv_shim, std::string("ZELTO_BENCH_ICONV_LOG=") + log}});
            start_and_end(s);
        }
        std::ifstream f(log);
        long opens = -1, calls = -1, closes = -1;
        if (f >> opens >> calls >> closes)
            std::printf("  LD_PRELOAD shim           iconv_open %ld, iconv %ld, iconv_close %ld\n", opens, calls,
                        closes);
        else
            std::printf("  LD_PRELOAD shim           0 (no iconv function was called)\n");
    } else {
        std::printf("  LD_PRELOAD shim           not measured (no --iconv-shim)\n");
    }
    if (system("command -v ltrace >/dev/null 2>&1") == 0 && fd >= 0) {
        unlink(dat_path(o).c_str());
        {
            Session s({o.binary, o.folder, {"/L1000"}, {"ltrace", "-c", "-o", log, "-e", "iconv*"}, {}});
            start_and_end(s);
        }
        // The summary's last line: "100.00  seconds  usecs/call  calls  total".
        std::ifstream f(log);
        std::string line, total;
        while (std::getline(f, line))
            if (line.find("total") != std::string::npos) total = line;
        long calls = 0;
        if (!total.empty()) {
            std::istringstream t(total);
            double pct = 0, secs = 0;
            t >> pct >> secs >> calls;
        }
        std::printf("  ltrace -c -e 'iconv*'     %ld calls in all%s\n", calls,
                    total.empty() ? " (no summary line: none traced)" : "");
    } else {
        std::printf("  ltrace -c                 not measured (ltrace is not installed)\n");
    }
    unlink(log);
    unlink(dat_path(o).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options o;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--idle-seconds" && i + 1 < argc)
            o.idle_s = std::atof(argv[++i]);
        else if (a == "--draws" && i + 1 < argc)
            o.draws = std::atoi(argv[++i]);
        else if (a == "--tries" && i + 1 < argc)
            o.tries = std::atoi(argv[++i]);
        else if (a == "--iconv-shim" && i + 1 < argc)
            o.iconv_shim = argv[++i];
        else if (a == "--cues")
            o.cues = true;
        else
            positional.push_back(a);
    }
    if (positional.size() != 2 || o.idle_s <= 0 || o.draws <= 0 || o.tries <= 0) {
        std::fprintf(stderr,
                     "usage: %s ZELTO_BINARY LIST_FOLDER [--idle-seconds N] [--draws N] [--tries N]"
                     " [--iconv-shim PATH] [--cues]\n",
                     argv[0]);
        return 2;
    }
    o.binary = positional[0];
    o.folder = positional[1];
    signal(SIGPIPE, SIG_IGN);
    use_schedstat = schedstat_readable(getpid());
    std::printf("binary %s; %ld cores online; processor time from %s\n", o.binary.c_str(),
                sysconf(_SC_NPROCESSORS_ONLN),
                use_schedstat ? "/proc/PID/task/*/schedstat (ns)" : "/proc/PID/task/*/stat utime+stime (ticks)");
    std::vector<double> pauses = measure_draws(o);
    if (o.cues) return 0;
    measure_screens(o);  // before anything else deletes the ZELTO.DAT that the draws left
    std::printf("delays from the long right press (/M, 3 presses):\n");
    measure_long_press(o, pauses);
    measure_starts(o);
    measure_iconv(o);
}
