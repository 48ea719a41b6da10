// The list loader: reads ZELTO.ZLT into the name table.
//
// A list is Shift-JIS text, one name per line. A line whose first byte is a
// Shift-JIS lead byte is a comment, the first empty line ends the list, and
// a name keeps its characters from the front until their weights ("ﾞ", "ﾟ"
// and "_" weigh 1, everything else 2) would pass 12, the width of the
// big-letter field; a cut name is reported on screen.
//
// Choices this loader makes beyond that:
// - Long lines. The work line holds 150 bytes: only the whole characters
//   that fit in its first 150 bytes are taken, the rest of the line is
//   dropped unseen. The width rule cuts every name long before that, so
//   such a line simply gives a cut name and its report.
// - Two-byte characters after the first byte of a name line stay in the name
//   as one character of weight 2 (the renderer draws them as the blank
//   full-size glyph). They are never split. Since no character has more
//   bytes than weight, the width limit also keeps a name within its 12 bytes;
//   a character that would not fit them all the same ends the name like an
//   overweight one.
// - Control bytes (below 0x20, and 0x7F) would reach the terminal raw in the
//   truncation report and in the name frame: each becomes "?" when the line
//   is taken. One byte for one byte, so the weights stay as they were (a tab
//   weighs 2 either way). A lead byte without a valid trail byte after it
//   (the last byte of a line, or one before a control byte) becomes "?" as
//   well, so that it cannot swallow the byte after it on a Shift-JIS terminal.
// - UTF-8 lists. Today's editors save UTF-8, and read byte for byte a UTF-8
//   list of katakana names is comment lines only. A first pass over the list
//   (its lines up to the first empty one, which is all the loader ever uses)
//   decides: a UTF-8 byte-order mark, or well-formed UTF-8 throughout with at
//   least one character of three or more bytes. Two-byte characters alone do
//   not count, because half-width katakana pairs in Shift-JIS (ﾂｱ = C2 B1)
//   are well-formed two-byte UTF-8; every Japanese character in UTF-8 has
//   three bytes, so a real UTF-8 list of Japanese names is always found, and
//   one of Latin letters with accents only needs a byte-order mark. A UTF-8
//   list is converted line by line and then read by the same rules; a mark
//   at the start of the first line is dropped. A character with no Shift-JIS
//   form is left out and " ★ 表示できない文字を除きました ★ " is shown once at
//   15, 26, below the other warnings. A line that loses every character to
//   this is skipped: it was not empty in the file, so it must not end the list.

#include "lists/loader.h"

#include <cstdint>
#include <string_view>

#include "driver/state.h"
#include "driver/timing.h"
#include "lists/names.h"
#include "platform/console.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/text.h"

namespace zelto {
namespace {

constexpr std::string_view list_file_name = "ZELTO.ZLT";
constexpr std::uint16_t width_limit = 12;

constexpr std::string_view not_found_text = "  名前のファイルが見つかりません  "_sj;
constexpr std::string_view cut_text = " ★ 切り捨て発生 ★ "_sj;
constexpr std::string_view too_many_text = " ★ データは７５件までです ★ "_sj;
constexpr std::string_view too_many_cut_text = "      ★ 切り捨て発生 ★      "_sj;
constexpr std::string_view lost_text = " ★ 表示できない文字を除きました ★ "_sj;

FileBlock list_file;
Text<150> work_line;          // the line being read; characters are taken from its front
Text<2> current_character;    // the character just taken
std::uint16_t width;          // weight of the characters taken for the current name
bool list_is_utf8;            // the list is converted from UTF-8 while it is read
bool loss_shown;              // the warning about left-out characters is on screen

constexpr std::uint16_t weight(std::string_view character) {
    if (character.size() == 1) {
        auto b = static_cast<unsigned char>(character[0]);
        if (b == 0xDE || b == 0xDF || b == '_') return 1;
    }
    return 2;
}

[[noreturn]] void stop_for_missing_file() {
    move_cursor(13, 24);
    ring_bell();
    put_styled(Style::bright_on_red, not_found_text);
    delay_two_seconds();
    fatal_stop("");
}

void open_list() {
    open_for_reading(list_file, list_file_name);
    if (has_error()) fatal_stop(error_message.view());
}

// First pass: does the list read as UTF-8?
bool list_looks_utf8() {
    open_list();
    Utf8Survey survey;
    bool first = true;
    for (;;) {
        std::string_view line = read_line(list_file);
        if (line.empty()) break;
        survey_utf8_line(survey, line, first, line.size() >= list_file.line.bytes.size());
        first = false;
        if (!survey.well_formed && !survey.byte_order_mark) break;
    }
    close_file(list_file);
    return looks_utf8(survey);
}

// Puts the whole characters of a Shift-JIS line that fit into the work line.
void take_sjis_line(std::string_view line) {
    work_line.clear();
    for (std::size_t i = 0; i < line.size();) {
        std::size_t n = char_length(line.substr(i));
        if (!work_line.append(line.substr(i, n))) return;
        i += n;
    }
}

// Fills the work line from a line of the file; true when a character had to
// be left out.
bool take_line(std::string_view line, bool first) {
    if (!list_is_utf8) {
        take_sjis_line(line);
        return false;
    }
    if (first && line.starts_with(utf8_byte_order_mark)) line.remove_prefix(utf8_byte_order_mark.size());
    bool lost = false;
    utf8_to_sjis(line, work_line, lost);
    return lost;
}

// Replaces what must not reach the terminal raw; see the top of this file.
void replace_unsafe_bytes() {
    for (std::size_t i = 0; i < work_line.length;) {
        auto b = static_cast<unsigned char>(work_line.bytes[i]);
        if (is_lead_byte(b)) {
            if (i + 1 < work_line.length && is_trail_byte(static_cast<unsigned char>(work_line.bytes[i + 1]))) {
                i += 2;
                continue;
            }
            work_line.bytes[i] = '?';
        } else if (b < 0x20 || b == 0x7F) {
            work_line.bytes[i] = '?';
        }
        ++i;
    }
}

void show_loss() {
    if (loss_shown) return;
    loss_shown = true;
    move_cursor(15, 26);
    ring_bell();
    put_styled(Style::bright_on_red, lost_text);
}

void show_too_many() {
    move_cursor(13, 26);
    ring_bell();
    put_styled(Style::bright_on_red, too_many_text);
    move_cursor(14, 26);
    ring_bell();
    put_styled(Style::bright_on_red, too_many_cut_text);
}

void report_cut(const Text<12>& name) {
    move_cursor(12, 26);
    ring_bell();
    put_styled(Style::bright_on_red, cut_text);
    put_text("=>");
    put_styled(Style::bright_on_magenta, name.view());
    put_styled(Style::bright_yellow, "|");
    put_styled(Style::bright_on_magenta, current_character.view());
    put_styled(Style::bright_on_magenta, work_line.view());
    put_text(" ");
}

// Takes the name of slot k from the front of the work line.
void take_name(int k) {
    Text<12>& name = name_table[static_cast<std::size_t>(k)];
    name.clear();
    width = 0;
    while (!work_line.empty()) {
        std::size_t n = char_length(work_line.view());
        current_character.assign(work_line.view().substr(0, n));
        work_line.drop_front(n);
        width = static_cast<std::uint16_t>(width + weight(current_character.view()));
        if (width > width_limit || !name.append(current_character.view())) {
            report_cut(name);
            return;
        }
    }
}

}  // namespace

void load_name_list() {
    if (!find_first(list_file_name)) stop_for_missing_file();
    list_is_utf8 = list_looks_utf8();
    loss_shown = false;
    open_list();
    state.name_count = 0;
    for (bool first = true;; first = false) {
        std::string_view line = read_line(list_file);
        if (line.empty()) break;
        bool lost = take_line(line, first);
        if (work_line.empty()) {
            if (!lost) break;  // a byte-order mark alone: an empty line
            show_loss();
            continue;
        }
        if (is_lead_byte(static_cast<unsigned char>(work_line.bytes[0]))) continue;
        if (state.name_count == max_names) {
            show_too_many();
            break;
        }
        if (lost) show_loss();
        replace_unsafe_bytes();
        ++state.name_count;
        take_name(state.name_count);
    }
    close_file(list_file);
}

}  // namespace zelto
