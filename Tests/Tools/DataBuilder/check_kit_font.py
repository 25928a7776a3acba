#!/usr/bin/env python3
"""Checks the bitmap font tables velto-data writes inside the kit level's font behaviour, with Python's struct.

Runs `velto-data kittests SCRATCH`, reads SCRATCH/mainData (header, object table) and looks at every
script behaviour (class 114): after the behaviour part (game object, enabled flag, script, name) exactly one
of them must hold the font's stored fields in their order, packed here independently: material, area in the
texture, the glyph table (size, base, texture size, sprite name, glyphs with their kerning lists), atlas,
replacement, symbols, dynamic font, its size and style.
Usage: check_kit_font.py VELTO_DATA SCRATCH"""
import os
import struct
import subprocess
import sys

sys.dont_write_bytecode = True  # the helper sits in the source tree: leave no cache there
from data_records import BEHAVIOUR, behaviour_fields, read_objects  # noqa: E402


def text(value):
    raw = value.encode("utf-8")
    return struct.pack("<i", len(raw)) + raw + b"\0" * (-len(raw) % 4)


def glyph(index, x, channel, kerning):
    fields = struct.pack("<9i", index, x, 4, 8, 12, 1, 2, 10, channel)
    return fields + struct.pack("<i", len(kerning)) + struct.pack("<%di" % len(kerning), *kerning)


def expected_fields():
    out = struct.pack("<ii", 0, 0)                      # mMat: none
    out += struct.pack("<4f", 0.0, 0.0, 1.0, 1.0)        # mUVRect
    out += struct.pack("<4i", 16, 13, 256, 128)          # mSize, mBase, mWidth, mHeight
    out += text("")                                      # mSpriteName
    out += struct.pack("<i", 3)                          # mSaved
    out += glyph(ord("A"), 0, 0, [])
    out += glyph(ord("V"), 16, 0, [ord("A"), -2])
    out += glyph(ord("Q"), 32, 4, [])
    out += struct.pack("<ii", 0, 0)                      # mAtlas
    out += struct.pack("<ii", 0, 0)                      # mReplacement
    out += struct.pack("<i", 1) + text(":)") + text("smile")  # mSymbols
    out += struct.pack("<ii", 0, 0)                      # mDynamicFont
    out += struct.pack("<ii", 16, 0)                     # mDynamicFontSize, mDynamicFontStyle
    return out


def main():
    tool, scratch = sys.argv[1], sys.argv[2]
    # velto-data writes its levels only into a folder named Data.
    scratch = os.path.join(scratch, "Data")
    os.makedirs(scratch, exist_ok=True)
    subprocess.run([tool, "kittests", scratch], check=True, stdout=subprocess.DEVNULL)
    objects = read_objects(os.path.join(scratch, "mainData"))
    want = expected_fields()
    matches = [body for class_id, body in objects if class_id == BEHAVIOUR and behaviour_fields(body) == want]
    bodies = [behaviour_fields(body) for class_id, body in objects if class_id == BEHAVIOUR]
    assert len(matches) == 1, ("font behaviour not found", [b.hex() if b else None for b in bodies], want.hex())
    print("kit font tables: %d bytes as expected" % len(want))


if __name__ == "__main__":
    main()
