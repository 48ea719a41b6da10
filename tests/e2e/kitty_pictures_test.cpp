// End to end: the names as pictures in kitty's graphics protocol, on a
// terminal that answers kitty's graphics query and gives cells of 10 x 20
// pixels. The base64 the program sends is decoded with libcrypto, inflated
// with zlib and compared with the name drawn by the same font, pixel for pixel: kitty's
// colours are exact.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <csignal>
#include <string>
#include <vector>

#include "screens/big_letters.h"
#include "screens/name_picture.h"
#include "terminal/styles.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/zelto_support.h"

namespace {

using namespace e2e;
using namespace e2e::zelto_support;

constexpr std::string_view the_name = "齋藤 結衣";
constexpr std::string_view field_corner = "\x1b[10;5H";  // row 10, column 5 of the 80 x 25 screen
constexpr int field_width = 720, field_height = 140;
constexpr std::string_view picture_keys = "a=T,f=24,o=z,C=1,q=2,i=7,s=720,v=140,c=72,r=7";
constexpr std::string_view deletion = "\x1b_Ga=d,d=I,i=7,q=2\x1b\\";

// One picture sent: its first command's keys, the cursor move before it, and
// its pixels, the chunks' base64 decoded and inflated.
struct Picture {
    std::string corner, keys;
    std::vector<unsigned char> packed, rgb;
    std::size_t end = 0;  // where its last command ends in the output
};

// At most the field's pixels: anything longer is a fault.
std::vector<unsigned char> inflated(const std::vector<unsigned char>& packed) {
    std::vector<unsigned char> rgb(std::size_t{3} * 720 * 140 + 1);
    auto size = static_cast<uLongf>(rgb.size());
    if (uncompress(rgb.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK) return {};
    rgb.resize(size);
    return rgb;
}

std::vector<unsigned char> base64(std::string_view text) {
    std::vector<unsigned char> out(text.size() / 4 * 3 + 3);
    int n =
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return {};
    std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

// Every transmitted picture in the bytes, from its a=T command to its last
// chunk (m=0).
std::vector<Picture> pictures_in(std::string_view out) {
    std::vector<Picture> found;
    Picture* open = nullptr;
    for (std::size_t at = out.find("\x1b_G"); at != std::string_view::npos; at = out.find("\x1b_G", at + 3)) {
        std::size_t end = out.find("\x1b\\", at);
        if (end == std::string_view::npos) break;
        std::string_view command = out.substr(at + 3, end - at - 3);
        std::size_t semicolon = command.find(';');
        std::string_view keys = command.substr(0, semicolon);
        std::string_view payload = semicolon == std::string_view::npos ? "" : command.substr(semicolon + 1);
        if (keys.starts_with("a=T")) {
            std::size_t move = out.rfind("\x1b[", at - 1);
            found.push_back({std::string(out.substr(move, at - move)), std::string(keys), {}, {}, 0});
            open = &found.back();
        } else if (!keys.starts_with("m=")) {
            open = nullptr;  // a query or a deletion
            continue;
        }
        if (open == nullptr) continue;
        std::vector<unsigned char> part = base64(payload);
        open->packed.insert(open->packed.end(), part.begin(), part.end());
        open->end = end + 2;
        if (keys.ends_with("m=0")) {
            open->rgb = inflated(open->packed);
            open = nullptr;
        }
    }
    return found;
}

// The keys of the first command without its m=.
std::string_view placement(const Picture& p) { return std::string_view(p.keys).substr(0, p.keys.rfind(",m=")); }

// The name as the program draws it, in a style: the colour of each pixel.
struct Expected {
    ::zelto::NamePictures pictures;
    ::zelto::PicturePalette palette{};
    explicit Expected(::zelto::Style style) {
        EXPECT_TRUE(pictures.start({::zelto::GraphicsProtocol::kitty, {10, 20}}));
        pictures.set_letters(::zelto::NameLetters(the_name).view());
        palette = ::zelto::picture_palette(style, ::zelto::Backgrounds::codes);
    }
    // Text rows `rows` of the picture risen into the bottom of the field.
    ::zelto::Rgb at(int x, int y, int rows) const {
        int top = field_height - 20 * rows;
        if (y < top) return palette.front();
        int level = (pictures.coverage(x, y - top) * 15 + 127) / 255;
        return palette.at(static_cast<std::size_t>(level));
    }
};

// Pixels that differ from what the font draws (none are expected).
int differences(const Picture& p, const Expected& e, int rows) {
    int wrong = 0;
    for (int y = 0; y < field_height; ++y)
        for (int x = 0; x < field_width; ++x) {
            std::size_t i = 3 * (static_cast<std::size_t>(y) * field_width + static_cast<std::size_t>(x));
            ::zelto::Rgb c = e.at(x, y, rows);
            if (p.rgb[i] != c.r || p.rgb[i + 1] != c.g || p.rgb[i + 2] != c.b) ++wrong;
        }
    return wrong;
}

std::size_t count_of(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

Options kitty_options(const TempDir& dir) {
    Options o = zelto_support::zelto(dir, {"--list", "names.txt"});
    o.kitty_terminal = true;
    return o;
}

// Ends through the menu: after the last picture the program deletes it
// before it leaves the alternate screen.
int end_program(Session& s, Where where = Where::current()) {
    if (!step(s, key::esc, std::nullopt, where)) return -1;
    s.type(key::esc);
    int status = s.wait_exit(5000, where);
    const std::string& out = s.output();
    std::vector<Picture> all = pictures_in(out);
    if (!all.empty()) {
        std::size_t deleted = out.find(deletion, all.back().end), leave = out.rfind("\x1b[?1049l");
        EXPECT_NE(deleted, std::string::npos) << "the last picture is left behind";
        EXPECT_LT(deleted, leave);
    }
    return status;
}

TEST(KittyPicturesE2e, TheRisingRevealSendsSevenPicturesEachDeletingTheOneBefore) {
    TempDir dir;
    dir.write("names.txt", std::string(the_name) + "\n");
    Session s(kitty_options(dir));
    ASSERT_TRUE(at_main_screen(s));
    EXPECT_TRUE(pictures_in(s.output()).empty()) << "a picture before the draw";
    std::size_t mark = s.output().size();
    ASSERT_EQ(draw(s), 1);
    std::string during = s.output_since(mark);
    std::vector<Picture> sent = pictures_in(during);
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(during.find("\x1bP"), std::string::npos) << "a sixel picture as well";
    Expected expected(::zelto::Style::reverse);
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        const Picture& p = sent[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(p.corner, field_corner);
        EXPECT_EQ(placement(p), picture_keys);
        ASSERT_EQ(p.rgb.size(), std::size_t{3} * field_width * field_height);
        EXPECT_EQ(differences(p, expected, k), 0);
    }
    // Each picture after the first deletes the one before.
    for (std::size_t k = 1; k < sent.size(); ++k) {
        std::string_view between = std::string_view(during).substr(sent[k - 1].end);
        EXPECT_LT(between.find(deletion), between.find("a=T")) << k;
    }
    // Under the picture the field's cells are paper, not big letters.
    EXPECT_EQ(s.text(10, 5, 72), std::string(72, ' '));
    // Ctrl-L clears, deleting the picture, and sends the same one again.
    mark = s.output().size();
    s.type(key::ctrl_l);
    ASSERT_TRUE(settle(s));
    std::string repaint = s.output_since(mark);
    std::vector<Picture> again = pictures_in(repaint);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].corner, field_corner);
    EXPECT_EQ(again[0].rgb, sent.back().rgb);
    EXPECT_LT(repaint.find(deletion), repaint.find("\x1b_Ga=T"));
    // The menu's box lies over the field: kitty would show the picture over
    // its text, so the picture goes first.
    mark = s.output().size();
    ASSERT_TRUE(step(s, key::esc));
    std::string menu = s.output_since(mark);
    ASSERT_NE(menu.find("◆"), std::string::npos);
    EXPECT_LT(menu.find(deletion), menu.find("◆"));
    EXPECT_TRUE(s.has_text(10, 10, " ◆ ◆ ◆"));
    s.type(key::esc);
    EXPECT_EQ(s.wait_exit(5000), 0);
}

// Ended from outside, or by a fatal stop, the program still deletes the
// picture before it leaves the alternate screen: the terminal would keep it.
TEST(KittyPicturesE2e, EveryWayOutDeletesThePicture) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        dir.write("names.txt", std::string(the_name) + "\n");
        Session s(kitty_options(dir));
        ASSERT_TRUE(at_main_screen(s));
        ASSERT_EQ(draw(s), 1);
        std::size_t shown = s.output().size();
        ASSERT_FALSE(pictures_in(s.output()).empty());
        s.kill(sig);
        s.wait_exit(5000);
        const std::string& out = s.output();
        std::size_t deleted = out.find(deletion, shown), leave = out.rfind("\x1b[?1049l");
        ASSERT_NE(deleted, std::string::npos);
        EXPECT_LT(deleted, leave);
    }
}

// Which protocol the picture comes in: what the terminal answers, and what
// ZELTO_GRAPHICS tells.
TEST(KittyPicturesE2e, KittyWhereItAnswersOrIsToldSixelOtherwise) {
    TempDir dir;
    dir.write("names.txt", std::string(the_name) + "\n");
    enum class Sent { kitty, sixel, none };
    struct Case {
        const char* what;
        bool kitty, sixel;
        const char* graphics;
        Sent expected;
    };
    const Case cases[] = {
        {"kitty answers", true, false, nullptr, Sent::kitty},
        {"both answer", true, true, nullptr, Sent::kitty},
        {"neither answers", false, false, nullptr, Sent::none},
        {"told kitty on a sixel terminal", false, true, "kitty", Sent::kitty},
        {"told sixel on a kitty terminal", true, false, "sixel", Sent::sixel},
        {"told off on a kitty terminal", true, false, "off", Sent::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options o = kitty_options(dir);
        o.kitty_terminal = c.kitty;
        o.sixel_terminal = c.sixel;
        if (c.graphics != nullptr) o.env.emplace_back("ZELTO_GRAPHICS", c.graphics);
        Session s(o);
        ASSERT_TRUE(at_main_screen(s));
        std::size_t mark = s.output().size();
        ASSERT_TRUE(step(s, key::space));  // the still reveal: one picture
        ASSERT_EQ(draw(s), 1);
        std::string out = s.output_since(mark);
        EXPECT_EQ(pictures_in(out).size(), c.expected == Sent::kitty ? 1u : 0u);
        EXPECT_EQ(count_of(out, "\x1bP"), c.expected == Sent::sixel ? 1u : 0u);
        if (c.expected == Sent::none) {
            EXPECT_NE(s.text(16, 5, 72), std::string(72, ' '));  // big letters
        }
        EXPECT_EQ(end_program(s), 0);
    }
}

}  // namespace
