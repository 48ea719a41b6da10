/*
 * Walks a folder for names that match a pattern, and tells what stands at a single name.
 * find_first and find_first_in reset the DirectorySearch, store the pattern and open the folder,
 * then leave even the first hit to find_next. find_next reads on from the open directory until an
 * entry passes the name, length, pattern and type tests, and closes the directory when the entries
 * run out.
 */
#include "platform/directory.h"

#include <sys/stat.h>

#include "platform/file_names.h"

namespace zelto {
namespace {

constexpr std::size_t longest_base = 12;

// `*` stands for any run of bytes, `?` for one byte; `fold` compares ASCII
// letters in any case.
bool wild_match(std::string_view pattern, std::string_view text, bool fold) {
    auto same = [fold](char p, char t) {
        if (!fold) return p == t;
        auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
        return up(p) == up(t);
    };
    // Greedy matching with one point of return: `star` is the last `*` seen and `resume` the text
    // position where its run ends. On a mismatch the run grows by one byte and matching restarts
    // after the star. "*ab" on "aab" fails at the second "a", lets the star take one byte, then
    // matches.
    std::size_t p = 0, t = 0;
    std::size_t star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], text[t]))) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

void close_search(DirectorySearch& search) {
    // Clearing the pointer lets a search be closed again by the destructor or a new find_first
    // without a second closedir.
    if (search.dir != nullptr) ::closedir(search.dir);
    search.dir = nullptr;
}

}  // namespace

DirectorySearch::~DirectorySearch() { close_search(*this); }

bool name_matches(std::string_view pattern, std::string_view name) {
    if (pattern.find_first_of("*?") == std::string_view::npos) return pattern == name;
    std::size_t pattern_dot = pattern.rfind('.');
    if (pattern_dot == std::string_view::npos) return wild_match(pattern, name, false);
    // A name without a dot has an empty extension, so "*.*" matches "readme" but "*.zlt" does not.
    std::size_t name_dot = name.rfind('.');
    std::string_view base = name_dot == std::string_view::npos ? name : name.substr(0, name_dot);
    std::string_view extension = name_dot == std::string_view::npos ? std::string_view{} : name.substr(name_dot + 1);
    return wild_match(pattern.substr(0, pattern_dot), base, false) &&
           wild_match(pattern.substr(pattern_dot + 1), extension, true);
}

bool find_first(DirectorySearch& search, std::string_view pattern) {
    close_search(search);
    search.any_base_length = false;
    // The old directory is already closed here, so after a refused pattern find_next also returns
    // false.
    if (!search.pattern.assign(pattern)) return false;
    search.dir = ::opendir(".");
    return find_next(search);
}

bool find_first_in(DirectorySearch& search, std::string_view pattern, const char* folder) {
    close_search(search);
    search.any_base_length = true;
    if (!search.pattern.assign(pattern)) return false;
    search.dir = ::opendir(folder);
    return find_next(search);
}

bool find_next(DirectorySearch& search) {
    if (search.dir == nullptr) return false;
    while (struct dirent* entry = ::readdir(search.dir)) {
        std::string_view name(entry->d_name);
        if (name.empty() || name[0] == '.' || !valid_file_name(name)) continue;
        std::string_view base = name.substr(0, name.rfind('.'));
        if (base.size() > longest_base && !search.any_base_length) continue;
        if (!name_matches(search.pattern.view(), name)) continue;
        // The entry's type mostly comes with it; only links and file systems
        // that do not tell need a look at the file.
        if (entry->d_type != DT_REG) {
            struct stat st;
            if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) continue;
            // Flags of 0 follow a link to its target, and the name is resolved against the
            // searched folder, which need not be the current one.
            if (::fstatat(::dirfd(search.dir), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        }
        search.found_name.assign(base);
        search.found_file.assign(name);
        return true;
    }
    close_search(search);
    return false;
}

bool file_exists(std::string_view name) { return name_kind(name) == NameKind::file; }

NameKind name_kind(std::string_view name) {
    if (!valid_file_name(name)) return NameKind::none;
    CName c(name);
    struct stat st;
    if (::stat(c.s, &st) != 0) {
        struct stat link;
        // stat follows links and lstat does not: when only lstat succeeds, the link itself exists
        // but its target cannot be reached.
        return ::lstat(c.s, &link) == 0 ? NameKind::other : NameKind::none;
    }
    if (S_ISREG(st.st_mode)) return NameKind::file;
    if (S_ISDIR(st.st_mode)) return NameKind::directory;
    return NameKind::other;
}

}  // namespace zelto
