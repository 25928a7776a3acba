"""A first launch whose native banner fails to load: the menu shows no banner, and the fallback banner of the
other network shows from the first start on."""
import regions

FRAMES = 890
ARGS = regions.ARGS
SEED = None


def prepare(run):
    regions.write_settings(run)


def check(run):
    problems = (regions.banner_problems(run, "menu.png", False, "in the menu after the native banner failed,") +
                regions.banner_problems(run, "started.png", True, "after the first start"))
    if "FacebookAds: banner for 'native-test' created" not in run.log:
        problems.append("the native banner was never created")
    return problems
