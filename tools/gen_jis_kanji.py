#!/usr/bin/env python3
"""Writes tests/data/jisx0213_kanji.txt (the output is committed): every
kanji of JIS X 0213:2004, both planes, for the unit test that holds the big
letters to having a glyph for each. A kanji is a character that Unicode
places among the CJK ideographs (仝 of row 1 too); the plane-2 characters
outside the BMP are kanji as well.

    python3 tools/gen_jis_kanji.py [ROOT]

writes the file under ROOT (the project's root unless given).

Python's euc_jis_2004 codec reads plane 1 as two bytes from 0xA1 and plane
2 behind SS3 (0x8F). Behind SS3 it reads JIS X 0212 as well, in the rows
that JIS X 0213 leaves out of plane 2: those rows are not asked."""
import os
import sys

PLANE2_ROWS = [1, 3, 4, 5, 8, 12, 13, 14, 15] + list(range(78, 95))


def is_ideograph(cp):
    return (0x3400 <= cp <= 0x4DBF or 0x4E00 <= cp <= 0x9FFF or 0xF900 <= cp <= 0xFAFF
            or 0x20000 <= cp <= 0x3FFFF)


def row_kanji(plane, row):
    out = []
    for cell in range(1, 95):
        euc = bytes([row + 0xA0, cell + 0xA0])
        if plane == 2:
            euc = b"\x8f" + euc
        try:
            ch = euc.decode("euc_jis_2004")
        except UnicodeDecodeError:
            continue
        if len(ch) == 1 and is_ideograph(ord(ch)):
            out.append(ch)
    return "".join(out)


lines = []
for plane, rows in ((1, range(1, 95)), (2, PLANE2_ROWS)):
    for row in rows:
        kanji = row_kanji(plane, row)
        if kanji:
            lines.append("%d-%02d %s\n" % (plane, row, kanji))
count = sum(len(line.split(" ")[1]) - 1 for line in lines)
root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
os.makedirs(os.path.join(root, "tests", "data"), exist_ok=True)
with open(os.path.join(root, "tests", "data", "jisx0213_kanji.txt"), "w", encoding="utf-8") as out:
    out.write("# The %d kanji of JIS X 0213:2004, made by tools/gen_jis_kanji.py: one\n" % count)
    out.write("# line per row that has any, \"plane-row\" and its kanji in cell order.\n")
    out.writelines(lines)
print(count, "kanji in", len(lines), "rows")
