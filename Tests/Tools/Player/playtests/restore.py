"""A restore on a fresh home whose store account holds the no-ads receipt switches the ads off: the save's
rklm turns false, the Restore button goes, and a relaunch keeps it so and creates no banner."""
import json

import regions

FRAMES = 980
ARGS = regions.ARGS
SEED = None
PRODUCT = "plinkwell.removeads"


def prepare(run):
    # The test account's ad identifiers, so that a launch with the ads on would create its banner.
    regions.write_settings(run)
    run.write("Documents/Store/catalogue.json", json.dumps(
        {"products": [{"identifier": PRODUCT, "title": "No ads", "description": "No more ads", "price": "0.99"}]}))
    run.write("Documents/Store/receipts.json", json.dumps(
        {"receipts": [{"product": PRODUCT, "transaction": "1000000001", "date": 1700000000}],
         "nextTransaction": 1000000002}))


def restore_button_shows(rows):
    """The Restore button's white label at the bottom left of the menu (the water behind it has no white)."""
    return sum(1 for row in rows[395:420] for p in row[5:95] if min(p) > 225) > 150


def check(run):
    problems = []
    if restore_button_shows(run.pixels("restored.png")):
        problems.append("the Restore button still shows after the restore")
    if (run.save() or {}).get("rklm") != ("Boolean", False):
        problems.append("after the restore the save's rklm is %r, expected false" % (run.save() or {}).get("rklm"))
    code, log = run.launch(["200 screenshot relaunched.png"], frames=220, args=ARGS)
    problems += run.launch_problems("the relaunch", code, log)
    if "banner for" in log:
        problems.append("the relaunch created a banner although the ads are off")
    if (run.save() or {}).get("rklm") != ("Boolean", False):
        problems.append("after the relaunch the save's rklm is %r" % (run.save() or {}).get("rklm"))
    if restore_button_shows(run.pixels("relaunched.png")):
        problems.append("the Restore button shows again after the relaunch")
    return problems
