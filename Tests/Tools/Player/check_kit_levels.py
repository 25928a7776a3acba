#!/usr/bin/env python3
"""Renders the widget kit's levels as a user would: velto-data writes the kit test Data folder, velto-player
loads a level headless with a control script and takes a screenshot, on OpenGL ES 3 and 2. Each picture is
compared with one composed here from the level's numbers (Tools/DataBuilder/KitTestData.cpp), within 2 per
channel; on a mismatch the expected picture and the difference are written next to the screenshot.
Usage: check_kit_levels.py VELTO_DATA VELTO_PLAYER SCRATCH"""
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # the helper sits in the source tree: leave no cache there
from png_pictures import read_png, write_png  # noqa: E402

WIDTH, HEIGHT = 640, 480
TOLERANCE = 2
BACKGROUND = (0.0, 0.0, 0.0)


def byte(v):
    return int(min(max(v, 0.0), 1.0) * 255 + 0.5)


class Canvas:
    """Colours in 0..1, indexed from the bottom left as the interface's pixels are."""

    def __init__(self):
        self.px = [[BACKGROUND for _ in range(WIDTH)] for _ in range(HEIGHT)]

    def blend(self, x, y, colour, alpha):
        if alpha <= 0:
            return
        d = self.px[y][x]
        self.px[y][x] = tuple(s * alpha + t * (1 - alpha) for s, t in zip(colour, d))

    def rect(self, cx, cy, w, h, colour, alpha, coverage=None):
        """A quad of w x h interface pixels centred at (cx, cy) from the screen centre."""
        x0, y0 = WIDTH // 2 + cx - w / 2, HEIGHT // 2 + cy - h / 2
        for y in range(max(0, int(y0)), min(HEIGHT, int(y0 + h))):
            for x in range(max(0, int(x0)), min(WIDTH, int(x0 + w))):
                self.blend(x, y, colour, alpha * (coverage(x, y) if coverage else 1.0))

    def rows(self):
        return [[tuple(byte(c) for c in self.px[y][x]) for x in range(WIDTH)] for y in reversed(range(HEIGHT))]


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
    """Level 4, the game screen of Tools/DataBuilder/KitTextData.cpp: its glyphs come from FreeType, so the
    picture is a reviewed screenshot kept with the kit's test data rather than one composed here."""
    here = os.path.dirname(os.path.abspath(__file__))
    return read_png(os.path.join(here, "..", "..", "WidgetKit", "Data", "kit-text-level.png"))


# Build indices: kKitPanelsLevel, kKitSpritesLevel and kKitTextLevel of Tools/DataBuilder/Kit*Data.h.
LEVELS = {"panels": (2, panels_picture), "sprites": (3, sprites_picture), "text": (4, text_picture)}


def compare(expected, actual):
    """The differing pixels' count, the first one, and a picture of the differences (x 16)."""
    count, first, diff = 0, None, []
    for y in range(HEIGHT):
        line = []
        for x in range(WIDTH):
            e, a = expected[y][x], actual[y][x]
            worst = max(abs(p - q) for p, q in zip(e, a))
            if worst > TOLERANCE:
                count += 1
                if first is None:
                    first = "(%d, %d from the bottom left) reads %s, expected %s" % (x, HEIGHT - 1 - y, a, e)
            line.append(tuple(min(255, abs(p - q) * 16) for p, q in zip(e, a)))
        diff.append(line)
    return count, first, diff


def main():
    velto_data, velto_player, scratch = sys.argv[1:4]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    data = os.path.join(scratch, "Kit", "Data")
    built = subprocess.run([velto_data, "kittests", data], capture_output=True, text=True)
    if built.returncode != 0:
        sys.exit("velto-data kittests failed:\n" + built.stdout + built.stderr)
    problems = []
    for name, (level, compose) in LEVELS.items():
        expected = compose()
        for gles in (3, 2):
            shot = os.path.join(scratch, "kit-%s-es%d.png" % (name, gles))
            controls = os.path.join(scratch, "controls-%s.txt" % name)
            with open(controls, "w") as f:
                f.write("1 level %d\n6 screenshot %s\n" % (level, shot))
            run = subprocess.run([velto_player, "--data", data, "--home", os.path.join(scratch, "home"),
                                  "--headless", "--gles", str(gles), "--size", "%dx%d" % (WIDTH, HEIGHT),
                                  "--frames", "8", "--script", controls], capture_output=True, text=True)
            log = run.stdout + run.stderr
            if run.returncode != 0 or not os.path.exists(shot):
                problems.append("the %s level on OpenGL ES %d failed (exit %d):\n%s" % (name, gles, run.returncode,
                                                                                        log[-3000:]))
                continue
            for line in log.splitlines():
                # Exceptions, and anything the kit's classes or the level's loading have to say.
                if "Exception" in line or line.startswith("UI") or "read from a file" in line:
                    problems.append("%s on OpenGL ES %d logs: %s" % (name, gles, line))
            count, first, diff = compare(expected, read_png(shot))
            if count:
                base = os.path.join(scratch, "kit-%s-es%d" % (name, gles))
                write_png(base + "-expected.png", expected)
                write_png(base + "-diff.png", diff)
                problems.append("%s on OpenGL ES %d: %d pixels differ by more than %d, first %s; see %s-*.png" %
                                (name, gles, count, TOLERANCE, first, base))
    if problems:
        sys.exit("\n".join(problems))
    print("kit levels: %s match their composed pictures on OpenGL ES 3 and 2" % ", ".join(LEVELS))


if __name__ == "__main__":
    main()
