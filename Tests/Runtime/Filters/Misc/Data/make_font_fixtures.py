#!/usr/bin/python3
"""Makes the font-file fixtures of the font tests from Debian's Liberation Sans (fonts-liberation2) with
Debian's fontTools (python3-fonttools). Run from this folder; the outputs are checked in.

  fonts/            the fixture font folder of the system-font tests
    a_trio.ttc        a collection of three faces, family "Fixture Trio" (Regular, Bold, Italic)
    b_ascii.TTF       an ASCII-only face "Fixture Ascii" (extension in capitals)
    c_dup_bold.ttf    "Fixture Dup", bold, style name "Heavy"
    d_dup_bold.ttf    "Fixture Dup", bold, style name "Bold": takes (Fixture Dup, bold) over c
    e_dup.ttf         "Fixture Dup", regular, style name "Regular"
    f_dup_book.ttf    "Fixture Dup", regular, style name "Book": leaves (Fixture Dup, 0) with e
    g_truncated.ttf   the first 200 bytes of a face
    h_skipped.pfb     a face under an extension that is not read
  nameless.ttf      a face without family name
  x_bold.ttf        family "X", bold
  garbage.ttf       bytes that are no font
  strike.bdf        a bitmap-only face (one 8-pixel strike, family "Fixture Strike"): glyphs come as
                    1-bit bitmaps, not outlines
"""
import os
from fontTools.subset import Subsetter, Options
from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection

LIB = "/usr/share/fonts/truetype/liberation2/LiberationSans-%s.ttf"


def small(style, chars, family, style_name, bold):
    font = TTFont(LIB % style)
    options = Options()
    options.name_IDs = ["*"]
    subsetter = Subsetter(options)
    subsetter.populate(text=chars)
    subsetter.subset(font)
    name = font["name"]
    for record in list(name.names):
        if record.nameID in (1, 16):
            record.string = family
        elif record.nameID in (2, 17):
            record.string = style_name
        elif record.nameID in (4,):
            record.string = family + " " + style_name
        elif record.nameID == 6:
            record.string = (family + "-" + style_name).replace(" ", "")
    head = font["head"]
    os2 = font["OS/2"]
    head.macStyle = (head.macStyle & ~1) | (1 if bold else 0)
    os2.fsSelection = (os2.fsSelection & ~0x20) | (0x20 if bold else 0)
    return font


def main():
    letters = "ABab"
    trio = TTCollection()
    trio.fonts = [small("Regular", letters, "Fixture Trio", "Regular", False),
                  small("Bold", letters, "Fixture Trio", "Bold", True),
                  small("Italic", letters, "Fixture Trio", "Italic", False)]
    trio.save("fonts/a_trio.ttc")
    ascii_text = "".join(chr(c) for c in range(32, 127))
    small("Regular", ascii_text, "Fixture Ascii", "Regular", False).save("fonts/b_ascii.TTF")
    small("Bold", letters, "Fixture Dup", "Heavy", True).save("fonts/c_dup_bold.ttf")
    small("Bold", letters, "Fixture Dup", "Bold", True).save("fonts/d_dup_bold.ttf")
    small("Regular", letters, "Fixture Dup", "Regular", False).save("fonts/e_dup.ttf")
    small("Regular", letters, "Fixture Dup", "Book", False).save("fonts/f_dup_book.ttf")
    with open("fonts/b_ascii.TTF", "rb") as whole:
        head = whole.read(200)
    with open("fonts/g_truncated.ttf", "wb") as out:
        out.write(head)
    small("Regular", letters, "Fixture Skipped", "Regular", False).save("fonts/h_skipped.pfb")

    nameless = small("Regular", letters, "Nameless", "Regular", False)
    nameless["name"].names = [r for r in nameless["name"].names if r.nameID not in (1, 2, 4, 6, 16, 17)]
    nameless.save("nameless.ttf")
    small("Bold", letters, "X", "Bold", True).save("x_bold.ttf")
    with open("garbage.ttf", "wb") as out:
        out.write(bytes((i * 37 + 11) & 0xFF for i in range(512)))
    with open("strike.bdf", "w") as out:
        out.write(STRIKE_BDF)


# 'A' as an 8 x 8 box with a bar, 'B' a 4 x 8 block, '.' a single pixel on the baseline.
STRIKE_BDF = """STARTFONT 2.1
FONT -fixture-strike-medium-r-normal--8-80-75-75-c-80-iso10646-1
SIZE 8 72 72
FONTBOUNDINGBOX 8 8 0 0
STARTPROPERTIES 5
FAMILY_NAME "Fixture Strike"
WEIGHT_NAME "Medium"
PIXEL_SIZE 8
FONT_ASCENT 8
FONT_DESCENT 0
ENDPROPERTIES
CHARS 3
STARTCHAR A
ENCODING 65
SWIDTH 1000 0
DWIDTH 8 0
BBX 8 8 0 0
BITMAP
FF
81
81
FF
81
81
81
81
ENDCHAR
STARTCHAR B
ENCODING 66
SWIDTH 500 0
DWIDTH 5 0
BBX 4 8 0 0
BITMAP
F0
F0
F0
F0
F0
F0
F0
F0
ENDCHAR
STARTCHAR period
ENCODING 46
SWIDTH 250 0
DWIDTH 2 0
BBX 1 1 0 0
BITMAP
80
ENDCHAR
ENDFONT
"""


if __name__ == "__main__":
    os.chdir(os.path.dirname(os.path.abspath(__file__)))
    main()
