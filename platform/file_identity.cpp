/*
 * Looks paths up through stat and readlink; both lookups first need a NUL-terminated copy of the
 * path, and any failure gives an empty optional.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace zelto {
namespace {

constexpr std::size_t path_limit = 4096;

// `path` as a C string in `name`; false when it does not fit.
bool c_path(std::string_view path, std::array<char, path_limit>& name) {
    // At most 4095 bytes fit, as the NUL takes the last place.
    if (path.empty() || path.size() >= name.size()) return false;
    path.copy(name.data(), path.size());
    name[path.size()] = '\0';
    return true;
}

}  // namespace

std::optional<FileIdentity> identity_of(std::string_view path) {
    std::array<char, path_limit> name{};
    if (!c_path(path, name)) return std::nullopt;
    struct stat st {};
    // A link whose target is missing fails here too.
    if (::stat(name.data(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<std::string> link_target(std::string_view path) {
    std::array<char, path_limit> name{};
    if (!c_path(path, name)) return std::nullopt;
    std::array<char, path_limit> target{};
    ssize_t n = ::readlink(name.data(), target.data(), target.size());
    // readlink cuts a long target without an error, so a completely filled buffer may be
    // incomplete and is refused.
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return std::nullopt;
    return std::string(target.data(), static_cast<std::size_t>(n));
}

}  // namespace zelto
