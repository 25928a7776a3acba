"""A coin raises the counter at once, but the save's clkt changes only at the death: on the playtest bot's taps a
fresh home's run takes a coin and the counter leaves the menu's 0, and stays so up to the death and on the finish
screen; the save written at the death holds the new count, while the write it replaced (the one after the first
skin's crafting) still holds 0. The same taps, played again on a fresh home and ended after the coin before any
death, leave a save whose clkt is still 0 although the counter had risen."""
import shutil

from check_game import save_entries
import regions

FRAMES = 1170
ARGS = []
SEED = None
PANEL = (40, 200, 280, 330)
# The replay ends here, after the coin and its after-coin.png, long before the death.
QUIT_AFTER_COIN = 905


def finish_shows(rows):
    return regions.share_of(rows, PANEL, regions.is_panel_navy) > 0.5


def clkt(entries):
    return (entries or {}).get("clkt")


def check(run):
    problems = []
    glyphs = {shot: regions.counter_glyph(run.pixels(shot + ".png"))
              for shot in ("menu", "before-coin", "after-coin", "before-death", "finish")}
    if not glyphs["menu"] or not regions.same_count(glyphs["menu"], glyphs["before-coin"]):
        problems.append("the counter changes before the run takes its coin (or shows nothing in the menu)")
    if regions.same_count(glyphs["before-coin"], glyphs["after-coin"]):
        problems.append("the counter does not change when the run takes its coin")
    if not all(regions.same_count(glyphs["after-coin"], glyphs[shot]) for shot in ("before-death", "finish")):
        problems.append("the counter changes again between the coin and the finish screen")
    for shot, shown in (("after-coin", False), ("before-death", False), ("finish", True)):
        if finish_shows(run.pixels(shot + ".png")) != shown:
            problems.append("%s: the finish screen %s" % (shot, "is missing" if shown else "shows: the run died early"))

    coins = clkt(run.save())
    if coins is None or coins[0] != "Int32" or coins[1] < 1:
        problems.append("the save written at the death holds clkt %r, expected the coin's count" % (coins,))
    if clkt(save_entries(run.home, "gameinfo.dat.bak")) != ("Int32", 0):
        problems.append("the write before the death's held clkt %r, expected the old 0" %
                        (clkt(save_entries(run.home, "gameinfo.dat.bak")),))

    # Again from a fresh home, ended once the coin is taken: nothing has written the count yet.
    shutil.rmtree(run.home)
    code, log = run.launch("run_coins.txt", frames=QUIT_AFTER_COIN)
    problems += run.launch_problems("the launch ended after the coin", code, log)
    if not regions.same_count(glyphs["after-coin"], regions.counter_glyph(run.pixels("after-coin.png"))):
        problems.append("replayed up to the coin, the counter does not show the coin's count")
    if clkt(run.save()) != ("Int32", 0):
        problems.append("ended after the coin, before the death, the save holds clkt %r, expected 0" %
                        (clkt(run.save()),))
    return problems
