"""Jumps in a run: a tap jumps only while the quavel stands on something; a tap in the air is remembered for
0.15 s, so one just before the landing jumps on landing, and one earlier than that is lost. Each further launch
repeats the main run's taps with one more tap in the air and is measured against it by the quavel's top row."""
from regions import band_top, is_skin_orange

FRAMES = 170
ARGS = []
# No coins: no head-start offer waits over the start.
SEED = [("String", "clkt", "Int32", 0), ("String", "rklm", "Boolean", True),
        ("String", "highscore", "Int32", 20), ("String", "avlsk", "String[]", ["Quavel"])]
TAPS = ["60 tap 160 300", "62 tap 160 300"]
TICKS = (112, 122, 132, 142, 152, 162)
COLUMN = (100, 0, 220, 568)
# The extra tap's tick, and whether the quavel takes off again on landing (near tick 118).
AIR_TAPS = [(80, False), (102, False), (114, True)]


def tops(run, prefix):
    return [band_top(run.pixels("%sat-%d.png" % (prefix, t)), COLUMN, is_skin_orange) for t in TICKS]


def check(run):
    problems = []
    plain = tops(run, "")
    if None in plain or not plain[0] < plain[1]:
        return ["the quavel is not seen coming down from its jump: its top rows %r" % (plain,)]
    for tick, again in AIR_TAPS:
        prefix = "tap-%d-" % tick
        shots = ["%d screenshot %sat-%d.png" % (t, prefix, t) for t in TICKS]
        code, log = run.launch(sorted(TAPS + ["%d tap 160 300" % tick] + shots, key=lambda l: int(l.split()[0])),
                               frames=FRAMES, args=ARGS)
        problems += run.launch_problems("the launch with a tap at %d" % tick, code, log)
        seen = tops(run, prefix)
        if None in seen:
            problems.append("tap at %d: the quavel is not seen: %r" % (tick, seen))
            continue
        # After the landing the quavel of a second jump stands well above the one that stayed down.
        higher = [p - s for p, s in zip(plain[2:5], seen[2:5])]
        if again and min(higher) < 15:
            problems.append("a tap at %d, just before the landing, does not jump on landing: top rows %r against %r"
                            % (tick, seen, plain))
        if not again and seen != plain:
            problems.append("a tap at %d in the air changed the jump: top rows %r against %r" % (tick, seen, plain))
    return problems
