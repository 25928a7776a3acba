"""Restarts from the finish screen, with advertising on: every 4th death brings the interstitial over the
screen, 0.2 s after it, and it stays through a tap beside its close mark until a tap on the mark closes it; the restarts stay in a scene for 2 or 3 games and then move to
another, as each game's palette shows (the sky of scene 0, 1 or 2 in the pictures of the game's check)."""
import regions

FRAMES = 3160
ARGS = regions.ARGS
SEED = [("String", "clkt", "Int32", 0), ("String", "rklm", "Boolean", True),
        ("String", "highscore", "Int32", 20), ("String", "avlsk", "String[]", ["Quavel"])]
GAMES = 6
INTERSTITIAL_FIELD = (20, 26, 51)


def prepare(run):
    regions.write_settings(run)


def covered(rows):
    """The share of the screen in the interstitial's dark field: 60 % around its advertisement block."""
    return regions.share_of(rows, (0, 0, 320, 568), lambda p: regions.near(p, INTERSTITIAL_FIELD, 6))


def check(run):
    problems = []
    scores = regions.analytics_values(run, "Scores")
    if len(scores) != 5:
        return ["the six games' first five should have ended; the analytics hold scores %r" % scores]
    for shot, shown in (("finish-1.png", False), ("finish-2.png", False), ("finish-3.png", False),
                        ("finish-4.png", True), ("finish-4-tapped.png", True), ("finish-4-closed.png", False),
                        ("finish-5.png", False)):
        share = covered(run.pixels(shot))
        if (share > 0.5) != shown:
            problems.append("%s: the interstitial %s (%.0f %% of the screen)" %
                            (shot, "is missing" if shown else "shows", share * 100))
    skies = regions.scene_skies()
    scenes = [regions.scene_of(run.pixels("game-%d.png" % n), skies) for n in range(1, GAMES + 1)]
    if None in scenes or scenes[0] != 0:
        return problems + ["the games' scenes are not told by their palettes, or the first is not scene 0: %r" % scenes]
    stays = []
    for scene in scenes:
        if stays and stays[-1][0] == scene:
            stays[-1][1] += 1
        else:
            stays.append([scene, 1])
    if len(stays) < 2 or any(not 2 <= count <= 3 for _, count in stays[:-1]) or stays[-1][1] > 3:
        problems.append("the restarts do not move to another scene after 2 or 3 games: scenes %r" % scenes)
    return problems
