"""The new-record marker: the piece whose point passes the seeded best lights up (the marker's yellow slab), once
in a run. Seeded with a best of 0 it is the first slider of a run that scores 2, with 1 the second, and with 2,
which the run only equals, none. The runs after the first go on the same home, seeded again."""
from check_game import seed_home
from regions import analytics_values

FRAMES = 600
ARGS = []


def seed(best):
    return [("String", "clkt", "Int32", 0), ("String", "rklm", "Boolean", True),
            ("String", "highscore", "Int32", best), ("String", "avlsk", "String[]", ["Quavel"])]


SEED = seed(0)
SCRIPT = "run_best_marker.txt"
# Seeded best: which piece is marked, 1 or 2, or None.
MARKED = [(0, 1), (1, 2), (2, None)]


def is_marker(p):
    """The marker's flat yellow, apart from the lit quavel's orange and the hazard's glowing yellows."""
    return p[0] > 240 and abs(p[1] - 230) < 12 and abs(p[2] - 76) < 16


def is_skin_orange(p):
    """The quavel's lit front (the hazard's glow below the pieces passes too)."""
    return p[0] > 200 and 120 < p[1] <= 200 and p[2] < 90


def rows_with(rows, test, least):
    return [y for y, row in enumerate(rows) if sum(1 for p in row if test(p)) >= least]


def marker_and_quavel(rows):
    """The rows of the marker's slab (as wide as a piece; None without one), whether they are one block, and the
    quavel's lowest row."""
    slab = rows_with(rows, is_marker, 80)
    # The quavel stands above any marker; the hazard glows below the pieces.
    quavel = [y for y in rows_with(rows, is_skin_orange, 8) if not slab or y < slab[0]]
    one_block = not slab or slab[-1] - slab[0] + 1 == len(slab)
    return (slab or None), one_block, (quavel[-1] if quavel else None)


def check(run):
    problems = []
    for best, marked in MARKED:
        if best != MARKED[0][0]:
            seed_home(run.home, seed(best))
            code, log = run.launch(SCRIPT, frames=FRAMES)
            problems += run.launch_problems("the launch seeded with a best of %d" % best, code, log)
        what = "seeded best %d" % best
        scores = analytics_values(run, "Scores")
        if not scores or scores[-1] != 2.0:
            problems.append("%s: the run scored %r, not 2" % (what, scores))
            continue
        first, one_first, _ = marker_and_quavel(run.pixels("on-first.png"))
        second, one_second, quavel = marker_and_quavel(run.pixels("on-second.png"))
        if not (one_first and one_second) or quavel is None:
            problems.append("%s: more than one marked piece, or no quavel on the second slider" % what)
            continue
        # On the second slider, its marker shows right under the quavel's lowest row (the quavel hides the rest);
        # the first slider's lies tens of rows further down.
        seen = None if second is None else 1 if second[0] > quavel + 10 else 2
        if seen != marked or (first is not None) != (marked == 1):
            problems.append("%s: the marked piece is %r (marker on the first slider while on it: %s), expected %r"
                            % (what, seen, first is not None, marked))
    return problems
