// Mouse reports that are malformed or cut short never act as keys: a report
// that began ESC [ < or ESC [ M is dropped whole, and what cut it (the next
// ESC, a control byte) counts on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/input_decoder.h"

namespace {

using zelto::Encoding;
using zelto::InputDecoder;
using zelto::Key;
using zelto::MouseReport;

// What the decoder delivers: K for a key (the character itself when it is
// printable, E for Esc, N for Enter, U for an unnamed sequence, # for any
// other), M/m
// with button,column,row for a press or a release.
class Recorder final : public zelto::InputSink {
public:
    std::string log;
    void key(Key key) override {
        char c = zelto::key_char(key);
        add(std::string("K") + (c != '\0'             ? c
                                : key == Key::esc     ? 'E'
                                : key == Key::enter   ? 'N'
                                : key == Key::unnamed ? 'U'
                                                      : '#'));
    }
    void mouse(const MouseReport& r) override {
        add((r.release ? "m" : "M") + std::to_string(r.button) + "," + std::to_string(r.column) + "," +
            std::to_string(r.row));
    }
    void cursor_report(int row, int column) override { add("R" + std::to_string(row) + ";" + std::to_string(column)); }

private:
    void add(const std::string& s) { log += (log.empty() ? "" : " ") + s; }
};

std::string decode(const std::vector<std::string>& parts, Encoding encoding) {
    InputDecoder decoder(encoding);
    Recorder sink;
    for (const std::string& part : parts) decoder.feed(part.data(), static_cast<int>(part.size()), sink);
    decoder.flush_pending(sink);
    return sink.log;
}

struct Case {
    const char* what;
    std::string bytes;
    const char* delivered;
};

const std::vector<Case>& cases() {
    const std::string press = "\x1b[<0;41;14M";
    static const std::vector<Case> table = {
        {"a whole report", press, "M0,41,14"},
        {"SGR cut at the end of the input", "\x1b[<0;41;1", ""},
        {"SGR cut right after its marker", "\x1b[<", ""},
        {"SGR cut by the next report", "\x1b[<0;41" + press, "M0,41,14"},
        {"SGR cut by a lone Esc", "\x1b[<0;41\x1b", "KE"},
        {"SGR with Enter inside", "\x1b[<0;4\r1;14M", ""},
        {"SGR with NUL inside (NUL alone acts as Esc)",
         std::string("\x1b[<0;4\0"
                     "1;14M",
                     12),
         ""},
        {"SGR with NUL inside, cut at the end", std::string("\x1b[<0;4\0", 7), ""},
        {"SGR with a wrong final byte", "\x1b[<0;41;14A\x1b[<0;41;14~\x1b[<0;41;14u", ""},
        {"SGR with a wrong final byte, then a key", "\x1b[<0;41;14Hx", "Kx"},
        {"SGR with DEL inside",
         "\x1b[<0;4\x7f"
         "1;14M",
         ""},
        {"SGR with a byte above 0x7F inside",
         "\x1b[<0;4\xa0"
         "1;14Mx",
         "Kx"},
        {"SGR longer than any report", "\x1b[<" + std::string(60, '1') + ";1;1M", ""},
        {"SGR longer than any report, cut by Esc", "\x1b[<" + std::string(60, '1') + "\x1b", "KE"},
        {"SGR that does not parse", "\x1b[<0;;14M\x1b[<=;1;1M\x1b[<0;1;1;M", ""},
        {"legacy whole", "\x1b[M !!", "M0,1,1"},
        {"legacy cut at the end of the input", "\x1b[M !", ""},
        {"legacy cut right after its M", "\x1b[M", ""},
        {"legacy cut by the next report", "\x1b[M " + press, "M0,41,14"},
        {"legacy cut by a lone Esc", "\x1b[M!\x1b", "KE"},
        {"legacy with NUL and Enter among its bytes", std::string("\x1b[M\0\r!", 6), ""},
        {"legacy with DEL among its bytes (column 95)", "\x1b[M \x7f!", "M0,95,1"},
        {"legacy at far columns (bytes above 0x7F)", "\x1b[M \xa0\x21", "M0,128,1"},
        {"a cut report does not eat the key after it", "\x1b[<0;1\x1b[A", "K#"},
    };
    return table;
}

TEST(MouseReports, MalformedOrCutReportsAreNeverKeys) {
    for (Encoding encoding : {Encoding::sjis, Encoding::utf8}) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(c.what) + (encoding == Encoding::utf8 ? ", UTF-8" : ", Shift-JIS"));
            EXPECT_EQ(decode({c.bytes}, encoding), c.delivered);
        }
    }
}

// However the bytes are cut into two reads, the same comes out.
TEST(MouseReports, SplitInTwoFeedsGivesTheSame) {
    for (const Case& c : cases()) {
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            SCOPED_TRACE(std::string(c.what) + ", cut after byte " + std::to_string(cut));
            EXPECT_EQ(decode({c.bytes.substr(0, cut), c.bytes.substr(cut)}, Encoding::utf8), c.delivered);
        }
    }
}

}  // namespace
