// End to end: the names as sixel pictures, on a terminal that answers as a
// sixel terminal with cells of 10 x 20 pixels. What the program sends is
// decoded with libsixel and compared with the name drawn by the same font.
#include <gtest/gtest.h>
#include <sixel.h>

#include <cstdlib>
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

struct Decoded {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;  // palette indices
    std::vector<::zelto::Rgb> palette;
    ::zelto::Rgb at(int x, int y) const { return palette.at(pixels.at(static_cast<std::size_t>(y * width + x))); }
};

Decoded decode(std::string_view sixel) {
    Decoded d;
    std::string bytes(sixel);
    unsigned char *pixels = nullptr, *palette = nullptr;
    int colours = 0;
    sixel_allocator_t* allocator = nullptr;
    if (sixel_allocator_new(&allocator, nullptr, nullptr, nullptr, nullptr) != SIXEL_OK) return d;
    if (sixel_decode_raw(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), &pixels,
                         &d.width, &d.height, &palette, &colours, allocator) == SIXEL_OK) {
        d.pixels.assign(pixels, pixels + static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height));
        for (int i = 0; i < colours; ++i) d.palette.push_back({palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]});
    }
    sixel_allocator_free(allocator, pixels);
    sixel_allocator_free(allocator, palette);
    sixel_allocator_unref(allocator);
    return d;
}

// Every sixel picture in the bytes, each with the cursor move before it.
struct Sent {
    std::string corner;
    std::string sixel;
};
std::vector<Sent> pictures_in(std::string_view out) {
    std::vector<Sent> found;
    for (std::size_t at = out.find("\x1bP"); at != std::string_view::npos; at = out.find("\x1bP", at + 2)) {
        std::size_t end = out.find("\x1b\\", at);
        if (end == std::string_view::npos) break;
        std::size_t move = out.rfind("\x1b[", at - 1);
        found.push_back({std::string(out.substr(move, at - move)), std::string(out.substr(at, end + 2 - at))});
    }
    return found;
}

// Ends through the menu. No picture is left behind: the alternate screen
// is cleared after the last one, before it is left.
int end_program(Session& s, Where where = Where::current()) {
    if (!step(s, key::esc, std::nullopt, where)) return -1;
    s.type(key::esc);
    int status = s.wait_exit(5000, where);
    const std::string& out = s.output();
    std::size_t last_picture = out.rfind("\x1bP");
    if (last_picture != std::string::npos) {
        std::size_t clear = out.find("\x1b[2J", last_picture), leave = out.find("\x1b[?1049l", last_picture);
        EXPECT_NE(clear, std::string::npos);
        EXPECT_LT(clear, leave);
    }
    return status;
}

Options sixel_options(const TempDir& dir, std::vector<std::pair<std::string, std::string>> env = {}) {
    Options o = zelto_support::zelto(dir, {"--list", "names.txt"});
    o.sixel_terminal = true;
    for (auto& e : env) o.env.push_back(e);
    return o;
}

// The name as the program draws it, in a style: the colour of each pixel.
struct Expected {
    ::zelto::NamePictures pictures;
    ::zelto::PicturePalette palette{};
    Expected(::zelto::Style style) {
        EXPECT_TRUE(pictures.start({::zelto::GraphicsProtocol::sixel, {10, 20}}));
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

// Sixel colours are percentages: a component comes back within 2 of itself.
bool near(::zelto::Rgb a, ::zelto::Rgb b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

// Pixels that differ from what the font draws (none are expected).
int differences(const Decoded& d, const Expected& e, int rows) {
    int wrong = 0;
    for (int y = 0; y < field_height; ++y)
        for (int x = 0; x < field_width; ++x)
            if (!near(d.at(x, y), e.at(x, y, rows))) ++wrong;
    return wrong;
}

TEST(PicturesE2e, TheRisingRevealSendsSevenPicturesOverTheFieldEachOneTextRowHigher) {
    TempDir dir;
    dir.write("names.txt", std::string(the_name) + "\n");
    Session s(sixel_options(dir));
    ASSERT_TRUE(at_main_screen(s));
    EXPECT_TRUE(pictures_in(s.output()).empty()) << "a picture before the draw";
    std::size_t mark = s.output().size();
    ASSERT_EQ(draw(s), 1);
    std::vector<Sent> sent = pictures_in(s.output_since(mark));
    ASSERT_EQ(sent.size(), 7u);
    Expected expected(::zelto::Style::reverse);
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        const Sent& p = sent[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(p.corner, field_corner);
        Decoded d = decode(p.sixel);
        ASSERT_EQ(d.width, field_width);
        ASSERT_EQ(d.height, field_height);
        EXPECT_EQ(differences(d, expected, k), 0);
    }
    // Under the picture the field's cells are paper, not big letters.
    EXPECT_EQ(s.text(10, 5, 72), std::string(72, ' '));
    // Ctrl-L draws the same picture again.
    mark = s.output().size();
    s.type(key::ctrl_l);
    ASSERT_TRUE(settle(s));
    std::vector<Sent> again = pictures_in(s.output_since(mark));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].corner, field_corner);
    EXPECT_EQ(again[0].sixel, sent.back().sixel);
    EXPECT_EQ(end_program(s), 0);
}

TEST(PicturesE2e, TheStillRevealSendsThePictureAtOnceInItsColoursAndTheNamesCalledGiveItBack) {
    TempDir dir;
    dir.write("names.txt", std::string(the_name) + "\n");
    Session s(sixel_options(dir));
    ASSERT_TRUE(at_main_screen(s));
    ASSERT_TRUE(step(s, key::space));  // the still reveal
    std::size_t mark = s.output().size();
    ASSERT_EQ(draw(s), 1);
    std::vector<Sent> sent = pictures_in(s.output_since(mark));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].corner, field_corner);
    Decoded d = decode(sent[0].sixel);
    ASSERT_EQ(d.width, field_width);
    ASSERT_EQ(d.height, field_height);
    Expected expected(::zelto::Style::bright_on_green);
    EXPECT_EQ(differences(d, expected, 7), 0);
    // The ink is the style's bright foreground; the paper its green.
    ::zelto::Colours c = ::zelto::style_colours(::zelto::Style::bright_on_green, ::zelto::Backgrounds::codes);
    EXPECT_TRUE(near(d.at(0, 0), c.background));
    // Back from the names called, the picture is there again.
    mark = s.output().size();
    ASSERT_TRUE(step(s, "h"));
    ASSERT_TRUE(step(s, key::enter));
    std::vector<Sent> back = pictures_in(s.output_since(mark));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].sixel, sent[0].sixel);
    EXPECT_EQ(end_program(s), 0);
}

TEST(PicturesE2e, NoPictureWhereTheTerminalDoesNotAnswerOrWhenTurnedOff) {
    TempDir dir;
    dir.write("names.txt", std::string(the_name) + "\n");
    struct Case {
        const char* what;
        bool sixel_terminal;
        const char* graphics;
    };
    const Case cases[] = {
        {"a terminal without sixel", false, nullptr},
        {"ZELTO_GRAPHICS=off", true, "off"},
        {"inside tmux", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options o = sixel_options(dir);
        o.sixel_terminal = c.sixel_terminal;
        if (c.graphics != nullptr) o.env.emplace_back("ZELTO_GRAPHICS", c.graphics);
        if (std::string_view(c.what) == "inside tmux") o.env.emplace_back("TMUX", "/tmp/tmux-0/default,1,0");
        Session s(o);
        ASSERT_TRUE(at_main_screen(s));
        ASSERT_EQ(draw(s), 1);
        EXPECT_EQ(s.output().find("\x1bP"), std::string::npos);
        // The big letters as ever: ink in the field.
        EXPECT_NE(s.text(16, 5, 72), std::string(72, ' '));
        EXPECT_EQ(end_program(s), 0);
    }
}

}  // namespace
