"""Unlocking a skin with 100 coins: the counter counts down while the crafting plays (its label narrows from
three digits through two to one), and the save ends with no coins and the crafted skin after the first: one
of the first tier's other skins, since that tier still has skins to craft."""
import regions

FRAMES = 620
ARGS = []
SEED = [("String", "clkt", "Int32", 100), ("String", "rklm", "Boolean", True),
        ("String", "highscore", "Int32", 20), ("String", "avlsk", "String[]", ["Quavel"])]
# The catalogue's first crafting tier (the game's skins below firstUpTo, 4), in catalogue order.
FIRST_TIER = ["Quavel", "Smiley", "Pyramid", "Capsule"]
SHOTS = ["before.png", "crafting-1.png", "crafting-2.png", "crafting-3.png", "crafting-4.png", "after.png"]


def check(run):
    problems = []
    counts = [regions.counter_digits(run.pixels(shot)) for shot in SHOTS]
    if counts[0] != 3 or counts[-1] != 1 or 2 not in counts[1:-1] or \
            any(b is None or a is None or b > a for a, b in zip(counts, counts[1:])):
        problems.append("the counter's digits went %s, expected 3 down through 2 to 1" % counts)
    entries = run.save() or {}
    if entries.get("clkt") != ("Int32", 0):
        problems.append("after the unlock the save's clkt is %r, expected 0" % (entries.get("clkt"),))
    skins = entries.get("avlsk", (None, []))[1]
    if len(skins) != 2 or skins[0] != "Quavel" or skins[1] not in FIRST_TIER[1:]:
        problems.append("after the unlock the save's skins are %r, expected Quavel and one of %s" %
                        (skins, ", ".join(FIRST_TIER[1:])))
    return problems
