#include "names/list_loader.h"

#include "text/sjis.h"
#include "text/utf8.h"

namespace zelto {
namespace {

constexpr std::size_t work_line_sjis_bytes = 150;

struct Char {
    char32_t ch;
    std::uint8_t sjis_bytes;  // its Shift-JIS form: 1 or 2 bytes
};

// One name line as the loader takes it.
struct WorkLine {
    std::array<Char, work_line_sjis_bytes> chars;
    std::size_t count = 0;
    bool lost = false;  // characters without a Shift-JIS form were left out
};

// The characters of a Shift-JIS line's first 150 bytes that are there whole:
// a lead byte counts with the byte after it, whatever that byte is.
std::string_view sjis_window(std::string_view line) {
    std::size_t size = 0;
    while (size < line.size()) {
        std::size_t n = sjis_char_length(line.substr(size));
        if (size + n > work_line_sjis_bytes) break;
        size += n;
    }
    return line.substr(0, size);
}

// A Shift-JIS line (not empty) into the work line; false for a comment,
// known by its first byte alone: a lead byte.
bool take_sjis_line(WorkLine& work, std::string_view line) {
    if (is_lead_byte(static_cast<unsigned char>(line[0]))) return false;
    for (std::string_view rest = sjis_window(line); !rest.empty();) {
        TextChar c = decode_char(rest, TextEncoding::shift_jis);
        rest.remove_prefix(c.length);
        work.chars[work.count++] = {c.code_point, c.length};
    }
    return true;
}

// A UTF-8 line into the work line: the characters with a Shift-JIS form, as
// long as their Shift-JIS bytes fit the 150 of the work line; false for a
// comment, known by the first character kept: one of two Shift-JIS bytes.
bool take_utf8_line(WorkLine& work, std::string_view line) {
    std::size_t sjis_bytes = 0;
    while (!line.empty()) {
        TextChar c = decode_char(line, TextEncoding::utf8);
        if (c.status == CharStatus::unfinished) {  // the tail of a cut line
            work.lost = true;
            break;
        }
        line.remove_prefix(c.length);
        char32_t ch = c.code_point;
        std::size_t n = is_control(ch) ? 1 : static_cast<std::size_t>(sjis_length(ch));
        if (c.status != CharStatus::whole || n == 0) {
            work.lost = true;
            continue;
        }
        if (sjis_bytes + n > work_line_sjis_bytes) break;
        sjis_bytes += n;
        if (work.count == 0 && n == 2) return false;
        work.chars[work.count++] = {ch, static_cast<std::uint8_t>(n)};
    }
    return true;
}

// One way of reading the list, line after line.
struct Reading {
    ListLoad& load;
    bool utf8;
    bool done = false;

    ListWarning& warn(ListWarning::Kind kind) { return add_warning(load, kind); }

    void warn_loss_once() {
        for (int i = 0; i < load.warning_count; ++i)
            if (load.warnings[static_cast<std::size_t>(i)].kind == ListWarning::Kind::characters_lost) return;
        warn(ListWarning::Kind::characters_lost);
    }

    // Takes the name of slot k from the front of the work line.
    void take_name(const WorkLine& work, int k) {
        Text<name_capacity>& name = load.list.slots[static_cast<std::size_t>(k)];
        name.clear();
        int width = 0;
        for (std::size_t i = 0; i < work.count; ++i) {
            width += character_weight(work.chars[i].ch);
            if (width <= width_limit) {
                append_char(name, work.chars[i].ch);
                continue;
            }
            Text<work_line_capacity> left_out;
            for (std::size_t j = i; j < work.count; ++j) append_char(left_out, work.chars[j].ch);
            warn_cut(load, k, name.view(), left_out.view());
            return;
        }
    }

    void take(std::string_view line, bool first) {
        if (done) return;
        if (utf8 && first && line.starts_with(utf8_byte_order_mark)) line.remove_prefix(utf8_byte_order_mark.size());
        if (line.empty()) {  // a byte-order mark alone is an empty line too
            done = true;
            return;
        }
        WorkLine work;
        bool name_line = utf8 ? take_utf8_line(work, line) : take_sjis_line(work, line);
        if (!name_line) return;
        if (work.count == 0) {  // every character was lost
            warn_loss_once();
            return;
        }
        if (load.list.count == max_names) {
            warn(ListWarning::Kind::too_many);
            done = true;
            return;
        }
        if (work.lost) warn_loss_once();
        ++load.list.count;
        take_name(work, load.list.count);
    }
};

// What the lines say about their encoding.
struct Survey {
    bool byte_order_mark = false;  // the first line starts with EF BB BF
    bool well_formed = true;       // every byte so far belongs to a well-formed UTF-8 character
    bool long_character = false;   // at least one UTF-8 character of three or four bytes
    bool valid_sjis = true;        // every byte so far belongs to a Shift-JIS character

    // Only while the lines can still be UTF-8 without a mark do they need a
    // look: a mark says UTF-8 whatever follows, and bytes that are not
    // well-formed UTF-8 say Shift-JIS.
    bool undecided() const { return !byte_order_mark && well_formed; }

    void add_sjis(std::string_view line) {
        while (!line.empty() && valid_sjis) {
            TextChar c = decode_char(line, TextEncoding::shift_jis);
            valid_sjis = c.status == CharStatus::whole || line[0] == '\0';  // NUL is text to the survey
            line.remove_prefix(c.length);
        }
    }

    // `cut`: the line reader dropped bytes at the end of this line, so an
    // unfinished last character is not held against it.
    void add(std::string_view line, bool first, bool cut) {
        if (first && line.starts_with(utf8_byte_order_mark)) byte_order_mark = true;
        if (!undecided()) return;
        add_sjis(line);
        while (!line.empty()) {
            Utf8Char c = decode_utf8(line);
            if (c.status == Utf8Status::unfinished && cut) return;
            if (c.status != Utf8Status::whole) {
                well_formed = false;
                return;
            }
            if (c.length >= 3) long_character = true;
            line.remove_prefix(c.length);
        }
    }
    // A byte-order mark says UTF-8. Otherwise well-formed UTF-8 with a long
    // character is UTF-8, unless the bytes are valid Shift-JIS too and read
    // as UTF-8 would give fewer names: a Shift-JIS heading of two kanji can
    // be well-formed UTF-8 by chance, and the names after it must not be lost.
    bool can_say_utf8() const { return byte_order_mark || well_formed; }
    bool says_utf8(int names_as_sjis, int names_as_utf8) const {
        if (byte_order_mark) return true;
        if (!well_formed || !long_character) return false;
        return !(valid_sjis && names_as_utf8 < names_as_sjis);
    }
};

}  // namespace

void load_list(LineSource& lines, ListLoad& load) {
    load = ListLoad{};
    ListLoad as_utf8;
    Reading sjis{load, false};
    Reading utf8{as_utf8, true};
    Survey survey;
    std::string_view line;
    bool cut = false;
    // Reading stops where the loading stops, in the reading that decides:
    // once the UTF-8 reading has ended and the lines so far say UTF-8, or the
    // Shift-JIS reading has ended and nothing can make the list UTF-8 any more.
    for (bool first = true; !sjis.done || !utf8.done; first = false) {
        if (utf8.done && survey.says_utf8(load.list.count, as_utf8.list.count)) break;
        if (sjis.done && !survey.can_say_utf8()) break;
        if (!lines.next_line(line, cut)) line = {};  // the end of the file ends the list
        survey.add(line, first, cut || line.size() >= line_capacity);
        sjis.take(line, first);
        // Once the lines cannot make the list UTF-8, its UTF-8 reading would be thrown away.
        if (survey.can_say_utf8()) utf8.take(line, first);
    }
    if (survey.says_utf8(load.list.count, as_utf8.list.count)) {
        load = as_utf8;
        load.utf8 = true;
    }
}

}  // namespace zelto
