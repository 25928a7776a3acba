"""A restore on a fresh home whose store account holds the no-ads receipt switches the ads off: the save's
rklm turns false, the banner goes, No Ads and Restore give way to Rate, and a relaunch keeps it so and
creates no banner."""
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


def buttons(log):
    """Which of the bottom row's buttons the last locates found on the screen."""
    return {name: regions.place(log, name) is not None for name in ("Restore", "No Ads", "Rate")}


def check(run):
    problems = []
    before, after = run.log.split("tap object 'Restore'", 1) if "tap object 'Restore'" in run.log else (run.log, "")
    if buttons(before) != {"Restore": True, "No Ads": True, "Rate": False}:
        problems.append("before the restore the bottom row held %s" % buttons(before))
    if buttons(after) != {"Restore": False, "No Ads": False, "Rate": True}:
        problems.append("after the restore the bottom row held %s, expected Rate alone" % buttons(after))
    problems += regions.banner_problems(run, "restored.png", False, "after the restore")
    if (run.save() or {}).get("rklm") != ("Boolean", False):
        problems.append("after the restore the save's rklm is %r, expected false" % (run.save() or {}).get("rklm"))
    code, log = run.launch(["200 locate Restore", "200 locate No Ads", "200 locate Rate",
                            "210 screenshot relaunched.png views"], frames=220, args=ARGS)
    problems += run.launch_problems("the relaunch", code, log)
    if "banner for" in log:
        problems.append("the relaunch created a banner although the ads are off")
    if (run.save() or {}).get("rklm") != ("Boolean", False):
        problems.append("after the relaunch the save's rklm is %r" % (run.save() or {}).get("rklm"))
    if buttons(log) != {"Restore": False, "No Ads": False, "Rate": True}:
        problems.append("after the relaunch the bottom row held %s, expected Rate alone" % buttons(log))
    return problems + regions.banner_problems(run, "relaunched.png", False, "after the relaunch")
