// The files the program keeps in the folder it runs in.
#pragma once

#include <string_view>

namespace zelto {

inline constexpr std::string_view list_file_name = "ZELTO.ZLT";
inline constexpr std::string_view resume_file_name = "ZELTO.DAT";

}  // namespace zelto
