#!/usr/bin/env python3
"""Writes the small data files the reader tests open, independently of the engine's own writer.

Run by hand from this folder: python3 make_data_files.py
"""
import struct

ENGINE = b"1.0.0f1"
EDITOR_EXTENSION = 18


def metadata(version=9, engine=ENGINE, target=9, type_count=0, big_id=0, objects=(), externals=(),
             object_count=None, external_count=None, trailing=True, fmt="<", guid=(0, 0, 0, 0), external_type=0):
    out = b""
    if version >= 7:
        out += engine + b"\0"
    if version >= 8:
        out += struct.pack(fmt + "i", target)
    out += struct.pack(fmt + "I", type_count)
    if version >= 7:
        out += struct.pack(fmt + "I", big_id)
    out += struct.pack(fmt + "i", len(objects) if object_count is None else object_count)
    for local_id, start, size, type_id, class_id, destroyed in objects:
        out += struct.pack(fmt + ("Q" if big_id else "I"), local_id)
        out += struct.pack(fmt + "IIIhH", start, size, type_id, class_id, destroyed)
    out += struct.pack(fmt + "I", len(externals) if external_count is None else external_count)
    for path in externals:
        if version >= 6:
            out += b"\0"
        if version >= 5:
            out += struct.pack(fmt + "IIIIi", *guid, external_type)
        out += path + b"\0"
    if trailing and version >= 5:
        out += b"\0"
    return out


def v9(meta, payload=b"", endianness=0, version=9, meta_size=None, file_size=None, data_offset=None):
    """Header, metadata at 20, object data at the next 16-byte boundary."""
    offset = (20 + len(meta) + 15) & ~15
    body = meta + b"\0" * (offset - 20 - len(meta)) + payload
    size = 20 + len(body)
    header = struct.pack(">IIII", len(meta) if meta_size is None else meta_size,
                         size if file_size is None else file_size, version,
                         offset if data_offset is None else data_offset)
    header += bytes([endianness, 0, 0, 0])
    return header + body


def legacy(version, meta, payload=b""):
    """Versions below 9: data first, then the endianness byte and the metadata at the end."""
    tail = b"\0" + meta
    size = 20 + len(payload) + len(tail)
    return struct.pack(">IIII", len(tail), size, version, 0) + b"\0" * 4 + payload + tail


def one_object(**kw):
    return metadata(objects=[(1, 0, 0, EDITOR_EXTENSION, EDITOR_EXTENSION, 0)], **kw)


def externals_of(version):
    return metadata(version=version, externals=[b"sharedassets0.assets", b"level1"],
                    guid=(0x11111111, 0x22222222, 0x33333333, 0x44444444), external_type=3)


def two_externals():
    return metadata(externals=[b"sharedassets0123456789.assets", b"b"], trailing=False)


FILES = {
    # Opens.
    "valid.bin": v9(one_object()),
    "empty_at_end.bin": v9(metadata(), data_offset=None),
    "bundle_version.bin": v9(one_object(engine=b"0.1.2f3\n1")),
    "legacy_v8.bin": legacy(8, one_object(version=8), b""),
    "type_count.bin": v9(one_object(type_count=1)),
    "destroyed_only.bin": v9(metadata(objects=[(3, 0, 0, EDITOR_EXTENSION, EDITOR_EXTENSION, 1)])),
    "big_ids.bin": v9(metadata(big_id=1, objects=[((1 << 32) + 5, 0, 0, EDITOR_EXTENSION, EDITOR_EXTENSION, 0)])),
    "class_1012.bin": v9(metadata(objects=[(2, 0, 0, 1012, 1012, 0)])),
    "unsafe_externals.bin": v9(metadata(externals=[b"/etc/passwd", b"../outside.assets", b"sharedassets0.assets"])),
    # Two externals in each layout: a path alone (4), then a GUID and a type before it (5), then a text before
    # those (6 on).
    "externals_v4.bin": legacy(4, externals_of(4)),
    "externals_v5.bin": legacy(5, externals_of(5)),
    "externals_v6.bin": legacy(6, externals_of(6)),
    "externals_v9.bin": v9(externals_of(9)),
    # Header failures: nothing logged.
    "short.bin": b"\0\0\0\x10\0\0",
    "invalid_size.bin": v9(one_object(), meta_size=0xFFFFFFFF),
    "version_1.bin": v9(one_object(), version=1),
    "version_10.bin": v9(one_object(), version=10),
    "file_size_past_end.bin": v9(one_object(), file_size=4096),
    "data_offset_past_end.bin": v9(one_object(), data_offset=4096),
    "endianness_2.bin": v9(one_object(), endianness=2),
    # Refused with a message.
    "big_endian.bin": v9(one_object(fmt=">"), endianness=1),
    "target_5.bin": v9(one_object(target=5)),
    "engine_version.bin": v9(one_object(engine=b"0.9.0f1")),
    "bundle_version_2.bin": v9(one_object(engine=ENGINE + b"\n2")),
    "object_past_end.bin": v9(metadata(objects=[(1, 0, 1, EDITOR_EXTENSION, EDITOR_EXTENSION, 0)])),
    "unterminated_text.bin": v9(b"1.0.0f1"),
    "huge_object_count.bin": v9(metadata(object_count=0x7FFFFFFF)),
    "huge_external_count.bin": v9(metadata(external_count=0xFFFFFFFF)),
    # Metadata ending inside the second of two externals (23 bytes: text, guid, type, "b" and its end), at
    # each of its fields, and metadata without its closing text.
    "external_text_cut.bin": v9(two_externals()[:-23]),
    "external_guid_cut.bin": v9(two_externals()[:-14]),
    "external_type_cut.bin": v9(two_externals()[:-4]),
    "external_path_cut.bin": v9(two_externals()[:-1]),
    "no_trailing_text.bin": v9(metadata(externals=[b"sharedassets0.assets"], trailing=False)),
    "no_trailing_text_v5.bin": legacy(5, metadata(version=5, externals=[b"sharedassets0.assets"], trailing=False)),
    "empty_metadata.bin": v9(b""),
    "unsorted_ids.bin": v9(metadata(objects=[(2, 0, 0, EDITOR_EXTENSION, EDITOR_EXTENSION, 0),
                                             (1, 0, 0, EDITOR_EXTENSION, EDITOR_EXTENSION, 0)])),
    "duplicate_ids.bin": v9(metadata(objects=[(1, 0, 0, EDITOR_EXTENSION, EDITOR_EXTENSION, 0),
                                              (1, 0, 0, EDITOR_EXTENSION, EDITOR_EXTENSION, 0)])),
    "zero_id.bin": v9(metadata(objects=[(0, 0, 0, EDITOR_EXTENSION, EDITOR_EXTENSION, 0)])),
    "huge_id.bin": v9(metadata(objects=[(0x40000001, 0, 0, EDITOR_EXTENSION, EDITOR_EXTENSION, 0)])),
}

if __name__ == "__main__":
    for name, data in FILES.items():
        with open(name, "wb") as out:
            out.write(data)
