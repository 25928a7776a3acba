"""The leaderboard after three games, with no player file in the home: the Game Center stand-in signs in the
device's own account ("Player", G:1000), each game's score is stored under it and the Scores button shows the
leaderboard under its title with the account's best score in its first row, highlighted (the local player's
band)."""
import json
import os

from check_game import SEEDED

FRAMES = 2480
ARGS = []
SEED = SEEDED
MINE = (184, 204, 242)


def check(run):
    problems = []
    scores = [e.get("value") for e in run.events() if e["event_id"] == "Scores"]
    if len(scores) != 3:
        return ["three games should have ended; the analytics hold scores %r" % scores]
    path = os.path.join(run.home, "Documents", "GameCenter", "leaderboards.json")
    stored = []
    if os.path.exists(path):
        with open(path) as f:
            stored = json.load(f).get("plinkwell.scores", {}).get("scores", [])
    if [(s.get("player"), s.get("value")) for s in stored] != [("G:1000", v) for v in scores]:
        problems.append("the leaderboard store holds %r, expected the three scores %r under G:1000" % (stored, scores))
    if "Game Center: the leaderboard screen is shown for 'plinkwell.scores'" not in run.log:
        problems.append("the Scores button opened no leaderboard screen")
    rows = run.pixels("scores.png")
    # The first row's band (rank, alias, score) lies under the bar and the time scope: y 100 to 148.
    band = [p for row in rows[104:144] for p in row[20:300]]
    mine = sum(1 for p in band if max(abs(a - b) for a, b in zip(p, MINE)) <= 8) / float(len(band))
    if mine < 0.6:
        problems.append("scores.png: the first row is not the player's highlighted band (%.0f %%)" % (mine * 100))
    if not best_shown(rows):
        problems.append("scores.png: the first row carries no words")
    return problems + run.picture("scores.png", "leaderboard-scores.png")


def best_shown(rows):
    """Whether the first row holds dark ink (its rank, alias and score)."""
    return sum(1 for row in rows[104:144] for p in row[20:300] if max(p) < 90) > 40
