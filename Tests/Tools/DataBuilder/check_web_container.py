#!/usr/bin/env python3
"""Checks velto-data's web-stream containers with tools of its own: the header with struct, the LZMA payload
with `xz --format=lzma -dc`, the printed CRC with zlib. Usage: check_web_container.py VELTO_DATA SCRATCH"""
import os
import random
import struct
import subprocess
import sys
import zlib


def read_header(data):
    pos = 0

    def string():
        nonlocal pos
        end = data.index(b"\0", pos)
        text = data[pos:end]
        pos = end + 1
        return text

    def u32():
        nonlocal pos
        (value,) = struct.unpack_from(">I", data, pos)
        pos += 4
        return value

    signature = string()
    version = u32()
    string(), string(), u32()
    header_size = u32()
    before_ready = u32()
    levels = [(u32(), u32()) for _ in range(u32())]
    complete = u32()
    u32()
    assert pos == header_size, (pos, header_size)
    return signature, version, header_size, before_ready, levels, complete


def expected_payload(files):
    directory = struct.pack(">I", len(files))
    offset = 4 + sum(len(name) + 9 for name, _ in files)
    for name, body in files:
        directory += name.encode() + b"\0" + struct.pack(">II", offset, len(body))
        offset += len(body)
    return directory + b"".join(body for _, body in files)


def main():
    tool, scratch = sys.argv[1], sys.argv[2]
    os.makedirs(scratch, exist_ok=True)
    rng = random.Random(7)
    files = [
        ("level0", bytes(rng.getrandbits(8) for _ in range(70000)) + b"abc" * 40000),
        ("empty", b""),
        ("sharedassets0.assets", bytes(rng.getrandbits(8) for _ in range(3000))),
    ]
    paths = []
    for name, body in files:
        path = os.path.join(scratch, name)
        with open(path, "wb") as f:
            f.write(body)
        paths.append(path)
    crc = zlib.crc32(b"".join(body for _, body in files))
    payload = expected_payload(files)
    for raw in (False, True):
        out = os.path.join(scratch, "bundle.raw" if raw else "bundle.web")
        args = [tool, "container", out] + (["--raw"] if raw else []) + paths
        printed = subprocess.run(args, check=True, capture_output=True, text=True).stdout
        assert printed.strip() == "CRC-32 %08x" % crc, (printed, "%08x" % crc)
        with open(out, "rb") as f:
            data = f.read()
        signature, version, header_size, before_ready, levels, complete = read_header(data)
        assert signature == (b"VeltoRaw" if raw else b"VeltoWeb"), signature
        assert (version, before_ready, complete) == (3, 1, len(data)), (version, before_ready, complete)
        assert [end for _, end in levels] == [len(payload)], levels
        body = data[header_size:]
        if not raw:
            assert body[0] == 0x5D and struct.unpack_from("<I", body, 1)[0] == 8 << 20, body[:5]
            assert struct.unpack_from("<Q", body, 5)[0] == len(payload)
            body = subprocess.run(["xz", "--format=lzma", "-dc"], input=body, check=True, capture_output=True).stdout
        assert body == payload, "payload differs (raw=%s)" % raw
    print("web-stream containers check out")


if __name__ == "__main__":
    main()
