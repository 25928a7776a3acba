"""Saves a player may find damaged. A save whose "clkt" is stored as a Boolean: the entry is logged once by name
and read as absent, the rest of it (best 87) loads, and a run plays on with no further error. A save cut to 100
bytes beside a good backup (777 coins, best 87): the first launch loads the backup and writes it back, the second
loads it as the save, and the third, which saves at its death, keeps both 777 and 87, in the save and in the
backup behind it; no launch plays a first launch. The Boolean clkt beside that good backup, over three launches
of which only the third saves (at its death), then the save cut: the first launch takes the backup's 777 and writes
the repaired save back at once, so the third's save keeps a good backup, and the launch after the cut finds 777
and 87 in it. Coins of -5 beside that backup show the backup's 777 in the menu, as the seeded 777 do; without a
backup they read as absent (a first launch), and no launch writes a negative count back."""
import os
import shutil

from check_game import save_entries, seed_home
import regions

FRAMES = 30
ARGS = []
SEED = [("String", "clkt", "Int32", 777), ("String", "rklm", "Boolean", True),
        ("String", "highscore", "Int32", 87), ("String", "avlsk", "String[]", ["Quavel"])]
WRONG_KIND = [("String", "clkt", "Boolean", True)] + SEED[1:]
RUN = ["60 tap 160 300"]
NEGATIVE = [("String", "clkt", "Int32", -5)] + SEED[1:]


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
    return problems + repaired_problems(run) + negative_problems(run)


def beside_backup(run, entries):
    """A fresh home whose save holds `entries` beside a backup of the good SEED."""
    shutil.rmtree(run.home, ignore_errors=True)
    seed_home(run.home, SEED)
    save = os.path.join(run.home, "Documents", "gameinfo.dat")
    shutil.copyfile(save, save + ".bak")
    seed_home(run.home, entries)
    return save


def coins_and_best(run, name):
    entries = save_entries(run.home, name) or {}
    return entries.get("clkt"), entries.get("highscore")


def repaired_problems(run):
    problems = []
    save = beside_backup(run, WRONG_KIND)
    good = (("Int32", 777), ("Int32", 87))
    for launch, script, frames, logged in ((1, None, 100, 1), (2, None, 100, 0), (3, RUN, 640, 0)):
        code, log = run.launch(script, frames=frames)
        if code != 0 or not errors(log, logged) or "Exception" in log:
            problems.append("launch %d on the Boolean clkt: exit %d, or not %d errors:\n%s" %
                            (launch, code, logged, log[-1500:]))
        if coins_and_best(run, "gameinfo.dat.bak") != good:
            problems.append("after launch %d on the Boolean clkt the backup holds %r, expected 777 and 87" %
                            ((launch,) + (coins_and_best(run, "gameinfo.dat.bak"),)))
    with open(save, "rb") as f:
        whole = f.read()
    with open(save, "wb") as f:
        f.write(whole[:100])
    code, log = run.launch(None, frames=100)
    if code != 0 or not errors(log, 1) or "loaded the previous save from gameinfo.dat.bak" not in log:
        problems.append("the launch after the cut did not load the backup cleanly (exit %d):\n%s" % (code, log[-1500:]))
    if coins_and_best(run, "gameinfo.dat") != good:
        problems.append("after the cut the save holds %r, expected the backup's 777 coins and best 87" %
                        (coins_and_best(run, "gameinfo.dat"),))
    return problems


def negative_problems(run):
    problems = []
    beside_backup(run, NEGATIVE)
    code, log = run.launch(["20 screenshot negative.png"], frames=30)
    if code != 0 or not errors(log, 1) or "\"clkt\" holds -5, less than 0; took the value of gameinfo.dat.bak" not in log:
        problems.append("coins of -5 beside a backup: exit %d, or not the one error naming them:\n%s" %
                        (code, log[-1500:]))
    if not regions.same_count(regions.counter_glyph(run.pixels("menu.png")),
                              regions.counter_glyph(run.pixels("negative.png"))):
        problems.append("coins of -5 beside a backup of 777: the menu's counter does not show 777")
    if coins_and_best(run, "gameinfo.dat")[0] != ("Int32", 777):
        problems.append("coins of -5 beside a backup: the save holds %r, expected 777" %
                        (coins_and_best(run, "gameinfo.dat")[0],))
    shutil.rmtree(run.home)
    seed_home(run.home, NEGATIVE)
    code, log = run.launch(None, frames=30)
    coins = coins_and_best(run, "gameinfo.dat")[0]
    if code != 0 or "\"clkt\" holds -5, less than 0; read as absent" not in log or (coins and coins[1] < 0):
        problems.append("coins of -5 alone: exit %d, not read as absent, or the save holds %r:\n%s" %
                        (code, coins, log[-1500:]))
    return problems
