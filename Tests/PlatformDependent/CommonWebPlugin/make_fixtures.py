#!/usr/bin/env python3
"""Writes the web-stream container header fixtures with struct, independently of the engine's reader.

Run from this folder: python3 make_fixtures.py (the outputs are kept in Fixtures/)."""
import os
import struct


def header(signature, version, levels_before_ready, levels, complete_size=None, header_size=None, extra=b""):
    body = signature + b"\0" + struct.pack(">I", version) + b"5.x\0" + b"1.0\0" + struct.pack(">I", 7)
    tail = struct.pack(">II", levels_before_ready, len(levels))
    for first, end in levels:
        tail += struct.pack(">II", first, end)
    if version >= 2:
        tail += struct.pack(">I", complete_size or 0)
    if version >= 3:
        tail += struct.pack(">I", 0)
    size = len(body) + 4 + len(tail)
    if header_size is None:
        header_size = size
    return body + struct.pack(">I", header_size) + tail + extra


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Fixtures")
    os.makedirs(out, exist_ok=True)
    full = header(b"VeltoWeb", 3, 1, [(1, 100), (2, 250), (3, 900)], complete_size=4096)
    fixtures = {
        # A whole version-3 header, levels 100, 250, 900, complete size 4096.
        "web_v3.bin": full,
        # The same, cut in the middle of the level table's second entry.
        "web_v3_cut_in_levels.bin": full[: full.index(struct.pack(">II", 2, 250)) + 3],
        # Levels before ready 3 with 2 levels: not a web stream.
        "web_ready_over_count.bin": header(b"VeltoWeb", 3, 3, [(1, 10), (2, 20)], complete_size=500),
        # Version 1: no complete file size.
        "raw_v1.bin": header(b"VeltoRaw", 1, 1, [(0, 64)]),
        # Version 2: complete size, no reserved word.
        "raw_v2.bin": header(b"VeltoRaw", 2, 0, [(0, 64)], complete_size=200),
    }
    for name, data in fixtures.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
