"""A first launch starts advertising 13 s in: the bottom banner strip is not there at 12.7 s and is drawn at
14 s."""
import banners

FRAMES = 850
ARGS = banners.ARGS
SEED = None


def prepare(run):
    banners.write_settings(run)


def check(run):
    return (banners.banner_problems(run, "before.png", False, "at 12.7 s") +
            banners.banner_problems(run, "after.png", True, "at 14 s"))
