"""The store stand-in's catalogue is the game's own listing, which its content pack ships: with no catalogue in the
account's folder, "No ads" buys the product (the receipt kept, the ads off and saved, Rate in place of No Ads and
Restore) and the store confirms it with a pop-up. "Restore" answers with a pop-up either way: on an account
without purchases it says there is nothing to restore and leaves the ads on; on a fresh install of an account
that bought the product it switches the ads off as the purchase did."""
import os

import regions
import store
from check_game import SEEDED, seed_home

FRAMES = 220
ARGS = regions.ARGS
SEED = SEEDED
NOTHING = ["110 screenshot before.png views"] + ["120 " + line for line in store.LOCATE] + [
    "130 tap object Restore", "200 screenshot nothing.png views"] + ["210 " + line for line in store.LOCATE]
FRESH = ["880 " + line for line in store.LOCATE] + ["900 tap object Restore", "960 screenshot restored.png views"] + [
    "970 " + line for line in store.LOCATE]


def prepare(run):
    regions.write_settings(run)


def pop_up_shows(rows):
    """The shell's message pop-up: a white box in the middle of the screen, where the menu has no white."""
    return regions.share_of(rows, (40, 250, 280, 310), lambda p: min(p) > 235) > 0.4


def check(run):
    problems = []
    before, after = run.log.split("tap object 'No Ads'", 1) if "tap object 'No Ads'" in run.log else (run.log, "")
    if "None of the products is in the store's catalogue" in run.log:
        problems.append("the store has no catalogue: the game's listing was not offered")
    if store.buttons(before) != store.ADS_ON or store.buttons(after) != store.ADS_OFF:
        problems.append("the bottom row held %s before the purchase and %s after it" %
                        (store.buttons(before), store.buttons(after)))
    if store.receipts(run) != [store.PRODUCT]:
        problems.append("the store's receipts hold %s, expected the no-ads product once" % store.receipts(run))
    if (run.save() or {}).get("rklm") != ("Boolean", False):
        problems.append("after the purchase the save's rklm is %r, expected false" % ((run.save() or {}).get("rklm"),))
    if "Pop-up: You're all set / Your purchase of \"No ads\" was successful." not in after:
        problems.append("the purchase was not confirmed by the store's pop-up")
    if not pop_up_shows(run.pixels("bought.png")):
        problems.append("bought.png: the store's confirmation is not drawn")
    problems += regions.banner_problems(run, "bought.png", False, "after the purchase")

    # Another device, with the ads on, on an account without purchases: a restore says so and changes nothing.
    receipts = os.path.join(run.home, "Documents", "Store", "receipts.json")
    bought = os.path.exists(receipts)
    if bought:
        os.rename(receipts, receipts + ".kept")
    seed_home(run.home, SEED)
    code, log = run.launch(NOTHING, frames=220, args=ARGS)
    if bought:
        os.rename(receipts + ".kept", receipts)
    problems += run.launch_problems("the launch without purchases", code, log)
    if "Pop-up: Nothing to restore" not in log:
        problems.append("a restore without purchases gave no answer")
    if store.buttons(log) != store.ADS_ON:
        problems.append("a restore without purchases changed the bottom row to %s" % store.buttons(log))
    if pop_up_shows(run.pixels("before.png")) or not pop_up_shows(run.pixels("nothing.png")):
        problems.append("the restore's answer is not drawn after the tap (or a pop-up was up before it)")

    # A fresh install on the account that bought the product: its first launch restores it.
    for name in ("gameinfo.dat", "gameinfo.dat.bak"):
        if os.path.exists(os.path.join(run.home, "Documents", name)):
            os.remove(os.path.join(run.home, "Documents", name))
    code, log = run.launch(FRESH, frames=980, args=ARGS)
    problems += run.launch_problems("the fresh install", code, log)
    before, after = log.split("tap object 'Restore'", 1) if "tap object 'Restore'" in log else (log, "")
    if store.buttons(before) != store.ADS_ON or store.buttons(after) != store.ADS_OFF:
        problems.append("the fresh install's bottom row held %s before the restore and %s after it" %
                        (store.buttons(before), store.buttons(after)))
    if "Pop-up: Purchases restored" not in after or not pop_up_shows(run.pixels("restored.png")):
        problems.append("the restore of the purchase gave no answer drawn on the screen")
    if (run.save() or {}).get("rklm") != ("Boolean", False):
        problems.append("after the restore the save's rklm is %r, expected false" % ((run.save() or {}).get("rklm"),))
    return problems
