"""Saves a player may find damaged. A save whose "clkt" is stored as a Boolean: the entry is logged once by name
and read as absent, the rest of it (best 87) loads, and a run plays on with no further error. A save cut to 100
bytes beside a good backup (777 coins, best 87): the first launch loads the backup and writes it back, the second
loads it as the save, and the third, which saves at its death, keeps both 777 and 87, in the save and in the
backup behind it; no launch plays a first launch."""
import os

from check_game import save_entries, seed_home

FRAMES = 30
ARGS = []
SEED = [("String", "clkt", "Int32", 777), ("String", "rklm", "Boolean", True),
        ("String", "highscore", "Int32", 87), ("String", "avlsk", "String[]", ["Quavel"])]
WRONG_KIND = [("String", "clkt", "Boolean", True)] + SEED[1:]
RUN = ["60 tap 160 300"]


def errors(log, count):
    return ("; %d error%s logged" % (count, "" if count == 1 else "s")) in log


def check(run):
    problems = []
    save = os.path.join(run.home, "Documents", "gameinfo.dat")

    seed_home(run.home, WRONG_KIND)
    code, log = run.launch(RUN, frames=200)
    named = [line for line in log.splitlines() if "gameinfo.dat: \"clkt\" holds System.Boolean" in line]
    if code != 0 or len(named) != 1 or not errors(log, 1) or "Exception" in log:
        problems.append("the save with a Boolean clkt: exit %d, %d lines name the key, or other errors:\n%s" %
                        (code, len(named), log[-1500:]))
    if (save_entries(run.home) or {}).get("highscore") != ("Int32", 87):
        problems.append("the save with a Boolean clkt lost its best: %r" % save_entries(run.home))

    seed_home(run.home, SEED)
    with open(save, "rb") as f:
        whole = f.read()
    with open(save + ".bak", "wb") as f:
        f.write(whole)
    with open(save, "wb") as f:
        f.write(whole[:100])
    for launch, script, frames, logged in ((1, None, 100, 1), (2, None, 100, 0), (3, RUN, 640, 0)):
        code, log = run.launch(script, frames=frames)
        recovered = "loaded the previous save from gameinfo.dat.bak" in log
        if code != 0 or not errors(log, logged) or "Exception" in log or recovered != (launch == 1):
            problems.append("launch %d after the cut: exit %d, or not %d errors, or the backup %s loaded:\n%s" %
                            (launch, code, logged, "not" if launch == 1 else "again", log[-1500:]))
        for name in ("gameinfo.dat", "gameinfo.dat.bak"):
            entries = save_entries(run.home, name) or {}
            if entries.get("clkt") != ("Int32", 777) or entries.get("highscore") != ("Int32", 87):
                problems.append("after launch %d %s holds coins %r and best %r, expected 777 and 87" %
                                (launch, name, entries.get("clkt"), entries.get("highscore")))
    deaths = [e for e in run.events() if e.get("event_id") == "Scores"]
    if len(deaths) != 1:
        problems.append("the third launch's run should have ended once; the analytics hold %r" % deaths)
    return problems
