"""A first launch starts advertising 13 s in: the bottom banner strip is not there at 12.7 s and is drawn at
14 s."""
import regions

FRAMES = 850
ARGS = regions.ARGS
SEED = None


def prepare(run):
    regions.write_settings(run)


def check(run):
    return (regions.banner_problems(run, "before.png", False, "at 12.7 s") +
            regions.banner_problems(run, "after.png", True, "at 14 s"))
