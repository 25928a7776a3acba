"""The sound and music buttons: a tap in the menu changes each one's icon, but the save gets the setting only at
the next death, so a launch that ends before any run leaves the file as it was. On the next launch sound is
muted in the menu, a run starts, a tap where the sound button was does nothing during the run, and the death
writes sound muted (and music still on) to the file."""
import regions
from check_game import SEEDED

FRAMES = 170
ARGS = []
SEED = SEEDED


def icon(rows, at):
    x, y = at
    return [rows[j][i] for j in range(y - 15, y + 15) for i in range(x - 15, x + 15)]


def changed(a, b):
    """The share of an icon's pixels that moved by more than 40 in some channel."""
    return sum(1 for p, q in zip(a, b) if max(abs(u - v) for u, v in zip(p, q)) > 40) / float(len(a))


def mutes(run):
    entries = run.save() or {}
    return [entries.get(key, (None, False))[1] for key in ("mute_sounds", "mute_music")]


def check(run):
    sound, music = regions.place(run.log, "PreStart/Sound"), regions.place(run.log, "PreStart/Music")
    if not sound or not music:
        return ["the menu shows no sound or music button (%s, %s)" % (sound, music)]
    problems = []
    on, off = run.pixels("icons-on.png"), run.pixels("icons-off.png")
    for name, at in (("sound", sound), ("music", music)):
        if changed(icon(on, at), icon(off, at)) < 0.05:
            problems.append("the %s button's icon did not change when tapped in the menu" % name)
    if mutes(run) != [False, False]:
        problems.append("the toggles reached the file before any death: mute sounds, music = %s" % mutes(run))
    # The next launch: sound off in the menu, then a run, a tap at the sound button's place, the death.
    script = ["100 tap object PreStart/Sound", "130 tap 160 400", "200 tap %d %d" % sound, "230 screenshot running.png"]
    code, log = run.launch(script, frames=800)
    problems += run.launch_problems("the second launch", code, log)
    if regions.tap_to_play_shows(run.pixels("running.png")):
        problems.append("the second launch's run did not start")
    if "Scores" not in [e["event_id"] for e in run.events()]:
        problems.append("the second launch's run did not end")
    if mutes(run) != [True, False]:
        problems.append("after the run's death the file's mute sounds, music are %s, expected muted sound only"
                        % mutes(run))
    return problems
