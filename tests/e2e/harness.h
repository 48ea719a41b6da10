// End-to-end test harness: runs a program in a pseudo-terminal, keeps what it
// writes (raw bytes and a libvterm screen), types keys and xterm mouse
// reports, and waits on the program by watching its output.
//
// Rows and columns are 1-based everywhere, like the program's own.
//
//   e2e::TempDir dir;
//   dir.copy_in(e2e::source_path("examples/ZELTO.ZLT"), "ZELTO.ZLT");
//   e2e::Session s({.args = {"/M"}, .cwd = dir.path()});
//   ASSERT_TRUE(s.wait_quiet());            // drawn, cursor parked at 24,79
//   s.type(e2e::key::enter);
//   ASSERT_TRUE(s.wait_quiet());
//   s.expect_text(3, 10, "今回");
//   EXPECT_EQ(s.cell(3, 10).fg, e2e::Color::palette(e2e::ansi::yellow));
//
// Every wait and expect_* reports its own failure at the caller's line, with
// the whole screen (text and attributes) and the tail of the output; wrap it
// in ASSERT_TRUE only to stop the test there.
//
// Things to know:
// - Nothing happens between calls: output is read, and libvterm's answers
//   (e.g. to ESC[6n) are sent, only inside wait_*, pump, resize. Wait right
//   after starting, or a program probing the terminal gets no answer.
// - Until the program sets raw mode the pty is in cooked mode: what is typed
//   is echoed and held until Enter. Wait for the first screen before typing.
// - A lone key::esc followed at once by other bytes reads as one sequence;
//   wait for the effect of Esc first.
// - output() is what left the pty, after the terminal's output processing:
//   with OPOST and ONLCR still on, a bare LF arrives as CR LF.
// - The screen is always decoded as UTF-8; in Shift-JIS mode compare output().
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef ZELTO_BINARY
#define ZELTO_BINARY "/bin/false"
#endif
#ifndef ZELTO_SOURCE_DIR
#define ZELTO_SOURCE_DIR "."
#endif

struct VTerm;
struct VTermScreen;

namespace e2e {

using Where = std::source_location;

// ---------------------------------------------------------------- temp folder

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when
// the object goes. Names are relative to the folder; contents are bytes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const;  // path() + "/" + name

    void write(std::string_view name, std::string_view bytes) const;
    std::string read(std::string_view name) const;  // fails the test if missing
    bool exists(std::string_view name) const;
    void remove(std::string_view name) const;
    std::vector<std::string> list() const;  // file names, sorted bytewise
    void copy_in(const std::string& source, std::string_view name) const;
    // Modification time in whole seconds since the epoch.
    std::int64_t mtime(std::string_view name) const;
    void set_mtime(std::string_view name, std::int64_t seconds) const;

private:
    std::string path_;
};

// The bundled sources, e.g. source_path("examples/ZELTO.ZLT").
std::string source_path(std::string_view relative);

// ------------------------------------------------------------------ keyboard

namespace key {
constexpr std::string_view enter = "\r";
constexpr std::string_view esc = "\x1b";  // wait for its effect before typing on
constexpr std::string_view space = " ";
constexpr std::string_view up = "\x1b[A";
constexpr std::string_view down = "\x1b[B";
constexpr std::string_view right = "\x1b[C";
constexpr std::string_view left = "\x1b[D";
constexpr std::string_view up_ss3 = "\x1bOA";
constexpr std::string_view down_ss3 = "\x1bOB";
constexpr std::string_view right_ss3 = "\x1bOC";
constexpr std::string_view left_ss3 = "\x1bOD";
constexpr std::string_view del = "\x1b[3~";
constexpr std::string_view ctrl_l = "\x0c";
constexpr std::string_view ctrl_c = "\x03";
}  // namespace key

// -------------------------------------------------------------------- mouse

// SGR button codes (xterm mode 1006).
enum class Button : int { left = 0, middle = 1, right = 2, none = 3, wheel_up = 64, wheel_down = 65 };
namespace mods {
constexpr int shift = 4, alt = 8, ctrl = 16;
}
enum class MouseAction { press, release, motion };

// ESC [ < b ; col ; row M (press, motion) or m (release). Motion adds 32 to
// the button code, so motion with no button held is 35.
std::string mouse_report(MouseAction action, Button button, int row, int col, int modifiers = 0);

// ------------------------------------------------------------------- screen

struct Pos {
    int row = 0, col = 0;
    bool operator==(const Pos&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Pos& p);
constexpr Pos any_pos{0, 0};  // as a wait's cursor condition: anywhere

namespace ansi {
constexpr int black = 0, red = 1, green = 2, yellow = 3, blue = 4, magenta = 5, cyan = 6, white = 7;
}

struct Color {
    enum class Kind : std::uint8_t { standard, indexed, rgb };  // standard = the default colour
    Kind kind = Kind::standard;
    std::uint8_t index = 0;            // palette index (indexed)
    std::uint8_t r = 0, g = 0, b = 0;  // (rgb)

    static constexpr Color plain() { return {}; }
    static constexpr Color palette(int i) { return {Kind::indexed, static_cast<std::uint8_t>(i)}; }
    static constexpr Color rgb(int r, int g, int b) {
        return {Kind::rgb, 0, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
    }
    bool operator==(const Color&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Color& c);

struct Cell {
    std::string text;  // UTF-8; " " for a blank cell, "" for the right half of a wide one
    int width = 1;     // 1, 2 (left half of a wide character), 0 (its right half)
    Color fg, bg;
    bool bold = false, underline = false, italic = false, blink = false, reverse = false;
    bool operator==(const Cell&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Cell& c);

// A rectangle of cells, row-major, for comparing pictures.
struct Picture {
    int rows = 0, cols = 0;
    std::vector<Cell> cells;
    const Cell& at(int row, int col) const { return cells[(row - 1) * cols + (col - 1)]; }  // 1-based inside
    bool operator==(const Picture&) const = default;
};

// ------------------------------------------------------------------ session

struct Options {
    std::string program = ZELTO_BINARY;  // a path; not searched in PATH
    std::vector<std::string> args;       // argv[1..]
    std::string cwd;                     // empty: the test's own working folder
    // The environment starts as PATH, HOME, LANG=C.UTF-8, LC_ALL=C.UTF-8,
    // TERM=xterm (as a plain xterm sets it); `env` then sets or replaces,
    // `unset` removes.
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> unset;
    int rows = 25, cols = 80;
    // Emulate a terminal that draws East Asian ambiguous characters two
    // columns wide (libvterm itself draws them one wide).
    bool ambiguous_wide = false;
    Pos park{24, 79};  // where wait_quiet expects the cursor by default
    // Answer the colour query of colour 16 (OSC 4), as xterm does; libvterm
    // itself does not answer it.
    bool answer_colours = false;
    // Answer as a sixel terminal with cells of 10 x 20 pixels: feature 4 in
    // the device attributes, and the cell size (CSI 16 t).
    bool sixel_terminal = false;
    // Answer kitty's graphics query (APC G ... a=q) with OK, and the cell
    // size as above. Every terminal here ignores APC strings, as xterm does
    // (libvterm would show them as text).
    bool kitty_terminal = false;
};

// Options for `/bin/sh -c script`.
Options shell(std::string script, Options base = {});

class Session {
public:
    explicit Session(Options options = {});
    ~Session();  // SIGKILLs and reaps a program still running
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // ---- input
    void type(std::string_view bytes);
    void mouse(MouseAction action, Button button, int row, int col, int modifiers = 0);
    void press(Button button, int row, int col, int modifiers = 0);
    void release(Button button, int row, int col, int modifiers = 0);
    void click(Button button, int row, int col, int modifiers = 0);  // press, then release
    void move(int row, int col, Button held = Button::none, int modifiers = 0);
    void wheel(bool up, int row, int col, int modifiers = 0);

    // ---- waiting (no fixed sleeps: these pump the output until the condition)
    // Nothing written for quiet_ms and the cursor at `cursor` (default:
    // options.park; any_pos for anywhere).
    bool wait_quiet(int quiet_ms = 100, int timeout_ms = 5000, std::optional<Pos> cursor = std::nullopt,
                    Where where = Where::current());
    bool wait_until(const std::function<bool(const Session&)>& done, int timeout_ms = 5000,
                    std::string_view what = "condition", Where where = Where::current());
    bool wait_text(int row, int col, std::string_view text, int timeout_ms = 5000, Where where = Where::current());
    // Until the raw output holds `bytes` after offset `from`.
    bool wait_output(std::string_view bytes, std::size_t from = 0, int timeout_ms = 5000,
                     Where where = Where::current());
    // Exit code, 128 + signal number when killed by a signal, -1 on timeout
    // (a failure). The screen and the output stay readable afterwards.
    int wait_exit(int timeout_ms = 5000, Where where = Where::current());
    // Processes whatever arrives within timeout_ms; true if output came.
    bool pump(int timeout_ms);

    // ---- reading the screen
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    Cell cell(int row, int col) const;
    std::string row_text(int row) const;                   // the whole row; wide characters once
    std::string text(int row, int col, int ncols) const;   // ncols columns from (row, col)
    std::optional<Pos> find(std::string_view text) const;  // first occurrence, top to bottom
    Pos cursor() const;
    Picture picture(int row, int col, int nrows, int ncols) const;
    std::string dump() const;  // text map, attribute map and legend, cursor, output tail

    // ---- assertions at the caller's line, printing the screen when they fail
    bool expect_text(int row, int col, std::string_view text, Where where = Where::current()) const;
    bool expect_row(int row, std::string_view text, Where where = Where::current()) const;  // trailing blanks ignored
    bool expect_cursor(Pos pos, Where where = Where::current()) const;
    bool expect_picture(const Picture& picture, int row, int col, Where where = Where::current()) const;
    // For EXPECT_TRUE(...) / ASSERT_TRUE(...):
    ::testing::AssertionResult has_text(int row, int col, std::string_view text) const;
    ::testing::AssertionResult has_picture(const Picture& picture, int row, int col) const;

    // ---- raw output and terminal events
    const std::string& output() const { return raw_; }  // every byte the program wrote
    std::string output_since(std::size_t mark) const { return raw_.substr(std::min(mark, raw_.size())); }
    int bells() const { return bells_; }
    int mouse_mode() const { return mouse_mode_; }  // libvterm's: 0 off, 1 click, 2 drag, 3 any motion
    bool cursor_visible() const { return cursor_visible_; }
    // Feeds bytes to the screen as if someone else wrote to the terminal.
    void inject(std::string_view bytes);

    // ---- the process and the pty
    pid_t pid() const { return pid_; }
    bool running() const { return !reaped_; }
    void kill(int signal);
    void resize(int rows, int cols);  // pty (SIGWINCH) and screen together
    void hangup();                    // closes the pty master
    // The terminal's modes (the slave side) now; nullopt after hangup().
    std::optional<struct termios> term_modes() const;
    const struct termios& initial_modes() const { return initial_modes_; }
    std::string slave_name() const { return slave_name_; }

private:
    void feed(const char* bytes, std::size_t n);
    void feed_vterm(const char* bytes, std::size_t n);
    std::string without_apc(const char* bytes, std::size_t n);
    void end_apc();
    void queue_input(std::string_view bytes);
    void flush_input();
    bool read_available();
    void reap(bool block);
    std::string cells_like(int row, int col, std::string_view expected) const;
    bool no_more_output() const { return master_ < 0 || master_eof_; }
    void fail(const Where& where, const std::string& message) const;
    friend struct VtermHooks;
    friend struct VtermFallbacks;

    Options options_;
    int rows_, cols_;
    pid_t pid_ = -1;
    int master_ = -1;
    int pidfd_ = -1;
    bool reaped_ = false;
    bool master_eof_ = false;
    int status_ = 0;
    std::string slave_name_;
    struct termios initial_modes_ {};
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    std::string raw_;
    std::string pending_utf8_;  // an incomplete UTF-8 sequence held back (ambiguous_wide)
    enum class Apc : std::uint8_t { outside, escape, inside, inside_escape };
    Apc apc_ = Apc::outside;
    std::string apc_start_;   // the first bytes of the APC string being read
    std::string to_program_;  // typed bytes and terminal answers not yet written
    std::chrono::steady_clock::time_point last_output_;
    int bells_ = 0;
    int mouse_mode_ = 0;
    bool cursor_visible_ = true;
};

// ------------------------------------------------------- ambiguous width

// The class-A table as used for the two-column emulation (exposed for tests).
bool is_ambiguous(std::uint32_t code_point);
// The stand-in libvterm is fed for an ambiguous code point, and back.
std::uint32_t wide_stand_in(std::uint32_t code_point);  // 0 if not ambiguous
std::uint32_t from_stand_in(std::uint32_t code_point);  // unchanged if not a stand-in
std::string utf8(std::uint32_t code_point);

// C-style escaping of bytes for messages ("\x1b[2J...").
std::string escaped(std::string_view bytes);

}  // namespace e2e
