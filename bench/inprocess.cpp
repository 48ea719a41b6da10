// Measures, inside one process with the real host: the calibrated delays
// against the wall clock, and the cost of a full repaint of the screen.
//   bench/run prints these figures together with the pty measurements.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "display/draw.h"
#include "driver/state.h"
#include "driver/timing.h"
#include "lists/names.h"
#include "platform/console.h"
#include "screens/screens.h"

using namespace zelto;

namespace {

double now_s(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void time_delay(const char* name, void (*delay)(), double nominal, int repeats) {
    double total = 0;
    for (int i = 0; i < repeats; ++i) {
        double start = now_s(CLOCK_MONOTONIC);
        delay();
        total += now_s(CLOCK_MONOTONIC) - start;
    }
    double mean = total / repeats;
    std::printf("%-16s nominal %7.1f ms  measured %7.2f ms  (%+.2f %%)\n", name, nominal * 1000, mean * 1000,
                (mean - nominal) / nominal * 100);
}

void build_screen() {
    // Keys come from an empty pipe that stays open, the screen goes nowhere.
    static int keys[2] = {-1, -1};
    if (keys[0] < 0 && pipe(keys) == 0) dup2(keys[0], 0);
    int saved = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    state.background_codes = 1;
    state.name_count = 12;
    for (int k = 1; k <= 12; ++k) name_table[k].assign("ABCDEF");
    start_afresh();
    clear_screen();
    draw_title();
    draw_counter_boxes();
    draw_name_frame();
    draw_instruction_lines();
    draw_number_grid();
    state.remaining = 11;
    state.draw_range = 12;
    state.units_per_second = 0;  // no pauses while building
    next_draw();
    park_cursor();
    dup2(saved, 1);
    close(saved);
    close(null);
}

void time_repaint(const char* name, Encoding encoding, int ambiguous) {
    console_configure(encoding, ambiguous);
    build_screen();
    // Bytes of one repaint, through a pipe.
    int fds[2];
    if (pipe(fds) != 0) return;
    int saved = dup(1);
    dup2(fds[1], 1);
    repaint_screen();
    dup2(saved, 1);
    close(fds[1]);
    long bytes = 0;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) bytes += n;
    close(fds[0]);
    // Processor time per repaint, writing to /dev/null.
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    const int repeats = 2000;
    double start = now_s(CLOCK_PROCESS_CPUTIME_ID);
    for (int i = 0; i < repeats; ++i) repaint_screen();
    double per = (now_s(CLOCK_PROCESS_CPUTIME_ID) - start) / repeats;
    dup2(saved, 1);
    close(null);
    close(saved);
    std::printf("repaint %-22s %6ld bytes  %7.3f ms of processor time\n", name, bytes, per * 1000);
}

}  // namespace

int main() {
    std::printf("Calibrating the delay unit against the clock (1-2 s)...\n");
    calibrate_delay();
    std::printf("units_per_second = %d\n", state.units_per_second);
    time_delay("delay_second", delay_second, 1.0, 5);
    time_delay("delay_tenth", delay_tenth, 0.1, 20);
    time_delay("delay_twentieth", delay_twentieth, 0.05, 40);

    time_repaint("Shift-JIS", Encoding::sjis, 1);
    time_repaint("UTF-8, narrow ambiguous", Encoding::utf8, 1);
    time_repaint("UTF-8, wide ambiguous", Encoding::utf8, 2);
}
