"""The menu's Scores button: signed in to Game Center it opens the leaderboard screen over the game (a dark
bar over a light list); with the sign-in failed it shows the "Error" pop-up in the middle of the screen. The
pop-up is modal: a tap beside it does nothing, a tap on its OK button closes it, and neither reaches the game
(the menu stays up, no run starts)."""
from check_game import SEEDED

FRAMES = 160
ARGS = []
SEED = SEEDED
BAR, LIST = (38, 38, 51), ((204, 204, 214), (240, 240, 245))
# The pop-up's title band, message and button, top down, seen at the box's left edge (the words are centred).
POPUP = [(240, (191, 191, 199)), (280, (247, 247, 247)), (330, (0, 122, 255))]
POPUP_COLUMNS = (28, 60)
# A tap beside the box, then one on its button.
BESIDE, BUTTON = (160, 100), (160, 330)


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
    # The words (title, Done, the rows) take a few of the pixels.
    if share(rows, 0, 60, [BAR]) < 0.85 or share(rows, 70, 560, LIST) < 0.9:
        problems.append("the leaderboard screen is not drawn over the game")
    code, log = run.launch(["0 gc auth fail", "120 tap object PreStart/Leaderboards", "150 screenshot error.png views",
                            "152 tap %d %d" % BESIDE, "156 screenshot beside.png views", "160 tap %d %d" % BUTTON,
                            "170 screenshot closed.png views", "175 locate PreStart/Leaderboards"],
                           frames=180)
    problems += run.launch_problems("the launch with the sign-in failed", code, log)
    if "Pop-up: Error / Log into Game Center to see the leaderboard." not in log:
        problems.append("with the sign-in failed the Scores button showed no \"Error\" pop-up")
    if "leaderboard screen is shown" in log:
        problems.append("with the sign-in failed the leaderboard screen opened all the same")
    left, right = POPUP_COLUMNS
    for shot, up in (("error.png", True), ("beside.png", True), ("closed.png", False)):
        rows = [row[left:right] for row in run.pixels(shot)]
        for y, colour in POPUP:
            shown = share(rows, y - 3, y + 3, [colour]) >= 0.9
            if shown != up:
                problems.append("%s: the pop-up %s (row %d)" % (shot, "is not drawn in the middle of the screen"
                                                                 if up else "is still up after a tap on OK", y))
    if log.count("Pop-up: Error") != 1:
        problems.append("the taps on and beside the pop-up showed it again")
    if "locate 'PreStart/Leaderboards' at" not in log:
        problems.append("a tap on the pop-up reached the game: the menu is gone")
    return problems
