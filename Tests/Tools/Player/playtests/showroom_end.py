"""The showroom's last skin stands 22.5 to the right of the first: in its menu and in a run started there, the
sky's backdrop and the sea reach across the whole view, with no band of the camera's plain background colour
where they would end."""
from regions import bare_share

FRAMES = 740
ARGS = []
SEED = [("String", "clkt", "Int32", 2500), ("String", "rklm", "Boolean", False),
        ("String", "highscore", "Int32", 87),
        ("String", "avlsk", "String[]", ["Quavel", "Smiley", "Pyramid", "Capsule", "Star", "Stripes", "Checker",
                                         "Pebble", "TwoTone", "Ball"])]

def check(run):
    problems = []
    for shot in ("end-menu.png", "end-run.png"):
        share = bare_share(run.pixels(shot))
        if share > 0.01:
            problems.append("%s: %.0f %% of the view is the camera's bare background, where the scenery ends"
                            % (shot, share * 100))
    return problems
