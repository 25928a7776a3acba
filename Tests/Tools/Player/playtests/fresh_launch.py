"""A first launch: the crafting machine shows over the row at 2.5 s, and once it is over the save holds the
first skin, no coins and the first-launch flag."""
FRAMES = 400
ARGS = []
SEED = None


def check(run):
    problems = run.picture("crafting.png", "crafting.png")
    entries = run.save()
    if entries is None:
        return problems + ["the first launch wrote no save"]
    for key, want in (("clkt", ("Int32", 0)), ("rklm", ("Boolean", True)), ("avlsk", ("String[]", ["Quavel"]))):
        if entries.get(key) != want:
            problems.append("the save's %s is %r, expected %r" % (key, entries.get(key), want))
    return problems
