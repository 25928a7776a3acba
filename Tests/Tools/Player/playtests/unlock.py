"""Unlocking a skin with 100 coins: the counter counts down while the crafting plays (its label narrows from
three digits through two to one), and the save ends with no coins and the crafted skin after the first."""
FRAMES = 620
ARGS = []
SEED = [("String", "clkt", "Int32", 100), ("String", "rklm", "Boolean", True),
        ("String", "highscore", "Int32", 20), ("String", "avlsk", "String[]", ["Quavel"])]
SHOTS = ["before.png", "crafting-1.png", "crafting-2.png", "crafting-3.png", "crafting-4.png", "after.png"]
# The counter's white label at the top middle; one digit is about 14 pixels wide, three about 46.
DIGIT_WIDTHS = {1: (10, 20), 2: (24, 36), 3: (40, 54)}


def label_width(rows):
    columns = [x for x in range(60, 260) if any(min(rows[y][x]) > 235 for y in range(125, 170))]
    return columns[-1] - columns[0] + 1 if columns else 0


def digits(width):
    for count, (low, high) in DIGIT_WIDTHS.items():
        if low <= width <= high:
            return count
    return None


def check(run):
    problems = []
    counts = [digits(label_width(run.pixels(shot))) for shot in SHOTS]
    if counts[0] != 3 or counts[-1] != 1 or 2 not in counts[1:-1] or \
            any(b is None or a is None or b > a for a, b in zip(counts, counts[1:])):
        problems.append("the counter's digits went %s, expected 3 down through 2 to 1" % counts)
    entries = run.save() or {}
    if entries.get("clkt") != ("Int32", 0):
        problems.append("after the unlock the save's clkt is %r, expected 0" % (entries.get("clkt"),))
    skins = entries.get("avlsk", (None, []))[1]
    if len(skins) != 2 or skins[0] != "Quavel" or skins[1] == "Quavel":
        problems.append("after the unlock the save's skins are %r, expected a second one" % (skins,))
    return problems
