#!/usr/bin/env python3
"""The sample's levels in the player's default window: upright at 576 x 1024, the shape a desktop's window takes
for the default phone, though the levels were framed for a landscape view. Each level's subject lies inside the
window with a margin, in a screenshot of that size: the physics level's orange block and yellow crates, the
navigation level's floor, and the shadow level's floor and cube below the top edge. Their flat colours are the
sample's own (Tools/DataBuilder/SampleLevelLooks.cpp); the shadow level's backdrop is its camera's clear colour.
Usage: check_sample_fit.py VELTO_DATA VELTO_PLAYER SCRATCH"""
import os
import sys

sys.dont_write_bytecode = True  # the helpers sit in the source tree: leave no cache there
from png_pictures import read_png  # noqa: E402
from player_shots import build_data, run_player  # noqa: E402

SIZE = (576, 1024)
# Pixels the subject keeps from each side it must not reach.
MARGIN = 4
SHOT_TICK = 28
BACKDROP = (26, 26, 51)
ORANGE, YELLOW, FLOOR = (255, 128, 26), (242, 217, 51), (114, 179, 97)


def near(p, q, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(p, q))


# level, what the subject is, which pixels are it, the sides it must keep clear of, the fewest pixels it shows
CASES = [
    (1, "the orange block", lambda p: near(p, ORANGE), "left right top bottom", 400),
    (1, "the yellow crates", lambda p: near(p, YELLOW), "left right top bottom", 400),
    (3, "the floor around its hole", lambda p: near(p, FLOOR), "left right top bottom", 10000),
    (7, "the floor and the cube", lambda p: not near(p, BACKDROP, 2), "top", 10000),
]


def bounds(rows, is_subject):
    """The subject's pixel count and its box (left, top, right, bottom), or None without a pixel."""
    xs, ys, count = [], [], 0
    for y, row in enumerate(rows):
        hits = [x for x, p in enumerate(row) if is_subject(p)]
        if hits:
            count += len(hits)
            xs += [hits[0], hits[-1]]
            ys.append(y)
    return (count, (min(xs), min(ys), max(xs), max(ys))) if count else (0, None)


def main():
    velto_data, velto_player, scratch = sys.argv[1:4]
    data = build_data(velto_data, "sample", scratch, "Sample")
    problems = []
    shots = {}
    for level in sorted({case[0] for case in CASES}):
        shot = os.path.join(scratch, "level-%d.png" % level)
        controls = os.path.join(scratch, "controls-%d.txt" % level)
        with open(controls, "w") as f:
            f.write("%d screenshot %s\n" % (SHOT_TICK, shot))
        code, log = run_player(velto_player, data, scratch, controls, 3, SIZE, SHOT_TICK + 2,
                               ["--level", str(level), "--draw-shots-only"])
        if code != 0 or not os.path.exists(shot):
            problems.append("level %d: exit %d, no screenshot:\n%s" % (level, code, log[-3000:]))
            continue
        shots[level] = read_png(shot)
    for level, what, is_subject, sides, fewest in CASES:
        if level not in shots:
            continue
        rows = shots[level]
        count, box = bounds(rows, is_subject)
        if count < fewest:
            problems.append("level %d: %s shows %d pixels, expected %d or more" % (level, what, count, fewest))
            continue
        left, top, right, bottom = box
        reach = {"left": left, "top": top, "right": SIZE[0] - 1 - right, "bottom": SIZE[1] - 1 - bottom}
        for side in sides.split():
            if reach[side] < MARGIN:
                problems.append("level %d: %s reaches within %d pixels of the window's %s side (box %s in %d x %d)"
                                % (level, what, reach[side], side, box, SIZE[0], SIZE[1]))
    if problems:
        sys.exit("\n".join(problems))
    print("sample fit: at %d x %d %s lie inside the window" % (SIZE + ("; ".join(
        "level %d's %s" % (case[0], case[1][len("the "):]) for case in CASES),)))


if __name__ == "__main__":
    main()
