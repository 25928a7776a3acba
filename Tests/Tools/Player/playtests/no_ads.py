"""Buying the no-ads product with the No Ads button: the store keeps its receipt, the banner goes, No Ads and
Restore give way to Rate and the save's rklm turns false; a relaunch keeps it so and creates no banner."""
import regions
import store
from check_game import SEEDED

FRAMES = 220
ARGS = regions.ARGS
SEED = SEEDED
prepare = store.prepare_account


def check(run):
    problems = regions.banner_problems(run, "banner.png", True, "before the purchase")
    before, after = run.log.split("tap object 'No Ads'", 1) if "tap object 'No Ads'" in run.log else (run.log, "")
    if store.buttons(before) != store.ADS_ON:
        problems.append("before the purchase the bottom row held %s" % store.buttons(before))
    if store.buttons(after) != store.ADS_OFF:
        problems.append("after the purchase the bottom row held %s, expected Rate alone" % store.buttons(after))
    problems += regions.banner_problems(run, "no-banner.png", False, "after the purchase")
    if store.receipts(run) != [store.PRODUCT]:
        problems.append("the store's receipts hold %s, expected the no-ads product once" % store.receipts(run))
    if (run.save() or {}).get("rklm") != ("Boolean", False):
        problems.append("after the purchase the save's rklm is %r, expected false" % ((run.save() or {}).get("rklm"),))
    code, log = run.launch(["200 " + line for line in store.LOCATE] + ["210 screenshot relaunched.png views"],
                           frames=220, args=ARGS)
    problems += run.launch_problems("the relaunch", code, log)
    if "banner for" in log:
        problems.append("the relaunch created a banner although the ads are off")
    if store.buttons(log) != store.ADS_OFF:
        problems.append("after the relaunch the bottom row held %s, expected Rate alone" % store.buttons(log))
    return problems + regions.banner_problems(run, "relaunched.png", False, "after the relaunch")
