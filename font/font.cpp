#include "font/font.h"

#include <array>
#include <cstddef>

namespace zelto {
namespace {

// The pictures are written as text, one symbol a column, and made into
// cells when the program is built:
//   X      one column of a filled block (a block is always XX)
//   O      one column of a filled circle (a dot is always OO)
//   .      a blank column
//   o R V  the maker's mark
// Full-size rows have 10 columns, narrow rows 5. Strokes are one block thick;
// curves and diagonals step by one or two columns from row to row.
struct Picture {
    std::string_view row[glyph_rows];
};

// In glyph index order: the blank glyph, "!".."z", then "｡".."ﾟ" (0xA1..0xDF).
// Lower-case bodies sit in rows 3..6, ascenders from row 1 ("t" from row 2);
// g j p q y hang into row 7, below the line of the others. Small kana start
// in row 3 or 4.
// Each picture is drawn row under row.
// clang-format off
constexpr Picture pictures[] = {
    // 1 blank
    {"..........",
     "..........",
     "..........",
     "..........",
     "..........",
     "..........",
     ".........."},
    // 2 0x21 "!"
    {"....XX....",
     "....XX....",
     "....XX....",
     "....XX....",
     "....XX....",
     "..........",
     "....XX...."},
    // 3 0x22 '"'
    {"..XX..XX..",
     "..XX..XX..",
     ".XX..XX...",
     "..........",
     "..........",
     "..........",
     ".........."},
    // 4 0x23 "#"
    {"..XX..XX..",
     "..XX..XX..",
     "XXXXXXXXXX",
     "..XX..XX..",
     "XXXXXXXXXX",
     "..XX..XX..",
     "..XX..XX.."},
    // 5 0x24 "$"
    {"....XX....",
     ".XXXXXXXX.",
     "XX..XX....",
     ".XXXXXXXX.",
     "....XX..XX",
     ".XXXXXXXX.",
     "....XX...."},
    // 6 0x25 "%"
    {".XX....XX.",
     "XXXX..XX..",
     ".XX..XX...",
     "....XX....",
     "...XX..XX.",
     "..XX..XXXX",
     ".XX....XX."},
    // 7 0x26 "&"
    {"..XXXX....",
     ".XX..XX...",
     "..XXXX....",
     ".XXXX...XX",
     "XX...XXXX.",
     "XX....XX..",
     ".XXXXXX.XX"},
    // 8 0x27 "'"
    {"....XX....",
     "....XX....",
     "...XX.....",
     "..........",
     "..........",
     "..........",
     ".........."},
    // 9 0x28 "("
    {".....XX...",
     "...XX.....",
     "..XX......",
     "..XX......",
     "..XX......",
     "...XX.....",
     ".....XX..."},
    // 10 0x29 ")"
    {"...XX.....",
     ".....XX...",
     "......XX..",
     "......XX..",
     "......XX..",
     ".....XX...",
     "...XX....."},
    // 11 0x2A "*", drawn as a multiplication sign
    {"..........",
     "XX......XX",
     "..XX..XX..",
     "....XX....",
     "..XX..XX..",
     "XX......XX",
     ".........."},
    // 12 0x2B "+"
    {"..........",
     "....XX....",
     "....XX....",
     "XXXXXXXXXX",
     "....XX....",
     "....XX....",
     ".........."},
    // 13 0x2C ","
    {"..........",
     "..........",
     "..........",
     "..........",
     "....XX....",
     "....XX....",
     "...XX....."},
    // 14 0x2D "-"
    {"..........",
     "..........",
     "..........",
     "..XXXXXX..",
     "..........",
     "..........",
     ".........."},
    // 15 0x2E "."
    {"..........",
     "..........",
     "..........",
     "..........",
     "..........",
     "..........",
     "....OO...."},
    // 16 0x2F "/", drawn as a division sign
    {"..........",
     "....OO....",
     "..........",
     "XXXXXXXXXX",
     "..........",
     "....OO....",
     ".........."},
    // 17 0x30 "0": a narrow oval with the maker's mark, unlike the round "O"
    {"...XXXX...",
     ".XX....XX.",
     "XX......XX",
     "XX.oRVo.XX",
     "XX......XX",
     ".XX....XX.",
     "...XXXX..."},
    // 18 0x31 "1": flag and foot, unlike "I" (two bars) and "l" (tail to the right)
    {"....XX....",
     "..XXXX....",
     "XX..XX....",
     "....XX....",
     "....XX....",
     "....XX....",
     "..XXXXXX.."},
    // 19 0x32 "2"
    {"..XXXXXX..",
     "XX......XX",
     "........XX",
     "....XXXX..",
     "..XX......",
     "XX........",
     "XXXXXXXXXX"},
    // 20 0x33 "3"
    {"..XXXXXX..",
     "XX......XX",
     "........XX",
     "....XXXX..",
     "........XX",
     "XX......XX",
     "..XXXXXX.."},
    // 21 0x34 "4"
    {"......XX..",
     "....XXXX..",
     "..XX..XX..",
     "XX....XX..",
     "XXXXXXXXXX",
     "......XX..",
     "......XX.."},
    // 22 0x35 "5"
    {"XXXXXXXXXX",
     "XX........",
     "XXXXXXXX..",
     "........XX",
     "........XX",
     "XX......XX",
     "..XXXXXX.."},
    // 23 0x36 "6"
    {"...XXXX...",
     ".XX.......",
     "XX........",
     "XXXXXXXX..",
     "XX......XX",
     "XX......XX",
     "..XXXXXX.."},
    // 24 0x37 "7"
    {"XXXXXXXXXX",
     "........XX",
     ".......XX.",
     "......XX..",
     ".....XX...",
     "....XX....",
     "....XX...."},
    // 25 0x38 "8"
    {"..XXXXXX..",
     "XX......XX",
     "XX......XX",
     "..XXXXXX..",
     "XX......XX",
     "XX......XX",
     "..XXXXXX.."},
    // 26 0x39 "9"
    {"..XXXXXX..",
     "XX......XX",
     "XX......XX",
     "..XXXXXXXX",
     "........XX",
     ".......XX.",
     "...XXXX..."},
    // 27 0x3A ":"
    {"..........",
     "..........",
     "....OO....",
     "..........",
     "..........",
     "....OO....",
     ".........."},
    // 28 0x3B ";"
    {"..........",
     "..........",
     "....XX....",
     "..........",
     "....XX....",
     "....XX....",
     "...XX....."},
    // 29 0x3C "<"
    {"......XX..",
     "....XX....",
     "..XX......",
     "XX........",
     "..XX......",
     "....XX....",
     "......XX.."},
    // 30 0x3D "="
    {"..........",
     "..........",
     "XXXXXXXXXX",
     "..........",
     "XXXXXXXXXX",
     "..........",
     ".........."},
    // 31 0x3E ">"
    {"..XX......",
     "....XX....",
     "......XX..",
     "........XX",
     "......XX..",
     "....XX....",
     "..XX......"},
    // 32 0x3F "?"
    {"..XXXXXX..",
     "XX......XX",
     "........XX",
     "....XXXX..",
     "....XX....",
     "..........",
     "....XX...."},
    // 33 0x40 "@"
    {"..XXXXXX..",
     "XX......XX",
     "XX..XXXXXX",
     "XX.XX...XX",
     "XX..XXXXXX",
     "XX........",
     "..XXXXXX.."},
    // 34 0x41 "A"
    {"...XXXX...",
     "..XX..XX..",
     ".XX....XX.",
     "XX......XX",
     "XXXXXXXXXX",
     "XX......XX",
     "XX......XX"},
    // 35 0x42 "B"
    {"XXXXXXXX..",
     "XX......XX",
     "XX......XX",
     "XXXXXXXX..",
     "XX......XX",
     "XX......XX",
     "XXXXXXXX.."},
    // 36 0x43 "C"
    {"..XXXXXX..",
     "XX......XX",
     "XX........",
     "XX........",
     "XX........",
     "XX......XX",
     "..XXXXXX.."},
    // 37 0x44 "D"
    {"XXXXXX....",
     "XX....XX..",
     "XX......XX",
     "XX......XX",
     "XX......XX",
     "XX....XX..",
     "XXXXXX...."},
    // 38 0x45 "E"
    {"XXXXXXXXXX",
     "XX........",
     "XX........",
     "XXXXXXXX..",
     "XX........",
     "XX........",
     "XXXXXXXXXX"},
    // 39 0x46 "F"
    {"XXXXXXXXXX",
     "XX........",
     "XX........",
     "XXXXXXXX..",
     "XX........",
     "XX........",
     "XX........"},
    // 40 0x47 "G"
    {"..XXXXXXXX",
     "XX........",
     "XX........",
     "XX....XXXX",
     "XX......XX",
     "XX......XX",
     "..XXXXXXXX"},
    // 41 0x48 "H"
    {"XX......XX",
     "XX......XX",
     "XX......XX",
     "XXXXXXXXXX",
     "XX......XX",
     "XX......XX",
     "XX......XX"},
    // 42 0x49 "I"
    {"..XXXXXX..",
     "....XX....",
     "....XX....",
     "....XX....",
     "....XX....",
     "....XX....",
     "..XXXXXX.."},
    // 43 0x4A "J"
    {"..XXXXXXXX",
     "......XX..",
     "......XX..",
     "......XX..",
     "......XX..",
     "XX....XX..",
     "..XXXX...."},
    // 44 0x4B "K"
    {"XX......XX",
     "XX....XX..",
     "XX..XX....",
     "XXXX......",
     "XX..XX....",
     "XX....XX..",
     "XX......XX"},
    // 45 0x4C "L"
    {"XX........",
     "XX........",
     "XX........",
     "XX........",
     "XX........",
     "XX........",
     "XXXXXXXXXX"},
    // 46 0x4D "M"
    {"XX......XX",
     "XXXX..XXXX",
     "XX.XXXX.XX",
     "XX..XX..XX",
     "XX......XX",
     "XX......XX",
     "XX......XX"},
    // 47 0x4E "N"
    {"XX......XX",
     "XXXX....XX",
     "XX.XX...XX",
     "XX..XX..XX",
     "XX...XX.XX",
     "XX....XXXX",
     "XX......XX"},
    // 48 0x4F "O"
    {"..XXXXXX..",
     "XX......XX",
     "XX......XX",
     "XX......XX",
     "XX......XX",
     "XX......XX",
     "..XXXXXX.."},
    // 49 0x50 "P"
    {"XXXXXXXX..",
     "XX......XX",
     "XX......XX",
     "XXXXXXXX..",
     "XX........",
     "XX........",
     "XX........"},
    // 50 0x51 "Q"
    {"..XXXXXX..",
     "XX......XX",
     "XX......XX",
     "XX......XX",
     "XX..XX..XX",
     "XX...XXXX.",
     "..XXXX..XX"},
    // 51 0x52 "R"
    {"XXXXXXXX..",
     "XX......XX",
     "XX......XX",
     "XXXXXXXX..",
     "XX..XX....",
     "XX....XX..",
     "XX......XX"},
    // 52 0x53 "S"
    {"..XXXXXXXX",
     "XX........",
     "XX........",
     "..XXXXXX..",
     "........XX",
     "........XX",
     "XXXXXXXX.."},
    // 53 0x54 "T"
    {"XXXXXXXXXX",
     "....XX....",
     "....XX....",
     "....XX....",
     "....XX....",
     "....XX....",
     "....XX...."},
    // 54 0x55 "U"
    {"XX......XX",
     "XX......XX",
     "XX......XX",
     "XX......XX",
     "XX......XX",
     "XX......XX",
     "..XXXXXX.."},
    // 55 0x56 "V"
    {"XX......XX",
     "XX......XX",
     ".XX....XX.",
     ".XX....XX.",
     "..XX..XX..",
     "...XXXX...",
     "....XX...."},
    // 56 0x57 "W"
    {"XX......XX",
     "XX......XX",
     "XX..XX..XX",
     "XX..XX..XX",
     "XX.XXXX.XX",
     "XXXX..XXXX",
     "XX......XX"},
    // 57 0x58 "X"
    {"XX......XX",
     ".XX....XX.",
     "..XX..XX..",
     "...XXXX...",
     "..XX..XX..",
     ".XX....XX.",
     "XX......XX"},
    // 58 0x59 "Y"
    {"XX......XX",
     ".XX....XX.",
     "..XX..XX..",
     "...XXXX...",
     "....XX....",
     "....XX....",
     "....XX...."},
    // 59 0x5A "Z"
    {"XXXXXXXXXX",
     "........XX",
     "......XX..",
     "....XX....",
     "..XX......",
     "XX........",
     "XXXXXXXXXX"},
    // 60 0x5B "["
    {"..XXXXXX..",
     "..XX......",
     "..XX......",
     "..XX......",
     "..XX......",
     "..XX......",
     "..XXXXXX.."},
    // 61 0x5C yen sign (the single-byte set has it in place of the backslash)
    {"XX......XX",
     "..XX..XX..",
     ".XXXXXXXX.",
     "....XX....",
     ".XXXXXXXX.",
     "....XX....",
     "....XX...."},
    // 62 0x5D "]"
    {"..XXXXXX..",
     "......XX..",
     "......XX..",
     "......XX..",
     "......XX..",
     "......XX..",
     "..XXXXXX.."},
    // 63 0x5E "^"
    {"....XX....",
     "..XX..XX..",
     "XX......XX",
     "..........",
     "..........",
     "..........",
     ".........."},
    // 64 0x5F "_", narrow, blank
    {".....",
     ".....",
     ".....",
     ".....",
     ".....",
     ".....",
     "....."},
    // 65 0x60 grave accent, blank
    {"..........",
     "..........",
     "..........",
     "..........",
     "..........",
     "..........",
     ".........."},
    // 66 0x61 "a"
    {"..........",
     "..........",
     "..XXXXXX..",
     ".......XX.",
     ".XX..XXXX.",
     "..XXXX.XX.",
     ".........."},
    // 67 0x62 "b"
    {".XX.......",
     ".XX.......",
     ".XX..XX...",
     ".XXXX..XX.",
     ".XX....XX.",
     ".XXXXXX...",
     ".........."},
    // 68 0x63 "c": open on the right, its arms reaching past the round of "o"
    {"..........",
     "..........",
     "...XXXXXX.",
     ".XX.......",
     ".XX.......",
     "...XXXXXX.",
     ".........."},
    // 69 0x64 "d"
    {".......XX.",
     ".......XX.",
     "...XX..XX.",
     ".XX..XXXX.",
     ".XX....XX.",
     "...XXXXXX.",
     ".........."},
    // 70 0x65 "e"
    {"..........",
     "..........",
     "...XXXX...",
     ".XXXXXXXX.",
     ".XX.......",
     "...XXXXXX.",
     ".........."},
    // 71 0x66 "f"
    {"....XXXX..",
     "..XX......",
     "XXXXXX....",
     "..XX......",
     "..XX......",
     "..XX......",
     ".........."},
    // 72 0x67 "g"
    {"..........",
     "..........",
     "..XXXX.XX.",
     ".XX...XX..",
     "..XXXX.XX.",
     ".......XX.",
     ".XXXXXX..."},
    // 73 0x68 "h": a round shoulder, unlike the flat top of "n"
    {".XX.......",
     ".XX.......",
     ".XX..XXXX.",
     ".XXXX..XX.",
     ".XX....XX.",
     ".XX....XX.",
     ".........."},
    // 74 0x69 "i"
    {"....XX....",
     "..........",
     "..XXXX....",
     "....XX....",
     "....XX....",
     "..XXXXXX..",
     ".........."},
    // 75 0x6A "j"
    {"......XX..",
     "..........",
     "....XXXX..",
     "......XX..",
     "......XX..",
     "......XX..",
     "..XXXX...."},
    // 76 0x6B "k"
    {".XXXX.....",
     ".XX.......",
     ".XX...XX..",
     ".XXXX.....",
     ".XX.XX....",
     ".XX...XX..",
     ".........."},
    // 77 0x6C "l": a tail to the right, unlike "1" and "I"
    {"...XXXX...",
     "....XX....",
     "....XX....",
     "....XX....",
     "....XX....",
     ".....XXXX.",
     ".........."},
    // 78 0x6D "m": three legs to the foot
    {"..........",
     "..........",
     "XXXXXXXX..",
     "XX..XX..XX",
     "XX..XX..XX",
     "XX..XX..XX",
     ".........."},
    // 79 0x6E "n": a flat top, unlike the round shoulder of "h"
    {"..........",
     "..........",
     ".XXXXXXXX.",
     ".XX....XX.",
     ".XX....XX.",
     ".XX....XX.",
     ".........."},
    // 80 0x6F "o"
    {"..........",
     "..........",
     "..XXXXXX..",
     ".XX....XX.",
     ".XX....XX.",
     ".XXXXXX...",
     ".........."},
    // 81 0x70 "p"
    {"..........",
     "..........",
     ".XXXXXX...",
     ".XX....XX.",
     ".XXXXXX...",
     ".XX.......",
     ".XX......."},
    // 82 0x71 "q"
    {"..........",
     "..........",
     "...XXXXXX.",
     ".XX....XX.",
     ".XXXXXXXX.",
     ".......XX.",
     ".......XX."},
    // 83 0x72 "r"
    {"..........",
     "..........",
     ".XX..XX...",
     ".XXXX..XX.",
     ".XX.......",
     ".XX.......",
     ".........."},
    // 84 0x73 "s"
    {"..........",
     "..........",
     "..XXXXXXXX",
     ".XX.......",
     "..XXXXXX..",
     "XXXXXXXX..",
     ".........."},
    // 85 0x74 "t"
    {"..........",
     "..XX......",
     "XXXXXXXX..",
     "..XX......",
     "..XX......",
     "....XXXXXX",
     ".........."},
    // 86 0x75 "u"
    {"..........",
     "..........",
     ".XX....XX.",
     ".XX....XX.",
     ".XX..XXXX.",
     "..XXXX.XX.",
     ".........."},
    // 87 0x76 "v"
    {"..........",
     "..........",
     "XX......XX",
     ".XX....XX.",
     "..XX..XX..",
     "....XX....",
     ".........."},
    // 88 0x77 "w"
    {"..........",
     "..........",
     "XX......XX",
     "XX..XX..XX",
     ".XX.XX.XX.",
     "..XX..XX..",
     ".........."},
    // 89 0x78 "x"
    {"..........",
     "..........",
     "..XX..XX..",
     "....XX....",
     "....XX....",
     "..XX..XX..",
     ".........."},
    // 90 0x79 "y"
    {"..........",
     "..........",
     "XX......XX",
     ".XX....XX.",
     "..XX..XX..",
     "...XXXX...",
     ".XXXX....."},
    // 91 0x7A "z"
    {"..........",
     "..........",
     ".XXXXXXXX.",
     ".....XX...",
     "...XX.....",
     ".XXXXXXXX.",
     ".........."},
    // 92 0xA1 "｡"
    {"..........",
     "..........",
     "..........",
     "..........",
     "..XXXX....",
     "XX....XX..",
     "..XXXX...."},
    // 93 0xA2 "｢", drawn as a six-armed star
    {"..........",
     "....XX....",
     ".XX.XX.XX.",
     "...XXXX...",
     ".XX.XX.XX.",
     "....XX....",
     ".........."},
    // 94 0xA3 "｣", drawn as a slash rising to the right
    {".......XX.",
     "......XX..",
     ".....XX...",
     "....XX....",
     "...XX.....",
     "..XX......",
     ".XX......."},
    // 95 0xA4 "､": a short stroke low at the left, as the ideographic comma is written
    {"..........",
     "..........",
     "..........",
     "..........",
     "XX........",
     "XXXX......",
     "..XX......"},
    // 96 0xA5 "･", with the maker's mark
    {"..........",
     "..........",
     "..........",
     "....OO....",
     "..........",
     "..........",
     "...oRVo..."},
    // 97 0xA6 "ｦ"
    {"XXXXXXXXXX",
     "........XX",
     ".XXXXXXXX.",
     ".......XX.",
     "......XX..",
     "....XX....",
     "..XX......"},
    // 98 0xA7 "ｧ"
    {"..........",
     "..........",
     "XXXXXXXXXX",
     "......XX..",
     "....XX....",
     "...XX.....",
     "..XX......"},
    // 99 0xA8 "ｨ"
    {"..........",
     "..........",
     "........XX",
     ".......XX.",
     "....XXXX..",
     "..XX..XX..",
     "......XX.."},
    // 100 0xA9 "ｩ"
    {"..........",
     "..........",
     "....XX....",
     ".XXXXXXXX.",
     ".XX....XX.",
     "......XX..",
     "..XXXX...."},
    // 101 0xAA "ｪ"
    {"..........",
     "..........",
     "..........",
     "..XXXXXX..",
     "....XX....",
     "....XX....",
     ".XXXXXXXX."},
    // 102 0xAB "ｫ"
    {"..........",
     "..........",
     "......XX..",
     ".XXXXXXXX.",
     "....XXXX..",
     "..XX..XX..",
     ".XX...XX.."},
    // 103 0xAC "ｬ"
    {"..........",
     "..........",
     "...XX.....",
     ".XXXXXXXX.",
     "...XX.XX..",
     "....XX....",
     "....XX...."},
    // 104 0xAD "ｭ"
    {"..........",
     "..........",
     "..........",
     ".XXXXXX...",
     ".....XX...",
     ".....XX...",
     "XXXXXXXX.."},
    // 105 0xAE "ｮ"
    {"..........",
     "..........",
     ".XXXXXXXX.",
     ".......XX.",
     ".XXXXXXXX.",
     ".......XX.",
     ".XXXXXXXX."},
    // 106 0xAF "ｯ"
    {"..........",
     "..........",
     "..........",
     "XX..XX..XX",
     ".XX..XX.XX",
     "......XX..",
     "..XXXX...."},
    // 107 0xB0 "ｰ"
    {"..........",
     "..........",
     "..........",
     "XXXXXXXXXX",
     "..........",
     "..........",
     ".........."},
    // 108 0xB1 "ｱ"
    {"XXXXXXXXXX",
     "........XX",
     "....XX.XX.",
     "....XXXX..",
     "...XX.....",
     "..XX......",
     ".XX......."},
    // 109 0xB2 "ｲ"
    {"........XX",
     "......XX..",
     "....XXXX..",
     "..XX..XX..",
     "XX....XX..",
     "......XX..",
     "......XX.."},
    // 110 0xB3 "ｳ"
    {"....XX....",
     "XXXXXXXXXX",
     "XX......XX",
     "........XX",
     ".......XX.",
     ".....XX...",
     "..XXXX...."},
    // 111 0xB4 "ｴ": wide, its top bar a row down, unlike the "I"
    {"..........",
     ".XXXXXXXX.",
     "....XX....",
     "....XX....",
     "....XX....",
     "....XX....",
     "XXXXXXXXXX"},
    // 112 0xB5 "ｵ"
    {"......XX..",
     "XXXXXXXXXX",
     "......XX..",
     "....XXXX..",
     "..XX..XX..",
     "XX....XX..",
     "....XXXX.."},
    // 113 0xB6 "ｶ"
    {"....XX....",
     "XXXXXXXXXX",
     "....XX..XX",
     "...XX...XX",
     "...XX...XX",
     "..XX....XX",
     "XX....XX.."},
    // 114 0xB7 "ｷ"
    {"...XX.....",
     ".XXXXXXXX.",
     "....XX....",
     "XXXXXXXXXX",
     "....XX....",
     ".....XX...",
     ".....XX..."},
    // 115 0xB8 "ｸ"
    {"...XX.....",
     "..XXXXXXXX",
     ".XX.....XX",
     "XX......XX",
     ".......XX.",
     ".....XX...",
     "..XXXX...."},
    // 116 0xB9 "ｹ"
    {"..XX......",
     ".XX.......",
     "XXXXXXXXXX",
     "XX....XX..",
     "......XX..",
     ".....XX...",
     "...XX....."},
    // 117 0xBA "ｺ"
    {"XXXXXXXXXX",
     "........XX",
     "........XX",
     "........XX",
     "........XX",
     "........XX",
     "XXXXXXXXXX"},
    // 118 0xBB "ｻ"
    {"..XX..XX..",
     "XXXXXXXXXX",
     "..XX..XX..",
     "..XX..XX..",
     "......XX..",
     "...XXXX...",
     "...XX....."},
    // 119 0xBC "ｼ": two ticks down the left side, stroke rising to the right
    {"XX........",
     "..XX......",
     "XX......XX",
     "..XX...XX.",
     "......XX..",
     "....XX....",
     "XXXX......"},
    // 120 0xBD "ｽ"
    {"..XXXXXXXX",
     ".......XX.",
     "......XX..",
     ".....XX...",
     "...XX.XX..",
     ".XX....XX.",
     "XX......XX"},
    // 121 0xBE "ｾ"
    {"..XX......",
     "..XX......",
     "XXXXXXXXXX",
     "..XX....XX",
     "..XX..XX..",
     "..XX......",
     "...XXXXXX."},
    // 122 0xBF "ｿ": a steep tick; the stroke starts at the top and sweeps down
    {"XX......XX",
     ".XX.....XX",
     "..XX....XX",
     ".......XX.",
     "......XX..",
     "....XX....",
     ".XXXX....."},
    // 123 0xC0 "ﾀ": an inner stroke runs from the left stroke down to the curve, which "ｸ" lacks
    {"...XX.....",
     "..XXXXXXXX",
     ".XX.....XX",
     "XX..XX.XX.",
     "......XX..",
     "....XX....",
     "XXXX......"},
    // 124 0xC1 "ﾁ"
    {"......XXXX",
     "..XXXX....",
     "....XX....",
     "XXXXXXXXXX",
     "....XX....",
     "...XX.....",
     ".XX......."},
    // 125 0xC2 "ﾂ": two ticks along the top, stroke falling from the right
    {"XX..XX..XX",
     ".XX..XX.XX",
     "........XX",
     ".......XX.",
     "......XX..",
     "....XX....",
     ".XXXX....."},
    // 126 0xC3 "ﾃ"
    {".XXXXXXXX.",
     "..........",
     "XXXXXXXXXX",
     "....XX....",
     "....XX....",
     "...XX.....",
     ".XX......."},
    // 127 0xC4 "ﾄ"
    {"...XX.....",
     "...XX.....",
     "...XXXX...",
     "...XX.XX..",
     "...XX...XX",
     "...XX.....",
     "...XX....."},
    // 128 0xC5 "ﾅ"
    {"....XX....",
     "....XX....",
     "XXXXXXXXXX",
     "....XX....",
     "....XX....",
     "...XX.....",
     ".XX......."},
    // 129 0xC6 "ﾆ"
    {"..........",
     ".XXXXXXXX.",
     "..........",
     "..........",
     "..........",
     "XXXXXXXXXX",
     ".........."},
    // 130 0xC7 "ﾇ": the crossing stroke runs down to the right across the hook
    {"XXXXXXXXXX",
     "........XX",
     "..XX....XX",
     "....XX.XX.",
     ".......XX.",
     "....XX..XX",
     "XXXX......"},
    // 131 0xC8 "ﾈ"
    {"....XX....",
     "XXXXXXXXXX",
     "......XX..",
     "....XX....",
     "..XXXX.XX.",
     "XX..XX..XX",
     "....XX...."},
    // 132 0xC9 "ﾉ"
    {"........XX",
     ".......XX.",
     "......XX..",
     ".....XX...",
     "....XX....",
     "..XX......",
     ".XX......."},
    // 133 0xCA "ﾊ"
    {"...XX.XX..",
     "...XX..XX.",
     "..XX...XX.",
     "..XX....XX",
     ".XX.....XX",
     "XXXX....XX",
     "XX......XX"},
    // 134 0xCB "ﾋ"
    {"XX........",
     "XX........",
     "XX....XXXX",
     "XXXXXX....",
     "XX........",
     "XX........",
     "..XXXXXXXX"},
    // 135 0xCC "ﾌ"
    {"XXXXXXXXXX",
     "........XX",
     "........XX",
     ".......XX.",
     "......XX..",
     "....XX....",
     "..XX......"},
    // 136 0xCD "ﾍ"
    {"..........",
     "..........",
     "..XXXX....",
     ".XX..XX...",
     "XX....XX..",
     ".......XX.",
     "........XX"},
    // 137 0xCE "ﾎ"
    {"....XX....",
     "XXXXXXXXXX",
     "....XX....",
     ".XX.XX.XX.",
     "XX..XX..XX",
     "....XX....",
     "..XXXX...."},
    // 138 0xCF "ﾏ"
    {"XXXXXXXXXX",
     "........XX",
     ".......XX.",
     "..XX.XX...",
     "....XX....",
     ".....XX...",
     "......XX.."},
    // 139 0xD0 "ﾐ"
    {".XXXXXX...",
     "..........",
     "XXXX......",
     "....XXXX..",
     "..........",
     "XXXX......",
     "....XXXXXX"},
    // 140 0xD1 "ﾑ"
    {"...XX.....",
     "...XX.....",
     "..XX......",
     "..XX......",
     ".XX...XX..",
     ".XX....XX.",
     "XXXXXXXXXX"},
    // 141 0xD2 "ﾒ"
    {"........XX",
     ".......XX.",
     ".XX...XX..",
     "...XXXX...",
     "...XXXX...",
     "..XX...XX.",
     "XX........"},
    // 142 0xD3 "ﾓ"
    {".XXXXXXXX.",
     "...XX.....",
     "XXXXXXXXXX",
     "...XX.....",
     "...XX.....",
     "...XX.....",
     "....XXXXXX"},
    // 143 0xD4 "ﾔ"
    {"...XX.....",
     "...XX.....",
     "XXXXXXXXXX",
     "...XX..XX.",
     "....XX....",
     "....XX....",
     "....XX...."},
    // 144 0xD5 "ﾕ": flat, the bottom bar reaching past the top one, unlike "ｺ"
    {"..........",
     "..XXXXXX..",
     "......XX..",
     "......XX..",
     "......XX..",
     "......XX..",
     "XXXXXXXXXX"},
    // 145 0xD6 "ﾖ"
    {"XXXXXXXXXX",
     "........XX",
     "........XX",
     "..XXXXXXXX",
     "........XX",
     "........XX",
     "XXXXXXXXXX"},
    // 146 0xD7 "ﾗ"
    {"..XXXXXX..",
     "..........",
     "XXXXXXXXXX",
     "........XX",
     ".....XXXX.",
     ".....XX...",
     "..XXXX...."},
    // 147 0xD8 "ﾘ"
    {"XX......XX",
     "XX......XX",
     "XX......XX",
     "XX......XX",
     "........XX",
     ".......XX.",
     "....XXXX.."},
    // 148 0xD9 "ﾙ"
    {".XX..XX...",
     ".XX..XX...",
     ".XX..XX...",
     ".XX..XX...",
     ".XX..XX...",
     "XX...XX.XX",
     "XX...XXXX."},
    // 149 0xDA "ﾚ"
    {"XX........",
     "XX........",
     "XX........",
     "XX......XX",
     "XX....XX..",
     "XX..XX....",
     "XXXX......"},
    // 150 0xDB "ﾛ": a flat box, unlike the tall open "ｺ"
    {"..........",
     "XXXXXXXXXX",
     "XX......XX",
     "XX......XX",
     "XX......XX",
     "XXXXXXXXXX",
     ".........."},
    // 151 0xDC "ﾜ"
    {"XXXXXXXXXX",
     "XX......XX",
     "XX......XX",
     "XX.....XX.",
     "......XX..",
     "....XX....",
     ".XXXX....."},
    // 152 0xDD "ﾝ": a flat tick; the stroke rises from the bottom and stops short of the top
    {"XX........",
     "..XXXX....",
     "..........",
     "........XX",
     "......XX..",
     "....XX....",
     "XX........"},
    // 153 0xDE "ﾞ", narrow: drawn after a letter it stands at its upper right
    {"XX.XX",
     "XX.XX",
     ".....",
     ".....",
     ".....",
     ".....",
     "....."},
    // 154 0xDF "ﾟ", narrow
    {".XX..",
     "XX.XX",
     "..XX.",
     ".....",
     ".....",
     ".....",
     "....."},
};
// clang-format on
static_assert(std::size(pictures) == glyph_count, "one picture per glyph index");

constexpr bool narrow(int glyph) { return glyph == 64 || glyph == 153 || glyph == 154; }

// Only "0" and "･" carry the maker's mark.
constexpr bool carries_mark(int glyph) { return glyph == 17 || glyph == 96; }

// A fault in a picture (a row of the wrong width, half a block, a stray
// symbol) throws, which stops the build.
consteval bool check(const Picture& picture, int glyph) {
    const std::size_t width = narrow(glyph) ? glyph_narrow_width : glyph_full_width;
    for (std::string_view row : picture.row) {
        if (row.size() != width) throw "picture row of the wrong width";
        for (std::size_t i = 0; i < row.size();) {
            char c = row[i];
            if (c == 'X' || c == 'O') {
                if (i + 1 == row.size() || row[i + 1] != c) throw "run of X or O of odd length";
                i += 2;
            } else if (c == '.' || ((c == 'o' || c == 'R' || c == 'V') && carries_mark(glyph))) {
                ++i;
            } else {
                throw "symbol not allowed in a picture";
            }
        }
    }
    return true;
}

consteval bool check_all() {
    for (int g = 1; g <= glyph_count; ++g) check(pictures[g - 1], g);
    return true;
}
static_assert(check_all());

constexpr PictureCell cell_of(char c) {
    switch (c) {
        case 'X': return PictureCell::block;
        case 'O': return PictureCell::dot;
        case 'o': return PictureCell::mark_o;
        case 'R': return PictureCell::mark_r;
        case 'V': return PictureCell::mark_v;
        default: return PictureCell::paper;
    }
}

// Every glyph's rows as cells, a row of `glyph_full_width` whatever its width.
using GlyphCells = std::array<std::array<std::array<PictureCell, glyph_full_width>, glyph_rows>, glyph_count>;
constexpr GlyphCells make_cells() {
    GlyphCells cells{};
    for (std::size_t g = 0; g < cells.size(); ++g)
        for (std::size_t r = 0; r < glyph_rows; ++r)
            for (std::size_t x = 0; x < pictures[g].row[r].size(); ++x) cells[g][r][x] = cell_of(pictures[g].row[r][x]);
    return cells;
}
constexpr GlyphCells glyph_cells = make_cells();

constexpr std::array<PictureCell, glyph_full_width> paper_row{};

}  // namespace

std::uint16_t glyph_index(std::uint16_t code) {
    if (code >= 0x21 && code <= 0x7A) return static_cast<std::uint16_t>(code - 31);  // "!".."z"
    if (code >= 0xA1 && code <= 0xDF) return static_cast<std::uint16_t>(code - 69);  // "｡".."ﾟ"
    return glyph_blank;
}

std::uint16_t glyph_of(char32_t cp) {
    if (cp < 0x80) return glyph_index(static_cast<std::uint16_t>(cp));
    if (cp == 0xA5) return glyph_index(0x5C);
    if (cp >= 0xFF61 && cp <= 0xFF9F) return glyph_index(static_cast<std::uint16_t>(cp - 0xFF61 + 0xA1));
    return glyph_blank;
}

bool glyph_narrow(int glyph) { return narrow(glyph); }

int glyph_width(int glyph) { return narrow(glyph) ? glyph_narrow_width : glyph_full_width; }

PictureCells glyph_row(int glyph, int row) {
    if (glyph < 1 || glyph > glyph_count) glyph = glyph_blank;
    const auto width = static_cast<std::size_t>(glyph_width(glyph));
    if (row < 1 || row > glyph_rows) return PictureCells(paper_row).first(width);
    return PictureCells(glyph_cells[static_cast<std::size_t>(glyph - 1)][static_cast<std::size_t>(row - 1)])
        .first(width);
}

}  // namespace zelto
