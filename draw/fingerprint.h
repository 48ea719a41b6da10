// What makes a draw checkable: a secret salt, the list's digest and the
// seed give a short fingerprint that the room sees before the first name;
// with a number the room calls out, the same hash gives the order's seed.
// The hash is SHA-256 from OpenSSL's libcrypto.
//
// Inputs, each hash over a label of its own first, so that no value of one
// can stand for another:
//   list digest  SHA-256("zelto names 1\0", count, each name as a 2-byte length and its bytes)
//   fingerprint  SHA-256("zelto fingerprint 1\0", list digest, seed, salt): its first 50 bits
//   order seed   SHA-256("zelto order 1\0", list digest, seed, salt, room): its first 64 bits mod 1000000
//   room check   SHA-256("zelto room 1\0", list digest, seed, salt, room): its first 50 bits
// Numbers go in as 4 bytes, most significant first. 50 bits are ten
// characters of 0-9 and A-Z without I, L, O and U (Crockford's base 32),
// shown as two groups of five: nothing in them reads as another.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "text/fixed_text.h"

struct evp_md_ctx_st;

namespace zelto {

inline constexpr std::size_t salt_size = 16;
using Salt = std::array<std::uint8_t, salt_size>;
using ListDigest = std::array<std::uint8_t, 32>;

// The room's number: 0 to 999999999, nine digits at most.
struct RoomNumber {
    std::int32_t value = 0;
    bool operator==(const RoomNumber&) const = default;
};
inline constexpr int room_digits_max = 9;

// Ten characters of the alphabet below.
struct Fingerprint {
    std::array<char, 10> code{};
    bool operator==(const Fingerprint&) const = default;
};
inline constexpr std::string_view fingerprint_alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
static_assert(fingerprint_alphabet.size() == 32);

// SHA-256, fed piece by piece.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void add(std::span<const std::uint8_t> bytes);
    void add(std::string_view bytes);
    void add_number(std::uint32_t n);  // 4 bytes, most significant first
    std::array<std::uint8_t, 32> finish();

private:
    evp_md_ctx_st* context_;
};

// The digest of a list's names, 1..count, as `name(k)` gives them.
template <typename NameAt>
ListDigest names_sha256(int count, NameAt name) {
    Sha256 hash;
    hash.add(std::string_view("zelto names 1\0", 14));
    hash.add_number(static_cast<std::uint32_t>(count));
    for (int k = 1; k <= count; ++k) {
        std::string_view n = name(k);
        std::array<std::uint8_t, 2> length{static_cast<std::uint8_t>(n.size() >> 8),
                                           static_cast<std::uint8_t>(n.size())};
        hash.add(length);
        hash.add(n);
    }
    return hash.finish();
}

Fingerprint fingerprint_of(const ListDigest& list, std::int32_t seed, const Salt& salt);
// The generator's seed (0..999999) of a draw whose order the room's number mixes in.
std::int32_t order_seed(const ListDigest& list, std::int32_t seed, const Salt& salt, RoomNumber room);
// What binds the room's number to the draw in the record.
Fingerprint room_check(const ListDigest& list, std::int32_t seed, const Salt& salt, RoomNumber room);

// "ABCDE-FGHJK".
Text<11> shown_fingerprint(const Fingerprint& f);
// The shown form back; nothing for any other text.
std::optional<Fingerprint> parse_fingerprint(std::string_view text);

// Lower-case hex, two digits a byte.
template <std::size_t N>
Text<2 * N> hex_of(const std::array<std::uint8_t, N>& bytes) {
    Text<2 * N> out;
    for (std::uint8_t b : bytes) {
        char pair[2] = {"0123456789abcdef"[b >> 4], "0123456789abcdef"[b & 0xF]};
        out.append({pair, 2});
    }
    return out;
}
// Exactly 2 * out.size() lower-case hex digits into `out`; false otherwise.
bool parse_hex(std::string_view text, std::span<std::uint8_t> out);

}  // namespace zelto
