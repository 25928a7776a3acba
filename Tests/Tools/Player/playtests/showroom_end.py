"""The showroom's last skin stands 22.5 to the right of the first: in its menu and in a run started there, the
sky's backdrop and the sea reach across the whole view, with no band of the camera's plain background colour
where they would end."""
FRAMES = 740
ARGS = []
SEED = [("String", "clkt", "Int32", 2500), ("String", "rklm", "Boolean", False),
        ("String", "highscore", "Int32", 87),
        ("String", "avlsk", "String[]", ["Quavel", "Smiley", "Pyramid", "Capsule", "Star", "Stripes", "Checker",
                                         "Pebble", "TwoTone", "Ball"])]
# The home scene's camera background (its fog colour), which shows wherever no scenery is drawn.
CLEAR = (178, 224, 255)


def bare_share(rows):
    """The share of the view's pixels in the camera's plain background colour."""
    pixels = [p for row in rows for p in row]
    return sum(1 for p in pixels if all(abs(a - b) <= 2 for a, b in zip(p, CLEAR))) / float(len(pixels))


def check(run):
    problems = []
    for shot in ("end-menu.png", "end-run.png"):
        share = bare_share(run.pixels(shot))
        if share > 0.01:
            problems.append("%s: %.0f %% of the view is the camera's bare background, where the scenery ends"
                            % (shot, share * 100))
    return problems
