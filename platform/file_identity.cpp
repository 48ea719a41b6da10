#include "platform/file_identity.h"

#include <sys/stat.h>

#include <array>

namespace zelto {

std::optional<FileIdentity> identity_of(std::string_view path) {
    std::array<char, 4096> name{};
    if (path.empty() || path.size() >= name.size()) return std::nullopt;
    path.copy(name.data(), path.size());
    struct stat st {};
    if (::stat(name.data(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace zelto
