#include "names/list_loader.h"

namespace zelto {
namespace {

constexpr std::size_t line_capacity = 1024;  // what the file reader keeps of a line

struct Work {
    Text<150> line;     // the line being read; characters are taken from its front
    Text<2> character;  // the character just taken
};

// Puts the whole characters of a Shift-JIS line that fit into the work line.
void take_sjis_line(Work& work, std::string_view line) {
    work.line.clear();
    for (std::size_t i = 0; i < line.size();) {
        std::size_t n = char_length(line.substr(i));
        if (!work.line.append(line.substr(i, n))) return;
        i += n;
    }
}

// Fills the work line from a line of the file; true when a character had to
// be left out.
bool fill_work_line(Work& work, const ListLoad& load, std::string_view line, bool first) {
    if (!load.utf8) {
        take_sjis_line(work, line);
        return false;
    }
    if (first && line.starts_with(utf8_byte_order_mark)) line.remove_prefix(utf8_byte_order_mark.size());
    bool lost = false;
    utf8_to_sjis(line, work.line, lost);
    return lost;
}

void replace_unsafe_bytes(Text<150>& line) {
    for (std::size_t i = 0; i < line.length;) {
        auto b = static_cast<unsigned char>(line.bytes[i]);
        if (is_lead_byte(b)) {
            if (i + 1 < line.length && is_trail_byte(static_cast<unsigned char>(line.bytes[i + 1]))) {
                i += 2;
                continue;
            }
            line.bytes[i] = '?';
        } else if (b < 0x20 || b == 0x7F) {
            line.bytes[i] = '?';
        }
        ++i;
    }
}

void warn(ListLoad& load, ListWarning::Kind kind) {
    if (load.warning_count == static_cast<int>(load.warnings.size())) return;
    ListWarning& w = load.warnings[static_cast<std::size_t>(load.warning_count++)];
    w = ListWarning{};
    w.kind = kind;
}

void warn_loss_once(ListLoad& load) {
    for (int i = 0; i < load.warning_count; ++i)
        if (load.warnings[static_cast<std::size_t>(i)].kind == ListWarning::Kind::characters_lost) return;
    warn(load, ListWarning::Kind::characters_lost);
}

// Takes the name of slot k from the front of the work line.
void take_name(ListLoad& load, Work& work, int k) {
    Text<12>& name = load.list.slots[static_cast<std::size_t>(k)];
    name.clear();
    int width = 0;
    while (!work.line.empty()) {
        std::size_t n = char_length(work.line.view());
        work.character.assign(work.line.view().substr(0, n));
        work.line.drop_front(n);
        width += character_weight(work.character.view());
        if (width > width_limit || !name.append(work.character.view())) {
            warn(load, ListWarning::Kind::cut_name);
            ListWarning& w = load.warnings[static_cast<std::size_t>(load.warning_count - 1)];
            w.name = name;
            w.character = work.character;
            w.rest = work.line;
            return;
        }
    }
}

}  // namespace

namespace {

// Whether a line gives a name when the list is read as UTF-8: its first
// character stays one byte in Shift-JIS (ASCII, half-width katakana). A
// character with no Shift-JIS form is left out, so the next one decides.
bool utf8_name_line(std::string_view line, bool first) {
    if (first && line.starts_with(utf8_byte_order_mark)) line.remove_prefix(utf8_byte_order_mark.size());
    while (!line.empty()) {
        char out[2];
        bool lost = false, cut = false;
        std::size_t n = 1;
        auto b = static_cast<unsigned char>(line[0]);
        if (b >= 0xC0) n = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (n > line.size()) n = line.size();
        std::size_t written = utf8_to_sjis(line.substr(0, n), out, sizeof out, lost, cut);
        if (written > 0) return !is_lead_byte(static_cast<unsigned char>(out[0]));
        line.remove_prefix(n);
    }
    return false;
}

}  // namespace

bool survey_list_line(ListSurvey& survey, std::string_view line, bool first, bool cut) {
    survey_utf8_line(survey.utf8, line, first, cut);
    if (!survey.utf8.well_formed && !survey.utf8.byte_order_mark) return false;
    if (!is_lead_byte(static_cast<unsigned char>(line[0]))) ++survey.names_as_sjis;
    if (utf8_name_line(line, first)) ++survey.names_as_utf8;
    return survey.names_as_sjis <= max_names || survey.names_as_utf8 <= max_names;
}

void begin_list(ListLoad& load, const ListSurvey& survey) {
    load.list.count = 0;
    load.warning_count = 0;
    load.utf8 = looks_utf8(survey.utf8);
    load.done = false;
}

bool take_list_line(ListLoad& load, std::string_view line, bool first) {
    if (load.done) return false;
    if (line.empty()) {
        load.done = true;
        return false;
    }
    Work work;
    bool lost = fill_work_line(work, load, line, first);
    if (work.line.empty()) {
        if (!lost) {  // a byte-order mark alone: an empty line
            load.done = true;
            return false;
        }
        warn_loss_once(load);
        return true;
    }
    if (is_lead_byte(static_cast<unsigned char>(work.line.bytes[0]))) return true;  // a comment line
    if (load.list.count == max_names) {
        warn(load, ListWarning::Kind::too_many);
        load.done = true;
        return false;
    }
    if (lost) warn_loss_once(load);
    replace_unsafe_bytes(work.line);
    ++load.list.count;
    take_name(load, work, load.list.count);
    return true;
}

namespace {

// Splits the next line off `file` as the file reader does.
bool next_line(std::string_view& file, std::string_view& line, bool& cut) {
    if (file.empty()) return false;
    std::size_t end = file.find('\n');
    std::string_view whole = file.substr(0, end);
    file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
    cut = whole.size() > line_capacity;
    line = whole.substr(0, line_capacity);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\0' || line.back() == '\x1a'))
        line.remove_suffix(1);
    return true;
}

}  // namespace

void load_list_bytes(ListLoad& load, std::string_view file) {
    ListSurvey survey;
    std::string_view rest = file, line;
    bool cut = false;
    for (bool first = true; next_line(rest, line, cut) && !line.empty(); first = false)
        if (!survey_list_line(survey, line, first, line.size() >= line_capacity)) break;
    begin_list(load, survey);
    rest = file;
    for (bool first = true;; first = false) {
        if (!next_line(rest, line, cut)) line = {};
        if (!take_list_line(load, line, first)) break;
    }
}

}  // namespace zelto
