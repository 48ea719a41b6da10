// The resume file of a draw with a fingerprint: its pledge and the names
// marked absent in lines of their own after the four, read back only when
// they fit the list and the draw; a file without them reads as it always did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/resume_file.h"
#include "tests/support/fair_rig.h"
#include "tests/support/files.h"

namespace {

using namespace zelto;
using test_files::file_bytes;
using test_files::put_file;

std::vector<std::string> crlf_lines(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        out.push_back(text.substr(at, end - at));
    return out;
}

std::string crlf_joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

SavedDrawFile read_back() {
    test_app::AppRig app;
    load_name_list(app.p.ui, app.p.roster, app.p.load);
    return read_resume_file(app.p.con, app.p);
}

TEST(FairResume, ThePledgeAndTheAbsentNamesAfterTheFourLines) {
    test_files::TempFolder temp("zelto-fair-resume");
    fair_rig::write_list(6);
    // A name, marked absent (which draws the next), stopped.
    fair_rig::Run run = fair_rig::run_program({.room = 4711}, {"\r", "a"});
    EXPECT_FALSE(run.ended);
    std::vector<std::string> lines = crlf_lines(file_bytes("ZELTO.DAT"));
    ASSERT_EQ(lines.size(), 6u) << file_bytes("ZELTO.DAT");
    EXPECT_EQ(lines[0], "4");
    EXPECT_TRUE(lines[4].starts_with("fingerprint\t")) << lines[4];
    EXPECT_TRUE(lines[4].ends_with("\t4711\t1\t0")) << lines[4];  // the room's number, cycle 1, not revealed
    EXPECT_TRUE(lines[5].starts_with("absent\t")) << lines[5];

    SavedDrawFile saved = read_back();
    ASSERT_TRUE(saved.fits);
    ASSERT_TRUE(saved.pledge);
    EXPECT_EQ(saved.pledge->room.value, 4711);
    EXPECT_EQ(saved.absent_count, 1);

    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool fits;
        bool pledge;
    };
    auto with = [&](std::size_t at, std::string line) {
        std::vector<std::string> l = lines;
        l[at] = std::move(line);
        return l;
    };
    std::string seed = lines[2] == "0" ? "1" : "0";
    std::vector<std::string> no_pledge = lines;
    no_pledge.erase(no_pledge.begin() + 4);
    std::string salt_changed = lines[4];
    std::size_t salt_at = salt_changed.find('\t', salt_changed.find('\t', 12) + 1) + 1;
    salt_changed[salt_at] = salt_changed[salt_at] == '0' ? '1' : '0';
    const Case cases[] = {
        {"the generator changed", with(2, seed), false, false},
        {"the salt changed", with(4, salt_changed), false, false},
        {"the room's number changed", with(4, lines[4].substr(0, lines[4].size() - 9) + "\t4712\t1\t0"), false, false},
        {"the pledge cut", with(4, lines[4].substr(0, 30)), false, false},
        {"no pledge: a draw as before fingerprints", no_pledge, true, false},
        {"the four lines only", {lines.begin(), lines.begin() + 4}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_file("ZELTO.DAT", crlf_joined(c.lines));
        SavedDrawFile s = read_back();
        EXPECT_EQ(s.fits, c.fits);
        EXPECT_EQ(s.pledge.has_value(), c.pledge);
    }
    // Another list of as many names: the fingerprint is not its list's.
    put_file("ZELTO.DAT", crlf_joined(lines));
    put_file("ZELTO.ZLT", "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\n");
    EXPECT_FALSE(read_back().fits);
}

}  // namespace
