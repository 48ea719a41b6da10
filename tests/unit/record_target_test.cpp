// Which files --record refuses: the folder's own files by name, however the
// path reaches the folder, and any path that is one of them (a link).
#include "app/record_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/files.h"

namespace {

using zelto::RecordClash;
namespace fs = std::filesystem;

TEST(RecordTarget, ByNameTheFolderFilesAreRefused) {
    struct Case {
        const char* name;
        RecordClash clash;
    };
    const Case cases[] = {
        {"ZELTO.ZLT", RecordClash::list},
        {"ZELTO.DAT", RecordClash::resume_file},
        {"OTHER.ZLT", RecordClash::other_list},
        {"other.zlt", RecordClash::other_list},
        {"Other.zLt", RecordClash::other_list},
        {"zelto.zlt", RecordClash::other_list},  // a list the chooser offers, if not the one in use
        {"a-name-longer-than-twelve.ZLT", RecordClash::other_list},
        {".ZLT", RecordClash::none},  // a hidden file with no base name
        {"ZLT", RecordClash::none},
        {"draws.zlt.tsv", RecordClash::none},
        {"ZELTO.DAT.tsv", RecordClash::none},
        {"zelto.dat", RecordClash::none},  // another file than ZELTO.DAT here
        {"draws.tsv", RecordClash::none},
        {"", RecordClash::none},
    };
    for (const Case& c : cases) EXPECT_EQ(zelto::clash_of_name(c.name), c.clash) << '"' << c.name << '"';
}

TEST(RecordTarget, PathsIntoTheFolderAndLinksToItsFilesAreRefused) {
    test_files::TempFolder temp{"zelto-record"};
    test_files::put_file("ZELTO.ZLT", "A\r\nB\r\n");
    test_files::put_file("ZELTO.DAT", "1\r\n\r\n5\r\n1\r\n");
    test_files::put_file("SPARE.ZLT", "C\r\n");
    fs::create_directory("sub");
    fs::create_symlink("../ZELTO.ZLT", "sub/list-link");
    fs::create_hard_link("ZELTO.DAT", "sub/dat-link");
    fs::create_symlink("../SPARE.ZLT", "sub/spare-link");
    fs::create_symlink("../ZELTO.DAT", "sub/dangling-dat");  // ZELTO.DAT removed below: leads nowhere yet
    fs::create_symlink("dangling-dat", "sub/link-to-link");
    fs::create_symlink("../NEW.zlt", "sub/dangling-list");
    fs::create_symlink("nowhere.tsv", "sub/dangling-other");
    test_files::put_file("sub/ZELTO.ZLT", "another folder's list\r\n");
    test_files::put_file("sub/draws.tsv", "");
    const std::string here = fs::current_path().string();
    const std::string folder_name = fs::current_path().filename().string();

    struct Case {
        std::string path;
        RecordClash clash;
    };
    const Case cases[] = {
        {"ZELTO.ZLT", RecordClash::list},
        {"./ZELTO.ZLT", RecordClash::list},
        {here + "/ZELTO.ZLT", RecordClash::list},
        {"sub/../ZELTO.ZLT", RecordClash::list},
        {"../" + folder_name + "/ZELTO.ZLT", RecordClash::list},
        {"sub/list-link", RecordClash::list},        // a symbolic link to the list
        {"sub/dat-link", RecordClash::resume_file},  // a hard link to the resume file
        {"sub/spare-link", RecordClash::other_list},
        {"./ZELTO.DAT", RecordClash::resume_file},
        {"NEW.zlt", RecordClash::other_list},  // not there yet: refused by its name
        {here + "/new.Zlt", RecordClash::other_list},
        {"sub/ZELTO.ZLT", RecordClash::none},  // another folder's file of that name
        {"sub/draws.tsv", RecordClash::none},
        {"draws.tsv", RecordClash::none},
        {"/dev/null", RecordClash::none},
        {"no-such-folder/ZELTO.ZLT", RecordClash::none},
    };
    for (const Case& c : cases) EXPECT_EQ(zelto::record_clash(c.path), c.clash) << c.path;

    // Links that lead to a file not there yet: refused by the name they lead to.
    fs::remove("ZELTO.DAT");
    const Case dangling[] = {
        {"sub/dangling-dat", RecordClash::resume_file},
        {"sub/link-to-link", RecordClash::resume_file},
        {"sub/dangling-list", RecordClash::other_list},
        {"sub/dangling-other", RecordClash::none},
    };
    for (const Case& c : dangling) EXPECT_EQ(zelto::record_clash(c.path), c.clash) << c.path;
}

// With --list, the list and the files the chooser offers beside it (its
// folder, its extension in any case) are lists as well, by name, by link and
// by hard link; the current folder's own files stay refused.
TEST(RecordTarget, TheListGivenAndTheListsBesideItAreRefused) {
    test_files::TempFolder temp{"zelto-record"};
    fs::create_directory("class");
    test_files::put_file("class/3-2.txt", "Anna\nBen\n");
    test_files::put_file("class/3-1.TXT", "Carl\n");
    test_files::put_file("class/notes.md", "");
    test_files::put_file("ZELTO.ZLT", "A\r\n");
    test_files::put_file("here.txt", "Dora\n");
    test_files::put_file("plain", "Eve\n");
    fs::create_hard_link("class/3-2.txt", "hard-link");
    fs::create_hard_link("class/3-1.TXT", "other-hard-link");
    fs::create_symlink("class/3-2.txt", "soft-link");
    fs::create_symlink("class/new.txt", "dangling-list");
    const std::string folder = (fs::current_path() / "class").string();

    struct Case {
        std::string record;
        std::string list;
        RecordClash clash;
    };
    const Case cases[] = {
        {"class/3-2.txt", "class/3-2.txt", RecordClash::named_list},
        {folder + "/3-2.txt", "class/3-2.txt", RecordClash::named_list},
        {"./class/../class/3-2.txt", folder + "/3-2.txt", RecordClash::named_list},
        {"hard-link", "class/3-2.txt", RecordClash::named_list},
        {"soft-link", "class/3-2.txt", RecordClash::named_list},
        {"class/3-1.TXT", "class/3-2.txt", RecordClash::listed_list},
        {"other-hard-link", "class/3-2.txt", RecordClash::listed_list},
        {"class/draws.txt", "class/3-2.txt", RecordClash::listed_list},  // not there yet: by its name
        {"class/Draws.Txt", "class/3-2.txt", RecordClash::listed_list},
        {"dangling-list", "class/3-2.txt", RecordClash::listed_list},
        {"here.txt", "here.txt", RecordClash::named_list},
        {"draws.txt", "here.txt", RecordClash::listed_list},
        {"plain", "plain", RecordClash::named_list},
        {"ZELTO.ZLT", "class/3-2.txt", RecordClash::list},
        {"class/notes.md", "class/3-2.txt", RecordClash::none},
        {"class/draws.tsv", "class/3-2.txt", RecordClash::none},
        {"draws.txt", "class/3-2.txt", RecordClash::none},  // another folder than the list's
        {"draws.txt", "", RecordClash::none},
        {"class/draws.txt", "", RecordClash::none},
        {"other-plain", "plain", RecordClash::none},  // a list without an extension is offered alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(zelto::record_clash(c.record, c.list), c.clash) << c.record << " with --list " << c.list;
}

TEST(RecordTarget, EveryClashHasAMessageAndNoneHasNone) {
    EXPECT_TRUE(zelto::record_clash_text(RecordClash::none).empty());
    for (RecordClash c : {RecordClash::list, RecordClash::resume_file, RecordClash::other_list, RecordClash::named_list,
                          RecordClash::listed_list}) {
        std::string_view text = zelto::record_clash_text(c);
        EXPECT_TRUE(text.starts_with("zelto: --record: ")) << text;
        EXPECT_TRUE(text.ends_with(".\n")) << text;
    }
}

}  // namespace
