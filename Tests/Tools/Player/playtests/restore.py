"""A first launch on a fresh home whose store account holds the no-ads receipt. Before the services start (13 s)
the game hears no transaction, so Restore and No Ads are refused with "Store is unavailable now." and change
nothing; nothing claims a restore or asks to buy. Once they are up a restore switches the ads off: the save's
rklm turns false, the banner goes, No Ads and Restore give way to Rate, and a relaunch keeps it so and creates
no banner."""
import regions
import store

FRAMES = 980
ARGS = regions.ARGS
SEED = None


def prepare(run):
    store.prepare_account(run)
    store.write_receipt(run)


REFUSED = "Pop-up: Error / Store is unavailable now."


def pop_up_shows(rows):
    """The shell's message pop-up: a white box in the middle of the screen, where the menu has no white."""
    return regions.share_of(rows, (40, 250, 280, 310), lambda p: min(p) > 235) > 0.4


def check(run):
    problems = []
    # The taps on Restore by name: the early one, then the one once the services are up (a second tap right
    # after it lands where Restore was).
    parts = run.log.split("tap object 'Restore'")
    if len(parts) != 3:
        return ["the log shows %d taps on Restore, expected 2" % (len(parts) - 1)]
    early, after = parts[1], parts[2]
    if early.count(REFUSED) != 2 or "tap object 'No Ads'" not in early:
        problems.append("before the services start Restore and No Ads were not each refused (%d refusals)" %
                        early.count(REFUSED))
    for claim in ("Purchases restored", "Nothing to restore", "Confirm Your In-App Purchase", "You're all set"):
        if claim in early:
            problems.append("before the services start the store answered %r" % claim)
    if not pop_up_shows(run.pixels("refused.png")):
        problems.append("refused.png: the refusal's pop-up is not drawn")
    if REFUSED in after or "Pop-up: Purchases restored" not in after:
        problems.append("once the services are up Restore did not restore")
    if store.buttons(early) != store.ADS_ON:
        problems.append("before the restore the bottom row held %s" % store.buttons(early))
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
