#!/usr/bin/env python3
"""Renders the sample's lit level as a user would: velto-data writes the sample Data folder, velto-player
runs it headless with a control script that loads the lit level (forward, then through the light pre-pass)
and takes a screenshot, on OpenGL ES 3 and 2. Each picture must show the lighting the level's numbers give
(the floor under the sun, its shadow, the spot light's one pool), the fixed-function box and particles in
their own colours and the grab pane inverting the floor behind it; it must match the reviewed picture of
its path, and the two paths must agree.
Usage: check_lit_level.py VELTO_DATA VELTO_PLAYER SCRATCH EXPECTED_DIR [--update] [--gles 3|2]
--gles runs one generation alone: CTest runs the two as entries of their own, spread over its cores."""
import math
import os
import shutil
import sys
from itertools import chain
from operator import sub

sys.dont_write_bytecode = True  # the helpers sit in the source tree: leave no cache there
from png_pictures import read_png  # noqa: E402
from player_shots import build_data, shoot_level  # noqa: E402

WIDTH, HEIGHT = 480, 360
# The level's layout (Tools/DataBuilder/LitSampleData.h and .cpp).
CAMERA_POSITION = (0.0, 7.0, -9.0)
CAMERA_FORWARD = (0.0, -7.0, 10.0)
CAMERA_FOV = 50.0
SUN_NDOTL, SUN_INTENSITY, AMBIENT = 0.6, 0.4, 0.2
CHECKER = [(40, 90, 160), (230, 200, 60)]  # the sample's checker board: its dark and light texels
TINT = (0.2, 0.6, 1.0)                      # the sample tint material's colour
SPOT_TARGET, SPOT_HEIGHT, SPOT_ANGLE = (3.0, 0.0, 5.0), 3.0, 40.0
# Points at the centres of the floor's checker squares (odd coordinates).
SUNLIT_FLOOR = (-1.0, 0.0, -3.0)            # far from every light but the sun and every shadow
SHADOWED_FLOOR = (-1.0, 0.0, 3.0)           # in the shadow of the block (x -4..-2, z 2..4, 2 high)
TINTED_BOX_FRONT = (0.5, 0.75, -3.25)       # the centre of the box's face towards the camera
SPARKS = (-3.0, 3.0, -2.0)
GRAB_PANE = (4.0, 2.0, -3.0)
BESIDE_THE_BALL = (3.0, 0.0, 3.5)           # the sunlit floor (a dark square) against the ball's right side
# The levels' build indices.
LEVELS = {"forward": 9, "prepass": 10}
TOLERANCE = 2


def normalize(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def to_pixel(point):
    """Where the camera shows a world point: (column, row from the top)."""
    forward = normalize(CAMERA_FORWARD)
    right = normalize(cross((0.0, 1.0, 0.0), forward))
    up = cross(forward, right)
    d = tuple(p - c for p, c in zip(point, CAMERA_POSITION))
    t = math.tan(math.radians(CAMERA_FOV) / 2)
    x = dot(d, right) / dot(d, forward) / (t * WIDTH / HEIGHT)
    y = dot(d, up) / dot(d, forward) / t
    return int(round((x + 1) / 2 * WIDTH - 0.5)), int(round((1 - y) / 2 * HEIGHT - 0.5))


def byte(v):
    return int(round(min(max(v, 0.0), 1.0) * 255))


def lit(albedo, factor):
    return tuple(byte(c / 255 * factor) for c in albedo)


def near(pixel, expected, tolerance=TOLERANCE):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, expected))


def patch(rows, centre, radius):
    x0, y0 = centre
    return [rows[y][x] for y in range(y0 - radius, y0 + radius + 1) for x in range(x0 - radius, x0 + radius + 1)
            if 0 <= x < WIDTH and 0 <= y < HEIGHT]


def check_picture(rows, name):
    problems = []
    sun = 2 * SUN_NDOTL * SUN_INTENSITY + AMBIENT

    def expect_one_of(point, choices, what, radius=0, share=1.0):
        pixels = patch(rows, to_pixel(point), radius)
        matching = [p for p in pixels if any(near(p, c) for c in choices)]
        if len(matching) < share * len(pixels):
            problems.append("%s: %s at %s reads %s, expected one of %s" % (name, what, to_pixel(point),
                                                                        pixels[len(pixels) // 2], choices))

    floor_lit = [lit(c, sun) for c in CHECKER]
    expect_one_of(SUNLIT_FLOOR, floor_lit, "the floor under the sun")
    expect_one_of(SHADOWED_FLOOR, [lit(c, AMBIENT) for c in CHECKER], "the floor in the block's shadow")
    tinted = [tuple(byte(c / 255 * t) for c, t in zip(colour, TINT)) for colour in CHECKER]
    expect_one_of(TINTED_BOX_FRONT, tinted, "the fixed-function box", radius=3, share=0.5)
    expect_one_of(SPARKS, tinted, "the particles", radius=3, share=0.5)
    # The grab pane shows the floor behind it inverted (the floor there is lit by the sun alone).
    inverted = [tuple(255 - c for c in colour) for colour in floor_lit]
    expect_one_of(GRAB_PANE, inverted, "the grab pane", radius=2, share=0.5)
    # The floor beside the ball keeps the sun's light up to the ball's outline: the pre-pass's blur of the
    # sun's soft shadow takes none of the ball's shadowed side, which lies nearer the camera.
    beside = [p for p in patch(rows, to_pixel(BESIDE_THE_BALL), 2) if p[2] > p[0] + 20]
    if len(beside) < 5 or not all(near(p, floor_lit[0]) for p in beside):
        problems.append("%s: the floor beside the ball at %s reads %s, expected %s" %
                        (name, to_pixel(BESIDE_THE_BALL), sorted(set(tuple(p[:3]) for p in beside)), floor_lit[0]))
    # One pool under the spot light; just outside the cone the floor has the sun's light only.
    pool = rows[to_pixel(SPOT_TARGET)[1]][to_pixel(SPOT_TARGET)[0]]
    if not any(pool[2] > c[2] + 20 for c in floor_lit if near(pool[:2], c[:2], 80)):
        problems.append("%s: no spot light pool at %s (reads %s)" % (name, to_pixel(SPOT_TARGET), pool))
    # Two squares off the target: outside the cone (its radius is 1.1 there), where a repeated cookie
    # would light copies of the pool.
    for dx, dz in ((2, 0), (-2, 0), (0, 2)):
        point = (SPOT_TARGET[0] + dx, 0.0, SPOT_TARGET[2] + dz)
        expect_one_of(point, floor_lit, "the floor outside the spot light's cone")
    return problems


def _flat(row):
    return bytes(chain.from_iterable(row))


def _far_mask(row, other, tolerance):
    """The pixels of `row` more than `tolerance` off `other`'s in some channel, as the bits of an int (bit x for
    column x), found at C speed."""
    off = list(map(abs, map(sub, _flat(row), _flat(other))))
    mask = 0
    for x, far in enumerate(map(max, off[0::3], off[1::3], off[2::3])):
        if far > tolerance:
            mask |= 1 << x
    return mask


def edges(rows, radius=3, step=6):
    """Pixels within `radius` of a colour step: polygon, checker and shadow edges, where the generations and
    the paths may fall a pixel apart; a row of bits for each row (bit x for column x)."""
    full = (1 << WIDTH) - 1
    marked = []
    for y in range(HEIGHT):
        row, below = rows[y], rows[min(y + 1, HEIGHT - 1)]
        # The last column's right neighbour is itself.
        marked.append(_far_mask(row, row[1:] + row[-1:], step) | _far_mask(row, below, step))
    # Grown by the radius, first along the rows, then along the columns.
    wide = []
    for m in marked:
        grown = m
        for k in range(1, radius + 1):
            grown |= (m << k) | (m >> k)
        wide.append(grown & full)
    grown_rows = []
    for y in range(HEIGHT):
        g = 0
        for yy in range(max(0, y - radius), min(HEIGHT, y + radius + 1)):
            g |= wide[yy]
        grown_rows.append(g)
    return grown_rows


_edges_of = {}


def edges_of(rows):
    """edges() of a picture, once for each picture (a picture takes part in up to three comparisons)."""
    key = id(rows)
    if key not in _edges_of:
        _edges_of[key] = (rows, edges(rows))
    return _edges_of[key][1]


def compare(a, b, what, share=0.002):
    """Pixels away from every edge of either picture that differ by more than the tolerance; more than
    `share` of the picture is a failure."""
    edge_a, edge_b = edges_of(a), edges_of(b)
    differing = sum((_far_mask(a[y], b[y], TOLERANCE) & ~(edge_a[y] | edge_b[y])).bit_count() for y in range(HEIGHT))
    if differing > share * WIDTH * HEIGHT:
        return ["%s: %d pixels away from the edges differ by more than %d/255" % (what, differing, TOLERANCE)]
    return []


def main():
    velto_data, velto_player, scratch, expected_dir = sys.argv[1:5]
    options = sys.argv[5:]
    update = "--update" in options
    generations = [3, 2]
    if "--gles" in options:
        at = options.index("--gles")
        if options[at + 1:at + 2] not in (["3"], ["2"]):
            sys.exit(__doc__)
        generations = [int(options[at + 1])]
    data = build_data(velto_data, "sample", scratch, "Sample")
    problems, pictures = [], {}
    for gles in generations:
        for path, level in LEVELS.items():
            shot = os.path.join(scratch, "lit-%s-es%d.png" % (path, gles))
            controls = os.path.join(scratch, "controls-%s.txt" % path)
            # The level replaces the main scene in the next frame; the particles have been emitting for a
            # while by the shot.
            code, log = shoot_level(velto_player, data, scratch, level, shot, controls, gles, (WIDTH, HEIGHT),
                                    shot_frame=20, frames=24)
            if code != 0 or not os.path.exists(shot):
                problems.append("the %s run on OpenGL ES %d failed (exit %d):\n%s" % (path, gles, code, log[-3000:]))
                continue
            for line in log.splitlines():
                if "rror" in line and "shader" in line.lower():
                    problems.append("%s on OpenGL ES %d logs: %s" % (path, gles, line))
            rows = read_png(shot)
            pictures[(path, gles)] = rows
            problems += check_picture(rows, "%s on OpenGL ES %d" % (path, gles))
            expected = os.path.join(expected_dir, "lit-%s.png" % path)
            if update and gles == 3:
                shutil.copyfile(shot, expected)
            problems += compare(read_png(expected), rows, "%s on OpenGL ES %d against %s" % (path, gles, expected))
        if ("forward", gles) in pictures and ("prepass", gles) in pictures:
            problems += compare(pictures[("forward", gles)], pictures[("prepass", gles)],
                                "forward against pre-pass on OpenGL ES %d" % gles)
    if problems:
        sys.exit("\n".join(problems))
    print("lit level: forward and pre-pass on OpenGL ES %s match their pictures" % " and ".join(map(str, generations)))


if __name__ == "__main__":
    main()
