#!/usr/bin/env python3
"""Writes default_style.bin beside this file: the stored bytes of a new default GUI style, laid out with Python's
struct from the style's stored form (little-endian; object references are (file, path id); bools one byte each,
the stream aligned to 4 after the name, after the two text flags and at the end).
Usage: make_default_style.py"""
import os
import struct

NO_OBJECT = struct.pack("<ii", 0, 0)
STATE = NO_OBJECT + struct.pack("<4f", 0.0, 0.0, 0.0, 1.0)  # no background, black text
NO_OFFSET = struct.pack("<4i", 0, 0, 0, 0)

style = (struct.pack("<i", 0)                       # name: empty
         + STATE * 8                                # normal, hover, active, focused and their "on" forms
         + NO_OFFSET * 4                            # border, margin, padding, overflow
         + NO_OBJECT                                # font
         + struct.pack("<3i", 0, 0, 0)              # font size, font style, alignment (upper left)
         + struct.pack("<??2x", False, True)        # word wrap off, rich text on
         + struct.pack("<2i", 0, 0)                 # clipping Overflow, image position ImageLeft
         + struct.pack("<2f", 0.0, 0.0)             # content offset
         + struct.pack("<2f", 0.0, 0.0)             # fixed width and height: none
         + struct.pack("<??2x", True, False))       # stretch width on, stretch height off

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "default_style.bin"), "wb") as out:
    out.write(style)
print(len(style), "bytes")
