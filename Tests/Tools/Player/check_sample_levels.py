#!/usr/bin/env python3
"""Plays the sample's levels as a user starts them: velto-data writes the sample Data folder and velto-player runs
it headless with `--level N` at a small size on OpenGL ES 3.
- Every level of the build list (the player names their number when asked for one past the end) plays with
  exit code 0, no error logged and no stored object skipped for a class the player lacks, and shows itself:
  the frame `stats` counts has draw calls and its screenshot is not one colour.
- Six of them match their reviewed pictures away from the colour edges: the physics level (1, its bodies in
  the air), the avatar (2), the navigation level (3, the agent at its start), the off-mesh link level (4, the
  agent on the link), the shadow level (7) and the terrain valley (8).
- The levels' motion, by `locate`: in the physics level the 3D ball and the free 2D crate fall and come to
  rest and the sprung crate settles; in the navigation levels the agents reach their goals (the jumper's is
  on the second platform, which only the link joins); the terrain valley's ball drops onto the slope and
  comes to rest on the valley floor. The soft bodies (the 2D one, 5, and the 3D one, 6)
  fall, land above the floor and come to rest in shape.
- A folder with a level file missing: that level is refused with a line naming the file, on the command
  line (exit 2) and from a control script; a control script's level past the build list is said too.
Usage: check_sample_levels.py VELTO_DATA VELTO_PLAYER SCRATCH EXPECTED_DIR [--update]"""
import math
import os
import re
import shutil
import sys

sys.dont_write_bytecode = True  # the helpers sit in the source tree: leave no cache there
from png_pictures import read_png  # noqa: E402
from player_shots import build_data, run_player  # noqa: E402

WIDTH, HEIGHT = 160, 120
# The levels shown by a reviewed picture; the last two are kSampleShadowLevel and kSampleTerrainLevel of
# Tools/DataBuilder/SampleData.h.
LEVELS = {"physics": 1, "avatar": 2, "navigation": 3, "offmesh-link": 4, "shadows": 7, "terrain": 8}
TOLERANCE = 3
SHOT_TICK = 12
# The frames every level plays, past its load.
FRAMES = SHOT_TICK + 8
# The soft-body levels (the sixth and seventh files of Tools/DataBuilder/SampleData.h) with the ticks their
# objects are located at and the number of ring points.
SOFT_BODIES = {"2D soft body": (5, 8), "3D soft body": (6, 12)}
SOFT_TICKS = (3, 20, 40, 60, 100, 200, 400, 560, 580, 600)
SOFT_SIZE = (320, 240)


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

    def near_edge(rows, x, y, radius=1, step=8):
        """What edges(rows) gives at one pixel, worked out there alone: most pixels of a match differ nowhere, so
        only the few that do need the look around (a 960 x 640 comparison in a fraction of a second, was 4 s)."""
        for yy in range(max(0, y - radius), min(height, y + radius + 1)):
            row, below = rows[yy], rows[min(yy + 1, height - 1)]
            for xx in range(max(0, x - radius), min(width, x + radius + 1)):
                if not near(row[xx], row[min(xx + 1, width - 1)], step) or not near(row[xx], below[xx], step):
                    return True
        return False

    differing = [(x, y) for y in range(height) for x in range(width)
                 if expected[y][x] != actual[y][x] and not near(expected[y][x], actual[y][x])
                 and not near_edge(expected, x, y) and not near_edge(actual, x, y)]
    if len(differing) > share * width * height:
        x, y = differing[0]
        return ["%s: %d pixels away from the edges differ by more than %d/255, the first at (%d, %d) from the top "
                "left reads %s, expected %s" % (what, len(differing), TOLERANCE, x, y, actual[y][x], expected[y][x])]
    return []


def distinct_colours(rows):
    return len({p for row in rows for p in row})


def error_count(log):
    errors = re.search(r"; (\d+) errors logged", log)
    return int(errors.group(1)) if errors else None


def level_count(velto_player, data, scratch):
    """The number of levels in the build list, as the player names it when asked for one past the end."""
    controls = os.path.join(scratch, "controls-none.txt")
    open(controls, "w").close()
    code, log = run_player(velto_player, data, scratch, controls, 3, (WIDTH, HEIGHT), 1, ["--level", "9999"])
    found = re.search(r"--level 9999: the build list has (\d+) levels", log)
    if code != 2 or not found:
        sys.exit("the player did not refuse a level past the build list (exit %d):\n%s" % (code, log[-3000:]))
    return int(found.group(1))


def play_level(velto_player, data, scratch, level, lines, frames, size=(WIDTH, HEIGHT)):
    """Plays `level` for `frames` frames with the control `lines`; returns the problems and the output."""
    controls = os.path.join(scratch, "controls-%d.txt" % level)
    with open(controls, "w") as f:
        f.write(lines)
    code, log = run_player(velto_player, data, scratch, controls, 3, size, frames, ["--level", str(level)])
    what = "level %d" % level
    problems = []
    if code != 0 or "starting at level %d " % level not in log:
        problems.append("%s failed (exit %d):\n%s" % (what, code, log[-3000:]))
    elif error_count(log) != 0:
        problems.append("%s logs errors:\n%s" % (what, "\n".join(
            line for line in log.splitlines() if "rror" in line or "can't" in line or "could not" in line)[-3000:]))
    # The sample's content holds only classes the player registers: nothing of a level is skipped.
    skipped = [line for line in log.splitlines() if re.search(r"stored objects? of .* skipped", line)]
    if skipped:
        problems.append("%s holds objects the player skips:\n%s" % (what, "\n".join(skipped)))
    return problems, log


def check_pictures(level, name, shot, expected_dir, update):
    what = "level %d (%s)" % (level, name)
    if not os.path.exists(shot):
        return []  # check_shown says so
    rows = read_png(shot)
    # The flat-coloured levels show the backdrop, a floor and a body or two; a picture of fewer colours has lost
    # one of them and is no picture to review.
    if distinct_colours(rows) < 4:
        return ["%s shows only %d colours" % (what, distinct_colours(rows))]
    expected = os.path.join(expected_dir, "sample-%s.png" % name)
    if update:
        shutil.copyfile(shot, expected)
    return compare(read_png(expected), rows, "%s against %s" % (what, expected))


def located(log, path):
    """Where `path` was on the screen at each located tick, in order: (x, y) from the top left."""
    return [(float(x), float(y)) for x, y in
            re.findall(r"velto-player: locate '%s' at (-?[\d.]+) (-?[\d.]+) " % re.escape(path), log)]


def check_soft_body(velto_player, data, scratch, name, level, points):
    """The soft body's centre falls, lands and rests; its ring keeps its shape at rest."""
    paths = ["Quavel/Centre"] + ["Quavel/Point%d" % i for i in range(points)]
    lines = "".join("%d locate %s\n" % (tick, path) for tick in SOFT_TICKS for path in paths)
    lines += "%d locate Platform\n" % SOFT_TICKS[-1]
    problems, log = play_level(velto_player, data, scratch, level, lines, SOFT_TICKS[-1] + 2, SOFT_SIZE)
    if problems:
        return problems
    what = "level %d (%s)" % (level, name)
    seen = {path: located(log, path) for path in paths}
    missing = [path for path in paths if len(seen[path]) != len(SOFT_TICKS)]
    if missing:
        said = [line for line in log.splitlines() if line.startswith("velto-player: locate '%s'" % missing[0])]
        return ["%s: %s located %d of %d times:\n%s" % (what, missing[0], len(seen[missing[0]]), len(SOFT_TICKS),
                                                         "\n".join(said))]
    heights = [y for _, y in seen["Quavel/Centre"]]
    track = ", ".join("%d: %.0f" % (tick, y) for tick, y in zip(SOFT_TICKS, heights))
    # The ring's size on the screen as it starts: the points' mean distance from the centre.
    centre0 = seen["Quavel/Centre"][0]
    start = [math.hypot(seen[path][0][0] - centre0[0], seen[path][0][1] - centre0[1]) for path in paths[1:]]
    radius = sum(start) / len(start)
    if radius < 4:
        return ["%s: the ring's points sit on its centre (%.1f pixels apart)" % (what, radius)]
    # The screen's y grows downwards: a fall is a growing y. The centre comes to rest above the platform, less
    # than the ring's size above it, on it and not on the floor below.
    if heights[-1] - heights[0] < 0.5 * radius:
        problems.append("%s: the centre did not fall (its height on the screen at each tick: %s)" % (what, track))
    platform = located(log, "Platform")
    if not platform:
        problems.append("%s: the platform was not located:\n%s" % (what, log[-3000:]))
    elif not 0 < platform[-1][1] - heights[-1] < 2 * radius:
        problems.append("%s: the centre rests at %.0f, the platform is at %.0f: not on it (%s)" % (
            what, heights[-1], platform[-1][1], track))
    # At rest: over the last ticks no point moves by more than a pixel.
    rest = SOFT_TICKS.index(560)
    for path in paths:
        spots = seen[path][rest:]
        drift = max(max(abs(a[0] - b[0]), abs(a[1] - b[1])) for a, b in zip(spots, spots[1:]))
        if drift > 1.0:
            problems.append("%s: %s still moves %.0f pixels between ticks %s" % (what, path, drift,
                                                                                ", ".join(map(str, SOFT_TICKS[rest:]))))
    # In shape: every point as far from the centre as it started, within a fifth of the ring's size.
    centre = seen["Quavel/Centre"][-1]
    for path, a in zip(paths[1:], start):
        b = math.hypot(seen[path][-1][0] - centre[0], seen[path][-1][1] - centre[1])
        if abs(a - b) > 0.2 * radius:
            problems.append("%s: %s ends %.1f pixels from the centre, %.1f at the start: out of shape" % (
                what, path, b, a))
    return problems


# The levels whose objects move, the ticks they are located at and what each path must do there: "fall" (its
# height on the screen grows by at least `far` pixels, then it rests), "rest" (it stays put over the last
# ticks) and "reach GOAL" (it starts at least `far` pixels from the object GOAL and ends on it).
MOTION = {
    1: ((2, 200, 230), [("Player", "fall", 10), ("Falling Crate", "fall", 10), ("Crate", "rest", 0)]),
    3: ((2, 450, 480), [("Walker", "reach Walker Goal", 20)]),
    4: ((2, 150, 180), [("Jumper", "reach Jumper Goal", 10)]),
    8: ((2, 200, 230), [("Ball", "fall", 10)]),
}
# How far from its goal an agent may stop, in pixels at the check's size.
GOAL_PIXELS = 3


def check_shown(level, log, shot):
    """The frame the level's stats count draws something and its screenshot is not one colour."""
    what = "level %d" % level
    calls = re.search(r"tick %d: (\d+) draw calls" % SHOT_TICK, log)
    problems = []
    if not calls or int(calls.group(1)) == 0:
        problems.append("%s draws nothing: %s" % (what, calls.group(0) if calls else "no stats line"))
    if not os.path.exists(shot):
        return problems + ["%s took no screenshot" % what]
    colours = distinct_colours(read_png(shot))
    if colours < 2:
        problems.append("%s shows one colour only" % what)
    return problems


def check_motion(level, log):
    """The level's moving objects do what MOTION says, from where `locate` found them."""
    ticks, paths = MOTION[level]
    problems = []
    for path, kind, far in paths:
        what = "level %d: %s" % (level, path)
        seen = located(log, path)
        if len(seen) != len(ticks):
            said = [line for line in log.splitlines() if line.startswith("velto-player: locate '%s'" % path)]
            problems.append("%s located %d of %d times:\n%s" % (what, len(seen), len(ticks), "\n".join(said)))
            continue
        track = ", ".join("%d: %.0f %.0f" % (tick, x, y) for tick, (x, y) in zip(ticks, seen))
        last, before = seen[-1], seen[-2]
        if kind.startswith("reach "):
            goal = located(log, kind[len("reach "):])
            if not goal:
                problems.append("%s: its goal was not located" % what)
                continue
            start_gap = math.hypot(seen[0][0] - goal[-1][0], seen[0][1] - goal[-1][1])
            end_gap = math.hypot(last[0] - goal[-1][0], last[1] - goal[-1][1])
            if start_gap < far or end_gap > GOAL_PIXELS:
                problems.append("%s starts %.0f and ends %.0f pixels from its goal at %.0f %.0f (%s)" % (
                    what, start_gap, end_gap, goal[-1][0], goal[-1][1], track))
            continue
        if kind == "fall" and last[1] - seen[0][1] < far:
            problems.append("%s did not fall (%s)" % (what, track))
        if max(abs(last[0] - before[0]), abs(last[1] - before[1])) > 1.0:
            problems.append("%s is not at rest (%s)" % (what, track))
    return problems


def check_missing_level(velto_player, data, scratch):
    """A copy of the folder without the off-mesh link level's file: the level is refused with a line naming the
    file, from the command line and from a control script; a script's level past the build list is said."""
    folder = os.path.join(scratch, "Missing", "Data")
    shutil.copytree(data, folder)
    os.remove(os.path.join(folder, "level3"))
    controls = os.path.join(scratch, "controls-missing.txt")
    problems = []
    cases = [("--level 4", "", ["--level", "4"], 2, "Level 4 cannot be loaded from '%s', which is missing."
              % os.path.join(folder, "level3")),
             ("a script's level 4", "3 level 4\n", [], 0, "Level 4 cannot be loaded from '%s', which is missing."
              % os.path.join(folder, "level3")),
             ("a script's level 99", "3 level 99\n", [], 0, "Script line 1: there is no level 99; the build list "
              "has 18 levels (0 to 17).")]
    for name, lines, extra, expected_code, line in cases:
        with open(controls, "w") as f:
            f.write(lines)
        code, log = run_player(velto_player, folder, scratch, controls, 3, (WIDTH, HEIGHT), 6, extra)
        if code != expected_code or line not in log.splitlines():
            problems.append("without level3, %s: exit %d (expected %d), the line '%s' %s:\n%s" % (
                name, code, expected_code, line, "missing" if line not in log.splitlines() else "said",
                log[-2000:]))
    return problems


def main():
    velto_data, velto_player, scratch, expected_dir = sys.argv[1:5]
    update = "--update" in sys.argv[5:]
    data = build_data(velto_data, "sample", scratch, "Sample")
    pictures = {level: name for name, level in LEVELS.items()}
    count = level_count(velto_player, data, scratch)
    problems = []
    for level in range(count):
        shot = os.path.join(scratch, "sample-%s.png" % pictures.get(level, level))
        commands = [(SHOT_TICK, "stats"), (SHOT_TICK, "screenshot " + shot)]
        frames = FRAMES
        if level in MOTION:
            ticks, paths = MOTION[level]
            commands += [(tick, "locate " + path) for tick in ticks for path, _, _ in paths]
            commands += [(ticks[-1], "locate " + kind[len("reach "):]) for _, kind, _ in paths
                         if kind.startswith("reach ")]
            frames = ticks[-1] + 2
        # A control script runs its lines in the order of their ticks.
        lines = "".join("%d %s\n" % command for command in sorted(commands, key=lambda command: command[0]))
        played, log = play_level(velto_player, data, scratch, level, lines, frames)
        problems += played
        if played:
            continue
        problems += check_shown(level, log, shot)
        if level in pictures:
            problems += check_pictures(level, pictures[level], shot, expected_dir, update)
        if level in MOTION:
            problems += check_motion(level, log)
    for name, (level, points) in SOFT_BODIES.items():
        problems += check_soft_body(velto_player, data, scratch, name, level, points)
    problems += check_missing_level(velto_player, data, scratch)
    if problems:
        sys.exit("\n".join(problems))
    print("sample levels: all %d play without an error and draw what is not one colour; %s match their reviewed "
          "pictures; levels %s move as they should; %s fall and settle in shape; a missing level is refused" % (
              count, ", ".join(LEVELS), ", ".join(map(str, sorted(MOTION))), ", ".join(SOFT_BODIES)))


if __name__ == "__main__":
    main()
