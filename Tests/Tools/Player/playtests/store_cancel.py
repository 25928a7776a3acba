"""The store asks before it charges: No Ads shows its confirmation with the product's name and price from the
catalogue, Cancel and Buy, in the middle of the screen over the game. A tap beside it does nothing; Cancel
closes it and the purchase ends cancelled by the user: the ads stay on (banner, No Ads and Restore), no receipt
is written and the save's rklm stays true."""
import regions
import store
from check_game import SEEDED

FRAMES = 220
ARGS = regions.ARGS
SEED = SEEDED
prepare = store.prepare_account


def pop_up_shows(rows):
    """The shell's pop-up: a light box in the middle of the screen, where the menu has none."""
    return regions.share_of(rows, (40, 250, 280, 300), lambda p: min(p) > 235) > 0.4


def check(run):
    problems = []
    if "Pop-up: Confirm Your In-App Purchase / Do you want to buy one No ads for $0.99?" not in run.log:
        problems.append("No Ads asked for no confirmation with the product's name and price")
    if run.log.count("Pop-up: answered") != 1 or "Pop-up: answered Cancel" not in run.log:
        problems.append("the taps did not answer the confirmation once, with Cancel")
    if "Transaction failed with error, code: SKErrorPaymentCancelled" not in run.log:
        problems.append("the cancelled purchase was not reported cancelled to the game")
    if "You're all set" in run.log:
        problems.append("the cancelled purchase was reported successful")
    if store.buttons(run.log) != store.ADS_ON:
        problems.append("after the cancel the bottom row held %s" % store.buttons(run.log))
    if store.receipts(run):
        problems.append("the cancel wrote receipts: %s" % store.receipts(run))
    if (run.save() or {}).get("rklm") != ("Boolean", True):
        problems.append("after the cancel the save's rklm is %r, expected true" % ((run.save() or {}).get("rklm"),))
    if pop_up_shows(run.pixels("cancelled.png")):
        problems.append("cancelled.png: the confirmation is still up after Cancel")
    problems += regions.banner_problems(run, "still-banner.png", True, "after the cancel")
    return problems + run.picture("confirm.png", "store-confirm.png")
