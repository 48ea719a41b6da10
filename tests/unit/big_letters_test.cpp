// The big letters of every character: names as sheet pictures at 14 and 7
// pixel rows (golden, looked at once by eye), the choice of resolution, a
// name of built-in characters unchanged on every terminal, the replacement
// box, a roster of Japanese names drawn whole with ink in every letter, the
// loader's cut by the measure, and the picture as the terminal receives it.

#include "screens/big_letters.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "font/font.h"
#include "names/list_loader.h"
#include "screens/reveal.h"
#include "tests/support/golden.h"
#include "tests/support/picture_text.h"
#include "tests/support/rig.h"
#include "text/lines.h"
#include "text/utf8.h"

namespace zelto {
namespace {

std::string suffix(PixelRows rows) { return rows == PixelRows::fourteen ? "14" : "7"; }

// The seven text rows of the name's picture, one line each.
std::string picture(std::string_view name, PixelRows sharpest) {
    Sheet sheet;
    build_sheet(sheet, name, sharpest);
    std::string out;
    for (const PictureRow& row : sheet.rows) out += test_picture::text(row.view()) + "\n";
    return out;
}

std::vector<char32_t> code_points(std::string_view name) {
    std::vector<char32_t> out;
    for (Utf8Reader r(name); !r.done();) out.push_back(r.next());
    return out;
}

int name_columns(std::string_view name, PixelRows rows) {
    int n = 0;
    for (char32_t ch : code_points(name)) n += big_letter(ch, rows).columns();
    return n;
}

bool has_ink(const BigLetter& letter) {
    for (int r = 1; r <= letter_text_rows; ++r)
        if (test_picture::text(letter_row(letter, r).view()).find_first_not_of('.') != std::string::npos) return true;
    return false;
}

// ---------------------------------------------------------------- pictures

TEST(BigLetters, NamesAsPicturesAtBothResolutions) {
    struct Case {
        std::string_view file;
        std::string_view name;
    };
    const Case cases[] = {
        {"yamada_taro", "山田太郎"},  // kanji
        {"sakura", "さくら"},         // hiragana
        {"aya_sato", "Aya佐藤"},      // kanji after ASCII: built-in and bitmap letters side by side
        {"sato_hanako", "ｻﾄｳ花子"},   // half-width katakana with kanji
        {"renee", "Renée"},           // a Latin letter with a diacritic among built-in ones
    };
    for (const Case& c : cases) {
        for (PixelRows rows : {PixelRows::fourteen, PixelRows::seven}) {
            std::string actual = picture(c.name, rows);
            std::string file = "big_letters/" + std::string(c.file) + "-" + suffix(rows) + ".txt";
            EXPECT_EQ(actual, test_golden::expect(file, actual)) << c.name << " at " << suffix(rows) << " rows";
        }
    }
}

TEST(BigLetters, EveryRowIsTheFieldWideInCellsOfItsResolution) {
    for (PixelRows rows : {PixelRows::fourteen, PixelRows::seven}) {
        Sheet sheet;
        build_sheet(sheet, "Aya佐藤", rows);
        for (const PictureRow& cells : sheet.rows) {
            std::string row = test_picture::text(cells.view());
            EXPECT_EQ(row.size(), 72U);
            std::string_view allowed = rows == PixelRows::fourteen ? ".FTB" : ".X";
            EXPECT_EQ(row.find_first_not_of(allowed), std::string::npos) << row;
        }
    }
}

// ---------------------------------------------------------------- resolution

TEST(BigLetters, SharpestResolutionFollowsTheTerminal) {
    struct Case {
        Encoding encoding;
        int ambiguous_width;
        PixelRows expected;
    };
    const Case cases[] = {
        {Encoding::utf8, 1, PixelRows::fourteen},
        {Encoding::utf8, 2, PixelRows::seven},  // a half block would take two columns
        {Encoding::sjis, 1, PixelRows::seven},  // Shift-JIS has no half blocks
        {Encoding::sjis, 2, PixelRows::seven},
    };
    for (const Case& c : cases) {
        test_rig::Rig rig;
        rig.con.configure(c.encoding, c.ambiguous_width);
        EXPECT_EQ(sharpest_pixel_rows(rig.con.out), c.expected)
            << (c.encoding == Encoding::utf8 ? "utf8" : "sjis") << " " << c.ambiguous_width;
    }
}

TEST(BigLetters, OnlyANameWithABitmapLetterUsesFourteenRows) {
    EXPECT_EQ(name_pixel_rows("佐藤", PixelRows::fourteen), PixelRows::fourteen);
    EXPECT_EQ(name_pixel_rows("Renée", PixelRows::fourteen), PixelRows::fourteen);
    EXPECT_EQ(name_pixel_rows("Aya佐藤", PixelRows::seven), PixelRows::seven);
    for (std::string_view name : {"KENJI", "ｶﾞｯｺｳ", "A b_c", "¥100", "a~{|}"})
        EXPECT_EQ(name_pixel_rows(name, PixelRows::fourteen), PixelRows::seven) << name;
}

// Today's picture, byte for byte, whatever the terminal allows.
TEST(BigLetters, BuiltInNameKeepsTheBuiltInPictureOnEveryTerminal) {
    for (std::string_view name : {"KENJI", "ｶﾞｯｺｳ", "0･_ﾟ", "a ~"}) {
        std::string expected;
        for (int r = 1; r <= glyph_rows; ++r) {
            std::string row;
            for (char32_t ch : code_points(name)) {
                int g = glyph_of(ch);
                if (!glyph_narrow(g)) row += ".";
                row += test_picture::text(glyph_row(g, r));
                row += ".";
            }
            row.append(72 - row.size(), '.');
            expected += row + "\n";
        }
        EXPECT_EQ(picture(name, PixelRows::fourteen), expected) << name;
        EXPECT_EQ(picture(name, PixelRows::seven), expected) << name;
    }
}

// At 14 rows a built-in block is 2 x 2 pixels: the same rows with full cells,
// so it stands as high as the bitmap letters beside it.
TEST(BigLetters, BuiltInLetterAtFourteenRowsIsItsBlocksAsFullCells) {
    BigLetter at14 = big_letter(U'A', PixelRows::fourteen);
    BigLetter at7 = big_letter(U'A', PixelRows::seven);
    EXPECT_EQ(at14.columns(), at7.columns());
    for (int r = 1; r <= 7; ++r) {
        std::string expected = test_picture::text(letter_row(at7, r).view());
        for (char& c : expected)
            if (c == 'X' || c == 'O') c = 'F';
        EXPECT_EQ(test_picture::text(letter_row(at14, r).view()), expected) << "row " << r;
    }
    // The maker's mark stays letters.
    EXPECT_NE(test_picture::text(letter_row(big_letter(U'0', PixelRows::fourteen), 4).view()).find("oRVo"),
              std::string::npos);
}

// ---------------------------------------------------------------- missing characters

TEST(BigLetters, CharacterWithoutAFontIsAVisibleBox) {
    for (PixelRows rows : {PixelRows::fourteen, PixelRows::seven}) {
        for (char32_t ch : {U'\uE000', U'한'}) {
            BigLetter letter = big_letter(ch, rows);
            EXPECT_FALSE(letter.found);
            EXPECT_TRUE(has_ink(letter));
            BigLetter box;
            box.rows = rows;
            box.pixels = replacement_glyph(rows);
            for (int r = 1; r <= 7; ++r)
                EXPECT_EQ(test_picture::text(letter_row(letter, r).view()),
                          test_picture::text(letter_row(box, r).view()));
            EXPECT_EQ(BigLetterMeasure(rows).columns(ch), box.columns());
        }
        EXPECT_TRUE(big_letter(U'佐', rows).found);
        EXPECT_TRUE(big_letter(U'A', rows).found);
    }
}

// ---------------------------------------------------------------- a roster

// Thirty common Japanese names, family name and given name.
const std::vector<std::string_view> roster = {
    "佐藤健太", "鈴木花子", "高橋翔", "田中陽菜", "伊藤蓮",   "渡辺結衣", "山本大輝", "中村美咲",
    "小林悠真", "加藤愛",   "吉田陸", "山田太郎", "佐々木凛", "山口葵",   "松本翼",   "井上結菜",
    "木村颯",   "林美優",   "斎藤湊", "清水彩",   "山崎蒼",   "森千尋",   "池田樹",   "橋本楓",
    "阿部拓海", "石川杏",   "渡部誠", "長谷川翔", "近藤茜",   "斉藤舞",
};

TEST(BigLetters, RosterOfJapaneseNamesIsDrawnWholeWithInkInEveryLetter) {
    ASSERT_EQ(roster.size(), 30U);
    for (PixelRows rows : {PixelRows::fourteen, PixelRows::seven}) {
        for (std::string_view name : roster) {
            EXPECT_LE(name_columns(name, rows), 72) << name << " at " << suffix(rows);
            for (char32_t ch : code_points(name)) {
                BigLetter letter = big_letter(ch, rows);
                EXPECT_TRUE(letter.found) << name;
                EXPECT_TRUE(has_ink(letter)) << name;
            }
            // Drawn whole: no letter was left out of the picture.
            std::string first_row;
            for (char32_t ch : code_points(name))
                first_row += test_picture::text(letter_row(big_letter(ch, rows), 1).view());
            EXPECT_EQ(picture(name, rows).substr(0, first_row.size()), first_row) << name;
        }
    }
}

// Names a reader must tell apart differ in the letter that tells them.
TEST(BigLetters, LookAlikeNamesHaveDifferentPictures) {
    for (PixelRows rows : {PixelRows::fourteen, PixelRows::seven}) {
        EXPECT_NE(picture("佐藤", rows), picture("伊藤", rows));
        EXPECT_NE(picture("渡辺", rows), picture("渡部", rows));
        EXPECT_NE(picture("斎藤", rows), picture("斉藤", rows));
    }
}

TEST(BigLetters, FourKanjiFitAtFourteenRowsAndFiveOnlyThere) {
    EXPECT_LE(name_columns("山田太郎", PixelRows::fourteen), 72);
    EXPECT_LE(name_columns("長谷川翔太", PixelRows::fourteen), 72);
    EXPECT_LE(name_columns("長谷川翔", PixelRows::seven), 72);
    EXPECT_GT(name_columns("長谷川翔太", PixelRows::seven), 72);
}

// ---------------------------------------------------------------- fitting the field

const char* setting_name(LetterSetting s) {
    constexpr const char* names[] = {"cells", "ink", "condensed", "narrow", "narrower", "narrowest"};
    return names[static_cast<int>(s)];
}

// The picture of a name of a --list file: the largest setting that fits the
// field's 72 columns, and its width. Each is made once from the program and
// looked at; the setting before it must be too wide.
TEST(BigLetters, ANameGetsTheLargestPictureThatFitsTheField) {
    using enum LetterSetting;
    struct Case {
        std::string_view name;
        PixelRows sharpest;
        LetterSetting setting;
        int columns;
    };
    constexpr auto f = PixelRows::fourteen;
    constexpr auto s = PixelRows::seven;
    const Case cases[] = {
        // kanji, with and without the blank between family and given name
        {"佐藤", f, ink, 27},
        {"佐藤", s, ink, 30},
        {"山田 花子", f, ink, 55},
        {"山田 花子", s, ink, 65},
        {"長谷川 美咲", f, ink, 72},
        {"長谷川 美咲", s, condensed, 62},
        {"佐々木 健太郎", f, condensed, 71},
        {"佐々木 健太郎", s, condensed, 72},
        {"一二三四五六七", f, narrower, 60},
        {"一二三四五六七", s, narrow, 55},
        {"勅使河原 真由美", f, narrower, 62},
        {"勅使河原 真由美", s, narrow, 56},
        // kana
        {"さくら", f, ink, 26},
        {"さくら", s, ink, 38},
        {"さとう はなこ", f, ink, 68},
        {"さとう はなこ", s, condensed, 66},
        {"こばやし さくら", f, condensed, 65},
        {"こばやし さくら", s, narrow, 49},
        // Latin: the built-in font at 7 rows, unless a letter needs the bitmap fonts
        {"Li", f, ink, 18},
        {"Anna", s, ink, 40},
        {"José", f, ink, 37},
        {"José", s, ink, 42},
        {"Müller", f, ink, 49},
        {"CHRISTOPHER", f, narrow, 63},
        {"Maximilian Ng", s, narrow, 58},
        {"René Lefèvre", f, narrowest, 56},
        {"René Lefèvre", s, narrow, 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + suffix(c.sharpest));
        NameFit fit = fit_name(c.name, c.sharpest, NameSource::roster);
        EXPECT_FALSE(fit.cut());
        EXPECT_STREQ(setting_name(fit.setting), setting_name(c.setting));
        EXPECT_EQ(fit.columns, c.columns);
        if (c.setting != ink) {
            auto wider = static_cast<LetterSetting>(static_cast<int>(c.setting) - 1);
            EXPECT_TRUE(fit_in(c.name, fit.rows, wider).cut()) << "fits " << setting_name(wider);
        }
    }
}

// Up to seven kanji or kana and a blank, or twelve Latin letters, fit at
// every resolution; so does every name of the example class roster.
TEST(BigLetters, ShortNamesAndTheClassRosterFitAtEveryResolution) {
    std::vector<std::string> names = {"龍龍龍龍龍龍龍", "龍龍龍 龍龍龍龍", "あいうえおかき", "アイウ エオカキ",
                                      "CHRISTOPHER",    "Maximilian Ng",   "WWWWWWWWWWWW",   "MMMMMM MMMMMM"};
    std::ifstream class_roster(std::string(ZELTO_SOURCE_DIR) + "/examples/class-roster.txt");
    for (std::string line; std::getline(class_roster, line);)
        if (!line.empty() && line[0] != '#') names.push_back(line);
    ASSERT_EQ(names.size(), 48u);
    for (const std::string& name : names)
        for (PixelRows rows : {PixelRows::fourteen, PixelRows::seven}) {
            NameFit fit = fit_name(name, rows, NameSource::roster);
            EXPECT_FALSE(fit.cut()) << name << " at " << suffix(rows) << ": " << fit.letters << " of " << fit.length;
            for (char32_t ch : code_points(name)) EXPECT_TRUE(big_letter(ch, fit.rows).found) << name;
        }
}

// A ZELTO.ZLT name keeps its letters' cells while they fit, and only then
// is set closer; a --list name never has cells.
TEST(BigLetters, AListFileNameKeepsItsCellsWhileTheyFit) {
    EXPECT_EQ(fit_name("ABCDEF", PixelRows::fourteen, NameSource::list_file).setting, LetterSetting::cells);
    EXPECT_EQ(fit_name("ｻﾄｳﾊﾅｺ", PixelRows::seven, NameSource::list_file).setting, LetterSetting::cells);
    EXPECT_EQ(fit_name("A山田太郎", PixelRows::fourteen, NameSource::list_file).setting, LetterSetting::cells);
    // 12 + 4 x 16 = 76 in cells; by their ink still 2 columns too wide.
    EXPECT_EQ(fit_name("A山田太郎", PixelRows::seven, NameSource::list_file).setting, LetterSetting::condensed);
    EXPECT_EQ(fit_name("ABCDEF", PixelRows::fourteen, NameSource::roster).setting, LetterSetting::ink);
}

// The condensed pictures, looked at once by eye: at 14 rows the 12-pixel
// face, at 7 rows pixel columns two and one wide; and the narrowest of each.
TEST(BigLetters, CondensedNamesAsPictures) {
    struct Case {
        std::string_view file;
        std::string_view name;
        PixelRows rows;
    };
    const Case cases[] = {
        {"sasaki_kentaro", "佐々木 健太郎", PixelRows::fourteen},        // condensed
        {"sasaki_kentaro", "佐々木 健太郎", PixelRows::seven},           // condensed
        {"teshigawara_mayumi", "勅使河原 真由美", PixelRows::fourteen},  // narrower
        {"teshigawara_mayumi", "勅使河原 真由美", PixelRows::seven},     // narrow, one column a pixel
    };
    for (const Case& c : cases) {
        Sheet sheet;
        build_sheet(sheet, c.name, c.rows, NameSource::roster);
        std::string actual;
        for (const PictureRow& row : sheet.rows) actual += test_picture::text(row.view()) + "\n";
        std::string file = "big_letters/" + std::string(c.file) + "-" + suffix(c.rows) + ".txt";
        EXPECT_EQ(actual, test_golden::expect(file, actual)) << c.name << " at " << suffix(c.rows) << " rows";
    }
}

// Names a reader must tell apart stay apart in the narrowest pictures.
TEST(BigLetters, LookAlikeNamesDifferInTheNarrowestPictures) {
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"佐藤", "伊藤"}, {"渡辺", "渡部"}, {"斎藤", "斉藤"}, {"髙橋", "高橋"}};
    for (PixelRows rows : {PixelRows::fourteen, PixelRows::seven}) {
        LetterSetting narrowest = rows == PixelRows::fourteen ? LetterSetting::narrowest : LetterSetting::narrow;
        for (const auto& [a, b] : pairs) {
            LetterPicture pa, pb;
            picture_rows(a, fit_in(a, rows, narrowest), pa);
            picture_rows(b, fit_in(b, rows, narrowest), pb);
            bool differ = false;
            for (std::size_t r = 0; r < pa.size(); ++r)
                differ = differ || test_picture::text(pa[r].view()) != test_picture::text(pb[r].view());
            EXPECT_TRUE(differ) << a << " and " << b << " at " << suffix(rows);
        }
    }
}

// ---------------------------------------------------------------- the loader's cut

// ZELTO.ZLT names are cut by their weights, the same on every terminal.
TEST(BigLetters, LoaderCutsAListFileNameByWeightOnEveryTerminal) {
    struct Case {
        std::string_view line;
        std::string_view kept;
        std::string_view cut_at;  // empty: whole
    };
    const Case cases[] = {
        {"A山田太郎\n", "A山田太郎", ""},  // 2 + 4 x 2
        {"A山田太郎花子\n", "A山田太郎花", "子"},
        {"ABCDEF\n", "ABCDEF", ""},
        {"ABCDEFG\n", "ABCDEF", "G"},
        {"ｱｲｳｴﾞｵｶ\n", "ｱｲｳｴﾞｵ", "ｶ"},
    };
    for (const Case& c : cases) {
        ListLoad load;
        BytesLines lines(c.line);
        load_list(lines, load);
        EXPECT_EQ(load.list.name(1), c.kept) << c.line;
        bool cut = false;
        for (int i = 0; i < load.warning_count; ++i) {
            const ListWarning& w = load.warnings[static_cast<std::size_t>(i)];
            if (w.kind != ListWarning::Kind::cut_name) continue;
            cut = true;
            EXPECT_EQ(w.character.view(), c.cut_at);
        }
        EXPECT_EQ(cut, !c.cut_at.empty()) << c.line;
    }
}

// ---------------------------------------------------------------- on the terminal

// A sheet row as a UTF-8 terminal with narrow ambiguous characters gets it:
// each full or half cell one column, with nothing after it.
std::string terminal_text(std::string_view row) {
    std::string out;
    for (char c : row) out += c == 'F' ? "█" : c == 'T' ? "▀" : c == 'B' ? "▄" : " ";
    return out;
}

// The picture goes out through put_picture: half blocks in UTF-8 at 14 rows,
// one column each, in the reveal and in a repaint of the screen.
TEST(BigLetters, FourteenRowPictureReachesTheTerminalOneColumnACell) {
    test_rig::Rig rig;
    rig.con.configure(Encoding::utf8, 1);
    Sheet sheet;
    build_sheet(sheet, "Aya佐藤", sharpest_pixel_rows(rig.con.out));
    reveal_name(rig.ui, sheet, RevealStyle::still);
    std::string revealed = rig.output();
    EXPECT_EQ(revealed.find("■"), std::string::npos);
    rig.con.out.repaint();
    std::string repainted = rig.output();
    for (std::size_t r = 1; r <= 7; ++r) {
        std::string row = test_picture::text(sheet.rows[r - 1].view());
        EXPECT_NE(revealed.find(terminal_text(row)), std::string::npos) << "row " << r;
        EXPECT_NE(repainted.find(terminal_text(row)), std::string::npos) << "row " << r;
        for (int c = 0; c < 72; ++c) {
            char symbol = row[static_cast<std::size_t>(c)];
            char32_t expected = symbol == 'F' ? U'█' : symbol == 'T' ? U'▀' : symbol == 'B' ? U'▄' : U' ';
            ASSERT_EQ(rig.con.out.cell(9 + static_cast<int>(r), 5 + c).ch, expected) << "row " << r << " column " << c;
        }
    }
}

}  // namespace
}  // namespace zelto
