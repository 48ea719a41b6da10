// The check of a record (--verify) over any bytes, alone and after a record
// as the program writes it: a draw of 1..12 names with a fingerprint, a
// room's number or none, some names and the reveal, from seed, salt, room
// and counts in the input's first bytes (the record's own formatters). The
// genuine record matches; a record with a line that is no line of a record
// never does; the report's lines are printable UTF-8 of one line each; the
// same bytes give the same report.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/fair.h"
#include "app/fair_record.h"
#include "app/record.h"
#include "app/record_reader.h"
#include "app/verify.h"
#include "draw/fair_draw.h"
#include "tests/fuzz/fuzz_check.h"
#include "text/lines.h"
#include "text/utf8.h"
#include "text/width.h"

namespace {

using namespace zelto;

struct Shelf final : ListShelf {
    ListLoad load;
    ShelfList find(const ListName& name, const ListDigest* digest) override {
        ShelfList found;
        found.where.assign("ZELTO.ZLT");
        bool named = !name.roster && name.source.empty();
        if (named && (digest == nullptr || list_digest_of(load.list) == *digest)) found.names = &load.list;
        return found;
    }
};

struct Lines final : VerifyOutput {
    std::vector<std::string> lines;
    void line(std::string_view text) override { lines.emplace_back(text); }
};

std::uint64_t take(std::string_view& bytes, int count) {
    std::uint64_t n = 0;
    for (int i = 0; i < count && !bytes.empty(); ++i) {
        n = n << 8 | static_cast<unsigned char>(bytes[0]);
        bytes.remove_prefix(1);
    }
    return n;
}

// A draw as the program records it: its start, the room's number, `drawn`
// names in the pledge's order, the reveal.
std::string genuine(const NameList& list, std::int32_t seed, const Salt& salt, bool room_given, RoomNumber room,
                    int drawn) {
    constexpr std::string_view stamp = "2026-12-21T10:00:00+09:00";
    ListDigest digest = list_digest_of(list);
    FairDraw fair = make_pledge(digest, seed, salt, room_given ? RoomState::given : RoomState::none, 1);
    fair.room = room;
    std::string out(pledge_start_line({.stamp = stamp,
                                       .name_count = list.count,
                                       .fingerprint = fair.fingerprint,
                                       .how = PledgeStart::fresh,
                                       .cycle = 1,
                                       .digest = digest})
                        .view());
    if (room_given) out += room_line(stamp, room, fair.fingerprint, room_check(digest, seed, salt, room)).view();
    Draw draw;
    start_afresh(draw, list.count, *pledged_seed(fair, digest));
    for (int i = 0; i < drawn; ++i) {
        DrawStep step = take_next(draw, list.count);
        out += record_draw_line(stamp, 1, i + 1, step.number, list.name(step.number)).view();
    }
    out += reveal_line({.stamp = stamp,
                        .fingerprint = fair.fingerprint,
                        .seed = seed,
                        .salt = salt,
                        .drawn = drawn,
                        .room_given = room_given,
                        .room = room})
               .view();
    return out;
}

Lines verified(std::string_view record, Shelf& shelf, VerifyResult& result) {
    Lines out;
    result = verify_record(record, shelf, out);
    return out;
}

// Success only when every line is one the program writes.
void check(std::string_view record, Shelf& shelf) {
    VerifyResult result;
    Lines out = verified(record, shelf, result);
    FUZZ_CHECK(result.ok == (result.problems == 0));
    FUZZ_CHECK(!out.lines.empty());
    for (const std::string& l : out.lines) {
        FUZZ_CHECK(l.size() <= 1024);
        FUZZ_CHECK(is_utf8(l));
        for (Utf8Reader r(l); !r.done();) FUZZ_CHECK(!is_unprintable(r.next()));
        FUZZ_CHECK(l.starts_with("line ") || l.starts_with("draw begun at line ") ||
                   l.starts_with("zelto --verify: ") || l.starts_with("the record "));
    }
    if (result.ok) {
        BytesLines lines(record);
        std::string_view line;
        bool cut = false;
        int count = 0;
        while (lines.next_line(line, cut)) {
            ++count;
            FUZZ_CHECK(!cut);
            FUZZ_CHECK(read_record_line(line).kind != EntryKind::damaged);
        }
        FUZZ_CHECK(count > 0);
    }
    VerifyResult again;
    Lines second = verified(record, shelf, again);
    FUZZ_CHECK(second.lines == out.lines && again.problems == result.problems);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    std::string_view bytes = fuzz::bytes_of(data, size);
    std::uint64_t flags = take(bytes, 1);
    auto seed = static_cast<std::int32_t>(take(bytes, 4) % 1000000);
    Salt salt{};
    for (std::uint8_t& b : salt) b = static_cast<std::uint8_t>(take(bytes, 1));
    RoomNumber room{static_cast<std::int32_t>(take(bytes, 4) % 1000000000)};
    int names = 1 + static_cast<int>(take(bytes, 1) % 12);
    int drawn = static_cast<int>(take(bytes, 1) % static_cast<std::uint64_t>(names + 1));

    static auto shelf = std::make_unique<Shelf>();
    shelf->load = ListLoad{};
    shelf->load.list.count = names;
    for (int k = 1; k <= names; ++k)
        shelf->load.list.slots[static_cast<std::size_t>(k)].assign("N" + std::to_string(k));

    std::string record = genuine(shelf->load.list, seed, salt, (flags & 1) != 0, room, drawn);
    VerifyResult result;
    verified(record, *shelf, result);
    FUZZ_CHECK(result.ok);
    FUZZ_CHECK(result.draws_begun == 1);

    check(bytes, *shelf);
    check(record + std::string(bytes), *shelf);
    return 0;
}
