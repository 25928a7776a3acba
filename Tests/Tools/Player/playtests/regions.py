"""Helpers the playtests share: the test account's settings, and regions of a screenshot that need no reviewed
picture: the banner strip along the bottom (in a capture with the shell's views, "screenshot PATH views"), the
coin counter's label and its glyph, the menu's "Tap to play" button, the share of a region whose pixels pass a
colour test and the topmost row of such pixels, the share of the view left bare where no scenery is drawn; the values of the game's analytics events; and where the log's
"locate NAME" found an object."""
import os
import re

from png_pictures import read_png


# Ad identifiers of a test account: with the shipped settings' empty ones advertising stays off.
SETTINGS = "facebookBannerId=native-test\nadMobBannerId=plugin-test\nadMobInterstitialId=interstitial-test\n"
ARGS = ["--game-settings", "settings.txt"]


def write_settings(run, extra=""):
    with open(run.path("settings.txt"), "w") as f:
        f.write(SETTINGS + extra)


def strip_share(rows):
    """The share of the bottom 50 rows in a loaded banner's dark blue or its lighter band."""
    strip = [p for row in rows[-50:] for p in row]
    banner = sum(1 for p in strip if (p[0] < 30 and p[1] < 50 and 90 < p[2] < 140) or
                 (130 < p[0] < 170 and 170 < p[1] < 210 and p[2] > 240))
    return banner / float(len(strip))


def banner_problems(run, shot, shown, when):
    share = strip_share(run.pixels(shot))
    if shown and share < 0.95:
        return ["%s the bottom banner strip is not drawn (%.0f %% of it)" % (when, share * 100)]
    if not shown and share > 0.05:
        return ["%s a banner strip is drawn along the bottom (%.0f %% of it)" % (when, share * 100)]
    return []


def counter_width(rows):
    """The width in pixels of the coin counter's white label at the top middle, between the sound and music
    buttons and the leaderboard's (0 when there is none); a digit is about 14 pixels wide, three about 46."""
    columns = [x for x in range(105, 215) if any(min(rows[y][x]) > 235 for y in range(8, 50))]
    return columns[-1] - columns[0] + 1 if columns else 0


def counter_digits(rows):
    """How many digits the coin counter shows, or None when its label has no digit's width."""
    width = counter_width(rows)
    for count, (low, high) in ((1, (10, 20)), (2, (24, 36)), (3, (40, 54))):
        if low <= width <= high:
            return count
    return None


def counter_glyph(rows):
    """The coin counter's white label as a set of pixels relative to its top left corner: the same count gives
    the same set (within a pixel or two of the sky showing through its edges), another count a set that
    differs in tens of pixels."""
    found = [(x, y) for y in range(8, 50) for x in range(105, 215) if min(rows[y][x]) > 245]
    if not found:
        return frozenset()
    left, top = min(x for x, _ in found), min(y for _, y in found)
    return frozenset((x - left, y - top) for x, y in found)


def same_count(glyph, other):
    return len(glyph ^ other) <= 6


def tap_to_play_shows(rows):
    """The menu's green "Tap to play" button below the quavel: gone once a run starts."""
    return sum(1 for row in rows[345:380] for p in row[95:225] if p[1] > 150 and p[0] < 120 and p[2] < 120) > 1500


def place(log, name):
    """Where the last "locate NAME" of the log found the object, (x, y) in view pixels, or None when it was not
    there (inactive, or outside the view)."""
    found = re.findall(r"velto-player: locate '%s'(?: at (\d+) (\d+)|: .*)" % re.escape(name), log)
    if not found or not found[-1][0]:
        return None
    return int(found[-1][0]), int(found[-1][1])


def share_of(rows, box, test):
    """The share of the pixels in `box` (x0, y0, x1, y1, ends excluded) that pass `test`."""
    x0, y0, x1, y1 = box
    hits = sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(rows[y][x]))
    return hits / float((x1 - x0) * (y1 - y0))


def band_top(rows, box, test, least=3):
    """The first row of `box` with at least `least` pixels passing `test`, or None."""
    x0, y0, x1, y1 = box
    for y in range(y0, y1):
        if sum(1 for x in range(x0, x1) if test(rows[y][x])) >= least:
            return y
    return None


def is_skin_orange(p):
    """The first skin's body."""
    return p[0] > 200 and 120 < p[1] < 200 and p[2] < 90


def is_skin_green(p):
    """The striped second skin, light and dark stripes alike."""
    return p[1] > p[0] + 40 and p[1] > p[2] + 40 and p[0] < 140


def is_button_green(p):
    """The face of the game's green buttons."""
    return abs(p[0] - 50) < 12 and abs(p[1] - 204) < 12 and abs(p[2] - 76) < 12


def is_panel_navy(p):
    """The finish screen's panel."""
    return p[0] < 60 and p[1] < 70 and 60 < p[2] < 110


# The home scene's camera background (its fog colour), which shows wherever no scenery is drawn.
BARE = (178, 224, 255)


def bare_share(rows):
    """The share of the view's pixels in the home scene camera's plain background colour."""
    pixels = [p for row in rows for p in row]
    return sum(1 for p in pixels if all(abs(a - b) <= 2 for a, b in zip(p, BARE))) / float(len(pixels))


def analytics_values(run, event_id):
    """The values of every `event_id` analytics event of the run's home, oldest first."""
    return [e.get("value") for e in run.events() if e.get("event_id") == event_id]


# The reviewed pictures of the build's three scenes (beside the game check's), whose sky, at its top left, tells
# the scene a screenshot shows.
SCENES = [(0, "menu.png"), (1, "dusk.png"), (2, "night.png")]
SKY = (5, 20)


def near(p, q, within=12):
    return all(abs(a - b) <= within for a, b in zip(p, q))


def scene_skies():
    """(scene, sky colour) of each scene."""
    reviewed = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game")
    return [(level, read_png(os.path.join(reviewed, name))[SKY[1]][SKY[0]]) for level, name in SCENES]


def scene_of(rows, skies):
    """The scene whose sky the screenshot shows, or None."""
    found = [level for level, sky in skies if near(rows[SKY[1]][SKY[0]], sky)]
    return found[0] if len(found) == 1 else None
