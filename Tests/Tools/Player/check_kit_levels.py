#!/usr/bin/env python3
"""Renders the widget kit's levels as a user would: velto-data writes the kit test Data folder, velto-player
loads a level headless with a control script and takes a screenshot, on OpenGL ES 3 and 2 (the corner level
in landscape and portrait). Each picture is
compared with one composed here from the level's numbers (Tools/DataBuilder/KitTestData.cpp), within 2 per
channel; on a mismatch the expected picture and the difference are written next to the screenshot.
Usage: check_kit_levels.py VELTO_DATA VELTO_PLAYER SCRATCH [GLES]
With GLES (3 or 2) only that generation's pictures are taken: CTest runs the two as entries of their own, spread
over its cores."""
import math
import os
import re
import subprocess
import sys
from itertools import chain
from operator import sub

sys.dont_write_bytecode = True  # the helpers sit in the source tree: leave no cache there
from png_pictures import read_png, write_png  # noqa: E402
from player_shots import build_data, shoot_level  # noqa: E402

WIDTH, HEIGHT = 640, 480
TOLERANCE = 2
BACKGROUND = (0.0, 0.0, 0.0)


def byte(v):
    return int(min(max(v, 0.0), 1.0) * 255 + 0.5)


class Canvas:
    """Colours in 0..1, indexed from the bottom left as the interface's pixels are."""

    def __init__(self, width=WIDTH, height=HEIGHT):
        self.width, self.height = width, height
        self.px = [[BACKGROUND for _ in range(width)] for _ in range(height)]

    def blend(self, x, y, colour, alpha):
        if alpha <= 0:
            return
        d = self.px[y][x]
        self.px[y][x] = tuple(s * alpha + t * (1 - alpha) for s, t in zip(colour, d))

    def rect(self, cx, cy, w, h, colour, alpha, coverage=None):
        """A quad of w x h interface pixels centred at (cx, cy) from the screen centre."""
        x0, y0 = WIDTH // 2 + cx - w / 2, HEIGHT // 2 + cy - h / 2
        for y in range(max(0, int(y0)), min(HEIGHT, int(y0 + h))):
            row = self.px[y]
            for x in range(max(0, int(x0)), min(WIDTH, int(x0 + w))):
                # blend(), inlined: the composed pictures' cost is here.
                a = alpha * (coverage(x, y) if coverage else 1.0)
                if a > 0:
                    row[x] = tuple(s * a + t * (1 - a) for s, t in zip(colour, row[x]))

    def fill(self, x0, y0, x1, y1, colour):
        """An opaque quad from (x0, y0) to (x1, y1) in screen pixels from the bottom left: a pixel is covered
        when its centre lies inside, left and bottom edges included."""
        left, right = max(0, math.ceil(x0 - 0.5)), min(self.width, math.ceil(x1 - 0.5))
        for y in range(max(0, math.ceil(y0 - 0.5)), min(self.height, math.ceil(y1 - 0.5))):
            if right > left:
                self.px[y][left:right] = [colour] * (right - left)

    def rows(self):
        # A picture holds few colours: each is turned into bytes once.
        bytes_of, rows = {}, []
        for y in reversed(range(self.height)):
            row = self.px[y]
            for colour in set(row).difference(bytes_of):
                bytes_of[colour] = tuple(byte(c) for c in colour)
            rows.append(list(map(bytes_of.__getitem__, row)))
        return rows


def alpha_byte(a):
    # Vertex colours are bytes: the widget's alpha goes through 8 bits on its way to the blend.
    return int(a * 255) / 255


def soft_clip(cx, cy, w, h, softness):
    """Coverage of a soft-clipped region centred at (cx, cy): opaque inside less the soft border, a linear
    ramp across it, nothing outside; taken at pixel centres."""
    mx, my = WIDTH / 2 + cx, HEIGHT / 2 + cy

    def cover(x, y):
        fx = (w / 2 - abs(x + 0.5 - mx)) / softness[0]
        fy = (h / 2 - abs(y + 0.5 - my)) / softness[1]
        return min(max(min(fx, fy), 0.0), 1.0)
    return cover


def panels_picture():
    """Level 1: an opaque 100 x 50 quad at the origin, a half-transparent one above it at (40, 20), and a
    screen-filling quad in a panel at (-170, 130) soft-clipped to 200 x 100 with softness 4."""
    c = Canvas()
    c.rect(0, 0, 100, 50, (1.0, 0.6, 0.2), 1.0)
    c.rect(40, 20, 100, 50, (0.2, 0.4, 1.0), alpha_byte(0.5))
    c.rect(0, 0, WIDTH, HEIGHT, (0.2, 0.8, 0.4), 1.0, soft_clip(-170, 130, 200, 100, (4, 4)))
    return c.rows()


# The kit atlas (Tools/DataBuilder/KitTestData.cpp): a 64 x 64 texture, image space (y down).
BORDER_LEFT, BORDER_RIGHT, BORDER_TOP, BORDER_BOTTOM = 5, 6, 5, 6
QUADRANTS = {(0, 0): (220, 40, 40), (1, 0): (40, 180, 60), (0, 1): (40, 80, 220), (1, 1): (230, 210, 40)}
CORNER, EDGE, CENTRE, VIOLET = (200, 40, 200), (240, 150, 30), (30, 150, 150), (150, 80, 200)
SIMPLE, BORDERED = (0, 0, 16, 16), (16, 0, 24, 24)


def atlas_texel(x, y):
    """(r, g, b, a) of the atlas texel at (x, y) from the top left, in 0..1."""
    colour = None
    if x < 16 and y < 16:
        colour = QUADRANTS[(x // 8, y // 8)]
    elif 16 <= x < 40 and y < 24:
        edge_x = x - 16 < BORDER_LEFT or x - 16 >= 24 - BORDER_RIGHT
        edge_y = y < BORDER_TOP or y >= 24 - BORDER_BOTTOM
        colour = CORNER if edge_x and edge_y else EDGE if edge_x or edge_y else CENTRE
    elif x < 31 and 24 <= y < 44:
        colour = VIOLET
    if colour is None:
        return (0.0, 0.0, 0.0, 0.0)
    return tuple(c / 255 for c in colour) + (1.0,)


def image(c, cx, cy, w, h, sample):
    """A quad of w x h pixels with its bottom-left corner at (cx, cy) from the screen centre; sample(i, j) gives
    the texel for the pixel i from the left and j from the top."""
    x0, y0 = WIDTH // 2 + cx, HEIGHT // 2 + cy
    for j in range(h):
        for i in range(w):
            r, g, b, a = sample(i, j)
            c.blend(x0 + i, y0 + h - 1 - j, (r, g, b), a)


def in_cell(cell, scale):
    """Nearest texels of an atlas cell drawn `scale` pixels per texel."""
    return lambda i, j: atlas_texel(cell[0] + i // scale, cell[1] + j // scale)


def nine_slice(size, start, end, cell_size):
    """The texel along one axis for a pixel of a sliced sprite: the borders 1:1 at both ends, the middle
    stretched over the rest."""
    def texel(p):
        if p < start:
            return p
        if p >= size - end:
            return cell_size - (size - p)
        return start + (p - start) * (cell_size - start - end) // (size - start - end)
    return texel


def sprites_picture():
    """Level 2: atlas sprites of each shape in a row at y 120, the whole atlas texture and a trimmed engine
    sprite below."""
    c = Canvas()
    image(c, -240 - 16, 120 - 16, 32, 32, in_cell(SIMPLE, 2))                       # simple, 2 pixels a texel
    sx, sy = nine_slice(100, BORDER_LEFT, BORDER_RIGHT, 24), nine_slice(60, BORDER_TOP, BORDER_BOTTOM, 24)
    image(c, -120 - 50, 120 - 30, 100, 60, lambda i, j: atlas_texel(BORDERED[0] + sx(i), sy(j)))  # sliced
    # 31 x 20 with one pixel of right padding drawn 64 x 42: 62 wide, its right edge 2 in.
    image(c, -32, 120 - 21, 62, 42, lambda i, j: atlas_texel(i // 2, 24 + j * 20 // 42))
    image(c, 120 - 24, 120 - 16, 48, 32, lambda i, j: atlas_texel(i % 16, j % 16))  # tiled 3 x 2
    image(c, 240 - 16, 120 - 16, 16, 32, in_cell(SIMPLE, 2))                        # filled: the left half
    image(c, -150 - 64, -100 - 64, 128, 128, lambda i, j: atlas_texel(i // 2, j // 2))  # the texture widget
    # The engine sprite: 20 x 20 with the 16 x 16 cell 2 in on each side, drawn 40 x 40.
    image(c, 100 - 16, -100 - 16, 32, 32, in_cell(SIMPLE, 2))
    return c.rows()


def text_picture():
    """Level 5, the game screen of Tools/DataBuilder/KitTextData.cpp: its glyphs come from FreeType, so the
    picture is a reviewed screenshot kept with the kit's test data rather than one composed here."""
    here = os.path.dirname(os.path.abspath(__file__))
    return read_png(os.path.join(here, "..", "..", "WidgetKit", "Data", "kit-text-level.png"))


def round_away(v):
    """Nearest whole number, halves away from zero, as the kit rounds placements and sizes."""
    return math.copysign(math.floor(abs(v) + 0.5), v)


# The corner level (kKitCorner* of Tools/DataBuilder/KitTestData.h): a root constrained to a height of 720.
ACTIVE_HEIGHT = 720
BUTTON_W, BUTTON_H, INSET_X, INSET_Y = 100, 60, 60, 40
CORNER_BACKGROUND, CORNER_BUTTON = (0.1, 0.2, 0.5), (1.0, 0.6, 0.2)


def corner_picture(width, height):
    """The background stretched over the camera's view (its width in virtual pixels rounded), and the button's
    centre pinned INSET_X, INSET_Y virtual pixels in from the top-right corner of the screen in virtual pixels."""
    c = Canvas(width, height)
    scale = height / ACTIVE_HEIGHT  # screen pixels per virtual pixel
    bw = round_away(width * ACTIVE_HEIGHT / height)
    c.fill(width / 2 - bw * scale / 2, 0, width / 2 + bw * scale / 2, height, CORNER_BACKGROUND)
    ratio = ACTIVE_HEIGHT / height * 0.5
    bx, by = round_away(width * ratio - INSET_X), round_away(height * ratio - INSET_Y)
    c.fill(width / 2 + (bx - BUTTON_W / 2) * scale, height / 2 + (by - BUTTON_H / 2) * scale,
           width / 2 + (bx + BUTTON_W / 2) * scale, height / 2 + (by + BUTTON_H / 2) * scale, CORNER_BUTTON)
    return c.rows()


# The list level (kKitList* of Tools/DataBuilder/KitListData.h): a view at x -60 soft-clipped to 240 x 320
# (softness 4) over 30 items of 220 x 36, 40 apart, the first one's top 4 below the region's top; a scroll bar
# of 12 x 320 at x 90 whose bar shows the visible share of the 1196 units of content from the top.
LIST_VIEW_X, LIST_CLIP_W, LIST_CLIP_H, LIST_SOFT = -60, 240, 320, 4
LIST_ITEMS, LIST_ITEM_W, LIST_ITEM_H, LIST_PITCH = 30, 220, 36, 40
LIST_BAR_X, LIST_BAR_W = 90, 12
LIST_COLOURS = ((0.9, 0.5, 0.2), (0.2, 0.6, 0.9))


def list_picture():
    """Level 6 at rest at its top, where a pull past the top springs back to."""
    c = Canvas()
    clip = soft_clip(LIST_VIEW_X, 0, LIST_CLIP_W, LIST_CLIP_H, (LIST_SOFT, LIST_SOFT))
    top = LIST_CLIP_H / 2 - LIST_SOFT
    for i in range(LIST_ITEMS):
        y = top - LIST_ITEM_H / 2 - LIST_PITCH * i
        c.rect(LIST_VIEW_X, y, LIST_ITEM_W, LIST_ITEM_H, LIST_COLOURS[i % 2], 1.0, clip)
    content = LIST_PITCH * (LIST_ITEMS - 1) + LIST_ITEM_H
    visible = (LIST_CLIP_H - 2 * LIST_SOFT) / content
    x0, x1 = WIDTH / 2 + LIST_BAR_X - LIST_BAR_W / 2, WIDTH / 2 + LIST_BAR_X + LIST_BAR_W / 2
    c.fill(x0, HEIGHT / 2 - LIST_CLIP_H / 2, x1, HEIGHT / 2 + LIST_CLIP_H / 2, (0.25, 0.25, 0.25))
    c.fill(x0, HEIGHT / 2 + LIST_CLIP_H / 2 - LIST_CLIP_H * visible, x1, HEIGHT / 2 + LIST_CLIP_H / 2, (0.9, 0.9, 0.9))
    return c.rows()


def pull_script():
    """A finger in the list's column pulls it 200 pixels down past its top and lets go at tick 26."""
    lines = ["5 touch down 0 260 150"] + ["%d touch move 0 260 %d" % (5 + i, 150 + 10 * i) for i in range(1, 21)]
    return "\n".join(lines + ["26 touch up 0 260 350"]) + "\n"


# The drag level (kKitPage*, kKitWrap*, kKitBox*, kKitCard* and kKitItem* of Tools/DataBuilder/KitDragData.h):
# a paging list clipped to 200 x 80 at (-150, 150) over five items of 90 x 70, 100 apart from its centre; a
# wrapped list clipped to 300 x 80 at (-150, 0) whose five items Start leaves at 0, 100, 200, -200 and -100; two
# boxes of 240 x 100 at (-150, -150) and (150, -150) whose grids start 80 left of their centres, 60 apart.
DRAG_ITEM_W, DRAG_ITEM_H, DRAG_PITCH = 90, 70, 100
DRAG_BOX_W, DRAG_BOX_H, DRAG_BOX_Y, DRAG_GRID_X = 240, 100, -150, -80
DRAG_BOX_COLOUR, DRAG_CARD_COLOUR, DRAG_CARD = (0.25, 0.3, 0.35), (0.95, 0.85, 0.3), 50


def hard_clip(cx, cy, w, h):
    """Coverage of a clipped region without soft edges centred at (cx, cy), taken at pixel centres."""
    mx, my = WIDTH / 2 + cx, HEIGHT / 2 + cy
    return lambda x, y: 1.0 if abs(x + 0.5 - mx) < w / 2 and abs(y + 0.5 - my) < h / 2 else 0.0


def drag_picture():
    """Level 9 once the first card has been dragged from the left box into the right one."""
    c = Canvas()
    page = hard_clip(-150, 150, 200, DRAG_ITEM_H + 10)
    for i in range(5):
        c.rect(-150 + DRAG_PITCH * i, 150, DRAG_ITEM_W, DRAG_ITEM_H, LIST_COLOURS[i % 2], 1.0, page)
    wrap = hard_clip(-150, 0, 300, DRAG_ITEM_H + 10)
    for i, x in enumerate((0, 100, 200, -200, -100)):
        c.rect(-150 + x, 0, DRAG_ITEM_W, DRAG_ITEM_H, LIST_COLOURS[i % 2], 1.0, wrap)
    for box_x in (-150, 150):
        c.rect(box_x, DRAG_BOX_Y, DRAG_BOX_W, DRAG_BOX_H, DRAG_BOX_COLOUR, 1.0)
        # The first slot of each grid: the second card closed up on the left, the first card dropped on the right.
        c.rect(box_x + DRAG_GRID_X, DRAG_BOX_Y, DRAG_CARD, DRAG_CARD, DRAG_CARD_COLOUR, 1.0)
    return c.rows()


def drop_script():
    """A finger takes the first card (at -230, -150) to the right box's centre, 10 pixels a tick, and lets go."""
    lines = ["5 touch down 0 90 390"] + ["%d touch move 0 %d 390" % (5 + i, 90 + 10 * i) for i in range(1, 39)]
    return "\n".join(lines + ["44 touch up 0 470 390"]) + "\n"


# Control lines a level runs before its screenshot, and the tick of the screenshot (6 otherwise).
CONTROLS = {"list": (pull_script(), 150)}
CONTROLS["drag"] = (drop_script(), 90)

# Build indices: kKitPanelsLevel, kKitSpritesLevel, kKitCornerLevel and kKitTextLevel of Tools/DataBuilder/Kit*Data.h;
# the screen sizes each is taken at.
LEVELS = {"panels": (2, [(WIDTH, HEIGHT)], lambda w, h: panels_picture()),
          "sprites": (3, [(WIDTH, HEIGHT)], lambda w, h: sprites_picture()),
          "corner": (4, [(1136, 640), (640, 1136)], corner_picture),
          "text": (5, [(WIDTH, HEIGHT)], lambda w, h: text_picture()),
          "list": (6, [(WIDTH, HEIGHT)], lambda w, h: list_picture())}
# kKitDragLevel of Tools/DataBuilder/KitDragData.h.
LEVELS["drag"] = (9, [(WIDTH, HEIGHT)], lambda w, h: drag_picture())
# The corner level started in landscape, the device then turned to portrait: its UI camera's resize watch
# re-anchors the button and re-stretches the background, as if it had started in portrait.
LEVELS["corner-turned"] = (4, [(1136, 640)], lambda w, h: corner_picture(h, w))
CONTROLS["corner-turned"] = ("3 orient portrait\n", 8)


def compare(expected, actual):
    """The differing pixels' count, the first one, and a picture of the differences (x 16)."""
    count, first = 0, None
    height, width = len(expected), len(expected[0])
    if (len(actual), len(actual[0])) != (height, width):
        return height * width, "the screenshot is %d x %d" % (len(actual[0]), len(actual)), expected
    for y in range(height):
        if expected[y] == actual[y]:  # the usual case, compared at C speed
            continue
        # A row off by no more than the tolerance anywhere, also found at C speed.
        if max(map(abs, map(sub, bytes(chain.from_iterable(expected[y])), bytes(chain.from_iterable(actual[y]))))) \
                <= TOLERANCE:
            continue
        for x, (e, a) in enumerate(zip(expected[y], actual[y])):
            if e != a and (abs(e[0] - a[0]) > TOLERANCE or abs(e[1] - a[1]) > TOLERANCE or
                           abs(e[2] - a[2]) > TOLERANCE):
                count += 1
                if first is None:
                    first = "(%d, %d from the bottom left) reads %s, expected %s" % (x, height - 1 - y, a, e)
    # The picture of the differences only when there are some: it is for the person looking into a failure.
    diff = [[tuple(min(255, abs(p - q) * 16) for p, q in zip(e, a)) for e, a in zip(erow, arow)]
            for erow, arow in zip(expected, actual)] if count else []
    return count, first, diff


def help_problems(velto_data):
    """velto-data's help names each of the kit levels 1 to 9 once in its kittests paragraph."""
    text = subprocess.run([velto_data, "--help"], capture_output=True, text=True).stdout
    start = text.find("  kittests OUT")
    end = re.compile(r"\n  \S").search(text, start + 1) if start >= 0 else None
    paragraph = text[start:end.start() if end else len(text)] if start >= 0 else ""
    counts = {n: len(re.findall(r"\blevel %d\b" % n, paragraph)) for n in range(1, 10)}
    wrong = {n: c for n, c in counts.items() if c != 1}
    return ["velto-data --help names kit levels %s (level: times) other than once each" % wrong] if wrong else []


def main():
    if len(sys.argv) not in (4, 5) or sys.argv[4:] not in ([], ["3"], ["2"]):
        sys.exit(__doc__)
    velto_data, velto_player, scratch = sys.argv[1:4]
    generations = [int(sys.argv[4])] if len(sys.argv) == 5 else [3, 2]
    data = build_data(velto_data, "kittests", scratch, "Kit")
    # The help is velto-data's alone: one entry judges it.
    problems = help_problems(velto_data) if 3 in generations else []
    for name, (level, sizes, compose) in LEVELS.items():
        for width, height in sizes:
            expected = compose(width, height)
            for gles in generations:
                tag = "%s-%dx%d-es%d" % (name, width, height, gles)
                what = "%s at %d x %d on OpenGL ES %d" % (name, width, height, gles)
                shot = os.path.join(scratch, "kit-%s.png" % tag)
                controls = os.path.join(scratch, "controls-%s.txt" % tag)
                lines, tick = CONTROLS.get(name, ("", 6))
                code, log = shoot_level(velto_player, data, scratch, level, shot, controls, gles, (width, height),
                                        shot_frame=tick, frames=tick + 2, lines=lines)
                if code != 0 or not os.path.exists(shot):
                    problems.append("%s failed (exit %d):\n%s" % (what, code, log[-3000:]))
                    continue
                for line in log.splitlines():
                    # Exceptions, script faults, and anything the kit's classes or the level's loading have to say.
                    if "Exception" in line or line.startswith("UI") or "read from a file" in line or \
                            ("script" in line and ("missing" in line or "could not" in line)):
                        problems.append("%s logs: %s" % (what, line))
                count, first, diff = compare(expected, read_png(shot))
                if count:
                    base = os.path.join(scratch, "kit-%s" % tag)
                    write_png(base + "-expected.png", expected)
                    write_png(base + "-diff.png", diff)
                    problems.append("%s: %d pixels differ by more than %d, first %s; see %s-*.png" %
                                    (what, count, TOLERANCE, first, base))
    if problems:
        sys.exit("\n".join(problems))
    print("kit levels: %s match their composed pictures on OpenGL ES %s" % (", ".join(LEVELS),
                                                                              " and ".join(map(str, generations))))


if __name__ == "__main__":
    main()
