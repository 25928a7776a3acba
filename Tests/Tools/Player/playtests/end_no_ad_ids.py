"""A build without ad identifiers on a home whose ads are on: advertising stays off, so eight deaths in a row (two
past the interstitial's every 4th) never bring an interstitial over the finish screen, nor load one."""
import regions

FRAMES = 3620
ARGS = []
SEED = [("String", "clkt", "Int32", 0), ("String", "rklm", "Boolean", True),
        ("String", "highscore", "Int32", 20), ("String", "avlsk", "String[]", ["Quavel"])]
INTERSTITIAL_FIELD = (20, 26, 51)


def check(run):
    problems = []
    if "advertising stays off" not in run.log:
        problems.append("the launch did not say that advertising stays off")
    for n in range(1, 9):
        rows = run.pixels("finish-%d.png" % n)
        share = regions.share_of(rows, (0, 0, 320, 568), lambda p: regions.near(p, INTERSTITIAL_FIELD, 6))
        if share > 0.2:
            problems.append("finish-%d.png: an interstitial covers %.0f %% of the screen" % (n, share * 100))
        if regions.share_of(rows, (40, 200, 280, 330), regions.is_panel_navy) < 0.3:
            problems.append("finish-%d.png: the finish screen is not shown" % n)
    scores = regions.analytics_values(run, "Scores")
    if len(scores) != 8:
        problems.append("eight games should have ended; the analytics hold scores %r" % scores)
    return problems
