// Checking a whole record offline (zelto --verify): every draw begun, its
// fingerprint against its list, seed and salt, its room's number, and every
// name against the order they give, across continued draws (a name drawn
// once more after a break between its record line and the resume file),
// new cycles and list changes. Records written before fingerprints are
// checked as far as their seeds allow.
//
// Pure: the record's bytes in, the lists from a shelf, lines out. The
// program's command, the tests and the fuzzer share it.
#pragma once

#include <string_view>

#include "app/record_reader.h"
#include "names/name_list.h"
#include "text/fixed_text.h"

namespace zelto {

// A list a draw used, as the shelf found it.
struct ShelfList {
    const NameList* names = nullptr;  // nullptr: no list at hand has the draw's names
    Text<300> where;                  // the file, as the report names it
    bool elsewhere = false;           // found in another file than the one the line names
};

class ListShelf {
public:
    // The list a draw's "#" line names; `digest` is the names' digest when
    // the line has one, and then only a list with exactly those names will do.
    virtual ShelfList find(const ListName& name, const ListDigest* digest) = 0;

protected:
    ~ListShelf() = default;
};

class VerifyOutput {
public:
    virtual void line(std::string_view text) = 0;  // without its LF

protected:
    ~VerifyOutput() = default;
};

struct VerifyResult {
    bool ok = false;      // everything that the record holds matches
    int draws_begun = 0;  // one summary line each
    int problems = 0;     // a line each, naming the record's line
    int not_checked = 0;  // what a record of an older Zelto cannot show
};

// The most a record holds: draws begun, and bytes (the command's limit).
inline constexpr int verify_draws_max = 2048;
inline constexpr std::size_t verify_bytes_max = 16u << 20;

VerifyResult verify_record(std::string_view record, ListShelf& shelf, VerifyOutput& out);

}  // namespace zelto
