/*
 * Computes the SHA-256 hashes behind a checkable draw and converts fingerprints and hex to and
 * from text. The fingerprint, the order seed and the room check share one hashing routine and
 * differ in their label and in whether the room's number goes in. Two of them are cut to ten
 * characters, the third to a number. The same inputs must give the same bytes on every machine, so
 * the order and width of each piece are fixed.
 */
#include "draw/fingerprint.h"

#include <openssl/evp.h>

#include <cstdlib>

namespace zelto {
namespace {

// A failure of libcrypto here is a broken installation, not an input.
void require(int ok) {
    if (ok != 1) std::abort();
}

// The hash of a draw's secret and what it is mixed with, under `label`.
std::array<std::uint8_t, 32> draw_hash(std::string_view label, const ListDigest& list, std::int32_t seed,
                                       const Salt& salt, const RoomNumber* room) {
    // Every piece after the label has a fixed size (32, 4, 16 and, with a room, 4 bytes), so the
    // pieces need no lengths between them.
    Sha256 hash;
    hash.add(label);
    hash.add(list);
    hash.add_number(static_cast<std::uint32_t>(seed));
    hash.add(salt);
    if (room != nullptr) hash.add_number(static_cast<std::uint32_t>(room->value));
    return hash.finish();
}

// The first 50 bits, five at a time.
Fingerprint code_of(const std::array<std::uint8_t, 32>& hash) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | hash[static_cast<std::size_t>(i)];
    Fingerprint f;
    for (std::size_t i = 0; i < f.code.size(); ++i)
        f.code[i] = fingerprint_alphabet[static_cast<std::size_t>(bits >> (59 - 5 * i) & 31)];
    return f;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // Upper-case digits are refused, so a byte has one spelling.
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    if (context_ == nullptr) std::abort();
    require(EVP_DigestInit_ex(context_, EVP_sha256(), nullptr));
}

Sha256::~Sha256() { EVP_MD_CTX_free(context_); }

void Sha256::add(std::span<const std::uint8_t> bytes) {
    require(EVP_DigestUpdate(context_, bytes.data(), bytes.size()));
}

void Sha256::add(std::string_view bytes) { require(EVP_DigestUpdate(context_, bytes.data(), bytes.size())); }

void Sha256::add_number(std::uint32_t n) {
    // Shifts, not a copy of memory, fix the byte order whatever the machine: 258 goes in as 0, 0,
    // 1, 2.
    std::array<std::uint8_t, 4> bytes{static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                                      static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
    add(bytes);
}

std::array<std::uint8_t, 32> Sha256::finish() {
    std::array<std::uint8_t, 32> out{};
    unsigned int length = 0;
    // This closes the hash: nothing may be added afterwards, and finish is called once per object.
    require(EVP_DigestFinal_ex(context_, out.data(), &length));
    if (length != out.size()) std::abort();
    return out;
}

Fingerprint fingerprint_of(const ListDigest& list, std::int32_t seed, const Salt& salt) {
    // The length is given because the label ends in a zero byte, which a view made from the bare
    // literal would drop.
    return code_of(draw_hash(std::string_view("zelto fingerprint 1\0", 20), list, seed, salt, nullptr));
}

std::int32_t order_seed(const ListDigest& list, std::int32_t seed, const Salt& salt, RoomNumber room) {
    std::array<std::uint8_t, 32> hash = draw_hash(std::string_view("zelto order 1\0", 14), list, seed, salt, &room);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | hash[static_cast<std::size_t>(i)];
    // The remainder keeps the seed in 0..999999, the range the generator works in.
    return static_cast<std::int32_t>(bits % 1000000);
}

Fingerprint room_check(const ListDigest& list, std::int32_t seed, const Salt& salt, RoomNumber room) {
    return code_of(draw_hash(std::string_view("zelto room 1\0", 13), list, seed, salt, &room));
}

Text<11> shown_fingerprint(const Fingerprint& f) {
    Text<11> out;
    out.append({f.code.data(), 5});
    out.append("-");
    out.append({f.code.data() + 5, 5});
    return out;
}

std::optional<Fingerprint> parse_fingerprint(std::string_view text) {
    if (text.size() != 11 || text[5] != '-') return std::nullopt;
    Fingerprint f;
    for (std::size_t i = 0, j = 0; i < text.size(); ++i) {
        // Past the hyphen j runs one behind i, so the character at 6 lands at 5 and the ten slots
        // are filled exactly.
        if (i == 5) continue;
        if (fingerprint_alphabet.find(text[i]) == std::string_view::npos) return std::nullopt;
        f.code[j++] = text[i];
    }
    return f;
}

bool parse_hex(std::string_view text, std::span<std::uint8_t> out) {
    if (text.size() != 2 * out.size()) return false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        int high = hex_value(text[2 * i]), low = hex_value(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        // "2f" gives 2 * 16 + 15 = 47. Bytes before a bad digit are already written when false is
        // returned.
        out[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return true;
}

}  // namespace zelto
