// Measures, inside one process on the real host: the calibrated delays
// against the wall clock, the cost of a full repaint of the main screen, and
// of turning a name into its big letters.
//   bench/run prints these figures together with the pty measurements.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "app/list_file.h"
#include "draw/draw.h"
#include "draw/random.h"
#include "names/name_list.h"
#include "platform/posix_host.h"
#include "screens/main_screen.h"
#include "screens/next_draw.h"
#include "screens/reveal.h"
#include "screens/ui.h"
#include "terminal/console.h"
#include "terminal/timing.h"
#include "text/sjis.h"

using namespace zelto;

namespace {

double now_s(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Times one kind of delay: the mean real length against the nominal length
// and against what its unit count is meant to last (units x unit length).
void time_delay(const char* name, Console& con, Timing& timing, void (*delay)(Console&, Timing&), double nominal_s,
                std::int32_t units, int repeats) {
    double total = 0, worst = 0;
    for (int i = 0; i < repeats; ++i) {
        double start = now_s(CLOCK_MONOTONIC);
        delay(con, timing);
        double length = now_s(CLOCK_MONOTONIC) - start;
        total += length;
        if (length > worst) worst = length;
    }
    double mean = total / repeats;
    double intended = static_cast<double>(units) * timing.unit_us / 1e6;
    std::printf(
        "%-16s nominal %7.1f ms  intended %7.2f ms (%d units)  real %7.2f ms  real/intended %.4f  worst %.2f ms\n",
        name, nominal_s * 1000, intended * 1000, units, mean * 1000, mean / intended, worst * 1000);
}

// Draws the main screen with a name shown, into the console's model.
// No delays (units_per_second 0) and no keys: standard input is an empty
// pipe that stays open, so the program's key checks find nothing.
struct NothingAfterTheName final : NameShownWork {
    void name_shown(int) override {}
};

void build_screen(Ui& ui, Draw& draw, NameList& list, MainScreen& screen, Sheet& sheet) {
    static int keys[2] = {-1, -1};
    if (keys[0] < 0 && pipe(keys) == 0) dup2(keys[0], 0);
    list.count = 12;
    for (int k = 1; k <= list.count; ++k) list.slots[static_cast<std::size_t>(k)].assign("ABCDEF");
    start_afresh(draw, list.count, seed_from_time(0, 0));
    std::int32_t saved_units = ui.timing.units_per_second;
    ui.timing.units_per_second = 0;
    build_main_screen(ui, draw, list, screen);
    NothingAfterTheName nothing;
    next_draw(ui, draw, take_next(draw, list.count), list, screen, sheet, nothing);
    ui.timing.units_per_second = saved_units;
}

// Bytes and processor time of one full repaint (what Ctrl-L and a resize
// send), written to a file and to /dev/null.
void time_repaint(const char* name, Encoding encoding, int ambiguous, Palette palette = Palette::terminal) {
    PosixHost host;
    Console con(host);
    con.configure(encoding, ambiguous);
    con.out.set_palette(palette);
    Timing timing;
    Ui ui{con, timing};
    Draw draw;
    NameList list;
    MainScreen screen;
    Sheet sheet;

    int saved = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    build_screen(ui, draw, list, screen, sheet);
    con.out.flush();

    // One repaint into a scratch file, to count its bytes.
    char path[] = "/tmp/zelto-bench-XXXXXX";
    int file = mkstemp(path);
    long bytes = -1;
    if (file >= 0) {
        unlink(path);
        dup2(file, 1);
        con.out.repaint();
        con.out.flush();
        struct stat st {};
        if (fstat(file, &st) == 0) bytes = static_cast<long>(st.st_size);
        close(file);
    }

    dup2(null, 1);
    const int repeats = 2000;
    double start = now_s(CLOCK_PROCESS_CPUTIME_ID);
    for (int i = 0; i < repeats; ++i) {
        con.out.repaint();
        con.out.flush();
    }
    double per = (now_s(CLOCK_PROCESS_CPUTIME_ID) - start) / repeats;
    dup2(saved, 1);
    close(null);
    close(saved);
    std::printf("repaint %-24s %6ld bytes  %7.3f ms of processor time\n", name, bytes, per * 1000);
}

// Processor time of one name's big letters (the glyph lookups and the sheet).
// A name of a --list file is fitted to the field first, in as many settings
// as it takes.
void time_sheet(const char* name, std::string_view text, PixelRows sharpest,
                NameSource source = NameSource::list_file) {
    Sheet sheet;
    const int repeats = 20000;
    double start = now_s(CLOCK_PROCESS_CPUTIME_ID);
    for (int i = 0; i < repeats; ++i) build_sheet(sheet, text, sharpest, source);
    double per = (now_s(CLOCK_PROCESS_CPUTIME_ID) - start) / repeats;
    std::printf("big letters %-28s %7.2f us of processor time\n", name, per * 1e6);
}

// Wall time of loading a ZELTO.ZLT of nothing but comments (kanji-first
// lines, which never end the list, so every line is read), against the
// floor of reading the same file and finding its line ends.
void time_comment_list(const char* name, std::string_view line, std::size_t megabytes) {
    char folder[] = "/tmp/zelto-bench-XXXXXX";
    char here[4096];
    if (mkdtemp(folder) == nullptr || getcwd(here, sizeof here) == nullptr || chdir(folder) != 0) return;
    std::string chunk;
    while (chunk.size() < (1u << 20)) chunk += line;
    int fd = open("ZELTO.ZLT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (std::size_t i = 0; i < megabytes && fd >= 0; ++i)
        if (write(fd, chunk.data(), chunk.size()) != static_cast<long>(chunk.size())) break;
    if (fd >= 0) close(fd);
    auto load = std::make_unique<ListLoad>();
    double start = now_s(CLOCK_MONOTONIC);
    FileError error = read_list_file(*load);
    double loading = now_s(CLOCK_MONOTONIC) - start;
    // The floor: the bytes read and their line feeds counted.
    static char buffer[1 << 16];
    long lines = 0;
    start = now_s(CLOCK_MONOTONIC);
    fd = open("ZELTO.ZLT", O_RDONLY);
    for (long n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;)
        for (const char* p = buffer; (p = static_cast<const char*>(std::memchr(p, '\n', buffer + n - p))); ++p) ++lines;
    if (fd >= 0) close(fd);
    double floor = now_s(CLOCK_MONOTONIC) - start;
    unlink("ZELTO.ZLT");
    if (chdir(here) != 0 || rmdir(folder) != 0) std::printf("(the bench's folder %s stays)\n", folder);
    std::printf("ZELTO.ZLT of %zu MB of comments, %-10s %7.1f ms (%d names%s); reading its %ld lines %6.1f ms: %.1fx\n",
                chunk.size() * megabytes / 1000000, name, loading * 1000, load->list.count,
                error == FileError::none ? "" : ", failed", lines, floor * 1000, loading / floor);
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    {
        PosixHost host;
        Console con(host);
        con.configure(Encoding::utf8, 1);
        Timing timing;
        read_delay_factor(timing, std::getenv("MDELAY"));
        std::printf("Calibrating the delay unit against the clock (1-2 s)...\n");
        double start = now_s(CLOCK_PROCESS_CPUTIME_ID);
        calibrate_delay(con, timing);
        std::printf("units_per_second = %d (unit %d us; the calibration used %.1f ms of processor time)\n",
                    timing.units_per_second, timing.unit_us, (now_s(CLOCK_PROCESS_CPUTIME_ID) - start) * 1000);
        std::int32_t ups = timing.units_per_second;
        time_delay("delay_second", con, timing, delay_second, 1.0, ups, 3);
        time_delay("delay_half", con, timing, delay_half, 0.5, 5 * (ups / 10), 4);
        time_delay("delay_tenth", con, timing, delay_tenth, 0.1, ups / 10, 20);
        time_delay("delay_twentieth", con, timing, delay_twentieth, 0.05, (ups - 1) / 20, 40);
    }
    time_repaint("Shift-JIS", Encoding::sjis, 1);
    time_repaint("UTF-8, narrow ambiguous", Encoding::utf8, 1);
    time_repaint("UTF-8, wide ambiguous", Encoding::utf8, 2);
    time_repaint("UTF-8, the cube", Encoding::utf8, 1, Palette::cube);
    time_repaint("UTF-8, 24-bit colours", Encoding::utf8, 1, Palette::fixed);
    time_comment_list("Shift-JIS", std::string("漢字の見出し、コメント行です。名簿の説明"_sj) + "\r\n", 200);
    time_comment_list("UTF-8", "漢字の見出し、コメント行です。名簿の説明\r\n", 200);
    time_sheet("\"ABCDEF\" (built-in)", "ABCDEF", PixelRows::fourteen);
    time_sheet("\"長谷川翔太\" at 14 pixel rows", "長谷川翔太", PixelRows::fourteen);
    time_sheet("\"長谷川翔\" at 7 pixel rows", "長谷川翔", PixelRows::seven);
    time_sheet("--list \"佐々木 健太郎\" at 14 rows", "佐々木 健太郎", PixelRows::fourteen, NameSource::roster);
    time_sheet("--list \"勅使河原 真由美\" at 7 rows", "勅使河原 真由美", PixelRows::seven, NameSource::roster);
    time_sheet("--list 40 kanji at 14 rows (cut)",
               "龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍龍", PixelRows::fourteen,
               NameSource::roster);
}
