#include "app/record_target.h"

#include <optional>
#include <string>

#include "app/folder_files.h"
#include "platform/directory.h"
#include "platform/file_identity.h"

namespace zelto {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when `name` ends in `extension` (".zlt", in any ASCII case) and has
// something before it.
bool has_extension(std::string_view name, std::string_view extension) {
    if (extension.empty() || name.size() <= extension.size()) return false;
    std::string_view end = name.substr(name.size() - extension.size());
    for (std::size_t i = 0; i < extension.size(); ++i)
        if (lower(end[i]) != lower(extension[i])) return false;
    return true;
}

bool has_list_extension(std::string_view name) { return has_extension(name, ".zlt"); }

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

// The name's extension with its dot (".csv"); empty when it has none, as
// the chooser then offers the list alone.
std::string_view extension_of(std::string_view name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot);
}

bool in_folder(std::string_view path, std::optional<FileIdentity> folder) {
    return folder && identity_of(folder_of(path)) == folder;
}

bool in_this_folder(std::string_view path) { return folder_of(path) == "." || in_folder(path, identity_of(".")); }

// The --list file and the lists the chooser offers beside it.
struct ListFolder {
    std::string_view path;  // as given; empty without --list
    std::string_view name;  // its file name
    std::string_view extension;
    std::optional<FileIdentity> folder;

    explicit ListFolder(std::string_view list_path)
        : path(list_path), name(base_of(list_path)), extension(extension_of(base_of(list_path))) {
        if (!path.empty()) folder = identity_of(folder_of(path));
    }
    bool active() const { return !path.empty(); }

    RecordClash clash_of_name(std::string_view base_name) const {
        if (base_name == name) return RecordClash::named_list;
        if (has_extension(base_name, extension)) return RecordClash::listed_list;
        return RecordClash::none;
    }

    RecordClash same_file_as(FileIdentity record) const {
        if (identity_of(path) == record) return RecordClash::named_list;
        if (extension.empty()) return RecordClash::none;
        const std::string folder_path(folder_of(path));
        const std::string pattern = "*" + std::string(extension);
        DirectorySearch search;
        for (bool found = find_first_in(search, pattern, folder_path.c_str()); found; found = find_next(search))
            if (identity_of(folder_path + "/" + std::string(search.found_file.view())) == record)
                return RecordClash::listed_list;
        return RecordClash::none;
    }
};

// The folder's file that `record` already is, if any.
RecordClash same_file_as(FileIdentity record, const ListFolder& list) {
    if (identity_of(list_file_name) == record) return RecordClash::list;
    if (identity_of(resume_file_name) == record) return RecordClash::resume_file;
    DirectorySearch search;
    for (bool found = find_first(search, "*.ZLT"); found; found = find_next(search))
        if (identity_of(search.found_file.view()) == record) return RecordClash::other_list;
    return list.active() ? list.same_file_as(record) : RecordClash::none;
}

// The clash by the name `at` has, in this folder or the list's.
RecordClash clash_by_name(std::string_view at, const ListFolder& list) {
    if (in_this_folder(at)) {
        RecordClash by_name = clash_of_name(base_of(at));
        if (by_name != RecordClash::none) return by_name;
    }
    if (list.active() && in_folder(at, list.folder)) return list.clash_of_name(base_of(at));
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

RecordClash record_clash(std::string_view path, std::string_view list_path) {
    const ListFolder list(list_path);
    std::string at(path);
    // A link is followed by hand as far as it leads: one that leads nowhere
    // yet would create the file it names.
    for (int links = 0; links < 16; ++links) {
        if (RecordClash by_name = clash_by_name(at, list); by_name != RecordClash::none) return by_name;
        std::optional<FileIdentity> record = identity_of(at);
        if (record) return same_file_as(*record, list);
        std::optional<std::string> target = link_target(at);
        if (!target || target->empty()) return RecordClash::none;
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
        case RecordClash::named_list:
            return "zelto: --record: that file is the name list given with --list; choose another file for the "
                   "record.\n";
        case RecordClash::listed_list:
            return "zelto: --record: that file is a name list the chooser offers beside the --list file (its "
                   "folder, its extension); choose another file for the record.\n";
    }
    return {};
}

}  // namespace zelto
