"""A whole game as the playtest bot played it, replayed from its recorded taps: the game saves the score the
bot reached, the one named in the control script's first line ("# score N")."""
import os

# The script ends with the bot's quit a little after the death; this is only the ceiling.
FRAMES = 60 * 240
ARGS = []
SEED = None
SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "Tools", "Player",
                      "playtests", "bot-run.txt")


def expected_score():
    with open(SCRIPT) as f:
        words = f.readline().split()
    return int(words[2]) if len(words) == 3 and words[:2] == ["#", "score"] else None


def check(run):
    expected = expected_score()
    if expected is None:
        return ["the bot's script does not start with '# score N'"]
    entries = run.save() or {}
    if entries.get("highscore") != ("Int32", expected):
        return ["the replayed game saved the best %r, expected %d" % (entries.get("highscore"), expected)]
    return []
