"""Head starts bought in a row: two in the first launch, three in a second one on a home seeded the same way.
The quavel rides the rising platform all the way (in every shot it stands on the platform, never in or under it),
and the idle run that follows scores the head starts' points: 20, then 30 (and the point of a slider that passes
the idle quavel, at most one)."""
from check_game import seed_home
from regions import analytics_values, is_skin_orange

FRAMES = 1100
ARGS = []
SEED = [("String", "clkt", "Int32", 500), ("String", "rklm", "Boolean", True),
        ("String", "highscore", "Int32", 45), ("String", "avlsk", "String[]", ["Quavel"])]
SHOTS = ["ride-%d.png" % n for n in range(1, 9)]
# The launch with three: its purchases a tick apart from the first's, its shots taken as late after the last.
THREE = ["60 tap 160 300", "80 tap 160 392", "100 tap 160 392", "120 tap 160 392"] + [
    "%d screenshot three-%s" % (150 + 30 * n, shot) for n, shot in enumerate(SHOTS)]
# The platform's sunlit top, seen at the screen's left away from the quavel, and the column the quavel stands in.
PLATFORM = (255, 255, 180)
SIDE = range(20, 60)
STAND = range(135, 186)


def is_platform(p):
    return all(abs(a - b) < 22 for a, b in zip(p, PLATFORM))


def ride_problems(rows, shot):
    """The quavel's top orange row against the platform's top (its far edge, seen from a little above): standing on
    it the quavel rises about 40 rows above that edge; sinking through it, it shows its top half at most."""
    platform = next((y for y in range(len(rows)) if sum(1 for x in SIDE if is_platform(rows[y][x])) > 30), None)
    quavel = [y for y in range(len(rows)) if sum(1 for x in STAND if is_skin_orange(rows[y][x])) >= 3]
    if platform is None or not quavel:
        return ["%s: no platform (%r) or no quavel in view" % (shot, platform)]
    if quavel[0] > platform - 25:
        return ["%s: the quavel (rows %d-%d) sinks into or under the platform (top row %d)" %
                (shot, quavel[0], quavel[-1], platform)]
    return []


def check(run):
    problems = []
    for shot in SHOTS:
        problems += ride_problems(run.pixels(shot), shot)
    if analytics_values(run, "Scores") != [20.0]:
        problems.append("the run with two head starts scored %r, expected [20.0]" % analytics_values(run, "Scores"))

    seed_home(run.home, SEED)
    code, log = run.launch(THREE, frames=FRAMES)
    problems += run.launch_problems("the launch with three head starts", code, log)
    for shot in SHOTS:
        problems += ride_problems(run.pixels("three-" + shot), "three-" + shot)
    if analytics_values(run, "Scores")[1:] not in ([30.0], [31.0]):
        problems.append("the run with three head starts scored %r, expected [30.0]" % analytics_values(run, "Scores"))
    return problems
