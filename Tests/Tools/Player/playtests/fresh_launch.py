"""A first launch: the crafting machine shows over the row at 2.5 s; taps early on and during the crafting, and
a drag along the row once the first skin stands in the menu, start no run, so the menu still shows with the
counter at 0 at 8 s; the save holds the first skin, no coins and the ads flag."""
import regions

FRAMES = 500
ARGS = []
SEED = None


def check(run):
    problems = run.picture("crafting.png", "crafting.png") + run.picture("menu.png", "menu.png")
    if regions.counter_width(run.pixels("menu.png")) != regions.counter_width(run.pixels("crafting.png")) or \
            regions.counter_digits(run.pixels("menu.png")) != 1:
        problems.append("the counter does not read 0 after the crafting as before it")
    # A started run leaves its mark in the analytics before anything else: the game start event.
    started = [e["event_id"] for e in run.events() if e["event_id"] in ("Scores", "GameStarted", "StartGame")]
    if started:
        problems.append("a run started: the analytics hold %s" % started)
    entries = run.save()
    if entries is None:
        return problems + ["the first launch wrote no save"]
    for key, want in (("clkt", ("Int32", 0)), ("rklm", ("Boolean", True)), ("avlsk", ("String[]", ["Quavel"]))):
        if entries.get(key) != want:
            problems.append("the save's %s is %r, expected %r" % (key, entries.get(key), want))
    return problems
