"""Helpers the banner playtests share: the test account's settings, and the banner strip along the bottom of a
screenshot taken with the shell's views ("screenshot PATH views")."""

# Ad identifiers of a test account: with the shipped settings' empty ones advertising stays off.
SETTINGS = "facebookBannerId=native-test\nadMobBannerId=plugin-test\nadMobInterstitialId=interstitial-test\n"
ARGS = ["--game-settings", "settings.txt"]


def write_settings(run, extra=""):
    with open(run.path("settings.txt"), "w") as f:
        f.write(SETTINGS + extra)


def strip_share(rows):
    """The share of the bottom 50 rows in a loaded banner's dark blue or its lighter band."""
    strip = [p for row in rows[-50:] for p in row]
    banner = sum(1 for p in strip if (p[0] < 30 and p[1] < 50 and 90 < p[2] < 140) or
                 (130 < p[0] < 170 and 170 < p[1] < 210 and p[2] > 240))
    return banner / float(len(strip))


def banner_problems(run, shot, shown, when):
    share = strip_share(run.pixels(shot))
    if shown and share < 0.95:
        return ["%s the bottom banner strip is not drawn (%.0f %% of it)" % (when, share * 100)]
    if not shown and share > 0.05:
        return ["%s a banner strip is drawn along the bottom (%.0f %% of it)" % (when, share * 100)]
    return []
