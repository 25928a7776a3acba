"""A scene chosen in the menu's level list stays forced for every restart until Home: "Level 2" starts scene
index 1 and three restarts from the finish screen reload it (four games, where the rotation moves after 2 or 3);
Home brings back the menu in scene 0, and after a start from there the restarts rotate again: 2 or 3 games in
scene 0, then another scene. Each game's scene is told by its sky."""
import regions

FRAMES = 3700
ARGS = []
SEED = [("String", "clkt", "Int32", 0), ("String", "rklm", "Boolean", False),
        ("String", "highscore", "Int32", 20), ("String", "avlsk", "String[]", ["Quavel"])]
FORCED = ["forced-%d.png" % n for n in range(1, 5)]
FREE = ["free-%d.png" % n for n in range(1, 5)]


def check(run):
    problems = []
    skies = regions.scene_skies()
    forced = [regions.scene_of(run.pixels(shot), skies) for shot in FORCED]
    if forced != [1] * len(FORCED):
        problems.append("the games after \"Level 2\" and its restarts are not all in scene 1: %r" % forced)
    if len(regions.analytics_values(run, "Scores")) != 7:
        problems.append("the eight games' first seven should have ended; the analytics hold scores %r" %
                        regions.analytics_values(run, "Scores"))
    home = regions.scene_of(run.pixels("home.png"), skies)
    if home != 0 or not regions.tap_to_play_shows(run.pixels("home.png")):
        problems.append("Home does not bring back the menu in scene 0 (scene %r)" % home)
    free = [regions.scene_of(run.pixels(shot), skies) for shot in FREE]
    stay = next((n for n, scene in enumerate(free) if scene != 0), len(free))
    if None in free or not 2 <= stay <= 3:
        problems.append("after Home the restarts do not move on from scene 0 after 2 or 3 games: scenes %r" % free)
    return problems
