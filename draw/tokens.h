// Draw tokens: the 2-byte texts that name the slots of the name table in the
// pool and in the resume file. Token k is the full-width digit "１".."９" for
// 1..9 and the two ASCII digits "10".."75" for the rest.
#pragma once

#include <string_view>

namespace zelto {

constexpr int token_count = 75;
constexpr std::size_t token_size = 2;

// The token of 1..75; empty for anything else.
std::string_view token_text(int number);
// 1..75, or 0 when it is no valid token.
int token_number(std::string_view token);
// The first `count` tokens back to back, in ascending order.
std::string_view first_tokens(int count);

}  // namespace zelto
