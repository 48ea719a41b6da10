/*
 * Decides whether a path given for the record leads to one of the files the program keeps in the
 * current folder, and supplies the message for each case. Each path is tested by its spelling if
 * its folder is the current one, which also covers a file that does not exist yet, and then by
 * file identity, which finds the same file under another name. If neither settles it, the path
 * gives way to the target of its link and the tests start again.
 */
#include "app/record_target.h"

#include <optional>
#include <string>

#include "app/program.h"
#include "platform/directory.h"
#include "platform/file_identity.h"

namespace zelto {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool has_list_extension(std::string_view name) {
    constexpr std::string_view extension = ".zlt";
    // The name needs something before the extension: "a.zlt" has 5 characters and passes on, a
    // bare ".zlt" has 4 and is no list.
    if (name.size() <= extension.size()) return false;
    std::string_view end = name.substr(name.size() - extension.size());
    for (std::size_t i = 0; i < extension.size(); ++i)
        if (lower(end[i]) != extension[i]) return false;
    return true;
}

// The path's folder part: "." for a bare name, "/" for a name at the root.
std::string_view folder_of(std::string_view path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string_view base_of(std::string_view path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool in_this_folder(std::string_view path) {
    std::string_view folder = folder_of(path);
    if (folder == ".") return true;
    std::optional<FileIdentity> here = identity_of(".");
    // Testing here first matters: two failed lookups are both empty and would compare equal.
    return here && identity_of(folder) == here;
}

// The folder's file that `record` already is, if any.
RecordClash same_file_as(FileIdentity record) {
    // A missing file has no identity and so equals no record. ZELTO.ZLT also matches the search
    // pattern below, so it has to be tested before the search to be reported as list.
    if (identity_of(list_file_name) == record) return RecordClash::list;
    if (identity_of(resume_file_name) == record) return RecordClash::resume_file;
    DirectorySearch search;
    for (bool found = find_first(search, "*.ZLT"); found; found = find_next(search))
        if (identity_of(search.found_file.view()) == record) return RecordClash::other_list;
    return RecordClash::none;
}

}  // namespace

RecordClash clash_of_name(std::string_view base_name) {
    if (base_name == list_file_name) return RecordClash::list;
    if (base_name == resume_file_name) return RecordClash::resume_file;
    // The two names above match in exact case only, so "zelto.zlt" arrives here and counts as
    // other_list.
    if (has_list_extension(base_name)) return RecordClash::other_list;
    return RecordClash::none;
}

RecordClash record_clash(std::string_view path) {
    std::string at(path);
    // A link is followed by hand as far as it leads: one that leads nowhere
    // yet would create the file it names.
    for (int links = 0; links < 16; ++links) {
        if (in_this_folder(at)) {
            RecordClash by_name = clash_of_name(base_of(at));
            if (by_name != RecordClash::none) return by_name;
        }
        std::optional<FileIdentity> record = identity_of(at);
        if (record) return same_file_as(*record);
        std::optional<std::string> target = link_target(at);
        if (!target || target->empty()) return RecordClash::none;
        // A relative target starts from the link's own folder: "out/log" pointing to
        // "../ZELTO.DAT" becomes "out/../ZELTO.DAT", whose folder is then recognised by identity.
        at = target->front() == '/' ? *target : std::string(folder_of(at)) + "/" + *target;
    }
    return RecordClash::none;
}

std::string_view record_clash_text(RecordClash clash) {
    switch (clash) {
        case RecordClash::none: return {};
        case RecordClash::list:
            return "zelto: --record: that file is the name list ZELTO.ZLT; choose another file for the record.\n";
        case RecordClash::resume_file:
            return "zelto: --record: that file is the saved draw ZELTO.DAT; choose another file for the record.\n";
        case RecordClash::other_list:
            return "zelto: --record: that file is a name list (*.ZLT) of this folder; choose another file for the "
                   "record.\n";
    }
    return {};
}

}  // namespace zelto
