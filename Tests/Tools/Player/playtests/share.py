"""Share on the finish screen writes the capture, a 320 x 480 PNG with the score label over the scene, and its
text with the run's score, and shows the platform's share sheet over the game: its title, the picture, the text
and a Close button (a reviewed picture). The sheet is modal: a tap on it beside Close does nothing, a tap on
Close closes it."""
import os
import re

FRAMES = 1070
SHEET = (240, 240, 245)


def sheet_shows(rows):
    """The sheet's pale field beside its picture, where the finish screen has none of that colour."""
    return sum(1 for row in rows[200:400] for p in row[0:12] if max(abs(a - b) for a, b in zip(p, SHEET)) <= 6) > 1800
ARGS = []
SEED = None


def check(run):
    folder = os.path.join(run.home, "Documents", "Share")
    picture, text = os.path.join(folder, "share-001.png"), os.path.join(folder, "share-001.txt")
    if not os.path.exists(picture) or not os.path.exists(text):
        return ["Share wrote no picture and text under %s (%s)" % (
            folder, os.listdir(folder) if os.path.isdir(folder) else "no folder")]
    problems = []
    rows = run.pixels(picture)
    if (len(rows[0]), len(rows)) != (320, 480):
        problems.append("the shared picture is %d x %d, expected 320 x 480" % (len(rows[0]), len(rows)))
    # The score label is drawn white over the middle of the capture; the sky is never that white.
    white = sum(1 for row in rows[240:360] for p in row[100:220] if min(p) > 235)
    if white < 300:
        problems.append("the shared picture shows no score label (%d white pixels in its middle)" % white)
    with open(text) as f:
        words = f.read()
    # The analytics get the run's score at its end.
    scores = [e.get("value") for e in run.events() if e["event_id"] == "Scores"]
    said = re.search(r"(\d+) points", words)
    if len(scores) != 1 or not said or int(said.group(1)) != scores[0]:
        problems.append("the shared text %r does not give the run's score %r" % (words, scores))
    if len(os.listdir(folder)) != 2:
        problems.append("one Share wrote more than one picture and text: %s" % os.listdir(folder))
    for shot, up in (("sheet.png", True), ("still.png", True), ("closed.png", False)):
        if sheet_shows(run.pixels(shot)) != up:
            problems.append("%s: the share sheet %s" % (shot, "is not shown" if up else "is still up after Close"))
    if run.log.count("Share: the share sheet is closed") != 1:
        problems.append("the taps did not close the share sheet once")
    return problems + run.picture("sheet.png", "share-sheet.png")
