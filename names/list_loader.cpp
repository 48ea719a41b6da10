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

// One line as the loader takes it.
struct WorkLine {
    std::array<Char, work_line_sjis_bytes> chars;
    std::size_t count = 0;
    bool comment = false;  // the line begins with a two-byte character
    bool lost = false;     // characters without a Shift-JIS form were left out
};

bool is_control(char32_t ch) { return ch < 0x20 || ch == 0x7F; }

// A byte that is no character of its own (0x80, 0xA0, 0xFD to 0xFF, a lead
// byte without its second) is kept as SUB, the control character that
// stands in for a character in error: drawn as the blank glyph, as any other
// one-byte code is, and shown as "?" where text is written.
constexpr char32_t no_character = U'\x1a';

// A Shift-JIS line: the whole characters of its first 150 bytes; a lead
// byte without a valid second byte is `no_character` and the byte after it
// is read on its own.
void take_sjis_line(WorkLine& work, std::string_view line) {
    work.comment = !line.empty() && is_lead_byte(static_cast<unsigned char>(line[0]));
    std::array<unsigned char, work_line_sjis_bytes> bytes{};
    std::size_t size = 0;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t n = sjis_char_length(line.substr(i));
        if (size + n > bytes.size()) break;
        for (std::size_t k = 0; k < n; ++k) bytes[size++] = static_cast<unsigned char>(line[i + k]);
        i += n;
    }
    for (std::size_t i = 0; i < size;) {
        unsigned char b = bytes[i];
        if (is_lead_byte(b) && i + 1 < size && is_trail_byte(bytes[i + 1])) {
            char32_t ch = sjis_pair_code_point(b, bytes[i + 1]);
            work.chars[work.count++] = {ch != 0 ? ch : U'\uFFFD', 2};
            i += 2;
            continue;
        }
        char32_t ch = is_lead_byte(b) ? 0 : sjis_byte_code_point(b);
        if (ch == 0) ch = no_character;
        work.chars[work.count++] = {ch, 1};
        ++i;
    }
}

// A UTF-8 line: the characters with a Shift-JIS form, as long as their
// Shift-JIS bytes fit the 150 of the work line.
void take_utf8_line(WorkLine& work, std::string_view line, bool first) {
    if (first && line.starts_with(utf8_byte_order_mark)) line.remove_prefix(utf8_byte_order_mark.size());
    std::size_t sjis_bytes = 0;
    while (!line.empty()) {
        Utf8Char c = decode_utf8(line);
        if (c.status == Utf8Status::unfinished) {  // the tail of a cut line
            work.lost = true;
            break;
        }
        line.remove_prefix(c.length);
        char32_t ch = c.code_point;
        std::size_t n = is_control(ch) ? 1 : static_cast<std::size_t>(sjis_length(ch));
        if (c.status != Utf8Status::whole || n == 0) {
            work.lost = true;
            continue;
        }
        if (sjis_bytes + n > work_line_sjis_bytes) break;
        sjis_bytes += n;
        if (work.count == 0) work.comment = n == 2;
        work.chars[work.count++] = {ch, static_cast<std::uint8_t>(n)};
    }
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
            char32_t ch = work.chars[i].ch;
            width += character_weight(ch);
            if (width <= width_limit) {
                append_char(name, work.chars[i].ch);
                continue;
            }
            ListWarning& w = warn(ListWarning::Kind::cut_name);
            w.number = k;
            w.name = name;
            append_char(w.character, work.chars[i].ch);
            for (std::size_t j = i + 1; j < work.count; ++j) append_char(w.rest, work.chars[j].ch);
            return;
        }
    }

    void take(std::string_view line, bool first) {
        if (done) return;
        if (line.empty()) {
            done = true;
            return;
        }
        WorkLine work;
        if (utf8)
            take_utf8_line(work, line, first);
        else
            take_sjis_line(work, line);
        if (work.count == 0) {
            if (!work.lost) {  // a byte-order mark alone: an empty line
                done = true;
                return;
            }
            warn_loss_once();
            return;
        }
        if (work.comment) return;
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

    void add_sjis(std::string_view line) {
        for (std::size_t i = 0; i < line.size() && valid_sjis;) {
            auto b = static_cast<unsigned char>(line[i]);
            if (is_lead_byte(b)) {
                valid_sjis =
                    i + 1 < line.size() && sjis_pair_code_point(b, static_cast<unsigned char>(line[i + 1])) != 0;
                i += 2;
                continue;
            }
            valid_sjis = b < 0x80 || sjis_byte_code_point(b) != 0;
            ++i;
        }
    }

    // `cut`: the line reader dropped bytes at the end of this line, so an
    // unfinished last character is not held against it.
    void add(std::string_view line, bool first, bool cut) {
        if (first && line.starts_with(utf8_byte_order_mark)) byte_order_mark = true;
        add_sjis(line);
        while (!line.empty() && well_formed) {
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

ListWarning& add_warning(ListLoad& load, ListWarning::Kind kind) {
    if (load.warning_count == static_cast<int>(load.warnings.size())) --load.warning_count;
    ListWarning& w = load.warnings[static_cast<std::size_t>(load.warning_count++)];
    w = ListWarning{};
    w.kind = kind;
    return w;
}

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
        utf8.take(line, first);
    }
    if (survey.says_utf8(load.list.count, as_utf8.list.count)) {
        load = as_utf8;
        load.utf8 = true;
    }
}

}  // namespace zelto
