#!/usr/bin/env python3
"""The kit's live controls as a user plays them: velto-data writes the kit test Data folder, velto-player runs
the controls, tweens and words levels headless at 640 x 480 with control scripts, and the control probes' log
lines and the screenshots (against reviewed pictures) show each control working:
- controls (level 10): a drag of the slider's thumb moves it to 0.75 and the bound progress bar follows; a tap
  on the stepped slider sets 0.5 and a drag along its track to 0.8 of it then snaps to 0.75; a drag of the
  list's scroll bar to its end scrolls the list to its last row (its first row gone above the view's top, its
  last at the view's foot, where the list that starts again unscrolled shows its first row and a gap); taps uncheck the saved toggle and check "Hard" in the saved group; the
  sprite naming a missing atlas entry logs one error naming it. A second launch on the same home restores
  the slider, the toggle and the group's choice.
- tweens (level 11): each of the eleven tweens logs its stored fields and ends at its "to" value; a click on
  the button plays the trigger's tween to its end, the next click back, and each click plays the trigger's
  half-second tone at half volume, which the audio kit's play log (VELTO_AUDIO_LOG_PLAYS) says, and nothing
  plays before the first click; the sprite animation flips through the atlas's entries.
- words (level 12): a click on the language button relabels the greeting in French, the next in English;
  the typewriter finishes its line; a line typed into the field and submitted joins the chat list; a
  finger held on the tip button shows the tooltip at the finger (in the reviewed picture).
- camera (level 13): a drag on the map moves the draggable camera so the map follows the finger; a long drag
  past the map's edge springs back to hold the edge at the screen's.
The controls level's bad entries (a sprite naming a missing atlas entry, a callback naming a missing method, a
binding reading a missing member) each log one error naming them, and the rest of the level works.
Usage: check_kit_controls.py VELTO_DATA VELTO_PLAYER SCRATCH REVIEWED_DIR [--update]"""
import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # the helpers sit in the source tree: leave no cache there
from png_pictures import read_png  # noqa: E402
from player_shots import build_data  # noqa: E402

WIDTH, HEIGHT = 640, 480
CONTROLS, TWEENS, WORDS, CAMERA = 10, 11, 12, 13
TOLERANCE = 3
# The share of a picture's pixels that may differ by more than the tolerance (text edges).
SHARE = 0.003
MISSING_ENTRY = "no-such-entry"
MISSING_METHOD = "OnVolume"
MISSING_MEMBER = "valeu"


def px(x, y):
    """Screen pixels from the top left of interface point (x, y): one unit a pixel, the origin in the middle."""
    return WIDTH // 2 + x, HEIGHT // 2 - y


def drag(tick, start, end, steps=10, finger=0):
    """Script lines of a finger put down at `start` at `tick`, moved in `steps` even steps to `end`, a tick
    each, and lifted; and the tick after."""
    lines = ["%d touch down %d %d %d" % (tick, finger, start[0], start[1])]
    for s in range(1, steps + 1):
        tick += 1
        lines.append("%d touch move %d %d %d" % (tick, finger, start[0] + (end[0] - start[0]) * s // steps,
                                                 start[1] + (end[1] - start[1]) * s // steps))
    tick += 1
    lines.append("%d touch up %d %d %d" % (tick, finger, end[0], end[1]))
    return lines, tick + 1


class Runner:
    def __init__(self, velto_player, data, scratch, reviewed, update):
        self.player, self.data, self.scratch, self.reviewed, self.update = velto_player, data, scratch, reviewed, update
        self.home = os.path.join(scratch, "home")
        os.makedirs(self.home)
        self.problems = []

    def launch(self, tag, level, lines, frames, env=None):
        controls = os.path.join(self.scratch, "controls-%s.txt" % tag)
        with open(controls, "w") as f:
            f.write("1 level %d\n" % level + "".join(line + "\n" for line in lines))
        run = subprocess.run([self.player, "--data", self.data, "--home", self.home, "--headless", "--gles", "3",
                              "--size", "%dx%d" % (WIDTH, HEIGHT), "--frames", str(frames), "--script", controls],
                             cwd=self.scratch, capture_output=True, text=True,
                             env=dict(os.environ, **env) if env else None)
        log = run.stdout + run.stderr
        with open(os.path.join(self.scratch, "log-%s.txt" % tag), "w") as f:
            f.write(log)
        if run.returncode != 0:
            sys.exit("the %s launch exited %d:\n%s" % (tag, run.returncode, log[-4000:]))
        if "Exception" in log:
            self.problems.append("the %s launch logs an exception:\n%s" % (tag, log[-4000:]))
        return log

    def shot(self, name):
        return os.path.join(self.scratch, name)

    def compare(self, name):
        """The screenshot `name` against its reviewed picture."""
        shot, reviewed = self.shot(name), os.path.join(self.reviewed, name)
        if not os.path.exists(shot):
            self.problems.append("no screenshot %s" % name)
            return None
        if self.update:
            shutil.copyfile(shot, reviewed)
        rows, expected = read_png(shot), read_png(reviewed)
        differing = sum(1 for a, b in zip(rows, expected) for p, q in zip(a, b)
                        if max(abs(u - v) for u, v in zip(p, q)) > TOLERANCE)
        if differing > SHARE * WIDTH * HEIGHT:
            self.problems.append("%s: %d pixels differ from the reviewed picture by more than %d" %
                                 (name, differing, TOLERANCE))
        return rows

    def expect_lines(self, log, prefix, expected, what):
        lines = [line for line in log.splitlines() if line.startswith(prefix)]
        if lines != expected:
            self.problems.append("%s: the log's %r lines are %s, expected %s" % (what, prefix, lines, expected))


def errors_logged(log):
    found = re.findall(r"; (\d+) errors? logged", log)
    return int(found[-1]) if found else -1


def bad_input_problems(r, log, what):
    """The controls level's three bad entries each log one error naming them, and nothing else logs one."""
    problems = []
    for needle in ("has no sprite " + MISSING_ENTRY, "Could not find method '%s'" % MISSING_METHOD,
                   "UISlider.%s is no field or property of its target" % MISSING_MEMBER):
        found = [line for line in log.splitlines() if needle in line]
        if len(found) != 1:
            problems.append("%s logs %d lines with %r, expected one" % (what, len(found), needle))
    if errors_logged(log) != 3:
        problems.append("%s logs %d errors, expected the three of its bad entries" % (what, errors_logged(log)))
    r.problems += problems


LIST_TOP, LIST_FOOT = px(130, 40 + 120 - 2), px(130, 40 - 120 + 2)  # two pixels inside the view's edges


def list_edge_problems(rows, scrolled):
    """What the list shows two pixels inside its view's top and foot, against a list scrolled to its end
    (gap at the top, the last, blue row at the foot) or an unscrolled one (the first, orange row at the top, a
    gap at the foot)."""
    def looks(point):
        red, _, blue = rows[point[1]][point[0]][:3]
        return "blue" if blue > 150 and red < 100 else "orange" if red > 150 and blue < 100 else \
            "dark" if max(red, blue) < 60 else "%s" % (rows[point[1]][point[0]],)
    expected = {"top": "dark", "foot": "blue"} if scrolled else {"top": "orange", "foot": "dark"}
    shown = {"top": looks(LIST_TOP), "foot": looks(LIST_FOOT)}
    return ["the list's %s shows %s, expected %s" % (edge, shown[edge], expected[edge])
            for edge in ("top", "foot") if shown[edge] != expected[edge]]


def check_controls(r):
    # The slider's thumb sits at 0.25 of the 200-pixel track at (-150, 170).
    thumb = px(-150 - 100 + 50, 170)
    lines, tick = drag(5, thumb, (thumb[0] + 100, thumb[1]))
    # The stepped slider: a tap at the middle of its track, then a drag along the track to 0.8 of it, which
    # snaps to the step at 0.75. (The kit reads no keys on this platform: its touch screen has none.)
    lines += ["%d tap %d %d" % ((tick,) + px(-150, 50))]
    step_lines, tick = drag(tick + 4, px(-150, 50), px(-150 + 60, 50), steps=6)
    lines += step_lines
    # The scroll bar's bar fills the upper half of its 240-pixel track at (230, 40): dragged down by 120 pixels.
    bar_lines, tick = drag(tick, px(230, 100), px(230, -20), steps=12)
    lines += bar_lines
    lines += ["%d tap %d %d" % ((tick,) + px(-220, -80)), "%d tap %d %d" % ((tick + 4,) + px(-60, -80)),
              "%d screenshot %s" % (tick + 40, r.shot("controls-played.png"))]
    log = r.launch("controls", CONTROLS, lines, tick + 44)
    slider = [line for line in log.splitlines() if line.startswith("Slider: value")]
    if not slider or slider[-1] != "Slider: value 0.75" or len(slider) < 3:
        r.problems.append("the slider's drag logs %s, expected a run of values ending at 0.75" % slider)
    progress = [line for line in log.splitlines() if line.startswith("Progress: value")]
    if not progress or progress[-1] != "Progress: value 0.75":
        r.problems.append("the bound progress bar logs %s, expected it to follow the slider to 0.75" % progress)
    r.expect_lines(log, "Steps Slider: value", ["Steps Slider: value 0.25", "Steps Slider: value 0.5",
                                                "Steps Slider: value 0.75"], "the stepped slider's tap and drag")
    bar = [line for line in log.splitlines() if line.startswith("Control Scroll Bar: value")]
    if not bar or bar[-1] != "Control Scroll Bar: value 1":
        r.problems.append("the scroll bar's drag logs %s, expected it to end at 1" % bar)
    r.expect_lines(log, "Sound Toggle: checked", ["Sound Toggle: checked true", "Sound Toggle: checked false"],
                   "the saved toggle's start and tap")
    # With nothing saved yet the group starts with neither checked (no object is named ""); the tap checks Hard.
    r.expect_lines(log, "Hard: checked", ["Hard: checked false", "Hard: checked true"], "the group's tap")
    r.expect_lines(log, "Easy: checked", ["Easy: checked false"], "the group's start")
    bad_input_problems(r, log, "the controls launch")
    played = r.compare("controls-played.png")
    if played:
        # Scrolled to its end by 236 pixels (12 rows 40 apart, 36 high, in a 240-pixel view), the list shows
        # Row 12 (blue) down to the view's foot and the 4-pixel gap above Row 7 at its top; unscrolled, the
        # foot shows the gap below Row 6 and the top Row 1 (orange). So does the relaunch, below.
        problems = list_edge_problems(played, scrolled=True)
        r.problems += ["after the scroll bar's drag " + p for p in problems]

    # The next launch on the same home: the saved options come back.
    log = r.launch("controls-again", CONTROLS, ["20 screenshot %s" % r.shot("controls-restored.png")], 24)
    for line in ("Slider: value 0.75", "Sound Toggle: checked false", "Hard: checked true"):
        if line not in log.splitlines():
            r.problems.append("the relaunch does not restore the saved option: no %r in its log" % line)
    bad_input_problems(r, log, "the relaunch")
    restored = r.compare("controls-restored.png")
    if restored:
        r.problems += ["on the relaunch " + p for p in list_edge_problems(restored, scrolled=False)]


# Each kind's stored 'from', as the probe writes it: where the tween starts when played.
TWEEN_STARTS = {"TweenPosition": "(-250, 150, 0)", "TweenRotation": "(0, 0, 0)", "TweenScale": "(1, 1, 1)",
                "TweenWidth": "40", "TweenHeight": "40", "TweenAlpha": "1", "TweenColor": "(1, 1, 1, 1)",
                "TweenFOV": "60", "TweenOrthoSize": "1", "TweenVolume": "1"}
# And its stored 'to'.
TWEEN_ENDS = {"TweenPosition": "(-250, 60, 0)", "TweenRotation": "(0, 0, 45)", "TweenScale": "(1.5, 0.5, 1)",
              "TweenWidth": "70", "TweenHeight": "80", "TweenAlpha": "0.25", "TweenColor": "(0.2, 0.4, 1, 1)",
              "TweenFOV": "30", "TweenOrthoSize": "2.5", "TweenVolume": "0.25"}


def check_tweens(r):
    button = px(-220, -160)
    log = r.launch("tweens", TWEENS, ["45 screenshot %s" % r.shot("tweens-ended.png"),
                                      "50 tap %d %d" % button, "100 tap %d %d" % button,
                                      "140 screenshot %s" % r.shot("tweens-trigger.png")], 144,
                     env={"VELTO_AUDIO_LOG_PLAYS": "1"})
    kinds = ["TweenPosition", "TweenRotation", "TweenScale", "TweenTransform", "TweenWidth", "TweenHeight",
             "TweenAlpha", "TweenColor", "TweenFOV", "TweenOrthoSize", "TweenVolume"]
    finished = {}
    for line in log.splitlines():
        m = re.match(r"(.+?): (Tween\w+) from (.+?) to (.+?), ends at (.+?)(;.*)$", line)
        if m:
            finished.setdefault(m.group(2), []).append(m.groups())
    for kind in kinds:
        if kind not in finished:
            r.problems.append("%s never finished" % kind)
            continue
        name, _, start, to, end, rest = finished[kind][0]
        if kind == "TweenTransform":
            to = to[to.index("("):]  # "End Mark (x, y, z)"
        if to != end:
            r.problems.append("%s on %s ends at %s, not at its 'to' %s" % (kind, name, end, to))
        if kind in TWEEN_STARTS and start != TWEEN_STARTS[kind]:
            r.problems.append("%s on %s starts from %s, not from %s" % (kind, name, start, TWEEN_STARTS[kind]))
        if kind in TWEEN_ENDS and to != TWEEN_ENDS[kind]:
            r.problems.append("%s on %s goes to %s, not to %s" % (kind, name, to, TWEEN_ENDS[kind]))
        if "duration 0.5 delay 0.1" not in rest or "ignoreTimeScale on" not in rest:
            r.problems.append("%s's stored base fields read back as %r" % (kind, rest))
    # The stored extras read back.
    for kind, extra in (("TweenPosition", "worldSpace off"), ("TweenScale", "updateTable on"),
                        ("TweenWidth", "updateTable on"), ("TweenTransform", "parentWhenFinished on, parent End Mark"),
                        ("TweenRotation", "steeperCurves on")):
        if kind in finished and extra not in finished[kind][0][5]:
            r.problems.append("%s's extra %r is not in %r" % (kind, extra, finished[kind][0][5]))
    trigger = [g for g in finished.get("TweenPosition", []) if g[0] == "Trigger Target"]
    ends = [g[4] for g in trigger]
    if ends != ["(100, -160, 0)", "(-100, -160, 0)"]:
        r.problems.append("the trigger's tween ends at %s, expected forward to (100, -160, 0) and back" % ends)
    r.expect_lines(log, "Tween Button:", ["Tween Button: played its tweens to the end"] * 2, "the tween trigger")
    # The headless player plays into no device; the audio kit's play log says what starts. The trigger's tone
    # (22050 frames, the button's volume 0.5) plays once a click, and nothing plays before the first click
    # (the screenshot at tick 45 comes before it).
    lines = log.splitlines()
    plays = [i for i, line in enumerate(lines) if line.startswith("audio: plays")]
    tone = [i for i in plays if lines[i] == "audio: plays a sound of 22050 frames at volume 0.50"]
    ended = [i for i, line in enumerate(lines) if line.startswith("velto-player: screenshot") and "tweens-ended" in line]
    if len(tone) != 2 or plays != tone or not ended or tone[0] < ended[0]:
        r.problems.append("the trigger's tone: the play log says %s, expected the tone twice after the screenshot "
                          "before the first click (line %s) and nothing else" % ([lines[i] for i in plays], ended))
    # The flipbook shows its stored entry, then the atlas's entries in name order, round and round.
    shown = [line.split(": shows ", 1)[1] for line in log.splitlines() if line.startswith("Flipbook: shows ")]
    cycle = ["bordered", "padded", "simple"]
    if len(shown) < 5 or shown[0] != "simple" or any(b != cycle[(cycle.index(a) + 1) % 3] for a, b in zip(shown[1:], shown[2:])):
        r.problems.append("the sprite animation shows %s, expected the entries in turn" % shown)
    if errors_logged(log) != 0:
        r.problems.append("the tweens level logs errors:\n" + log[-3000:])
    r.compare("tweens-ended.png")
    r.compare("tweens-trigger.png")


STORY_ROWS = (105, 135)
CHAT_ROWS = (365, 395)  # the chat list's newest line, just above the field's top at row 400


def lit_columns(rows, band):
    """The first and last column with a bright pixel in the rows `band`, or None."""
    cols = [x for x in range(WIDTH) if any(max(rows[y][x]) > 128 for y in range(*band))]
    return (cols[0], cols[-1]) if cols else None


def check_words(r):
    button, field = px(250, 190), px(-140, -180)
    log = r.launch("words", WORDS, [
        "8 screenshot %s" % r.shot("words-typing.png"),
        "30 tap %d %d" % button,
        "40 tap %d %d" % field, "45 text \"hello kit\"", "50 key down return", "51 key up return",
        "60 touch down 0 %d %d" % px(250, -100), "75 screenshot %s" % r.shot("words-tip.png"),
        "78 touch up 0 %d %d" % px(250, -100),
        "85 tap %d %d" % button], 90)
    r.expect_lines(log, "Greeting: reads", ["Greeting: reads 'Welcome'", "Greeting: reads 'Bienvenue'",
                                            "Greeting: reads 'Welcome'"], "the language switch")
    r.expect_lines(log, "Story: typewriter", ["Story: typewriter finished, reads 'The kit types this line.'"],
                   "the typewriter")
    r.expect_lines(log, "Chat Field: submitted", ["Chat Field: submitted 'hello kit'"], "the chat field")
    r.expect_lines(log, "Tip Probe:", ["Tip Probe: tooltip 'Tips show here'"], "the tooltip button")
    if errors_logged(log) != 0:
        r.problems.append("the words level logs errors:\n" + log[-3000:])
    typing, french = r.compare("words-typing.png"), r.compare("words-tip.png")
    if typing and french:
        # The story's line (centred at y 120) is part-way typed in the first picture, whole in the second.
        part, whole = lit_columns(typing, STORY_ROWS), lit_columns(french, STORY_ROWS)
        if not part or not whole or not (whole[1] - whole[0] > part[1] - part[0] + 40):
            r.problems.append("the typewriter's line spans %s while typing and %s once finished" % (part, whole))
        # The submitted line joins the chat list just above the field, from the field's left edge (column 30).
        before, after = lit_columns(typing, CHAT_ROWS), lit_columns(french, CHAT_ROWS)
        if before is not None or not after or not (25 <= after[0] <= 40 and after[1] - after[0] > 40):
            r.problems.append("above the chat field, lit columns %s before the line is submitted and %s after" %
                              (before, after))


def located(log, path):
    """The screen points `locate PATH` logged, in order."""
    return [(int(m.group(1)), int(m.group(2))) for m in re.finditer(r"locate '%s' at (-?\d+) (-?\d+)" % re.escape(path), log)]


def check_camera(r):
    marker = "Map Root/Map/Marker"
    lines, tick = drag(10, (400, 300), (280, 250), steps=6)
    lines = ["5 locate " + marker] + lines + ["%d locate %s" % (tick + 40, marker)]
    # A long drag to the right, past the map's left edge: the camera springs back inside the map's bounds.
    long_lines, tick = drag(tick + 50, (100, 200), (600, 200), steps=20)
    lines += long_lines + ["%d locate %s" % (tick + 60, marker), "%d screenshot %s" % (tick + 61, r.shot("camera-held.png"))]
    # Then a short drag from there, 60 pixels left and 30 down, that stays inside the map's bounds (the drags
    # before end on its edges, where the spring back hides how far the map went).
    short_lines, tick = drag(tick + 64, (300, 300), (240, 330), steps=6)
    lines += short_lines + ["%d locate %s" % (tick + 40, marker)]
    log = r.launch("camera", CAMERA, lines, tick + 44)
    points = located(log, marker)
    if len(points) != 4:
        r.problems.append("the camera level locates the marker at %s, expected four places" % points)
        return
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = points
    if (x0, y0) != (370, 240):
        r.problems.append("the marker starts at %s, expected the map's middle tile at (370, 240)" % ((x0, y0),))
    # The finger went 120 pixels left and 50 up; the map follows it, momentum carrying it a little further.
    if not (100 <= x0 - x1 <= 200 and 40 <= y0 - y1 <= 100):
        r.problems.append("after the drag the marker is at %s, expected it carried left and up with the finger" % ((x1, y1),))
    # Held at the map's left edge: the map's left side on the screen's, the marker 550 pixels in.
    if x2 != 550 or y2 != y1:
        r.problems.append("after the long drag the marker is at %s, expected (550, %d) with the map's edge at the "
                          "screen's" % ((x2, y2), y1))
    # The map follows the finger as far along either axis: twice as far across as down.
    if not (25 <= x2 - x3 <= 60 and 12 <= y3 - y2 <= 30) or abs((x2 - x3) / (y3 - y2) - 2) > 0.25:
        r.problems.append("after the short drag the marker is at %s, expected it carried left and down with the "
                          "finger from %s" % ((x3, y3), (x2, y2)))
    r.compare("camera-held.png")
    if errors_logged(log) != 0:
        r.problems.append("the camera level logs errors:\n" + log[-3000:])


def main():
    velto_data, velto_player, scratch, reviewed = (os.path.abspath(a) for a in sys.argv[1:5])
    update = "--update" in sys.argv[5:]
    data = build_data(velto_data, "kittests", scratch, "Kit")
    r = Runner(velto_player, data, scratch, reviewed, update)
    check_controls(r)
    check_tweens(r)
    check_words(r)
    check_camera(r)
    if r.problems:
        sys.exit("\n".join(r.problems))
    print("kit controls: sliders, scroll bar, saved toggles, eleven tweens, trigger, language switch, typewriter, "
          "chat, tooltip and draggable camera work as played")


if __name__ == "__main__":
    main()
