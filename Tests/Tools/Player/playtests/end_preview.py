"""The finish screen's share picture: a tap opens the preview over the card, a tap closes it back to its place
beside the buttons, and there it opens and closes once more."""
import re

from regions import is_panel_navy, share_of

FRAMES = 860
ARGS = []
SEED = [("String", "clkt", "Int32", 300), ("String", "rklm", "Boolean", True),
        ("String", "highscore", "Int32", 20), ("String", "avlsk", "String[]", ["Quavel"])]
# The card's navy left of its caption, which the open preview covers, and the thumbnail's own place.
CARD = (80, 195, 140, 240)
THUMBNAIL = (232, 290, 278, 320)


def check(run):
    problems = []
    for shot, open_ in (("finish.png", False), ("open-1.png", True), ("shut-1.png", False), ("open-2.png", True),
                        ("shut-2.png", False)):
        rows = run.pixels(shot)
        card, thumbnail = share_of(rows, CARD, is_panel_navy), share_of(rows, THUMBNAIL, is_panel_navy)
        if open_ and card > 0.1:
            problems.append("%s: the preview does not cover the card (%.0f %% of it still navy)" % (shot, card * 100))
        if not open_ and (card < 0.8 or thumbnail > 0.1):
            problems.append("%s: the picture is not back in its place (card %.0f %% navy, its place %.0f %%)" %
                            (shot, card * 100, thumbnail * 100))
    places = re.findall(r"locate 'Share Picture' at (\d+ \d+)", run.log)
    if len(places) != 3 or len(set(places)) != 1:
        problems.append("the share picture does not come back to where it was: %r" % places)
    return problems
