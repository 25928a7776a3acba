#!/usr/bin/env python3
"""Checks the rect transforms velto-data writes, with Python's struct and layout arithmetic of its own.

Runs `velto-data uitests SCRATCH`, reads SCRATCH/mainData (header, object table) and unpacks every record of
class 224 (RectTransform): the component's game object, the transform's rotation, position, scale, children
and father, then anchor min, anchor max, anchored position, size delta and pivot. The UI objects must carry
rect transforms and the camera a plain transform (class 4); each stored local position must be the one the
layout gives in the parent's rectangle, computed here in single precision. The canvas (223), canvas group
(225) and canvas renderer (222) records are unpacked the same way, field by field.
Usage: check_ui_layout.py VELTO_DATA SCRATCH"""
import os
import struct
import subprocess
import sys

TRANSFORM, RECT_TRANSFORM = 4, 224
CANVAS_RENDERER, CANVAS, CANVAS_GROUP = 222, 223, 225


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def read_objects(path):
    data = open(path, "rb").read()
    metadata_size, file_size, version, data_offset = struct.unpack_from(">IIII", data, 0)
    assert data[16] == 0, "little-endian data expected"
    assert file_size == len(data), (file_size, len(data))
    pos = 20
    end = data.index(b"\0", pos)
    assert data[pos:end] == b"1.0.0f1", data[pos:end]
    pos = end + 1
    _platform, _types, _wide_ids, count = struct.unpack_from("<IIII", data, pos)
    pos += 16
    objects = {}
    for _ in range(count):
        path_id, start, size, class_id, _class16, _destroyed = struct.unpack_from("<IIIIHH", data, pos)
        pos += 20
        objects[path_id] = (class_id, data[data_offset + start:data_offset + start + size])
    return objects


def read_rect_transform(body):
    """The stored fields in order; asserts the record holds nothing more."""
    pos = 0

    def take(fmt):
        nonlocal pos
        values = struct.unpack_from("<" + fmt, body, pos)
        pos += struct.calcsize("<" + fmt)
        return values

    record = {}
    record["gameObject"] = take("ii")
    record["rotation"] = take("4f")
    record["position"] = take("3f")
    record["scale"] = take("3f")
    (children,) = take("i")
    record["children"] = [take("ii") for _ in range(children)]
    record["father"] = take("ii")
    for name in ("anchorMin", "anchorMax", "anchoredPosition", "sizeDelta", "pivot"):
        record[name] = take("2f")
    assert pos == len(body), ("unread bytes in a rect transform", pos, len(body))
    return record


def layout(parent_rect, r):
    """(local x, local y, cached rect) of a rect transform in a parent rectangle (x, y, w, h), in float32."""
    px, py, pw, ph = parent_rect
    amin, amax, apos, size, pivot = r["anchorMin"], r["anchorMax"], r["anchoredPosition"], r["sizeDelta"], r["pivot"]
    ax = f32(px + f32(pw * amin[0]))
    ay = f32(py + f32(ph * amin[1]))
    x = f32(f32(ax + apos[0]) - f32(size[0] * pivot[0]))
    y = f32(f32(ay + apos[1]) - f32(size[1] * pivot[1]))
    w = f32(f32(f32(px + f32(pw * amax[0])) - ax) + size[0])
    h = f32(f32(f32(py + f32(ph * amax[1])) - ay) + size[1])
    lx = f32(x + f32(w * pivot[0]))
    ly = f32(y + f32(h * pivot[1]))
    return lx, ly, (f32(x - lx), f32(y - ly), w, h)


def main():
    tool, scratch = sys.argv[1], sys.argv[2]
    # velto-data writes its levels only into a folder named Data.
    scratch = os.path.join(scratch, "Data")
    os.makedirs(scratch, exist_ok=True)
    subprocess.run([tool, "uitests", scratch], check=True, stdout=subprocess.DEVNULL)
    objects = read_objects(os.path.join(scratch, "mainData"))

    classes = [class_id for class_id, _ in objects.values()]
    assert classes.count(RECT_TRANSFORM) == 4, classes
    assert classes.count(TRANSFORM) == 1, "only the camera keeps a plain transform"
    rects = {path_id: read_rect_transform(body) for path_id, (class_id, body) in objects.items()
             if class_id == RECT_TRANSFORM}

    # The recipe's layouts, top-down: screen, panel, button, label.
    expected = [
        ((0.5, 0.5), (0.5, 0.5), (0, 0), (640, 960), (0.5, 0.5)),
        ((0, 0), (1, 1), (0, 0), (-40, -40), (0.5, 0.5)),
        ((1, 0), (1, 0), (-10, 10), (120, 40), (1, 0)),
        ((0, 0), (1, 1), (0, 0), (-8, -8), (0.5, 0.5)),
    ]
    roots = [pid for pid, r in rects.items() if r["father"] == (0, 0)]
    assert len(roots) == 1, roots
    chain = [roots[0]]
    while rects[chain[-1]]["children"]:
        assert len(rects[chain[-1]]["children"]) == 1
        file_id, child = rects[chain[-1]]["children"][0]
        assert file_id == 0 and child in rects, (file_id, child)
        assert rects[child]["father"] == (0, chain[-1])
        chain.append(child)
    assert len(chain) == 4, chain

    parent_rect = (0.0, 0.0, 0.0, 0.0)  # the root lays out against a zero rectangle
    for pid, values in zip(chain, expected):
        r = rects[pid]
        got = (r["anchorMin"], r["anchorMax"], r["anchoredPosition"], r["sizeDelta"], r["pivot"])
        assert got == tuple(tuple(float(v) for v in pair) for pair in values), (pid, got)
        assert r["rotation"] == (0.0, 0.0, 0.0, 1.0) and r["scale"] == (1.0, 1.0, 1.0), r
        assert objects[r["gameObject"][1]][0] == 1, "the component's game object"
        lx, ly, cached = layout(parent_rect, r)
        assert r["position"] == (lx, ly, 0.0), (pid, r["position"], (lx, ly))
        parent_rect = cached
    # The label inside the button: 112 x 32, centred.
    assert parent_rect == (-56.0, -16.0, 112.0, 32.0), parent_rect
    check_canvas_records(objects)
    print("ui layout: %d rect transforms checked" % len(chain))


def check_canvas_records(objects):
    """Canvas: behaviour (game object, enabled, padding), render mode, camera, plane distance, four bools,
    sorting layer identifier, sorting order as SInt16; group: behaviour, alpha, three bools, padding;
    renderer: the component's game object only."""
    records = {}
    for class_id, body in objects.values():
        records.setdefault(class_id, []).append(body)
    assert [len(records.get(c, [])) for c in (CANVAS, CANVAS_GROUP, CANVAS_RENDERER)] == [1, 1, 1], records.keys()
    canvas = records[CANVAS][0]
    fields = struct.unpack_from("<iiB3xiiif????Ih", canvas)
    _go, enabled, mode, camera, plane = fields[1], fields[2], fields[3], fields[4:6], fields[6]
    assert (enabled, mode, camera, plane) == (1, 2, (0, 0), 50.0), fields
    assert fields[7:11] == (True, True, False, False), "pixel perfect, receives events, override sorting, override pixel perfect"
    assert fields[11:] == (0, 3), "sorting layer identifier, sorting order"
    group = struct.unpack_from("<iiB3xf???", records[CANVAS_GROUP][0])
    assert group[2:] == (1, 0.5, True, True, False), group
    assert len(records[CANVAS_RENDERER][0]) == 8, "the component part only"


if __name__ == "__main__":
    main()
