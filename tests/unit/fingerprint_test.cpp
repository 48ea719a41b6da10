// A draw's fingerprint, its order seed and its room's check as a table of
// known values (worked out apart from the program, with Python's hashlib),
// the room's number as typed, and the pledge's line in the resume file.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "draw/fair_draw.h"
#include "draw/fingerprint.h"

namespace {

using namespace zelto;

// The text is copied into a string because the view is taken from the object hex_of returns, which
// is gone once this statement ends.
std::string hex(const std::array<std::uint8_t, 32>& bytes) { return std::string(hex_of(bytes).view()); }

// EXPECT_TRUE rather than ASSERT_TRUE, since the ASSERT macros only work in functions returning
// void. A salt that fails to parse is reported with its text, and the test carries on.
Salt salt_of(std::string_view text) {
    Salt salt{};
    EXPECT_TRUE(parse_hex(text, salt)) << text;
    return salt;
}

// names_sha256 asks for names by number from 1, so number k is element k - 1. The views it gets
// borrow from names and hold only for the length of the call.
ListDigest digest_of(const std::vector<std::string>& names) {
    return names_sha256(static_cast<int>(names.size()),
                        [&](int k) { return std::string_view(names[static_cast<std::size_t>(k - 1)]); });
}

TEST(Sha256, GivesTheStandardsValues) {
    Sha256 empty;
    EXPECT_EQ(hex(empty.finish()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    Sha256 abc;
    abc.add(std::string_view("a"));
    abc.add(std::string_view("bc"));  // in pieces as at once
    EXPECT_EQ(hex(abc.finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// names, seed, salt and room are inputs; the rest are expected results. The digest depends on the
// names alone, the fingerprint adds seed and salt, and order and check add the room as well.
struct Known {
    std::vector<std::string> names;
    std::int32_t seed;
    std::string_view salt;
    std::int32_t room;
    std::string_view digest, fingerprint;
    std::int32_t order;
    std::string_view check;
};

// Later tests take rows 0 and 1 by index, and the pledge lines below repeat row 0's values as
// literals, so new rows belong at the end. The rows also cover names of several bytes per
// character, seed and room 0, an empty list and a nine-digit room.
const Known known[] = {
    {{"N1", "N2", "N3", "N4", "N5"},
     900486,
     "000102030405060708090a0b0c0d0e0f",
     4711,
     "6e40dbd9b6aae0bc3519083add6f1a358ff89f33095ac9a6ff3fc9ba3275b552",
     "C7TGQ-PFVF7",
     70061,
     "WYKHR-79N00"},
    {{"山田 花子", "佐藤", "José Müller"},
     0,
     "ffffffffffffffffffffffffffffffff",
     0,
     "d5ece1633420dfc81d0ae6cb7e3967765c2e9ec47a4635f4959bfb2b67ef1e65",
     "MH0CX-MJBY5",
     719353,
     "SNFK6-44SMT"},
    {{},
     999999,
     "0123456789abcdef0123456789abcdef",
     999999999,
     "5642bfd9aa9c4a779356a34c04d3bcc2271850e4747a4878fe7192eae41db1e4",
     "MKY8F-5J88C",
     230238,
     "HQR5Q-55W2D"},
    {{"A"},
     123456,
     "a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5",
     12,
     "9910d3d145c02d9739c248971bdbf0cdf92ea46c7ff7d3ecd86fcd94c70e28fa",
     "JH5HK-JTH6Q",
     721165,
     "FG3MJ-HKD4F"},
};

TEST(Fingerprint, KnownValues) {
    for (const Known& k : known) {
        // The expectations below do not say which row they belong to; the trace adds its
        // fingerprint to each failure.
        SCOPED_TRACE(k.fingerprint);
        ListDigest list = digest_of(k.names);
        Salt salt = salt_of(k.salt);
        EXPECT_EQ(hex(list), k.digest);
        EXPECT_EQ(shown_fingerprint(fingerprint_of(list, k.seed, salt)).view(), k.fingerprint);
        // Only from here on does the room count. fingerprint_of takes no room, so a fingerprint
        // can be shown before the room's number is known.
        EXPECT_EQ(order_seed(list, k.seed, salt, RoomNumber{k.room}), k.order);
        EXPECT_EQ(shown_fingerprint(room_check(list, k.seed, salt, RoomNumber{k.room})).view(), k.check);
    }
}

// Every input counts: one bit of any of them gives another fingerprint, and
// a name's bytes cannot move to its neighbour unseen.
TEST(Fingerprint, EachInputChangesIt) {
    const Known& k = known[0];
    ListDigest list = digest_of(k.names);
    Salt salt = salt_of(k.salt);
    Fingerprint base = fingerprint_of(list, k.seed, salt);
    EXPECT_NE(fingerprint_of(list, k.seed + 1, salt), base);
    Salt other = salt;
    // Flips the lowest bit of the last salt byte, 0f to 0e, in a copy, so that salt itself still
    // serves the checks below.
    other[15] ^= 1;
    EXPECT_NE(fingerprint_of(list, k.seed, other), base);
    EXPECT_NE(digest_of({"N1", "N2", "N3", "N4"}), list);
    // Still five names, and joined together still N1N2N3N4N5. Only a digest that marks where each
    // name ends can tell the two lists apart.
    EXPECT_NE(digest_of({"N1N", "2", "N3", "N4", "N5"}), list);
    EXPECT_NE(digest_of({"N2", "N1", "N3", "N4", "N5"}), list);
    EXPECT_NE(order_seed(list, k.seed, salt, RoomNumber{k.room + 1}),
              order_seed(list, k.seed, salt, RoomNumber{k.room}));
}

TEST(Fingerprint, ShownAndReadBack) {
    Fingerprint f = *parse_fingerprint("0123A-ZYXWV");
    EXPECT_EQ(shown_fingerprint(f).view(), "0123A-ZYXWV");
    // Letters that read as others (I, L, O, U), lower case, another shape.
    for (std::string_view bad : {"0123I-ZYXWV", "0123L-ZYXWV", "0123O-ZYXWV", "0123U-ZYXWV", "0123a-ZYXWV",
                                 "0123AZYXWV", "0123A-ZYXWVQ", "0123A_ZYXWV", "", "-----------"})
        EXPECT_FALSE(parse_fingerprint(bad)) << bad;
}

TEST(RoomNumber, DigitsHalfOrFullWidthUpToNine) {
    // value is compared only when problem is none; the 0 in the other rows is a filler.
    struct Case {
        std::string_view typed;
        RoomProblem problem;
        std::int32_t value;
    };
    // A full-width digit takes three bytes in UTF-8, so nine of them are 27 bytes and still fit:
    // the limit counts digits, not bytes. Leading zeros are accepted here, unlike in the pledge
    // line.
    const Case cases[] = {
        {"4711", RoomProblem::none, 4711},
        {"４７１１", RoomProblem::none, 4711},
        {"4７1１", RoomProblem::none, 4711},
        {"0", RoomProblem::none, 0},
        {"007", RoomProblem::none, 7},
        {"999999999", RoomProblem::none, 999999999},
        {"９９９９９９９９９", RoomProblem::none, 999999999},
        {"", RoomProblem::empty, 0},
        {"1234567890", RoomProblem::too_long, 0},
        {"１２３４５６７８９０", RoomProblem::too_long, 0},
        {"12a", RoomProblem::not_digits, 0},
        {"-1", RoomProblem::not_digits, 0},
        {" 12", RoomProblem::not_digits, 0},
        {"１２　", RoomProblem::not_digits, 0},
        {"四", RoomProblem::not_digits, 0},
        {"1.5", RoomProblem::not_digits, 0},
        {"\xff", RoomProblem::not_digits, 0},
    };
    for (const Case& c : cases) {
        RoomReading r = read_room_number(c.typed);
        EXPECT_EQ(r.problem, c.problem) << c.typed;
        if (c.problem == RoomProblem::none) {
            EXPECT_EQ(r.number.value, c.value) << c.typed;
        }
    }
}

TEST(PledgeLine, WrittenAndReadBackOnlyForItsList) {
    ListDigest list = digest_of(known[0].names);
    FairDraw fair = make_pledge(list, 900486, salt_of(known[0].salt), RoomState::given, 3);
    // make_pledge takes the room's state but not its number, so the number is filled in
    // separately.
    fair.room = RoomNumber{4711};
    fair.revealed = true;
    std::string line(format_pledge_line(fair).view());
    EXPECT_EQ(line, "fingerprint\tC7TGQ-PFVF7\t900486\t000102030405060708090a0b0c0d0e0f\t4711\t3\t1");
    // The line does not carry the list's digest, so the caller has to supply it.
    std::optional<FairDraw> back = parse_pledge_line(line, list);
    ASSERT_TRUE(back);
    // Writing the parsed pledge out again compares every field of the line at once.
    EXPECT_EQ(format_pledge_line(*back).view(), line);
    // This is row 0's order, which mixes in room 4711, and not the seed 900486 that stands in the
    // line.
    EXPECT_EQ(pledged_seed(*back, list), 70061);
    // Another list's digest: the fingerprint is not this list's.
    EXPECT_FALSE(parse_pledge_line(line, digest_of(known[1].names)));

    // A pledge still waiting for its room must survive the resume file too. Without a room there
    // is no order seed, so pledged_seed gives an empty optional.
    FairDraw wanted = make_pledge(list, 0, salt_of(known[0].salt), RoomState::wanted, 1);
    std::optional<FairDraw> waiting = parse_pledge_line(format_pledge_line(wanted).view(), list);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->room_state, RoomState::wanted);
    EXPECT_FALSE(pledged_seed(*waiting, list));
}

TEST(PledgeLine, DamagedLinesAreNoPledge) {
    ListDigest list = digest_of(known[0].names);
    const std::string good = "fingerprint\tC7TGQ-PFVF7\t900486\t000102030405060708090a0b0c0d0e0f\t4711\t3\t1";
    // Without this, the refusals below could all pass merely because the parser refuses
    // everything.
    ASSERT_TRUE(parse_pledge_line(good, list));
    // Seed 900487 is well formed, so only working out the fingerprint again exposes it. Room,
    // cycle and the revealed flag are no inputs of the fingerprint, so their rows must fail on
    // form or range. 0900486 is the same number as 900486 but is refused for its spelling.
    const std::string damaged[] = {
        "fingerprint\tC7TGQ-PFVF8\t900486\t000102030405060708090a0b0c0d0e0f\t4711\t3\t1",   // fingerprint
        "fingerprint\tC7TGQ-PFVF7\t900487\t000102030405060708090a0b0c0d0e0f\t4711\t3\t1",   // seed
        "fingerprint\tC7TGQ-PFVF7\t900486\t000102030405060708090a0b0c0d0e0e\t4711\t3\t1",   // salt
        "fingerprint\tC7TGQ-PFVF7\t900486\t000102030405060708090a0b0c0d0e0\t4711\t3\t1",    // short salt
        "fingerprint\tC7TGQ-PFVF7\t900486\t000102030405060708090A0B0C0D0E0F\t4711\t3\t1",   // upper-case hex
        "fingerprint\tC7TGQ-PFVF7\t0900486\t000102030405060708090a0b0c0d0e0f\t4711\t3\t1",  // a leading zero
        "fingerprint\tC7TGQ-PFVF7\t1900486\t000102030405060708090a0b0c0d0e0f\t4711\t3\t1",  // seed too large
        "fingerprint\tC7TGQ-PFVF7\t900486\t000102030405060708090a0b0c0d0e0f\tx\t3\t1",      // room
        "fingerprint\tC7TGQ-PFVF7\t900486\t000102030405060708090a0b0c0d0e0f\t1234567890\t3\t1",
        "fingerprint\tC7TGQ-PFVF7\t900486\t000102030405060708090a0b0c0d0e0f\t4711\t0\t1",  // cycle 0
        "fingerprint\tC7TGQ-PFVF7\t900486\t000102030405060708090a0b0c0d0e0f\t4711\t3\t2",  // revealed?
        "fingerprint\tC7TGQ-PFVF7\t900486\t000102030405060708090a0b0c0d0e0f\t4711\t3",     // cut
        "fingerprint\tC7TGQ-PFVF7\t900486\t000102030405060708090a0b0c0d0e0f\t4711\t3\t1\t",
        "fingerprint C7TGQ-PFVF7\t900486\t000102030405060708090a0b0c0d0e0f\t4711\t3\t1",
        "",
    };
    for (const std::string& line : damaged) EXPECT_FALSE(parse_pledge_line(line, list)) << line;
}

TEST(AbsentLine, NumbersAscendingWithinTheList) {
    const std::uint8_t marked[] = {3, 12, 75};
    std::string line(format_absent_line(marked).view());
    EXPECT_EQ(line, "absent\t3\t12\t75");
    std::array<std::uint8_t, pool_capacity> back{};
    // The result is how many numbers were read. 75 is accepted in a list of 75, so the upper bound
    // is inclusive.
    ASSERT_EQ(parse_absent_line(line, 75, back), 3);
    EXPECT_EQ(back[0], 3);
    EXPECT_EQ(back[2], 75);
    // Nobody absent is a valid line and gives 0, distinct from the -1 for a refused one.
    EXPECT_EQ(parse_absent_line("absent", 5, back), 0);
    // The first text is the line accepted above, refused now because 75 lies outside a list of 74.
    // The others break the strictly ascending order, the range from 1, or the spelling; a trailing
    // tab counts as an empty number.
    for (std::string_view bad :
         {"absent\t3\t12\t75", "absent\t12\t3", "absent\t3\t3", "absent\t0", "absent\t03", "absent 3", "absent\t"})
        EXPECT_EQ(parse_absent_line(bad, 74, back), -1) << bad;
}

}  // namespace
