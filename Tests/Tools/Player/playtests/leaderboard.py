"""The menu's Scores button: signed in to Game Center it opens the leaderboard screen over the game (a dark
bar over a light list); with the sign-in failed it shows the "Error" pop-up in the middle of the screen."""
from check_game import SEEDED

FRAMES = 160
ARGS = []
SEED = SEEDED
BAR, LIST = (38, 38, 51), ((204, 204, 214), (240, 240, 245))
# The pop-up's title band, message and button, top down.
POPUP = [(240, (191, 191, 199)), (280, (247, 247, 247)), (320, (0, 122, 255))]


def near(p, q):
    return max(abs(a - b) for a, b in zip(p, q)) <= 8


def share(rows, top, bottom, colours):
    pixels = [p for row in rows[top:bottom] for p in row]
    return sum(1 for p in pixels if any(near(p, c) for c in colours)) / float(len(pixels))


def check(run):
    problems = []
    if "Game Center: the leaderboard screen is shown for 'plinkwell.scores'" not in run.log:
        problems.append("the Scores button opened no leaderboard screen")
    rows = run.pixels("leaderboard.png")
    if share(rows, 0, 60, [BAR]) < 0.95 or share(rows, 70, 560, LIST) < 0.95:
        problems.append("the leaderboard screen is not drawn over the game")
    code, log = run.launch(["0 gc auth fail", "120 tap object PreStart/Leaderboards", "150 screenshot error.png views"],
                           frames=160)
    problems += run.launch_problems("the launch with the sign-in failed", code, log)
    if "Pop-up: Error / Log into Game Center to see the leaderboard." not in log:
        problems.append("with the sign-in failed the Scores button showed no \"Error\" pop-up")
    if "leaderboard screen is shown" in log:
        problems.append("with the sign-in failed the leaderboard screen opened all the same")
    rows = run.pixels("error.png")
    for y, colour in POPUP:
        if share(rows, y - 3, y + 3, [colour]) < 0.7:
            problems.append("the pop-up is not drawn in the middle of the screen (row %d)" % y)
    return problems
