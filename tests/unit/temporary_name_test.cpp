// Names read from the folder and the environment: which names are the
// temporaries of a process, and the character set a locale name spells.
#include <gtest/gtest.h>

#include <string>

#include "platform/locale_name.h"
#include "platform/temporary_files.h"

using namespace zelto;

namespace {

TEST(TemporaryName, OnlyTheFormTheProgramWrites) {
    struct Case {
        const char* name;
        long pid;
    };
    const Case cases[] = {
        {".zelto-1234-1.tmp", 1234},
        {".zelto-1-4294967295.tmp", 1},
        {".zelto-2147483647-7.tmp", 2147483647},
        // Not a name the program makes: the sweep leaves the file alone.
        {".zelto-0012-1.tmp", 0},  // a leading zero would name another process
        {".zelto-12-x.tmp", 0},    // the counter is a number
        {".zelto-12-.tmp", 0},
        {".zelto-12-01.tmp", 0},
        {".zelto-12.tmp", 0},
        {".zelto--1.tmp", 0},
        {".zelto-0-1.tmp", 0},
        {".zelto-2147483648-1.tmp", 0},  // beyond any process number
        {".zelto-12345678901-1.tmp", 0},
        {".zelto-12-1.tmp.tmp", 0},
        {".zelto-12-1.TMP", 0},
        {"zelto-12-1.tmp", 0},
        {".zelto-.tmp", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(temporary_file_pid(c.name), c.pid) << c.name;
}

TEST(LocaleName, CharsetIsThePartAfterTheDot) {
    struct Case {
        const char* locale;
        const char* charset;  // nullptr: none
    };
    const std::string long_name = "xx." + std::string(70, 'A');
    const Case cases[] = {
        {"ja_JP.SJIS", "SJIS"},
        {"ja_JP.SJIS@euro", "SJIS"},
        {"en_US.UTF-8", "UTF-8"},
        {"C", nullptr},
        {"ja_JP.", nullptr},
        {"ja_JP.@x", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
        {"a.b.c", "b.c"},
        {long_name.c_str(), "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
    };
    for (const Case& c : cases) {
        CharsetName buffer;
        const char* got = charset_of(c.locale, buffer);
        if (c.charset == nullptr)
            EXPECT_EQ(got, nullptr) << (c.locale ? c.locale : "(unset)");
        else
            EXPECT_STREQ(got, c.charset) << c.locale;
    }
}

}  // namespace
