// Mouse reports that are malformed or cut short never act as keys: a report
// that began ESC [ < or ESC [ M is dropped whole, and what cut it (the next
// ESC, a control byte) counts on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/decoder_log.h"

namespace {

using decoder_log::decode;
using zelto::Encoding;

struct Case {
    const char* what;
    std::string bytes;
    // What the decoder gave out, as text: "M0,41,14" is button 0 at column 41, row 14, a key goes
    // by its name or character, and an empty text means that nothing came out.
    const char* delivered;
};

const std::vector<Case>& cases() {
    const std::string press = "\x1b[<0;41;14M";
    // Texts with a NUL inside need their length given, or they would end at the NUL. Some literals
    // are split because a digit after \0 or \x7f would be read as part of the escape. A legacy
    // report is ESC [ M and three bytes, each 32 more than its value: 0x7F is 127 - 32 = column
    // 95, and 0xA0 is column 128. So DEL, NUL and Enter count there as data, while Esc still cuts
    // the report.
    static const std::vector<Case> table = {
        {"a whole report", press, "M0,41,14"},
        {"SGR cut at the end of the input", "\x1b[<0;41;1", ""},
        {"SGR cut right after its marker", "\x1b[<", ""},
        {"SGR cut by the next report", "\x1b[<0;41" + press, "M0,41,14"},
        {"SGR cut by a lone Esc", "\x1b[<0;41\x1b", "esc"},
        {"SGR with Enter inside", "\x1b[<0;4\r1;14M", ""},
        {"SGR with NUL inside (NUL alone acts as Esc)",
         std::string("\x1b[<0;4\0"
                     "1;14M",
                     12),
         ""},
        {"SGR with NUL inside, cut at the end", std::string("\x1b[<0;4\0", 7), ""},
        {"SGR with a wrong final byte", "\x1b[<0;41;14A\x1b[<0;41;14~\x1b[<0;41;14u", ""},
        {"SGR with a wrong final byte, then a key", "\x1b[<0;41;14Hx", "x"},
        {"SGR with DEL inside",
         "\x1b[<0;4\x7f"
         "1;14M",
         ""},
        {"SGR with a byte above 0x7F inside",
         "\x1b[<0;4\xa0"
         "1;14Mx",
         "x"},
        {"SGR longer than any report", "\x1b[<" + std::string(60, '1') + ";1;1M", ""},
        {"SGR longer than any report, cut by Esc", "\x1b[<" + std::string(60, '1') + "\x1b", "esc"},
        {"SGR that does not parse", "\x1b[<0;;14M\x1b[<=;1;1M\x1b[<0;1;1;M", ""},
        {"legacy whole", "\x1b[M !!", "M0,1,1"},
        {"legacy cut at the end of the input", "\x1b[M !", ""},
        {"legacy cut right after its M", "\x1b[M", ""},
        {"legacy cut by the next report", "\x1b[M " + press, "M0,41,14"},
        {"legacy cut by a lone Esc", "\x1b[M!\x1b", "esc"},
        {"legacy with NUL and Enter among its bytes", std::string("\x1b[M\0\r!", 6), ""},
        {"legacy with DEL among its bytes (column 95)", "\x1b[M \x7f!", "M0,95,1"},
        {"legacy at far columns (bytes above 0x7F)", "\x1b[M \xa0\x21", "M0,128,1"},
        {"a cut report does not eat the key after it", "\x1b[<0;1\x1b[A", "up"},
    };
    return table;
}

// Both encodings must agree, because bytes inside a report are not text: 0xA0 there neither starts
// nor continues a character, and the "x" after the report still arrives.
TEST(MouseReports, MalformedOrCutReportsAreNeverKeys) {
    for (Encoding encoding : {Encoding::sjis, Encoding::utf8}) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(c.what) + (encoding == Encoding::utf8 ? ", UTF-8" : ", Shift-JIS"));
            EXPECT_EQ(decode(encoding, {c.bytes}), c.delivered);
        }
    }
}

// However the bytes are cut into two reads, the same comes out.
TEST(MouseReports, SplitInTwoFeedsGivesTheSame) {
    for (const Case& c : cases()) {
        // Both parts are non-empty. A cut after byte 1 leaves a lone ESC at the end of the first
        // read, which must wait for the next read and not count as the Esc key: "\x1b" and then
        // "[<" still give nothing.
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            SCOPED_TRACE(std::string(c.what) + ", cut after byte " + std::to_string(cut));
            EXPECT_EQ(decode(Encoding::utf8, {c.bytes.substr(0, cut), c.bytes.substr(cut)}), c.delivered);
        }
    }
}

}  // namespace
