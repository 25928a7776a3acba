#!/usr/bin/env python3
"""Renders two of the sample's levels as a user starts them: velto-data writes the sample Data folder and
velto-player runs it headless with `--level N` (the shadow level, 7, and the terrain valley, 8) at a small size
on OpenGL ES 3, counting the frame's draw calls with `stats` and taking a screenshot. Each level must draw
something, log no error, and match its reviewed picture away from the colour edges.
Usage: check_sample_levels.py VELTO_DATA VELTO_PLAYER SCRATCH EXPECTED_DIR [--update]"""
import os
import re
import shutil
import sys

sys.dont_write_bytecode = True  # the helpers sit in the source tree: leave no cache there
from png_pictures import read_png  # noqa: E402
from player_shots import build_data, run_player  # noqa: E402

WIDTH, HEIGHT = 160, 120
# kSampleShadowLevel and kSampleTerrainLevel of Tools/DataBuilder/SampleData.h.
LEVELS = {"shadows": 7, "terrain": 8}
TOLERANCE = 3
SHOT_TICK = 12


def near(p, q, tolerance=TOLERANCE):
    return all(abs(a - b) <= tolerance for a, b in zip(p, q))


def edges(rows, radius=1, step=8):
    """Pixels within `radius` of a colour step, where rasterization may fall a pixel apart."""
    height, width = len(rows), len(rows[0])
    marked = [[False] * width for _ in range(height)]
    for y in range(height):
        row, below = rows[y], rows[min(y + 1, height - 1)]
        for x in range(width):
            if not near(row[x], row[min(x + 1, width - 1)], step) or not near(row[x], below[x], step):
                marked[y][x] = True
    wide = [[any(r[max(0, x - radius):x + radius + 1]) for x in range(width)] for r in marked]
    return [[any(wide[yy][x] for yy in range(max(0, y - radius), min(height, y + radius + 1))) for x in range(width)]
            for y in range(height)]


def compare(expected, actual, what, share=0.005):
    """Problems of `actual` against the reviewed picture `expected`: more than `share` of the pixels away from
    the colour edges of either differing by more than TOLERANCE."""
    if (len(actual), len(actual[0])) != (len(expected), len(expected[0])):
        return ["%s: the screenshot is %d x %d" % (what, len(actual[0]), len(actual))]
    height, width = len(actual), len(actual[0])
    edge_e, edge_a = edges(expected), edges(actual)
    differing = [(x, y) for y in range(height) for x in range(width)
                 if not edge_e[y][x] and not edge_a[y][x] and not near(expected[y][x], actual[y][x])]
    if len(differing) > share * width * height:
        x, y = differing[0]
        return ["%s: %d pixels away from the edges differ by more than %d/255, the first at (%d, %d) from the top "
                "left reads %s, expected %s" % (what, len(differing), TOLERANCE, x, y, actual[y][x], expected[y][x])]
    return []


def distinct_colours(rows):
    return len({p for row in rows for p in row})


def main():
    velto_data, velto_player, scratch, expected_dir = sys.argv[1:5]
    update = "--update" in sys.argv[5:]
    data = build_data(velto_data, "sample", scratch, "Sample")
    problems = []
    for name, level in LEVELS.items():
        shot = os.path.join(scratch, "sample-%s.png" % name)
        controls = os.path.join(scratch, "controls-%s.txt" % name)
        with open(controls, "w") as f:
            f.write("%d stats\n%d screenshot %s\n" % (SHOT_TICK, SHOT_TICK, shot))
        code, log = run_player(velto_player, data, scratch, controls, 3, (WIDTH, HEIGHT), SHOT_TICK + 2,
                               ["--level", str(level)])
        what = "level %d (%s)" % (level, name)
        if code != 0 or not os.path.exists(shot):
            problems.append("%s failed (exit %d):\n%s" % (what, code, log[-3000:]))
            continue
        calls = re.search(r"tick %d: (\d+) draw calls" % SHOT_TICK, log)
        if not calls or int(calls.group(1)) == 0:
            problems.append("%s draws nothing: %s" % (what, calls.group(0) if calls else "no stats line"))
        errors = re.search(r"; (\d+) errors logged", log)
        if not errors or int(errors.group(1)) != 0:
            problems.append("%s logs errors:\n%s" % (what, log[-3000:]))
        rows = read_png(shot)
        if distinct_colours(rows) < 8:
            problems.append("%s shows only %d colours" % (what, distinct_colours(rows)))
        expected = os.path.join(expected_dir, "sample-%s.png" % name)
        if update:
            shutil.copyfile(shot, expected)
        problems += compare(read_png(expected), rows, "%s against %s" % (what, expected))
    if problems:
        sys.exit("\n".join(problems))
    print("sample levels: %s draw and match their reviewed pictures" % ", ".join(LEVELS))


if __name__ == "__main__":
    main()
