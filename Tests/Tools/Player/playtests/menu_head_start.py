"""The menu on a seeded home: a neighbour tapped once is selected with a hop and plays the run; the head
start on offer lifts the quavel and scores 10 once the rise is over; a field tap closes the offer."""
from regions import analytics_values, band_top, is_button_green, is_skin_green, is_skin_orange, share_of

FRAMES = 1000
ARGS = []
SEED = [("String", "clkt", "Int32", 300), ("String", "rklm", "Boolean", True),
        ("String", "highscore", "Int32", 20), ("String", "avlsk", "String[]", ["Quavel", "Smiley", "Pyramid"])]
# Where the selected quavel stands, and the offer's button.
STAND = (150, 290, 170, 325)
OFFER = (100, 380, 220, 405)
# Where the row stands: the hop is seen as the green skin's top rising above where it rests.
ROW = (0, 200, 320, 340)
CLOSE_OFFER = ["60 tap 160 300", "72 screenshot open.png", "80 tap 160 200", "92 screenshot closed.png"]


def check(run):
    problems = []
    menu, selected = run.pixels("menu.png"), run.pixels("selected.png")
    if share_of(menu, STAND, is_skin_orange) < 0.5:
        problems.append("the menu does not show the first skin where the quavel stands")
    if share_of(selected, STAND, is_skin_green) < 0.5:
        problems.append("the tapped neighbour does not stand selected in the middle")
    rest = band_top(selected, ROW, is_skin_green)
    tops = [band_top(run.pixels("hop-%d.png" % i), ROW, is_skin_green) for i in range(1, 13)]
    if rest is None or None in tops or min(tops) > rest - 4:
        problems.append("the selected neighbour does not hop: its top rows %r, at rest %r" % (tops, rest))
    if share_of(run.pixels("offer.png"), OFFER, is_button_green) < 0.8:
        problems.append("no head-start offer after the field tap started the run")
    problems += run.picture("risen.png", "head-start-risen.png")
    save = run.save() or {}
    for key, want in (("skin", ("Int32", 1)), ("clkt", ("Int32", 200)), ("highscore", ("Int32", 20))):
        if save.get(key) != want:
            problems.append("the save's %s is %r, expected %r" % (key, save.get(key), want))
    # The head start's 10, and the point of the first piece, which the quavel standing on the risen platform
    # may pass before it falls.
    scores = analytics_values(run, "Scores")
    if scores not in ([10.0], [11.0]):
        problems.append("the run with a head start scored %r, expected [10.0] or [11.0]" % scores)

    # A second launch: the offer is open after the start, and a field tap closes it.
    code, log = run.launch(CLOSE_OFFER, frames=100)
    if code != 0 or "; 0 errors logged" not in log:
        problems.append("the launch that closes the offer: exit %d, or errors logged\n%s" % (code, log[-1500:]))
    if share_of(run.pixels("open.png"), OFFER, is_button_green) < 0.8:
        problems.append("the second launch's run opens no head-start offer")
    if share_of(run.pixels("closed.png"), OFFER, is_button_green) > 0.1:
        problems.append("a field tap does not close the head-start offer")
    return problems
