/*
 * Runs a terminal program inside a pseudo terminal and lets a test type to it, wait for its output
 * and check the resulting screen. A session forks the program on the slave side of the pty. Bytes
 * read from the master side are logged raw, stripped of APC strings, adjusted for ambiguous width
 * and then given to libvterm, whose screen the queries and assertions read. Keys, mouse reports
 * and the answers a terminal owes the program share one queue, which is written back without
 * blocking. There is no reader thread, so the screen moves on when a wait, a resize or an
 * injection reads or feeds bytes. Helpers for temporary files, escaped text and printable cells
 * support the failure messages.
 */
#include "tests/e2e/harness.h"

#include <vterm.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <tuple>

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ============================================================ ambiguous width

namespace {

struct Range {
    std::uint32_t first, last;
};
constexpr Range ambiguous_ranges[] = {
#include "tests/e2e/ambiguous_width.inc"
};
constexpr std::size_t range_count = std::size(ambiguous_ranges);

// Index of each range's first code point in the concatenated table.
constexpr auto range_starts = [] {
    // Ranges 10-12 and 20-21 give starts 0 and 3: the first range holds three code points, so the
    // second begins at index 3.
    std::array<std::uint32_t, range_count> starts{};
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < range_count; ++i) {
        starts[i] = n;
        n += ambiguous_ranges[i].last - ambiguous_ranges[i].first + 1;
    }
    return starts;
}();
// Total of code points in all ranges: the start of the last range plus its length. With ranges
// 10-12 and 20-21 that is 3 + 21 - 20 + 1 = 5.
constexpr std::uint32_t ambiguous_count = range_starts[range_count - 1] + ambiguous_ranges[range_count - 1].last -
                                          ambiguous_ranges[range_count - 1].first + 1;

// Stand-ins come from CJK Extension B (plane 2): libvterm draws them two wide
// and the program, whose texts all come from CP932, never writes them. The
// main CJK block would not do: real kanji written by the program would be
// taken for stand-ins.
constexpr std::uint32_t stand_in_base = 0x20000;
static_assert(stand_in_base + ambiguous_count <= 0x2A6DF, "stand-ins must stay inside CJK Extension B");

constexpr bool table_is_sorted() {
    for (std::size_t i = 0; i < range_count; ++i) {
        if (ambiguous_ranges[i].first > ambiguous_ranges[i].last) return false;
        if (i > 0 && ambiguous_ranges[i].first <= ambiguous_ranges[i - 1].last) return false;
    }
    return true;
}
static_assert(table_is_sorted());

// Index into the table, or -1.
long ambiguous_index(std::uint32_t cp) {
    // Binary search for the first range whose last code point is not below cp. With ranges 10-12
    // and 20-21, cp 15 ends at the second range and is then refused because it lies before 20; cp
    // 21 ends there too and yields 3 + 1 = 4. A cp above the whole table leaves lo at range_count,
    // which must be tested before the range is read.
    std::size_t lo = 0, hi = range_count;
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (ambiguous_ranges[mid].last < cp)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == range_count || cp < ambiguous_ranges[lo].first) return -1;
    return static_cast<long>(range_starts[lo] + (cp - ambiguous_ranges[lo].first));
}

}  // namespace

bool is_ambiguous(std::uint32_t code_point) { return ambiguous_index(code_point) >= 0; }

std::uint32_t wide_stand_in(std::uint32_t code_point) {
    long i = ambiguous_index(code_point);
    return i < 0 ? 0 : stand_in_base + static_cast<std::uint32_t>(i);
}

std::uint32_t from_stand_in(std::uint32_t code_point) {
    if (code_point < stand_in_base || code_point >= stand_in_base + ambiguous_count) return code_point;
    std::uint32_t index = code_point - stand_in_base;
    // upper_bound finds the first range starting after index, and the one before it holds the
    // index. With starts 0, 3 and 5, index 4 finds the third entry, so r is 1 and the offset
    // within that range is 1. The first start is 0, so the subtraction cannot go below the first
    // range.
    std::size_t r = std::upper_bound(range_starts.begin(), range_starts.end(), index) - range_starts.begin() - 1;
    return ambiguous_ranges[r].first + (index - range_starts[r]);
}

// Encodes by value alone, without refusing surrogates or values past U+10FFFF. U+2500 takes the
// three-byte branch: 0xE0|2, 0x80|0x14 and 0x80|0, that is E2 94 80.
std::string utf8(std::uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

std::string escaped(std::string_view bytes) {
    std::string out;
    char buf[8];
    // The loop variable must be unsigned: with a signed char, bytes from 0x80 up would be
    // negative, pass the test for control bytes and lose their place in the text.
    for (unsigned char c : bytes) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == 0x1b)
            out += "\\e";
        else if (c < 0x20 || c == 0x7f) {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);  // UTF-8 and Shift-JIS bytes as they are
        }
    }
    return out;
}

// ================================================================ temp folder

TempDir::TempDir() {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X characters in place, so the string must be writable and holds the
    // real folder name afterwards. An empty TMPDIR is treated like an unset one.
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelto-e2e-XXXXXX";
    if (!::mkdtemp(templ.data())) {
        ADD_FAILURE() << "mkdtemp " << templ << ": " << std::strerror(errno);
        // path_ stays empty here, which tells the destructor that there is no folder to remove.
        return;
    }
    path_ = templ;
}

// Errors go into ec so that nothing is thrown from the destructor. Rights are added to an entry
// before the iterator steps past it, because a folder without read and search rights could not be
// entered.
TempDir::~TempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    // Tests may leave read-only files or folders behind; make them removable.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

void TempDir::write(std::string_view name, std::string_view bytes) const {
    // Binary mode and truncation make the file hold exactly the given bytes, whatever it held
    // before. The stream is tested once after the write, which also covers a failed open.
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << file(name);
}

std::string TempDir::read(std::string_view name) const {
    std::ifstream in(file(name), std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << file(name);
        return {};
    }
    // istreambuf_iterator copies the bytes unformatted; the formatted stream iterator would skip
    // white space.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TempDir::exists(std::string_view name) const {
    struct stat st;
    // lstat looks at the name itself, so a symbolic link counts as existing even when its target
    // is gone.
    return ::lstat(file(name).c_str(), &st) == 0;
}

void TempDir::remove(std::string_view name) const {
    std::error_code ec;
    // Removes a folder with its contents as well as a single file. Errors, including a missing
    // name, are ignored.
    fs::remove_all(file(name), ec);
}

std::vector<std::string> TempDir::list() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path_, ec)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to let tests compare the list
    // directly.
    std::sort(names.begin(), names.end());
    return names;
}

// source is used as given, while name is taken inside the temporary folder. The copy is made
// through memory, and permissions and times are not carried over.
void TempDir::copy_in(const std::string& source, std::string_view name) const {
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << source;
        return;
    }
    write(name, std::string(std::istreambuf_iterator<char>(in), {}));
}

// Follows symbolic links and drops the fraction of a second, so a time given to set_mtime reads
// back as the same number. After a failure the result is -1.
std::int64_t TempDir::mtime(std::string_view name) const {
    struct stat st;
    if (::stat(file(name).c_str(), &st) != 0) {
        ADD_FAILURE() << "cannot stat " << file(name);
        return -1;
    }
    return st.st_mtim.tv_sec;
}

void TempDir::set_mtime(std::string_view name, std::int64_t seconds) const {
    // The first entry is the access time and the second the modification time; both get the same
    // whole second.
    struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    if (::utimensat(AT_FDCWD, file(name).c_str(), times, 0) != 0)
        ADD_FAILURE() << "cannot set the time of " << file(name);
}

std::string source_path(std::string_view relative) {
    return std::string(ZELTO_SOURCE_DIR) + "/" + std::string(relative);
}

// ====================================================================== mouse

std::string mouse_report(MouseAction action, Button button, int row, int col, int modifiers) {
    // The SGR report carries one number: button plus modifier bits, plus 32 for motion. A button
    // value of 0 with modifiers 4 in motion gives 36, and at row 5, column 10 the report is ESC [
    // < 36 ; 10 ; 5 M. The column goes before the row, and release differs from press by its final
    // m.
    int code = static_cast<int>(button) + modifiers;
    if (action == MouseAction::motion) code += 32;
    char buf[48];
    std::snprintf(buf, sizeof buf, "\x1b[<%d;%d;%d%c", code, col, row, action == MouseAction::release ? 'm' : 'M');
    return buf;
}

// ============================================================ screen values

std::ostream& operator<<(std::ostream& os, const Pos& p) { return os << "(" << p.row << "," << p.col << ")"; }

std::ostream& operator<<(std::ostream& os, const Color& c) {
    switch (c.kind) {
        case Color::Kind::standard: return os << "default";
        case Color::Kind::indexed: return os << static_cast<int>(c.index);
        case Color::Kind::rgb:
            return os << "rgb(" << static_cast<int>(c.r) << "," << static_cast<int>(c.g) << "," << static_cast<int>(c.b)
                      << ")";
    }
    return os;
}

namespace {

// Serves the printed form of a cell and also the attribute map in Session::dump, which compares
// these words to tell styles apart. An attribute left out here would vanish from both.
std::string style_words(const Cell& c) {
    std::ostringstream os;
    os << "fg " << c.fg << ", bg " << c.bg;
    if (c.bold) os << ", bold";
    if (c.underline) os << ", underline";
    if (c.italic) os << ", italic";
    if (c.blink) os << ", blink";
    if (c.reverse) os << ", reverse";
    return os.str();
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Cell& c) {
    return os << "{\"" << escaped(c.text) << "\" width " << c.width << ", " << style_words(c) << "}";
}

// Replaces the program and arguments of base and keeps its other settings, such as size and
// environment.
Options shell(std::string script, Options base) {
    base.program = "/bin/sh";
    base.args = {"-c", std::move(script)};
    return base;
}

// ==================================================================== session

struct VtermHooks {
    static void output(const char* s, size_t len, void* user) {
        auto* session = static_cast<Session*>(user);
        std::string_view bytes(s, len);
        // libvterm's own answer to the device attributes query is swapped for one containing
        // attribute 4, which announces sixel graphics. The comparison is with the whole chunk
        // handed to this callback, so other replies pass unchanged.
        if (session->options_.sixel_terminal && bytes == "\x1b[?1;2c") bytes = "\x1b[?62;4;22c";
        // The answer is queued and not written here, because this runs in the middle of libvterm's
        // parsing. Session::feed flushes the queue once the parser has returned.
        session->to_program_.append(bytes);
    }
    static int bell(void* user) {
        ++static_cast<Session*>(user)->bells_;
        return 1;
    }
    static int termprop(VTermProp prop, VTermValue* val, void* user) {
        auto* s = static_cast<Session*>(user);
        // libvterm reports mode changes through this callback, so the session keeps the latest
        // values for tests to look at.
        if (prop == VTERM_PROP_MOUSE) s->mouse_mode_ = val->number;
        if (prop == VTERM_PROP_CURSORVISIBLE) s->cursor_visible_ = val->boolean;
        return 1;
    }
};

struct VtermFallbacks {
    static int osc(const char* command, size_t length, void* user) {
        auto* s = static_cast<Session*>(user);
        // The query must match exactly: only palette entry 16 is answered, as black. Without
        // answer_colours the program gets no reply, like on a terminal that does not support the
        // question.
        if (s->options_.answer_colours && std::string_view(command, length) == "4;16;?")
            s->to_program_.append("\x1b]4;16;rgb:0000/0000/0000\x1b\\");
        return 1;
    }
    static int csi(const char* leader, const long args[], int argcount, const char* intermed, char command,
                   void* user) {
        auto* s = static_cast<Session*>(user);
        (void)leader, (void)intermed;
        bool pictures = s->options_.sixel_terminal || s->options_.kitty_terminal;
        // CSI 16 t asks for the size of a character cell in pixels. The answer means 20 high and
        // 10 wide, and is given only when one of the picture protocols is being emulated.
        if (pictures && command == 't' && argcount >= 1 && args[0] == 16) s->to_program_.append("\x1b[6;20;10t");
        return 1;
    }
};

namespace {

// The tables are filled by position, so each entry has to keep the place that libvterm's structure
// gives it. A null entry leaves that kind of event without a handler.
const VTermParserCallbacks parser_fallbacks = {
    nullptr,              // text
    nullptr,              // control
    nullptr,              // escape
    VtermFallbacks::csi,  // csi
    VtermFallbacks::osc,  // osc
    nullptr,              // dcs
    nullptr,              // resize
};

const VTermScreenCallbacks screen_callbacks = {
    nullptr,               // damage
    nullptr,               // moverect
    nullptr,               // movecursor
    VtermHooks::termprop,  // settermprop
    VtermHooks::bell,      // bell
    nullptr,               // resize
    nullptr,               // sb_pushline
    nullptr,               // sb_popline
};

// The environment the program starts with, as NAME=value strings.
std::vector<std::string> make_environment(const Options& o) {
    const char* home = std::getenv("HOME");
    // The list is built from scratch and not copied from the test runner, so variables set in the
    // runner's own environment do not change results. HOME is the one value taken over, with /tmp
    // as the fallback.
    std::vector<std::pair<std::string, std::string>> env = {
        {"PATH", "/usr/local/bin:/usr/bin:/bin"},
        {"HOME", home && *home ? home : "/tmp"},
        {"LANG", "C.UTF-8"},
        {"LC_ALL", "C.UTF-8"},
        {"TERM", "xterm"},
    };
    for (const auto& [name, value] : o.env) {
        auto it = std::find_if(env.begin(), env.end(), [&](const auto& e) { return e.first == name; });
        if (it != env.end())
            it->second = value;
        else
            env.emplace_back(name, value);
    }
    // Removal comes after the additions, so a name that is both in env and in unset ends up unset.
    // This also lets a test drop one of the defaults above.
    for (const auto& name : o.unset) std::erase_if(env, [&](const auto& e) { return e.first == name; });
    std::vector<std::string> out;
    for (const auto& [name, value] : env) out.push_back(name + "=" + value);
    return out;
}

// Bytes of one UTF-8 sequence announced by `lead`, or 0 if `lead` starts none.
int utf8_length(unsigned char lead) {
    // C0 and C1 could start only overlong forms and F5 upward would pass U+10FFFF, so they return
    // 0 like ASCII and stray continuation bytes. The caller then passes them on as single bytes.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

int elapsed_ms(Clock::time_point since) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Never negative, because poll takes a negative timeout as waiting without limit. Parts of a
// millisecond are cut off.
int ms_until(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

// rows_ and cols_ are read from options_, so options_ has to be declared before them in the class.
// The libvterm callbacks keep the address of this object, which therefore must not move while vt_
// exists.
Session::Session(Options options) : options_(std::move(options)), rows_(options_.rows), cols_(options_.cols) {
    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, VtermHooks::output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &screen_callbacks, this);
    vterm_screen_set_unrecognised_fallbacks(screen_, &parser_fallbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    // The reset follows the registration of the callbacks, so the terminal properties it sets are
    // reported to the hooks as well.
    vterm_screen_reset(screen_, 1);
    // The quiet time is counted from here until the program writes something, so a session without
    // output can become quiet too.
    last_output_ = Clock::now();

    // Everything the child needs is built before fork: after it, only
    // async-signal-safe calls.
    std::vector<std::string> args = {options_.program};
    args.insert(args.end(), options_.args.begin(), options_.args.end());
    std::vector<char*> argv;
    // argv and envp hold pointers into the strings of args and env. Those vectors must not be
    // changed after this point, and they live until the constructor returns; the child has its own
    // copy of the memory.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = make_environment(options_);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string cwd = options_.cwd;

    struct winsize ws = {};
    ws.ws_row = static_cast<unsigned short>(rows_);
    ws.ws_col = static_cast<unsigned short>(cols_);
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master_, &slave, name, nullptr, &ws) != 0) {
        ADD_FAILURE() << "openpty: " << std::strerror(errno);
        master_ = -1;
        // Marking the session as reaped keeps the waits and the destructor from looking for a
        // child that was never started. master_ at -1 makes reads, writes and resizes skip the
        // pty.
        reaped_ = true;
        return;
    }
    slave_name_ = name;
    ::tcgetattr(slave, &initial_modes_);

    // After the fork the parent closes its copy of slave. While it held one, reading the master
    // would not report that the program's side is closed, and the end of output would go
    // unnoticed.
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(master_);
        // login_tty starts a new session, makes the slave its controlling terminal and puts it on
        // descriptors 0 to 2. This has to come before the descriptors from 3 up are closed, and it
        // makes the child's pid its process group id as well.
        if (::login_tty(slave) != 0) ::_exit(126);
        // The test runner may ignore or block signals; the program must not
        // inherit that.
        for (int sig = 1; sig < NSIG; ++sig)
            if (sig != SIGKILL && sig != SIGSTOP) ::signal(sig, SIG_DFL);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // Other sessions' pty masters must not leak into this program, or
        // their hang-ups would never be seen.
        ::syscall(SYS_close_range, 3U, ~0U, 0U);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) {
            // Descriptor 2 is the pty by now, so the message shows up on the emulated screen and
            // in the dump of a failing test. The length leaves out the closing zero byte.
            const char msg[] = "e2e harness: cannot enter the working folder\r\n";
            (void)!::write(2, msg, sizeof msg - 1);
            ::_exit(127);
        }
        ::execve(argv[0], argv.data(), envp.data());
        const char msg[] = "e2e harness: cannot start the program\r\n";
        (void)!::write(2, msg, sizeof msg - 1);
        ::_exit(127);
    }
    ::close(slave);
    if (pid_ < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        ::close(master_);
        master_ = -1;
        reaped_ = true;
        return;
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    // A pidfd becomes readable when the process exits, so pump can wait for output and exit in one
    // poll. If the call is not available the value is negative and pump asks waitpid instead.
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd_ >= 0) ::fcntl(pidfd_, F_SETFD, FD_CLOEXEC);
}

// The group is killed first and then the single pid, which covers a child that has not reached
// login_tty yet and so has no group of its own. The blocking reap afterwards leaves no zombie
// behind. Nothing is done for a program already reaped, since its pid may belong to another
// process by then.
Session::~Session() {
    if (!reaped_ && pid_ > 0) {
        // The program leads its own process group: take its children too.
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        reap(true);
    }
    if (pidfd_ >= 0) ::close(pidfd_);
    if (master_ >= 0) ::close(master_);
    if (vt_) vterm_free(vt_);
}

// ------------------------------------------------------------------ input

void Session::queue_input(std::string_view bytes) {
    to_program_.append(bytes);
    flush_input();
}

// Writes as much as the pty takes and keeps the rest in order. A partial write of 3 out of 10
// bytes erases those 3 and tries again with 7. Input is dropped when no master is open or when
// writing fails for good.
void Session::flush_input() {
    if (master_ < 0) {
        to_program_.clear();
        return;
    }
    while (!to_program_.empty()) {
        ssize_t n = ::write(master_, to_program_.data(), to_program_.size());
        if (n > 0) {
            to_program_.erase(0, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            return;  // the pty is full; pump() finishes when the program reads
        } else {
            to_program_.clear();  // the program is gone
            return;
        }
    }
}

void Session::type(std::string_view bytes) { queue_input(bytes); }

void Session::mouse(MouseAction action, Button button, int row, int col, int modifiers) {
    queue_input(mouse_report(action, button, row, col, modifiers));
}
void Session::press(Button button, int row, int col, int modifiers) {
    mouse(MouseAction::press, button, row, col, modifiers);
}
void Session::release(Button button, int row, int col, int modifiers) {
    mouse(MouseAction::release, button, row, col, modifiers);
}
void Session::click(Button button, int row, int col, int modifiers) {
    // Both reports are queued as one string, so a program reading its input normally receives the
    // press and the release together. press and release queue them separately.
    queue_input(mouse_report(MouseAction::press, button, row, col, modifiers) +
                mouse_report(MouseAction::release, button, row, col, modifiers));
}
void Session::move(int row, int col, Button held, int modifiers) {
    mouse(MouseAction::motion, held, row, col, modifiers);
}
void Session::wheel(bool up, int row, int col, int modifiers) {
    mouse(MouseAction::press, up ? Button::wheel_up : Button::wheel_down, row, col, modifiers);
}

// ----------------------------------------------------------------- output

void Session::feed_vterm(const char* bytes, std::size_t n) {
    if (n) vterm_input_write(vt_, bytes, n);
}

// The bytes without APC strings (ESC _ ... ESC \\), which are taken out and
// answered as the terminal would; an ESC at the end waits for its next byte.
std::string Session::without_apc(const char* bytes, std::size_t n) {
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char c = bytes[i];
        switch (apc_) {
            case Apc::outside:
                if (c == '\x1b')
                    apc_ = Apc::escape;
                else
                    out += c;
                break;
            case Apc::escape:
                if (c == '_') {
                    apc_ = Apc::inside;
                    apc_start_.clear();
                } else {
                    // The ESC did not start an APC string, so the held byte is passed on. If
                    // another ESC follows, one is given out and the state stays at escape, because
                    // the second may itself begin an APC string.
                    out += '\x1b';
                    if (c == '\x1b') break;
                    out += c;
                    apc_ = Apc::outside;
                }
                break;
            case Apc::inside:
            case Apc::inside_escape:
                // Only ESC followed by a backslash ends the string. Any other byte after an ESC
                // returns to the inside state, and that ESC is not stored.
                if (apc_ == Apc::inside_escape && c == '\\') {
                    end_apc();
                    apc_ = Apc::outside;
                    break;
                }
                apc_ = c == '\x1b' ? Apc::inside_escape : Apc::inside;
                // The keys that end_apc looks at stand at the front, so 256 bytes are kept and
                // picture data beyond that is swallowed without using memory.
                if (c != '\x1b' && apc_start_.size() < 256) apc_start_ += c;
                break;
        }
    }
    return out;
}

// Kitty's graphics query is answered OK for its image.
void Session::end_apc() {
    std::string_view text = apc_start_;
    if (!options_.kitty_terminal || !text.starts_with('G')) return;
    // The keys lie between the G and the first semicolon. From "Gi=31,s=1,a=q;AAAA" this takes
    // "i=31,s=1,a=q", and the number cut out below is "31". When the semicolon or the comma is
    // missing, the computed length is very large and substr stops at the end of the text.
    std::string_view keys = text.substr(1, text.find(';') - 1);
    if (keys.find("a=q") == std::string_view::npos) return;
    std::size_t id = keys.find("i=");
    if (id == std::string_view::npos) return;
    std::string_view number = keys.substr(id + 2, keys.find(',', id) - id - 2);
    to_program_.append("\x1b_Gi=").append(number).append(";OK\x1b\\");
}

// Replaces each ambiguous character by its wide stand-in when emulating a
// CJK terminal. A character cut at the end of a read waits for the rest in
// either mode: libvterm would show the two pieces as replacement characters.
void Session::feed(const char* bytes, std::size_t n) {
    std::string in = std::move(pending_utf8_);
    pending_utf8_.clear();
    // APC strings are taken out before characters are put together. All of this chunk passes
    // through that step first, so a graphics answer is queued ahead of the replies libvterm makes
    // for the same chunk.
    in.append(without_apc(bytes, n));
    std::string out;
    out.reserve(in.size() + 16);
    std::size_t i = 0;
    while (i < in.size()) {
        auto lead = static_cast<unsigned char>(in[i]);
        int len = utf8_length(lead);
        if (len == 0) {
            out += in[i++];
            continue;
        }
        std::size_t have = std::min(in.size() - i, static_cast<std::size_t>(len));
        bool valid = true;
        for (std::size_t k = 1; k < have; ++k)
            if ((static_cast<unsigned char>(in[i + k]) & 0xC0) != 0x80) valid = false;
        // Only a valid beginning is held back. If E2 97 ends a read, both bytes wait, and 8B in
        // the next read completes them; E2 followed by a letter is not held, because no later byte
        // could make it valid.
        if (valid && have < static_cast<std::size_t>(len)) {
            pending_utf8_ = in.substr(i);
            break;
        }
        if (!valid) {
            // Only the lead byte is passed on and the scan goes on with the next byte, so a valid
            // character right after a broken sequence is still recognised.
            out += in[i++];  // libvterm makes its own replacement of it
            continue;
        }
        // The mask keeps the payload bits of the lead byte, and each further byte adds six. E2 97
        // 8B starts with 2, becomes 0x97 and ends as 0x25CB.
        std::uint32_t cp = len == 2 ? (lead & 0x1F) : len == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
        // Overlong forms must not be taken for the character they imitate. E0 80 80 decodes to 0,
        // which is below 0x800, so its bytes go to libvterm unchanged.
        bool shortest = (len == 2) || (len == 3 && cp >= 0x800) || (len == 4 && cp >= 0x10000 && cp <= 0x10FFFF);
        std::uint32_t stand_in = shortest && options_.ambiguous_wide ? wide_stand_in(cp) : 0;
        if (stand_in)
            out += utf8(stand_in);
        else
            out.append(in, i, static_cast<std::size_t>(len));
        i += static_cast<std::size_t>(len);
    }
    feed_vterm(out.data(), out.size());
    // Parsing may have queued answers to queries in this output. They are sent at once, since the
    // program may be waiting for them before it writes more.
    flush_input();
}

// Takes the same path as program output, including answers sent back to the program, but adds
// nothing to raw_ and does not restart the quiet time. wait_output therefore does not see injected
// bytes.
void Session::inject(std::string_view bytes) { feed(bytes.data(), bytes.size()); }

bool Session::read_available() {
    if (master_ < 0 || master_eof_) return false;
    bool got = false;
    char buf[16384];
    // Bounded, so that a program writing without end cannot hold a wait.
    for (int round = 0; round < 64; ++round) {
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            raw_.append(buf, static_cast<std::size_t>(n));
            feed(buf, static_cast<std::size_t>(n));
            last_output_ = Clock::now();
            got = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        // EIO: every holder of the slave side has closed it.
        master_eof_ = true;
        // The output has ended, so a character cut short will not be completed. Its bytes go
        // straight to libvterm, because feed would hold them back again.
        std::string rest = std::move(pending_utf8_);
        pending_utf8_.clear();
        feed_vterm(rest.data(), rest.size());
        break;
    }
    return got;
}

void Session::reap(bool block) {
    // A pid that has been collected may be reused by the system, so waitpid is called until one
    // success and not after it.
    if (reaped_ || pid_ <= 0) return;
    int status = 0;
    pid_t r;
    do r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    while (r < 0 && errno == EINTR);
    // ECHILD means there is no child left to collect. Treating it as reaped keeps the waits from
    // asking for ever; status stays 0 in that case.
    if (r == pid_ || (r < 0 && errno == ECHILD)) {
        reaped_ = true;
        status_ = status;
    }
}

bool Session::pump(int timeout_ms) {
    flush_input();
    struct pollfd fds[2];
    int nfds = 0, master_slot = -1, pid_slot = -1;
    if (master_ >= 0 && !master_eof_) {
        master_slot = nfds;
        // POLLOUT is requested only while input is queued. A pty with free space is ready for
        // writing nearly all the time, so asking without need would make poll return at once and
        // turn the waits into busy loops.
        fds[nfds++] = {master_, static_cast<short>(POLLIN | (to_program_.empty() ? 0 : POLLOUT)), 0};
    }
    if (!reaped_ && pidfd_ >= 0) {
        pid_slot = nfds;
        fds[nfds++] = {pidfd_, POLLIN, 0};
    }
    // Without a pidfd the exit is noticed by polling waitpid now and then.
    if (!reaped_ && pidfd_ < 0) timeout_ms = std::min(timeout_ms, 10);
    if (nfds == 0) return false;
    int r = ::poll(fds, static_cast<nfds_t>(nfds), std::max(timeout_ms, 0));
    if (r < 0) return false;
    bool got = false;
    // POLLHUP and POLLERR lead to a read as well: output may still be buffered after a hang-up,
    // and it is the failing read that sets master_eof_.
    if (master_slot >= 0 && (fds[master_slot].revents & (POLLIN | POLLHUP | POLLERR))) got = read_available();
    if (master_slot >= 0 && (fds[master_slot].revents & POLLOUT)) flush_input();
    if (!reaped_ && (pidfd_ < 0 || (pid_slot >= 0 && fds[pid_slot].revents))) {
        reap(false);
        if (reaped_) {
            // The last output can still be on its way through the pty: read
            // until the slave side reports closed (EIO), which normally is at
            // once; a grandchild holding the pty open ends this after 200 ms.
            auto deadline = Clock::now() + std::chrono::milliseconds(200);
            while (master_ >= 0 && !master_eof_ && Clock::now() < deadline) {
                struct pollfd p = {master_, POLLIN, 0};
                if (::poll(&p, 1, ms_until(deadline)) <= 0) break;
                // read_available stands first on purpose. With got on the left, the short circuit
                // would skip the read as soon as something had been read before.
                got = read_available() || got;
            }
        }
    }
    return got;
}

// ---------------------------------------------------------------- waiting

void Session::fail(const Where& where, const std::string& message) const {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << message << "\n" << dump();
}

// Quiet means that no output arrived for quiet_ms while the cursor stands at the target. Without
// cursor_at the park position from the options is the target, and any_pos turns the cursor check
// off. Once no more output can come, the quiet time need not run out, but the cursor must still be
// right.
bool Session::wait_quiet(int quiet_ms, int timeout_ms, std::optional<Pos> cursor_at, Where where) {
    Pos target = cursor_at.value_or(options_.park);
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int quiet_for = elapsed_ms(last_output_);
        bool cursor_ok = target == any_pos || cursor() == target;
        if (cursor_ok && (quiet_for >= quiet_ms || no_more_output())) return true;
        if (!cursor_ok && no_more_output()) {
            std::ostringstream os;
            os << "wait_quiet: the output ended with the cursor at " << cursor() << ", not " << target;
            fail(where, os.str());
            return false;
        }
        if (Clock::now() >= deadline) {
            std::ostringstream os;
            os << "wait_quiet: no " << quiet_ms << " ms of quiet with the cursor at " << target << " within "
               << timeout_ms << " ms (cursor " << cursor() << ", last output " << quiet_for << " ms ago)";
            fail(where, os.str());
            return false;
        }
        // With the cursor in place only the rest of the quiet time is slept: 50 ms wanted and 30
        // ms passed leaves 20. With the cursor elsewhere only new output can help, so the wait may
        // last until the deadline, and output wakes it earlier.
        int wait = cursor_ok ? quiet_ms - quiet_for : ms_until(deadline);
        pump(std::min(std::max(wait, 1), ms_until(deadline)));
    }
}

bool Session::wait_until(const std::function<bool(const Session&)>& done, int timeout_ms, std::string_view what,
                         Where where) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // The condition is tested before the end of output and the deadline, so a state reached by
        // the last output counts as success, and a timeout of 0 still tests once.
        if (done(*this)) return true;
        if (no_more_output()) {
            fail(where, "wait_until: the output ended before " + std::string(what));
            return false;
        }
        if (Clock::now() >= deadline) {
            fail(where, "wait_until: no " + std::string(what) + " within " + std::to_string(timeout_ms) + " ms");
            return false;
        }
        pump(ms_until(deadline));
    }
}

bool Session::wait_text(int row, int col, std::string_view text, int timeout_ms, Where where) {
    std::string what = "text \"" + escaped(text) + "\" at (" + std::to_string(row) + "," + std::to_string(col) + ")";
    return wait_until([&](const Session& s) { return s.cells_like(row, col, text) == text; }, timeout_ms, what, where);
}

bool Session::wait_output(std::string_view bytes, std::size_t from, int timeout_ms, Where where) {
    std::string what = "output \"" + escaped(bytes) + "\"";
    return wait_until(
        [&](const Session& s) { return s.raw_.size() > from && s.raw_.find(bytes, from) != std::string::npos; },
        timeout_ms, what, where);
}

int Session::wait_exit(int timeout_ms, Where where) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!reaped_) {
        if (Clock::now() >= deadline) {
            fail(where, "wait_exit: the program still runs after " + std::to_string(timeout_ms) + " ms");
            return -1;
        }
        pump(ms_until(deadline));
    }
    if (WIFEXITED(status_)) return WEXITSTATUS(status_);
    // Follows the shell's convention, so a program killed by SIGKILL (9) gives 137. A program that
    // itself exits with 137 looks the same here; dump tells the two apart.
    if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
    return -1;
}

// ---------------------------------------------------------------- screen

namespace {

Color color_of(const VTermColor& c, bool foreground) {
    // The default flag is tested first because libvterm can mark a colour as default while it also
    // carries concrete values. Otherwise default cells would compare as a fixed colour.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return Color::plain();
    if (VTERM_COLOR_IS_INDEXED(&c)) return Color::palette(c.indexed.idx);
    return Color::rgb(c.rgb.red, c.rgb.green, c.rgb.blue);
}

}  // namespace

Cell Session::cell(int row, int col) const {
    Cell out;
    // Positions count from 1 as in the mouse reports, and are reduced by one for libvterm below. A
    // position off the screen fails the test but still returns a cell, so the caller can go on.
    if (row < 1 || row > rows_ || col < 1 || col > cols_) {
        ADD_FAILURE() << "cell (" << row << "," << col << ") is outside the " << rows_ << " x " << cols_ << " screen";
        out.text = "";
        out.width = 0;
        return out;
    }
    VTermScreenCell vc;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &vc);
    out.fg = color_of(vc.fg, true);
    out.bg = color_of(vc.bg, false);
    out.bold = vc.attrs.bold;
    out.underline = vc.attrs.underline != 0;
    out.italic = vc.attrs.italic;
    out.blink = vc.attrs.blink;
    out.reverse = vc.attrs.reverse;
    if (vc.chars[0] == static_cast<uint32_t>(-1)) {  // right half of a wide character
        out.width = 0;
        return out;
    }
    out.width = vc.width;
    // A cell that was never written or was erased reads as a space, so row texts keep their
    // columns.
    if (vc.chars[0] == 0) {
        out.text = " ";
        return out;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && vc.chars[i]; ++i) out.text += utf8(from_stand_in(vc.chars[i]));
    return out;
}

std::string Session::text(int row, int col, int ncols) const {
    std::string s;
    // Columns are clipped to the screen: col 0 with ncols 5 reads columns 1 to 4. The row is not
    // clipped, so a bad one is reported by cell.
    for (int c = std::max(col, 1); c < col + ncols && c <= cols_; ++c) s += cell(row, c).text;
    return s;
}

std::string Session::row_text(int row) const { return text(row, 1, cols_); }

std::optional<Pos> Session::find(std::string_view needle) const {
    for (int r = 1; r <= rows_; ++r) {
        std::string line;
        std::vector<int> column_of;  // the column each byte of `line` comes from
        for (int c = 1; c <= cols_; ++c) {
            std::string t = cell(r, c).text;
            line += t;
            column_of.insert(column_of.end(), t.size(), c);
        }
        auto at = line.find(needle);
        // Returns the topmost and then leftmost match, and does not join rows. The match is a byte
        // offset, which column_of turns into a column: "a", a two-byte character and "b" in three
        // narrow cells give 1, 2, 2, 3, so "b" at byte 3 is in column 3. An empty needle is
        // refused because column_of may have no entry for it.
        if (at != std::string::npos && !needle.empty()) return Pos{r, column_of[at]};
    }
    return std::nullopt;
}

Pos Session::cursor() const {
    VTermPos p;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return {p.row + 1, p.col + 1};
}

Picture Session::picture(int row, int col, int nrows, int ncols) const {
    Picture p{nrows, ncols, {}};
    for (int r = row; r < row + nrows; ++r)
        for (int c = col; c < col + ncols; ++c) p.cells.push_back(cell(r, c));
    return p;
}

std::string Session::dump() const {
    std::ostringstream os;
    os << "screen " << rows_ << " x " << cols_ << ", cursor " << cursor() << ", program ";
    if (!reaped_)
        os << "running";
    else if (WIFEXITED(status_))
        os << "exited with status " << WEXITSTATUS(status_);
    else if (WIFSIGNALED(status_))
        os << "killed by signal " << WTERMSIG(status_);
    if (options_.ambiguous_wide) os << ", ambiguous characters two columns wide";
    os << "\n";
    std::string tens = "    |", units = "    |";
    for (int c = 1; c <= cols_; ++c) {
        // Writes the tens digit at every tenth column, so column 20 shows 2 and column 100 shows
        // 0. The two ruler lines start with five characters, matching the width of the "%3d |"
        // labels.
        tens += c % 10 == 0 ? static_cast<char>('0' + (c / 10) % 10) : ' ';
        units += static_cast<char>('0' + c % 10);
    }
    os << tens << "\n" << units << "\n";
    char label[16];
    for (int r = 1; r <= rows_; ++r) {
        std::snprintf(label, sizeof label, "%3d |", r);
        os << label << row_text(r) << "|\n";
    }
    // Attributes: one letter per cell standing for its style; '.' = default.
    constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::vector<std::string> styles;  // style_words of each letter
    const std::string plain = style_words(Cell{});
    os << "attributes ('.' = default):\n";
    for (int r = 1; r <= rows_; ++r) {
        std::snprintf(label, sizeof label, "%3d |", r);
        os << label;
        for (int c = 1; c <= cols_; ++c) {
            std::string words = style_words(cell(r, c));
            if (words == plain) {
                os << '.';
                continue;
            }
            auto it = std::find(styles.begin(), styles.end(), words);
            // Letters are given in the order in which styles first appear. For a new style the
            // index equals the old size of the vector, which is the place push_back then fills.
            // After the 62 letters are used up, further styles share a question mark.
            std::size_t i = static_cast<std::size_t>(it - styles.begin());
            if (it == styles.end()) styles.push_back(words);
            os << (i < letters.size() ? letters[i] : '?');
        }
        os << "|\n";
    }
    for (std::size_t i = 0; i < styles.size(); ++i)
        os << "  " << (i < letters.size() ? letters[i] : '?') << ": " << styles[i] << "\n";
    constexpr std::size_t tail = 400;
    os << "output: " << raw_.size() << " bytes";
    if (raw_.size() > tail) os << ", the last " << tail;
    os << ": \"" << escaped(std::string_view(raw_).substr(raw_.size() > tail ? raw_.size() - tail : 0)) << "\"\n";
    return os.str();
}

// ------------------------------------------------------------- assertions

// As many cells from (row, col) as `expected` has bytes, so that a text can
// be checked whatever width its characters take.
std::string Session::cells_like(int row, int col, std::string_view expected) const {
    std::string actual;
    if (row < 1 || row > rows_) return actual;
    // Stops as soon as the collected text is at least as long in bytes as the expected one. For a
    // two-byte character plus "!" it reads on until it has 3 bytes. A row off the screen returns
    // an empty text without failing, so wait_text can poll with it.
    for (int c = std::max(col, 1); c <= cols_ && actual.size() < expected.size(); ++c) actual += cell(row, c).text;
    return actual;
}

::testing::AssertionResult Session::has_text(int row, int col, std::string_view expected) const {
    std::string actual = cells_like(row, col, expected);
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << row << "," << col << ") expected \"" << escaped(expected)
                                         << "\"\n                 found \"" << escaped(actual) << "\"\n"
                                         << dump();
}

bool Session::expect_text(int row, int col, std::string_view text, Where where) const {
    auto r = has_text(row, col, text);
    // The message from has_text already ends with a dump, so the failure is added directly; going
    // through fail would print the screen twice.
    if (!r) ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << r.message();
    return r;
}

bool Session::expect_row(int row, std::string_view text, Where where) const {
    auto rtrim = [](std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    // Blank cells read as spaces up to the last column, so trailing spaces are cut from both
    // sides. Leading spaces still count.
    std::string actual = rtrim(row_text(row)), expected = rtrim(std::string(text));
    if (actual == expected) return true;
    fail(where, "row " + std::to_string(row) + " expected \"" + escaped(expected) + "\"\n           found \"" +
                    escaped(actual) + "\"");
    return false;
}

bool Session::expect_cursor(Pos pos, Where where) const {
    if (cursor() == pos) return true;
    std::ostringstream os;
    os << "cursor expected at " << pos << ", found at " << cursor();
    fail(where, os.str());
    return false;
}

::testing::AssertionResult Session::has_picture(const Picture& p, int row, int col) const {
    std::ostringstream diffs;
    int count = 0;
    for (int r = 1; r <= p.rows; ++r)
        for (int c = 1; c <= p.cols; ++c) {
            int sr = row + r - 1, sc = col + c - 1;
            // A part of the picture that falls off the screen counts as different. The test also
            // keeps cell from adding a failure of its own for each such position.
            bool inside = sr >= 1 && sr <= rows_ && sc >= 1 && sc <= cols_;
            Cell here = inside ? cell(sr, sc) : Cell{};
            if (inside && here == p.at(r, c)) continue;
            // All differences are counted, but only the first 12 are written out, so a wholly
            // different picture still gives a readable message.
            if (++count <= 12) {
                diffs << "  (" << sr << "," << sc << ") expected " << p.at(r, c) << "\n";
                if (inside)
                    diffs << "  " << std::string(std::to_string(sr).size() + std::to_string(sc).size() + 3, ' ')
                          << "   found " << here << "\n";
                else
                    diffs << "      outside the screen\n";
            }
        }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "picture of " << p.rows << " x " << p.cols << " at (" << row << "," << col
                                         << "): " << count << " cells differ\n"
                                         << diffs.str() << dump();
}

bool Session::expect_picture(const Picture& p, int row, int col, Where where) const {
    auto r = has_picture(p, row, col);
    if (!r) ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << r.message();
    return r;
}

// ------------------------------------------------------- process and pty

void Session::kill(int signal) {
    // Signals the program alone, not its process group. After it has been reaped nothing is sent,
    // because the pid may have been given to another process.
    if (!reaped_ && pid_ > 0) ::kill(pid_, signal);
}

void Session::resize(int rows, int cols) {
    // What the program wrote before the resize belongs to the old size.
    read_available();
    // The emulated screen changes before the pty does. TIOCSWINSZ sends SIGWINCH to the foreground
    // program, and what it draws in response must meet a screen that already has the new size.
    vterm_set_size(vt_, rows, cols);
    rows_ = rows;
    cols_ = cols;
    if (master_ >= 0) {
        struct winsize ws = {};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        if (::ioctl(master_, TIOCSWINSZ, &ws) != 0) ADD_FAILURE() << "TIOCSWINSZ: " << std::strerror(errno);
    }
}

// Closing the master is what a closed terminal window looks like to the program: the kernel sends
// SIGHUP to its session. Output not yet read is lost, and with master_ at -1 later input is
// discarded.
void Session::hangup() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    to_program_.clear();
}

std::optional<struct termios> Session::term_modes() const {
    // On Linux, asking the master returns the settings of the slave side, so this shows the modes
    // the program has set. It is empty after hangup or when the query fails.
    struct termios t;
    if (master_ < 0 || ::tcgetattr(master_, &t) != 0) return std::nullopt;
    return t;
}

}  // namespace e2e
