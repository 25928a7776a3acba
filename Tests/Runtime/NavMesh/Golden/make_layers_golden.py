#!/usr/bin/env python3
"""Writes the stored form of the navigation layers after Reset, independently of the engine.

Run by hand from this folder: python3 make_layers_golden.py
32 records of (name: uint32 length, bytes, padding to 4; cost: float32; editType: int32).
"""
import struct

LAYERS = [("Default", 1.0, 2), ("Not Walkable", 1.0, 0), ("Jump", 2.0, 2)] + [("", 1.0, 3)] * 29


def record(name, cost, edit):
    raw = name.encode("utf-8")
    out = struct.pack("<I", len(raw)) + raw
    out += b"\0" * (-len(out) % 4)
    return out + struct.pack("<fi", cost, edit)


with open("layers_reset.bin", "wb") as f:
    f.write(b"".join(record(*layer) for layer in LAYERS))
