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

TEST(RecordTarget, EveryClashHasAMessageAndNoneHasNone) {
    EXPECT_TRUE(zelto::record_clash_text(RecordClash::none).empty());
    for (RecordClash c : {RecordClash::list, RecordClash::resume_file, RecordClash::other_list}) {
        std::string_view text = zelto::record_clash_text(c);
        EXPECT_TRUE(text.starts_with("zelto: --record: ")) << text;
        EXPECT_TRUE(text.ends_with(".\n")) << text;
    }
}

}  // namespace
