// Runs the real program in a pseudo-terminal and measures what a presenter's
// laptop feels: processor time used on the idle main screen, and the time
// from a key written to the terminal to the program's first byte in reply.
//   usage: bench_pty ZELTO_BINARY LIST_FOLDER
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
#include <string>
#include <vector>

namespace {

double now_s() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Reads until the program has been quiet for quiet_s; returns the bytes read.
std::string drain(int fd, double quiet_s) {
    std::string out;
    double last = now_s();
    while (now_s() - last < quiet_s) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10) > 0) {
            char buffer[4096];
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, static_cast<std::size_t>(n));
            last = now_s();
        }
    }
    return out;
}

double cpu_seconds(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE* f = std::fopen(path, "r");
    if (!f) return -1;
    char buffer[1024];
    std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = 0;
    const char* p = std::strrchr(buffer, ')');
    unsigned long utime = 0, stime = 0;
    // Fields after the command name: state is field 3; utime 14, stime 15.
    std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ZELTO_BINARY LIST_FOLDER\n", argv[0]);
        return 2;
    }
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
        if (chdir(argv[2]) != 0) _exit(127);
        setenv("ZELTO_AMBIWIDTH", "1", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        execl(argv[1], argv[1], "/L400", static_cast<char*>(nullptr));
        _exit(127);
    }
    drain(master, 1.5);  // title and main screen

    double cpu0 = cpu_seconds(pid), t0 = now_s();
    drain(master, 10.0);
    double cpu = cpu_seconds(pid) - cpu0, wall = now_s() - t0;
    std::printf("idle main screen: %.3f s of processor time in %.1f s = %.2f %% of one core\n", cpu, wall,
                cpu / wall * 100);

    // Space toggles the display style: the program answers at once.
    std::vector<double> latencies;
    for (int i = 0; i < 60; ++i) {
        double start = now_s();
        if (write(master, " ", 1) != 1) break;
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0) break;
        latencies.push_back(now_s() - start);
        drain(master, 0.05);
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty())
        std::printf("key to first byte: median %.2f ms, max %.2f ms over %zu keys\n",
                    latencies[latencies.size() / 2] * 1000, latencies.back() * 1000, latencies.size());
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}
