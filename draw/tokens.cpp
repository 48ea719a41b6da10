/*
 * Builds one 150-byte string at compile time, with token k at bytes 2(k - 1) and 2k - 1, so a
 * single token or an ascending run is just a view into static storage. Reading a token back
 * computes the number from its two bytes instead of searching the string.
 */
#include "draw/tokens.h"

#include <array>

namespace zelto {
namespace {

// The Shift-JIS full-width digits "１".."９" are 0x82 0x50..0x82 0x58.
constexpr char wide_digit_lead = '\x82';
constexpr unsigned char wide_one_trail = 0x50;

constexpr std::array<char, token_count * token_size> make_token_string() {
    std::array<char, token_count * token_size> s{};
    for (int k = 1; k <= 9; ++k) {
        s[2 * (k - 1)] = wide_digit_lead;
        s[2 * k - 1] = static_cast<char>(wide_one_trail + (k - 1));
    }
    for (int k = 10; k <= token_count; ++k) {
        s[2 * (k - 1)] = static_cast<char>('0' + k / 10);
        s[2 * k - 1] = static_cast<char>('0' + k % 10);
    }
    return s;
}
constexpr auto token_string = make_token_string();

}  // namespace

std::string_view token_text(int number) {
    if (number < 1 || number > token_count) return {};
    return {token_string.data() + token_size * static_cast<std::size_t>(number - 1), token_size};
}

int token_number(std::string_view token) {
    if (token.size() != token_size) return 0;
    auto a = static_cast<unsigned char>(token[0]);
    auto b = static_cast<unsigned char>(token[1]);
    if (a == static_cast<unsigned char>(wide_digit_lead))
        return b >= wide_one_trail && b < wide_one_trail + 9 ? b - wide_one_trail + 1 : 0;
    if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
    int n = (a - '0') * 10 + (b - '0');
    // Two digits below 10 are refused, so "07" gives 0: 7 has only its full-width form, and each
    // number keeps one spelling.
    return n >= 10 && n <= token_count ? n : 0;
}

std::string_view first_tokens(int count) {
    // Counts out of range are clamped: -3 gives an empty view, 80 the whole string.
    if (count < 0) count = 0;
    if (count > token_count) count = token_count;
    return {token_string.data(), token_size * static_cast<std::size_t>(count)};
}

}  // namespace zelto
