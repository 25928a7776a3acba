"""A restore on a fresh home whose store account holds the no-ads receipt switches the ads off: the save's
rklm turns false, the banner goes, No Ads and Restore give way to Rate, and a relaunch keeps it so and
creates no banner."""
import regions
import store

FRAMES = 980
ARGS = regions.ARGS
SEED = None


def prepare(run):
    store.prepare_account(run)
    store.write_receipt(run)


def check(run):
    problems = []
    before, after = run.log.split("tap object 'Restore'", 1) if "tap object 'Restore'" in run.log else (run.log, "")
    if store.buttons(before) != store.ADS_ON:
        problems.append("before the restore the bottom row held %s" % store.buttons(before))
    if store.buttons(after) != store.ADS_OFF:
        problems.append("after the restore the bottom row held %s, expected Rate alone" % store.buttons(after))
    problems += regions.banner_problems(run, "restored.png", False, "after the restore")
    if (run.save() or {}).get("rklm") != ("Boolean", False):
        problems.append("after the restore the save's rklm is %r, expected false" % (run.save() or {}).get("rklm"))
    code, log = run.launch(["200 " + line for line in store.LOCATE] + ["210 screenshot relaunched.png views"],
                           frames=220, args=ARGS)
    problems += run.launch_problems("the relaunch", code, log)
    if "banner for" in log:
        problems.append("the relaunch created a banner although the ads are off")
    if (run.save() or {}).get("rklm") != ("Boolean", False):
        problems.append("after the relaunch the save's rklm is %r" % (run.save() or {}).get("rklm"))
    if store.buttons(log) != store.ADS_OFF:
        problems.append("after the relaunch the bottom row held %s, expected Rate alone" % store.buttons(log))
    return problems + regions.banner_problems(run, "relaunched.png", False, "after the relaunch")
