// Which file a path leads to, links followed: two paths with the same
// identity are one file, whatever their names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelto {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of what stands at `path` (a file or a folder); none when
// nothing does or it cannot be looked at.
std::optional<FileIdentity> identity_of(std::string_view path);

// Where the symbolic link at `path` points, as written in the link; none
// when `path` is no link.
std::optional<std::string> link_target(std::string_view path);

}  // namespace zelto
