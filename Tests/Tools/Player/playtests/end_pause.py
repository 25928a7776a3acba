"""A pause by the shell: `resign` during a run pauses the game, so that after `activate` the world stands where
it was while the countdown runs down to 2 and 1 (screenshots every 1/6 s), and then the run goes on without the
label. The digits are read by their white pixels against the game check's reviewed pause pictures."""
import os

from check_game import differences
from png_pictures import read_png

FRAMES = 470
ARGS = []
SEED = [("String", "clkt", "Int32", 0), ("String", "rklm", "Boolean", True),
        ("String", "highscore", "Int32", 20), ("String", "avlsk", "String[]", ["Quavel"])]
REVIEWED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
COUNT_TICKS = range(202, 462, 10)
# Where the countdown's digit stands, over the quavel.
DIGIT = (125, 235, 195, 315)
# The running screen's score and pause button stand above this row; the pause hides them, the world is below.
WORLD_TOP = 150


def digit_mask(rows):
    x0, y0, x1, y1 = DIGIT
    return {(x, y) for y in range(y0, y1) for x in range(x0, x1) if min(rows[y][x]) > 235}


def digit_seen(rows, masks):
    """The digit whose reviewed mask the screenshot's matches (within 5 % of its pixels), 0 for no label, or None
    for anything else."""
    mask = digit_mask(rows)
    if not mask:
        return 0
    for digit, want in masks.items():
        if len(mask ^ want) <= 0.05 * len(want):
            return digit
    return None


def outside_digit(rows):
    x0, y0, x1, y1 = DIGIT
    return [[p if not (x0 <= x < x1 and y0 <= y < y1) else (0, 0, 0) for x, p in enumerate(row)]
            for y, row in enumerate(rows)]


def check(run):
    problems = []
    masks = {n: digit_mask(read_png(os.path.join(REVIEWED, "pause-%d.png" % n))) for n in (3, 2, 1)}
    shots = [run.pixels("count-%d.png" % t) for t in COUNT_TICKS]
    digits = [digit_seen(rows, masks) for rows in shots]
    # Each digit once in a row, counting down, then no label.
    runs = [d for i, d in enumerate(digits) if i == 0 or d != digits[i - 1]]
    if runs not in ([3, 2, 1, 0], [2, 1, 0]):
        return ["the countdown after the return reads %r, expected 3 or 2, then 1, then nothing" % digits]
    counting = [rows for rows, d in zip(shots, digits) if d]
    if differences(outside_digit(counting[0]), outside_digit(counting[-1])) > 0:
        problems.append("the world moves during the countdown")
    # The shell's pause stopped the run where it was: the countdown's world is the one before the resign.
    if differences(outside_digit(run.pixels("before.png"))[WORLD_TOP:], outside_digit(counting[0])[WORLD_TOP:]) > 0.01:
        problems.append("the world after the return is not where the resign left it")
    running = [rows for rows, d in zip(shots, digits) if d == 0]
    if len(running) < 2 or differences(running[0], running[-1]) < 0.01:
        problems.append("the run does not go on after the countdown")
    return problems
