"""A run left idle on a seeded home: the hazard catches the quavel within 10 s, the finish screen comes 1.2 s
after the death, not before, with the score and the best, and reads "best score" for a score below the best.
The view behind it, looking down from where the camera had climbed, has the sky's backdrop all the way down."""
from regions import analytics_values, bare_share, is_panel_navy, share_of

FRAMES = 720
ARGS = []
SEED = [("String", "clkt", "Int32", 300), ("String", "rklm", "Boolean", True),
        ("String", "highscore", "Int32", 20), ("String", "avlsk", "String[]", ["Quavel", "Smiley", "Pyramid"])]
START_TICK, DEATH_TICK = 60, 518
PANEL = (40, 200, 280, 330)


def check(run):
    problems = []
    times = analytics_values(run, "SessionTime")
    if len(times) != 1 or not 0 < times[0] <= 10.0:
        return ["an idle run should end once within 10 s; its session times are %r" % times]
    # The screenshots' ticks hold only for the death tick they were placed around.
    death = START_TICK + round(times[0] * 60)
    if abs(death - DEATH_TICK) > 1:
        problems.append("the idle quavel died at tick %d, not at %d as the screenshots expect" % (death, DEATH_TICK))
    for shot, shown in (("before-death.png", False), ("before-finish.png", False), ("finish.png", True)):
        navy = share_of(run.pixels(shot), PANEL, is_panel_navy)
        if (navy > 0.5) != shown:
            problems.append("%s: the finish panel %s" % (shot, "is missing" if shown else "shows too early"))
    if bare_share(run.pixels("finish.png")) > 0.01:
        problems.append("finish.png: %.0f %% of the view is the camera's bare background below the backdrop" %
                        (bare_share(run.pixels("finish.png")) * 100))
    problems += run.picture("finish.png", "finish-best.png")
    if analytics_values(run, "Scores") != [0.0]:
        problems.append("the idle run scored %r" % analytics_values(run, "Scores"))
    save = run.save() or {}
    for key, want in (("highscore", ("Int32", 20)), ("clkt", ("Int32", 300)), ("anlt_rc", ("Int32", 1))):
        if save.get(key) != want:
            problems.append("the save's %s is %r, expected %r" % (key, save.get(key), want))
    return problems
