"""Points in a run: landing on a slider and rising above it adds its point once, as the score label shows, which
pulses (grows and shrinks about its size) when the point counts; a hop on the same slider adds nothing. The
finish screen reads "New best score!" only for a score strictly above the best: a launch seeded with a best of
0 sets a new best of 1, one seeded with 1 scores 1 again and reads "Best score", its best unchanged."""
from check_game import seed_home
from regions import analytics_values

FRAMES = 520
ARGS = []


def seed(best):
    return [("String", "clkt", "Int32", 0), ("String", "rklm", "Boolean", True),
            ("String", "highscore", "Int32", best), ("String", "avlsk", "String[]", ["Quavel"])]


SEED = seed(0)
TAPS = ["60 tap 160 300", "138 tap 160 300", "220 tap 160 300"]
LABEL_TICKS = range(178, 198)


def white_box(rows, x0, y0, x1, y1):
    """(width, height) of the near-white pixels in the box, (0, 0) when there are none."""
    cols = [x for x in range(x0, x1) if any(min(rows[y][x]) > 235 for y in range(y0, y1))]
    lines = [y for y in range(y0, y1) if any(min(rows[y][x]) > 235 for x in range(x0, x1))]
    return (cols[-1] - cols[0] + 1, lines[-1] - lines[0] + 1) if cols else (0, 0)


def score_label(rows):
    return white_box(rows, 60, 40, 260, 122)


def finish_title_width(rows):
    """"New best score!" spans about 180 pixels of the panel's title row, "Best score" about 120."""
    return white_box(rows, 25, 195, 295, 222)[0]


def check(run):
    problems = []
    labels = [score_label(run.pixels("label-%d.png" % t)) for t in LABEL_TICKS]
    rest = labels[-1]
    changed = [i for i, box in enumerate(labels) if box != labels[0]]
    if not changed or rest in (labels[0], (0, 0)):
        problems.append("the score label does not change from %r on landing: %r" % (labels[0], labels))
    else:
        pulse = labels[changed[0]:changed[0] + 10]
        if max(abs(h - rest[1]) for _, h in pulse) < 4 or labels[-5:] != [rest] * 5:
            problems.append("the score label does not pulse and settle when the point counts: %r" % labels)
    if score_label(run.pixels("standing.png")) != rest or score_label(run.pixels("hopped.png")) != rest:
        problems.append("the score label changes while the quavel stays on the scored slider")
    if analytics_values(run, "Scores") != [1.0]:
        problems.append("the run scored %r, expected [1.0]" % analytics_values(run, "Scores"))
    problems += run.picture("finish.png", "finish-new-best.png")

    problems += finish_problems(run, 0, "finish.png", True)

    # The same run against a best equal to its score, the save seeded again on the same home.
    seed_home(run.home, seed(1))
    code, log = run.launch(TAPS + ["500 screenshot finish-equal.png"], frames=FRAMES)
    problems += run.launch_problems("the launch seeded with a best of 1", code, log)
    problems += finish_problems(run, 1, "finish-equal.png", False)
    return problems


def finish_problems(run, best, shot, new):
    problems = []
    width = finish_title_width(run.pixels(shot))
    if (width > 150) != new:
        problems.append("seeded best %d, score 1: the finish title is %d pixels wide, %s" %
                        (best, width, "not the new best's" if new else "the new best's"))
    save = run.save() or {}
    if save.get("highscore") != ("Int32", 1):
        problems.append("seeded best %d: the save's best is %r, expected 1" % (best, save.get("highscore")))
    return problems
