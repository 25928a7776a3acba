#!/usr/bin/env python3
"""Writes the navigation tile sets the bad-input tests load, independently of our tile writer.

Run by hand from this folder: python3 make_nav_blobs.py
One valid set (a quad and one off-mesh connection) and variants each broken in one place.
"""
import struct

MAX_TILES, MAX_POLYS = 4, 16  # 2 tile bits, 4 polygon bits


def header(**kw):
    h = dict(magic=0x444E4156, version=13, x=0, y=0, layer=0, userId=0, polyCount=2, vertCount=6,
             maxLinkCount=8, detailMeshCount=1, detailVertCount=0, detailTriCount=2, bvNodeCount=1,
             offMeshConCount=1, offMeshBase=1, flags=0, bmin=(0, 0, 0), bmax=(10, 0, 10), quant=6000.0)
    h.update(kw)
    out = struct.pack("<IiiiiIiiiiiiiiiI", h["magic"], h["version"], h["x"], h["y"], h["layer"], h["userId"],
                      h["polyCount"], h["vertCount"], h["maxLinkCount"], h["detailMeshCount"],
                      h["detailVertCount"], h["detailTriCount"], h["bvNodeCount"], h["offMeshConCount"],
                      h["offMeshBase"], h["flags"])
    out += struct.pack("<fff", 2.0, 0.5, 0.9)
    out += struct.pack("<fff", *h["bmin"]) + struct.pack("<fff", *h["bmax"]) + struct.pack("<f", h["quant"])
    assert len(out) == 104
    return out


def poly(verts, neis, area, kind, nv):
    v = list(verts) + [0] * (6 - len(verts))
    n = list(neis) + [0] * (6 - len(neis))
    return struct.pack("<I6H6HIBBBB", 0xFFFFFFFF, *v, *n, 1 << area, nv, area | (kind << 6), 0, 0)


def tile(hdr=None, quad_verts=(0, 1, 2, 3), quad_neis=(0x8004, 0x8002, 0x8000, 0x8006), detail=(0, 0, 0, 2),
         tris=((0, 1, 2, 5), (0, 2, 3, 20)), bv_i=0, con_poly=1, con_side=0xFF, quad_kind=0, links=8, quad_nv=4):
    out = hdr if hdr is not None else header()
    for v in ((0, 0, 0), (0, 0, 10), (10, 0, 10), (10, 0, 0), (2, 0, 2), (8, 0, 8)):
        out += struct.pack("<fff", *v)
    out += poly(quad_verts, quad_neis, 0, quad_kind, quad_nv)
    out += poly((4, 5), (), 2, 1, 2)
    out += b"\0" * (12 * links)
    out += struct.pack("<IIHH", *detail)
    for t in tris:
        out += struct.pack("<4H", *t)
    out += struct.pack("<3H3Hi", 0, 0, 0, 60000, 0, 60000, bv_i)
    out += struct.pack("<8fHBBi", 2, 0, 2, 8, 0, 8, 0.5, -1.0, con_poly, 1, con_side, 0)
    return out


def tile_set(tiles, magic=0x4D534554, version=1, tile_count=None, refs=None, sizes=None):
    out = struct.pack("<Iii", magic, version, len(tiles) if tile_count is None else tile_count)
    out += struct.pack("<fffffii", 0, 0, 0, 10, 10, MAX_TILES, MAX_POLYS)
    for i, t in enumerate(tiles):
        ref = (1 << 6) | (i << 4) if refs is None else refs[i]
        size = len(t) if sizes is None else sizes[i]
        out += struct.pack("<Ii", ref, size) + t
    return out


def write(name, data):
    with open(name + ".bin", "wb") as f:
        f.write(data)


good = tile()
write("valid", tile_set([good]))
# Just the link slots the connection takes: none to spare.
write("valid_tight_links", tile_set([tile(header(maxLinkCount=3), links=3)]))
write("set_magic", tile_set([good], magic=0x12345678))
write("set_version_7", tile_set([good], version=7))
write("set_short", tile_set([good])[:30])
write("set_count_past_end", tile_set([good], tile_count=3))
write("entry_size_past_end", tile_set([good], sizes=[len(good) + 4]))
write("entry_truncated", tile_set([good])[:-10])
write("tile_magic", tile_set([header(magic=0x41414141) + good[104:]]))
write("tile_version_7", tile_set([header(version=7) + good[104:]]))
write("tile_short_header", tile_set([good[:60]]))
write("tile_negative_count", tile_set([tile(header(polyCount=-1))]))
write("tile_counts_past_size", tile_set([tile(header(detailTriCount=1000))]))
write("tile_too_many_polys", tile_set([tile(header(polyCount=17, vertCount=6))]))
write("vertex_index", tile_set([tile(quad_verts=(0, 1, 2, 6))]))
# A ground polygon of seven vertices, and one of two, each otherwise sound.
write("poly_seven_verts", tile_set([tile(quad_nv=7, quad_neis=(0, 0, 0, 0))]))
write("poly_two_verts", tile_set([tile(quad_nv=2, tris=((0, 1, 1, 5), (0, 1, 1, 20)))]))
write("neighbour_index", tile_set([tile(quad_neis=(3, 0x8002, 0x8000, 0x8006))]))
write("neighbour_offmesh", tile_set([tile(quad_neis=(2, 0x8002, 0x8000, 0x8006))]))
write("border_side", tile_set([tile(quad_neis=(0x8009, 0x8002, 0x8000, 0x8006))]))
write("detail_tri_range", tile_set([tile(detail=(0, 1, 0, 2))]))
write("detail_vert_range", tile_set([tile(detail=(0, 0, 3, 2))]))
# Ranges starting inside the tile's detail vertices or triangles and running past their end.
write("detail_vert_past_end", tile_set([tile(detail=(3, 0, 3, 2))]))
write("detail_tri_past_end", tile_set([tile(detail=(0, 2, 0, 2))]))
write("detail_tri_index", tile_set([tile(tris=((0, 1, 4, 5), (0, 2, 3, 20)))]))
write("bv_leaf_index", tile_set([tile(bv_i=5)]))
write("bv_leaf_offmesh", tile_set([tile(bv_i=1)]))
write("bv_escape", tile_set([tile(bv_i=-3)]))
# The first leaf names polygon 0, here not ground.
write("bv_first_leaf_offmesh", tile_set([tile(quad_kind=1)]))
write("connection_poly", tile_set([tile(con_poly=7)]))
write("connection_ground", tile_set([tile(con_poly=0)]))
write("connection_side", tile_set([tile(con_side=9)]))
write("offmesh_base", tile_set([tile(header(offMeshBase=2))]))
write("detail_count", tile_set([tile(header(detailMeshCount=0, detailTriCount=2))]))
write("bounds_huge", tile_set([tile(header(bmin=(-1.04e34, 0, 0)))]))
write("bounds_nan", tile_set([tile(header(bmax=(10, float("nan"), 10)))]))
write("bounds_inverted", tile_set([tile(header(bmin=(0, 0, 11)))]))
write("quant_infinite", tile_set([tile(header(quant=float("inf")))]))
write("quant_past_tree_range", tile_set([tile(header(quant=7000.0))]))
