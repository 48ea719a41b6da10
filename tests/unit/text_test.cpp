// The text layer: fixed-capacity texts, UTF-8, the Shift-JIS tables against
// glibc's CP932 converter, the "..."_sj literal, character widths, and the
// splitting of bytes into lines.
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "text/fixed_text.h"
#include "text/lines.h"
#include "text/sjis.h"
#include "text/utf8.h"
#include "text/width.h"

using namespace zelto;

namespace {

// ---- fixed-capacity texts ----

TEST(Text, WhatDoesNotFitLeavesTheTextAsItWas) {
    // Capacity is four bytes, and every step below is chosen to land on, just under or just over
    // that limit.
    Text<4> t;
    EXPECT_TRUE(t.assign("abc"));
    // 3 + 2 bytes would make five, so the append is refused as a whole. The check after it proves
    // that no part of "de" was copied in to give "abcd".
    EXPECT_FALSE(t.append("de"));
    EXPECT_EQ(t.view(), "abc");
    // Filling the text to exactly its capacity is allowed: 3 + 1 = 4.
    EXPECT_TRUE(t.append("d"));
    EXPECT_EQ(t.view(), "abcd");
    // A refused assign must not clear the old content first, so "abcd" has to survive it.
    EXPECT_FALSE(t.assign("abcde"));
    EXPECT_EQ(t.view(), "abcd");
    t.drop_front(3);
    EXPECT_EQ(t.view(), "d");
    t.clear();
    EXPECT_TRUE(t.empty());
}

// ---- UTF-8 ----

TEST(Utf8, DecodesWellFormedCharactersOnly) {
    // The bytes are a std::string, not a plain C string, because a NUL has to count as one byte of
    // input.
    struct Case {
        const char* what;
        std::string bytes;
        char32_t code_point;
        int length;
        Utf8Status status;
    };
    // Each ill-formed row gives U+FFFD and a length of 1, whatever the number of bad bytes, so a
    // reader steps one byte on and tries again. "Unfinished" is kept for a good beginning that the
    // end of the input cuts off: E5 90 is unfinished, but E5 followed by 'A' is malformed. That
    // row is written as two literals because the hex escape would otherwise take the 'A' as
    // another digit.
    const Case cases[] = {
        {"ASCII", "A", U'A', 1, Utf8Status::whole},
        {"NUL", std::string(1, '\0'), 0, 1, Utf8Status::whole},
        {"two bytes", "é", U'é', 2, Utf8Status::whole},
        {"three bytes", "名", U'名', 3, Utf8Status::whole},
        {"half-width katakana", "ｱ", U'ｱ', 3, Utf8Status::whole},
        {"four bytes", "😀", U'😀', 4, Utf8Status::whole},
        {"the last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, Utf8Status::whole},
        {"a stray continuation byte", "\x80", 0xFFFD, 1, Utf8Status::malformed},
        {"overlong two bytes", "\xC0\xAF", 0xFFFD, 1, Utf8Status::malformed},
        {"overlong three bytes", "\xE0\x80\xAF", 0xFFFD, 1, Utf8Status::malformed},
        {"overlong four bytes", "\xF0\x80\x80\xAF", 0xFFFD, 1, Utf8Status::malformed},
        {"a surrogate", "\xED\xA0\x80", 0xFFFD, 1, Utf8Status::malformed},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0xFFFD, 1, Utf8Status::malformed},
        {"0xFF", "\xFF", 0xFFFD, 1, Utf8Status::malformed},
        {"a start without its continuation",
         "\xE5"
         "A",
         0xFFFD, 1, Utf8Status::malformed},
        {"cut short by the end", "\xE5\x90", 0xFFFD, 1, Utf8Status::unfinished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Utf8Char ch = decode_utf8(c.bytes);
        EXPECT_EQ(ch.code_point, c.code_point);
        EXPECT_EQ(ch.length, c.length);
        EXPECT_EQ(ch.status, c.status);
        // This equality holds because each whole row is exactly one character with nothing after
        // it. Input that is cut short counts as not being UTF-8, the same as malformed input.
        EXPECT_EQ(is_utf8(c.bytes), c.status == Utf8Status::whole);
    }
}

TEST(Utf8, EncodingAndDecodingRoundTripAtEveryLengthsEdges) {
    // The values are the first and last code points of each encoded length, plus D7FF and E000,
    // which lie on either side of the surrogates.
    for (char32_t cp : {0x00u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
        // Four bytes hold the longest form but no terminator, so the returned size must travel
        // with the buffer.
        char bytes[4];
        std::size_t n = encode_utf8(cp, bytes);
        EXPECT_EQ(n, cp < 0x80 ? 1u : cp < 0x800 ? 2u : cp < 0x10000 ? 3u : 4u) << std::hex << std::uint32_t(cp);
        // The explicit size matters for code point 0: its one byte is a NUL, and a length found by
        // searching for a terminator would be 0.
        Utf8Char back = decode_utf8({bytes, n});
        EXPECT_EQ(back.code_point, cp);
        EXPECT_EQ(back.length, n);
        EXPECT_EQ(back.status, Utf8Status::whole);
    }
}

TEST(Utf8, ReaderTakesABadByteAsOneReplacement) {
    // FF can never occur in UTF-8. It must cost one replacement and leave the three bytes of the
    // katakana after it intact, so five bytes give three code points.
    Utf8Reader r("a\xFFｱ");
    std::vector<char32_t> got;
    while (!r.done()) got.push_back(r.next());
    EXPECT_EQ(got, (std::vector<char32_t>{U'a', 0xFFFD, U'ｱ'}));
}

// ---- Shift-JIS ----

std::string hex_pair(unsigned lead, unsigned trail) {
    // Two byte values print as five characters, such as "81 40", plus the terminator. The return
    // builds a std::string, so the local buffer does not outlive its use.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02X %02X", lead, trail);
    return buffer;
}

// The code point of a string that holds exactly one well-formed UTF-8
// character; 0 otherwise.
char32_t only_code_point(std::string_view s) {
    if (s.empty()) return 0;
    Utf8Char c = decode_utf8(s);
    // Comparing the length with the whole size rejects a good character that has anything after
    // it, such as a pair converted to two characters.
    return c.status == Utf8Status::whole && c.length == s.size() ? c.code_point : 0;
}

// Every pair of a lead byte and any second byte reads as glibc's CP932
// converter reads it; a pair it refuses stands for no character (0).
TEST(ShiftJis, DecodeTableAgreesWithIconv) {
    // iconv_open takes the target encoding first, so this converts from CP932 to UTF-8.
    iconv_t cd = ::iconv_open("UTF-8", "CP932");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "glibc has no CP932 converter here";
    int mismatches = 0, characters = 0;
    for (unsigned lead = 0x81; lead <= 0xFF; ++lead) {
        // The loop runs up to FF and leaves the choice of lead bytes to is_lead_byte, so the test
        // follows the library's own idea of which bytes open a pair.
        if (!is_lead_byte(static_cast<unsigned char>(lead))) continue;
        // All 256 second bytes are tried, including those that can never be a trail, because the
        // lookup must answer 0 for them instead of reading outside its table.
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            // iconv moves both pointers and lowers both counts as it works, so each pair needs
            // them set up afresh.
            char* in = pair;
            std::size_t in_left = 2;
            char converted[16];
            char* out = converted;
            std::size_t out_left = sizeof converted;
            // The result is (size_t)-1 when the pair is refused. The call after it, with null
            // buffers, puts the converter back in its initial state, so one pair cannot affect the
            // next.
            std::size_t r = ::iconv(cd, &in, &in_left, &out, &out_left);
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Only a pair that makes one character as a whole counts as one.
            char32_t cp = (r != static_cast<std::size_t>(-1) && in_left == 0)
                              ? only_code_point({converted, sizeof converted - out_left})
                              : 0;
            if (cp != 0) ++characters;
            char32_t ours = sjis_pair_code_point(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            // The counter goes up only when the two differ, because && stops early. Counting
            // continues past 2000, but only the first 2000 are reported one by one.
            if (ours != cp && ++mismatches <= 2000)
                ADD_FAILURE() << hex_pair(lead, trail) << ": U+" << std::hex << std::uint32_t(ours) << ", iconv U+"
                              << std::uint32_t(cp);
        }
    }
    ::iconv_close(cd);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(characters, 7000);  // the converter really converted
}

// Every character that Shift-JIS can hold is written in a form that reads
// back as the same character, and as glibc writes it, but for one choice:
// the IBM kanji that CP932 holds twice are written in the NEC rows (lead
// bytes ED, EE), where glibc writes the IBM ones (FA to FC). Both read as
// the same character on every CP932 terminal.
TEST(ShiftJis, EveryCharacterHasAFormThatReadsBackAsItself) {
    // The direction is the reverse of the previous test: from UTF-8 to CP932.
    iconv_t cd = ::iconv_open("CP932", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int mismatches = 0, nec_rows = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!is_lead_byte(static_cast<unsigned char>(lead))) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            char32_t cp = sjis_pair_code_point(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            // A pair that stands for nothing has no character to write back.
            if (cp == 0) continue;
            char ours[2];
            std::size_t n = encode_sjis(cp, ours);
            // The character came from a pair, so its written form must be a pair too. Stopping
            // here also keeps the lines below from reading bytes that were never written.
            ASSERT_EQ(n, 2u) << hex_pair(lead, trail);
            auto our_lead = static_cast<unsigned char>(ours[0]), our_trail = static_cast<unsigned char>(ours[1]);
            // The comparison is by character and not by bytes: a character held at two places is
            // written in one form only, which need not be the pair the loop is at.
            EXPECT_EQ(sjis_pair_code_point(our_lead, our_trail), cp) << hex_pair(lead, trail);

            char utf8[4];
            // This size is also iconv's count of input left, so it is used up by the conversion
            // below.
            std::size_t utf8_size = encode_utf8(cp, utf8);
            char* in = utf8;
            char theirs[8];
            char* out = theirs;
            std::size_t out_left = sizeof theirs;
            ::iconv(cd, &in, &utf8_size, &out, &out_left);
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // What iconv wrote is the buffer size less the room left; a refused character gives an
            // empty string.
            std::string glibc(theirs, sizeof theirs - out_left);
            if (glibc == std::string(ours, 2)) continue;
            // Any answer that is not two bytes long gets lead 0, which fails the range check below
            // and so counts as a mismatch.
            auto their_lead = glibc.size() == 2 ? static_cast<unsigned char>(glibc[0]) : 0;
            // Only this one difference is accepted: ours in ED or EE while glibc's is in FA to FC.
            // That our form reads back correctly was already checked above.
            if ((our_lead == 0xED || our_lead == 0xEE) && their_lead >= 0xFA && their_lead <= 0xFC) {
                ++nec_rows;
                continue;
            }
            if (++mismatches <= 20)
                ADD_FAILURE() << "U+" << std::hex << std::uint32_t(cp) << " as " << hex_pair(our_lead, our_trail)
                              << ", glibc writes " << glibc.size() << " bytes";
        }
    }
    ::iconv_close(cd);
    EXPECT_EQ(mismatches, 0);
    // The count goes up per pair visited, so a character held twice is counted twice. The bound
    // keeps the accepted exception from quietly covering much more than the doubled kanji.
    EXPECT_LT(nec_rows, 800);
}

TEST(ShiftJis, OneByteCharactersAndCodes) {
    struct Case {
        char32_t cp;
        // A one-byte character's code is the byte itself; a pair's code has the lead in the high
        // byte, so 96 BC is 0x96BC. 0 means there is no code.
        std::uint16_t code;
    };
    // Several characters may share one code: '~' and the overline both give 7E, and both wave
    // dashes give 8160. Reading such a code back therefore cannot always return the character that
    // was written. ESC and DEL have no code here, although the byte 1B reads as itself below.
    const Case cases[] = {
        {U' ', 0x20}, {U'A', 0x41}, {U'~', 0x7E},   {U'¥', 0x5C},    {U'‾', 0x7E},    {U'｡', 0xA1},
        {U'ｱ', 0xB1}, {U'ﾟ', 0xDF}, {U'■', 0x81A1}, {U'名', 0x96BC}, {U'〜', 0x8160}, {U'～', 0x8160},
        {U'\x1b', 0}, {U'\x7f', 0}, {U'é', 0},      {U'😀', 0},       {0xFFFD, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(sjis_code(c.cp), c.code) << "U+" << std::hex << std::uint32_t(c.cp);
    EXPECT_EQ(sjis_byte_code_point(0xB1), U'ｱ');
    EXPECT_EQ(sjis_byte_code_point(0x1B), U'\x1b');  // controls are themselves
    // 81 and E0 only open a pair, and the other three form no character, so none of them means
    // anything alone.
    for (unsigned b : {0x80u, 0xA0u, 0x81u, 0xE0u, 0xFDu})
        EXPECT_EQ(sjis_byte_code_point(static_cast<unsigned char>(b)), 0u) << b;
}

// Every reader of outside bytes reads a character through decode_char: a
// pair that stands for nothing is one U+FFFD, any other byte that forms no
// character one SUB, and the byte after it is read on its own.
TEST(ShiftJis, DecodeCharReadsBytesInErrorOneWay) {
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
        char32_t code_point;
        int length;
        CharStatus status;
    };
    constexpr TextEncoding sj = TextEncoding::shift_jis, u8 = TextEncoding::utf8;
    // The length is what the caller must skip. The '!' after the first kanji shows that only two
    // bytes are taken. In 81 30 only the 81 is used up, so the 30 is read next as '0'. A lead byte
    // at the very end gives the same SUB and length as an error, and only the status tells them
    // apart. The kanji's bytes 96 BC fail as UTF-8 because 96 is a continuation byte with no
    // start.
    const Case cases[] = {
        {"a kanji", "\x96\xBC!", sj, U'名', 2, CharStatus::whole},
        {"half-width katakana", "\xB1", sj, U'ｱ', 1, CharStatus::whole},
        {"a control byte is itself", "\x1b[", sj, U'\x1b', 1, CharStatus::whole},
        {"an unassigned pair", "\x85\x40", sj, U'\uFFFD', 2, CharStatus::in_error},
        {"a lead byte before a byte that is no trail", "\x81\x30", sj, U'\x1a', 1, CharStatus::in_error},
        {"a lead byte at the end", "\x82", sj, U'\x1a', 1, CharStatus::unfinished},
        {"bytes of no character", "\x80", sj, U'\x1a', 1, CharStatus::in_error},
        {"0xA0", "\xA0\x40", sj, U'\x1a', 1, CharStatus::in_error},
        {"NUL", std::string("\0A", 2), sj, U'\x1a', 1, CharStatus::in_error},
        {"UTF-8 kanji", "名", u8, U'名', 3, CharStatus::whole},
        {"UTF-8 control", "\t", u8, U'\t', 1, CharStatus::whole},
        {"malformed UTF-8", "\x96\xBC", u8, U'\x1a', 1, CharStatus::in_error},
        {"UTF-8 cut short", "\xE5\x90", u8, U'\x1a', 1, CharStatus::unfinished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextChar got = decode_char(c.bytes, c.encoding);
        EXPECT_EQ(std::uint32_t(got.code_point), std::uint32_t(c.code_point));
        EXPECT_EQ(got.length, c.length);
        EXPECT_EQ(got.status, c.status);
    }
}

TEST(ShiftJis, ToUtf8MarksWhatStandsForNoCharacter) {
    struct Case {
        const char* what;
        std::string sjis;
        std::string utf8;
    };
    // The mark is as wide as what it replaces: a single bad byte becomes an ASCII '?', an
    // unassigned pair one full-width question mark.
    const Case cases[] = {
        {"ASCII and katakana", "A\xB1", "Aｱ"},
        {"a kanji", "\x96\xBC", "名"},
        {"a lead byte at the end", "A\x82", "A?"},
        {"a lead byte before a byte that is no trail", "\x81\x30", "?0"},
        {"an unassigned pair", "\x85\x40", "？"},
        {"control bytes are characters", "\x1b\t\x7f", "\x1b\t\x7f"},
        {"NUL is no character", std::string("A\0", 2), "A?"},
        {"bytes that are no character", "\x80\xA0", "??"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char out[32];
        // The returned byte count sets the length of the string; the test does not rely on a
        // terminator in the buffer.
        EXPECT_EQ(std::string(out, sjis_to_utf8(c.sjis, out, sizeof out)), c.utf8);
    }
    // Four bytes are exactly enough for 'A' plus a three-byte kanji, which shows that no room is
    // kept for a terminator. With "AB" in front five would be needed, so the output stops after
    // two bytes and holds no partial character.
    char small[4];
    EXPECT_EQ(std::string(small, sjis_to_utf8("A\x96\xBC", small, sizeof small)), "A名");
    EXPECT_EQ(std::string(small, sjis_to_utf8("AB\x96\xBC", small, sizeof small)), "AB")
        << "stops before a character that does not fit";
}

TEST(ShiftJis, LiteralsAreTheirShiftJisBytes) {
    EXPECT_EQ("名前"_sj, "\x96\xBC\x91\x4F");
    // Four bytes in all: one for the half-width katakana, one for the space and two for the
    // square.
    EXPECT_EQ("ｱ ■"_sj, "\xB1 \x81\xA1");
    EXPECT_EQ(""_sj, "");
    // These checks run while compiling, so sjis_safe must stay usable in constant expressions.
    static_assert(sjis_safe(" ★ 切り捨て発生 ★ "));
    static_assert(!sjis_safe("😀"));
    static_assert(!sjis_safe("\xB1"));  // not UTF-8 at all
}

// ---- widths ----

TEST(Width, ColumnsOnTheScreenAndOnATerminal) {
    struct Case {
        char32_t cp;
        int screen;        // columns_of
        int narrow, wide;  // terminal_columns with ambiguous characters 1 and 2 wide
        WidthClass kind;
    };
    // The two measures differ on purpose. On the screen an ambiguous character takes 2 columns and
    // a zero-width one still takes 1. On a terminal the ambiguous width follows the second
    // argument, and a combining mark takes 0.
    const Case cases[] = {
        {U'A', 1, 1, 1, WidthClass::narrow},    {U'ｱ', 1, 1, 1, WidthClass::narrow},
        {U'名', 2, 2, 2, WidthClass::wide},     {U'Ａ', 2, 2, 2, WidthClass::wide},
        {U'■', 2, 1, 2, WidthClass::ambiguous}, {U'●', 2, 1, 2, WidthClass::ambiguous},
        {U'é', 2, 1, 2, WidthClass::ambiguous}, {U'😀', 2, 2, 2, WidthClass::wide},
        {U'ب', 1, 1, 1, WidthClass::narrow},    {U'¥', 1, 1, 1, WidthClass::narrow},
        {0x0301, 1, 0, 0, WidthClass::zero},    {0x200B, 1, 0, 0, WidthClass::zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("U+" + std::to_string(std::uint32_t(c.cp)));
        EXPECT_EQ(width_class(c.cp), c.kind);
        EXPECT_EQ(columns_of(c.cp), Columns{c.screen});
        EXPECT_EQ(terminal_columns(c.cp, 1), Columns{c.narrow});
        EXPECT_EQ(terminal_columns(c.cp, 2), Columns{c.wide});
    }
    // The sum is 1 + 2 + 2 + 1: half-width katakana, kanji, ambiguous square, space.
    EXPECT_EQ(columns_of(std::string_view("ｱ名■ ")), 6_cols);
}

// Unassigned code points are narrow except where EastAsianWidth.txt makes
// them wide (the ideograph blocks, planes 2 and 3), so a line does not take
// two columns for one a terminal draws in one. The characters new in Unicode
// 15.0 have their class.
TEST(Width, UnassignedCodePointsAndNewCharactersAsTheUnicodeDataSays) {
    struct Case {
        char32_t cp;
        WidthClass kind;
        int screen;    // columns_of
        int terminal;  // terminal_columns with ambiguous characters 1 wide
    };
    // Neighbouring rows pin the limits: 3FFFD is wide as part of plane 3, while 40000, just past
    // that plane, is narrow.
    const Case cases[] = {
        {0x0378, WidthClass::narrow, 1, 1},       // unassigned, Greek
        {0x0530, WidthClass::narrow, 1, 1},       // unassigned, Armenian
        {0xFFFE, WidthClass::narrow, 1, 1},       // a noncharacter
        {0xE0080, WidthClass::narrow, 1, 1},      // unassigned, after the tags
        {0x40000, WidthClass::narrow, 1, 1},      // plane 4
        {0x10FFFF, WidthClass::narrow, 1, 1},     // the last code point
        {0x9FFF, WidthClass::wide, 2, 2},         // CJK Unified Ideographs
        {0xFADA, WidthClass::wide, 2, 2},         // unassigned, CJK Compatibility Ideographs
        {0x2FFFD, WidthClass::wide, 2, 2},        // unassigned, plane 2
        {0x3FFFD, WidthClass::wide, 2, 2},        // unassigned, plane 3
        {0x31350, WidthClass::wide, 2, 2},        // CJK Extension H (15.0)
        {0x1FAE8, WidthClass::wide, 2, 2},        // shaking face (15.0)
        {0x11F00, WidthClass::zero, 1, 0},        // Kawi sign candrabindu (15.0)
        {0x1E4D0, WidthClass::narrow, 1, 1},      // Nag Mundari letter O (15.0)
        {0x10FFFD, WidthClass::ambiguous, 2, 1},  // private use, plane 16
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("U+" + std::to_string(std::uint32_t(c.cp)));
        EXPECT_EQ(width_class(c.cp), c.kind);
        EXPECT_EQ(columns_of(c.cp), Columns{c.screen});
        EXPECT_EQ(terminal_columns(c.cp, 1), Columns{c.terminal});
    }
}

TEST(Width, OnlyPrintableCharactersReachATerminal) {
    // Besides the control characters below 20 and from 7F to 9F, zero-width characters count as
    // unprintable: the zero-width space and the combining acute.
    for (char32_t cp : {0x00u, 0x1Bu, 0x1Fu, 0x7Fu, 0x85u, 0x9Fu, 0x200Bu, 0x0301u})
        EXPECT_TRUE(is_unprintable(cp)) << std::hex << std::uint32_t(cp);
    // 20 and 7E are the ends of printable ASCII, and A0 is the first code point after the upper
    // controls.
    for (char32_t cp : {0x20u, 0x7Eu, 0xA0u, 0xE9u, 0x540Du, 0xFF71u})
        EXPECT_FALSE(is_unprintable(cp)) << std::hex << std::uint32_t(cp);
}

// ---- lines ----

std::vector<std::string> lines_of(std::string_view bytes, std::vector<bool>* cuts = nullptr) {
    BytesLines lines(bytes);
    std::vector<std::string> out;
    std::string_view line;
    bool cut = false;
    // next_line fills in both the line and its cut flag, and returns false once no line is left.
    while (lines.next_line(line, cut)) {
        // Each line is copied, so the result does not depend on how long the reader keeps the view
        // valid.
        out.emplace_back(line);
        // One flag is added per line, so the two vectors share their indexes. The caller's vector
        // is not cleared first.
        if (cuts) cuts->push_back(cut);
    }
    return out;
}

TEST(Lines, SplitAtLineFeedsWithoutTheirEnds) {
    using V = std::vector<std::string>;
    // Empty input has no lines at all, unlike a lone line end, which makes one empty line.
    EXPECT_EQ(lines_of(""), V{});
    EXPECT_EQ(lines_of("A\r\nB\nC"), (V{"A", "B", "C"}));
    // The last line feed ends "B" and does not open a fourth, empty line, while the blank line in
    // the middle is kept.
    EXPECT_EQ(lines_of("A\n\nB\n"), (V{"A", "", "B"}));
    // The length of 9 is given because the text contains a NUL, where a plain C string would stop.
    // NUL, CR and SUB are all trimmed from a line's end, in any mixture, but the space after 'B'
    // stays.
    EXPECT_EQ(lines_of(std::string_view("A\0\r\x1a\nB \r\n", 9)), (V{"A", "B "}));
    EXPECT_EQ(lines_of("\r\n"), V{""});
    EXPECT_EQ(trim_line_end("A\r\r\x1a"), "A");
    EXPECT_EQ(trim_line_end("\rA"), "\rA");  // only the end is trimmed
}

TEST(Lines, ALongLineKeepsItsFirstBytesAndSaysItWasCut) {
    // The three lines are exactly full, short, and one byte too long.
    std::string bytes = std::string(line_capacity, 'a') + "\nb\n" + std::string(line_capacity + 1, 'c') + "\n";
    std::vector<bool> cuts;
    std::vector<std::string> lines = lines_of(bytes, &cuts);
    // A count of three shows that the byte beyond capacity is dropped and does not come back as a
    // line of its own. The indexing below also needs this count.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), line_capacity);
    EXPECT_EQ(lines[2], std::string(line_capacity, 'c'));
    // A line of exactly line_capacity bytes is not cut, and the short line before the long one
    // shows that the flag is set anew for each line.
    EXPECT_EQ(cuts, (std::vector<bool>{false, false, true}));
}

}  // namespace
