"""Share on the finish screen writes the capture, a 320 x 480 PNG with the score label over the scene, and its
text with the run's score."""
import os
import re

FRAMES = 1040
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
    return problems
