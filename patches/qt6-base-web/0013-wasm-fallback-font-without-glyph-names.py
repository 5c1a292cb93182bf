#!/usr/bin/env python3
"""wasm: the fallback font without glyph names

Run as: python3 0013-wasm-fallback-font-without-glyph-names.py QTBASE-SOURCE-FOLDER

Qt for wasm puts DejaVu Sans (src/3rdparty/wasm/DejaVuSans.ttf) into every page. Its 'post'
table names each of its 6253 glyphs (62 kB; 12 kB of the brotli download), and nothing in Qt
reads glyph names but its PDF writer, which a page has not: the table is made a version 3 one,
which keeps the font's metrics and names no glyph. Every other table is copied as it is (the
outlines, hinting and layout tables are not even parsed), with the font's timestamp and bounds,
so the page draws the same pixels. The font's licence allows changing it under a name without
"Bitstream" or "Vera", which DejaVu's is. Not a fault of Qt, so no later Qt changes it.
"""
import pathlib
import sys

from fontTools.ttLib import TTFont


def main(source):
    path = pathlib.Path(source) / "src/3rdparty/wasm/DejaVuSans.ttf"
    font = TTFont(path, recalcBBoxes=False, recalcTimestamp=False)
    if font["post"].formatType != 2.0:
        raise SystemExit(f"{path}: a 'post' table of version {font['post'].formatType}, not 2")
    font["post"].formatType = 3.0
    font.save(path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__.split("\n\n")[1])
    main(sys.argv[1])
