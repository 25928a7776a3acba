"""What the playtests read without a reviewed picture: the share of a screen region whose pixels pass a colour
test, the topmost row of such pixels, and the values of the game's analytics events."""
import json
import os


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
    return p[0] > 200 and 150 < p[1] < 220 and p[2] < 90


def is_skin_green(p):
    """The striped second skin, light and dark stripes alike."""
    return p[1] > p[0] + 40 and p[1] > p[2] + 40 and p[0] < 140


def is_button_green(p):
    """The face of the game's green buttons."""
    return abs(p[0] - 50) < 12 and abs(p[1] - 204) < 12 and abs(p[2] - 76) < 12


def is_panel_navy(p):
    """The finish screen's panel."""
    return p[0] < 60 and p[1] < 70 and 60 < p[2] < 110


def analytics_events(home):
    """The game's analytics events, oldest first, as the service appended them."""
    path = os.path.join(home, "Documents", "Analytics", "events.jsonl")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def analytics_values(home, event_id):
    """The values of every `event_id` event, oldest first."""
    return [e.get("value") for e in analytics_events(home) if e.get("event_id") == event_id]
