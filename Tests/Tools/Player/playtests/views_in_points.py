"""The shell's views are laid out in the device's points and drawn scaled to the view's pixels: the leaderboard
and the "Error" alert (the game's answer to Scores while the player file signs the account out) look the same
at 320 x 568 pixels (one pixel a point) and at 640 x 1136 (the iPhone 5's screen, two pixels a point), against
reviewed pictures at both sizes. The alert is 270 points wide, 84 % of the view's width at either size; the
leaderboard shows its title from the game's listing, the player's row marked."""
import json

from check_game import SEEDED

FRAMES = 160
ARGS = []
SEED = SEEDED
LARGE = ["--size", "640x1136"]
ALERT = ["120 tap object PreStart/Leaderboards", "150 screenshot %s views"]
BOX = (247, 247, 247)


def prepare(run):
    run.write("Documents/GameCenter/player.json", json.dumps(
        {"playerID": "G:1000", "alias": "Quinn", "friends": [{"playerID": "G:2", "alias": "Robin"}],
         "players": [{"playerID": "G:3", "alias": "Sasha"}]}))
    run.write("Documents/GameCenter/leaderboards.json", json.dumps({"plinkwell.scores": {"scores": [
        {"player": "G:2", "value": 87, "date": 1772400000}, {"player": "G:1000", "value": 45, "date": 1772410000},
        {"player": "G:3", "value": 31, "date": 1772420000}]}}))


def box_share(rows, y):
    """The share of row y's width the alert's box spans (its message band's colour, end to end)."""
    row = rows[y]
    inside = [x for x, p in enumerate(row) if max(abs(a - b) for a, b in zip(p, BOX)) <= 4]
    return (inside[-1] - inside[0] + 1) / float(len(row)) if inside else 0.0


def check(run):
    problems = []
    code, log = run.launch(["0 gc auth ok", "120 tap object PreStart/Leaderboards",
                            "150 screenshot leaderboard-640.png views"], frames=FRAMES, args=LARGE)
    problems += run.launch_problems("the leaderboard at 640 x 1136", code, log)
    # The device's account signs out: the game says so when the Scores button is tapped.
    run.write("Documents/GameCenter/player.json", json.dumps({"signedIn": False}))
    for size, args in (("320", []), ("640", LARGE)):
        shot = "alert-%s.png" % size
        code, log = run.launch([line % shot if "%s" in line else line for line in ALERT], frames=FRAMES, args=args)
        problems += run.launch_problems("the alert at %s" % size, code, log)
        if "Game Center: no account is signed in on this device" not in log or \
                "Pop-up: Error / Log into Game Center to see the leaderboard." not in log:
            problems.append("signed out, the Scores button showed no \"Error\" alert at %s" % size)
        # The message band's middle: 280 points down.
        share = box_share(run.pixels(shot), 280 * int(size) // 320)
        if abs(share - 270.0 / 320.0) > 0.01:
            problems.append("%s: the alert spans %.0f %% of the width, expected 84 %%" % (shot, share * 100))
    for shot in ("leaderboard-320.png", "leaderboard-640.png", "alert-320.png", "alert-640.png"):
        problems += run.picture(shot, "points-" + shot)
    return problems
