#!/usr/bin/env python3
"""The sample's shadow level as a developer looks at it: velto-data writes the sample, velto-player runs the
shadow level (7, hard shadows) and its soft twin (15) headless at 480 x 320 and 960 x 640 and takes one
screenshot at tick 20. Each picture must match its reviewed picture away from the colour edges, and show
shadows without the three faults a developer sees at once:
- speckles: on the cube's lit faces no pixel much darker than its neighbours (a surface shadowing itself;
  the lights' bias is small, so this is what the caster pass's slope offset prevents);
- ragged edges: across each light's shadow edge on the floor (the sun's, the spot's and the point light's)
  a monotone profile, its crossings on a straight line (a hard edge within a pixel, a soft one within a pixel
  and a half); a hard edge point-sampled from the map, each pixel lit or shadowed (so it keeps the texel
  staircase's one-pixel teeth where it runs along pixel centres); the point light's soft edge filtered, most
  profiles across it passing through values between shadow and light;
- lit patches: on the floor away from the shadows' outlines no step larger than the lighting's own change
  between neighbouring pixels, and no channel clipped at white (a clipped channel hides a shadow in it, which
  then shows in the other channels alone, as a patch of another colour).
The same two levels seen through the light pre-pass (16 and 17) at 960 x 640 are judged against the forward
pictures of the run, as well as against their reviewed pictures:
- the cube's lit faces as on the forward path (the front face, which the sun alone lights, pixel for pixel);
- the floor as on the forward path away from the sun's shadow outline, within the rounding of the pre-pass's
  8-bit light buffer (which keeps exp2(-light), one byte a step of about 2 levels here, and each light's
  factor rounded as it is multiplied in: up to 5 where two step together);
- along the sun's outline, where the pre-pass blurs the collected shadows by the light's softness (a spread
  of 0.8 x 4 pixels at up to twice that on a large screen, so the ramp is wider than the forward path's by
  design), each pixel between the darkest and the lightest the forward picture has within the blur's reach,
  and no grain: no pixel much off the mean of its neighbours.
The places come from the level's geometry (Tools/DataBuilder/SampleData.cpp): the camera, the cube, the
floor and the three lights.
Usage: check_shadow_level.py VELTO_DATA VELTO_PLAYER SCRATCH EXPECTED_DIR --gles 2|3 [--update]
       check_shadow_level.py --judge PICTURE.png hard|soft  (the fault checks of one screenshot of either size)
       check_shadow_level.py --prepass FORWARD.png PREPASS.png hard|soft  (a pre-pass screenshot against the
       forward one)"""
import math
import os
import re
import shutil
import sys

sys.dont_write_bytecode = True  # the helpers sit in the source tree: leave no cache there
from check_sample_levels import compare  # noqa: E402
from png_pictures import read_png  # noqa: E402
from player_shots import build_data, run_player  # noqa: E402

# kSampleShadowLevel, kSampleSoftShadowLevel and their pre-pass twins of Tools/DataBuilder/SampleData.h.
LEVELS = {"hard": 7, "soft": 15}
PREPASS_LEVELS = {"hard": 16, "soft": 17}
SIZES = [(480, 320), (960, 640)]
PREPASS_SIZE = (960, 640)
SHOT_TICK = 20

# The level: the camera at (0, 6, -8) pitched 36.87 degrees down (it looks at the floor's middle), 60 degrees
# of vertical view; the unit cube centred at (0, 1.5, 0); the floor from -5 to 5 in x and z at height 0.
EYE = (0.0, 6.0, -8.0)
FORWARD, UP, RIGHT = (0.0, -0.6, 0.8), (0.0, 0.8, 0.6), (1.0, 0.0, 0.0)
TAN_HALF_FOV = math.tan(math.radians(30.0))
CUBE = [(x, y, z) for x in (-0.5, 0.5) for y in (1.0, 2.0) for z in (-0.5, 0.5)]
FLOOR = [(-5.0, 0.0, -5.0), (5.0, 0.0, -5.0), (5.0, 0.0, 5.0), (-5.0, 0.0, 5.0)]
# The sun shines along the forward direction of its rotation (60, 30, 0); the spot and the point light.
SUN = (0.25, -0.8660254, 0.4330127)
SPOT, LAMP = (2.0, 4.0, 0.0), (-2.0, 3.0, 0.0)
# The cube's faces the camera sees: the front one (z = -0.5, lit by the sun) and the top (lit by all three).
FACES = {"front": [(-0.5, 1.0, -0.5), (0.5, 1.0, -0.5), (0.5, 2.0, -0.5), (-0.5, 2.0, -0.5)],
         "top": [(-0.5, 2.0, -0.5), (0.5, 2.0, -0.5), (0.5, 2.0, 0.5), (-0.5, 2.0, 0.5)]}


def sub(a, b):
    return tuple(p - q for p, q in zip(a, b))


def dot(a, b):
    return sum(p * q for p, q in zip(a, b))


def project(p, width, height):
    """A world point's pixel position (x right, y down from the top left)."""
    v = sub(p, EYE)
    depth = dot(v, FORWARD)
    ndc_x = dot(v, RIGHT) / (depth * TAN_HALF_FOV * width / height)
    ndc_y = dot(v, UP) / (depth * TAN_HALF_FOV)
    return ((ndc_x + 1) * 0.5 * width, (1 - ndc_y) * 0.5 * height)


def hull(points):
    """Convex hull of 2D points, counter-clockwise."""
    pts = sorted(set(points))
    if len(pts) < 3:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def shadow_outline(light, directional):
    """The cube's shadow on the floor as a world polygon (y = 0)."""
    floor = []
    for c in CUBE:
        if directional:
            t = -c[1] / light[1]
            floor.append((c[0] + t * light[0], c[2] + t * light[2]))
        else:
            t = light[1] / (light[1] - c[1])
            floor.append((light[0] + (c[0] - light[0]) * t, light[2] + (c[2] - light[2]) * t))
    return [(x, 0.0, z) for x, z in hull(floor)]


def inside(polygon, x, y):
    """Point in a convex screen polygon of either winding."""
    sign = 0
    for i in range(len(polygon)):
        (ax, ay), (bx, by) = polygon[i], polygon[(i + 1) % len(polygon)]
        c = (bx - ax) * (y - ay) - (by - ay) * (x - ax)
        if c != 0:
            if sign == 0:
                sign = 1 if c > 0 else -1
            elif (c > 0) != (sign > 0):
                return False
    return True


def row_span(polygon, y, width):
    """The pixel columns of row y whose centres lie in a convex screen polygon (its outline counts as
    inside, as for `inside`): range(first, last + 1), clipped to 0..width-1, empty when the row misses it.
    Walking spans instead of testing every pixel keeps a 960 x 640 picture's checks within a second."""
    cy = y + 0.5
    xs = []
    for i in range(len(polygon)):
        (ax, ay), (bx, by) = polygon[i], polygon[(i + 1) % len(polygon)]
        if ay == by:
            if cy == ay:
                xs += [ax, bx]
        elif min(ay, by) <= cy <= max(ay, by):
            xs.append(ax + (bx - ax) * (cy - ay) / (by - ay))
    if not xs:
        return range(0)
    first = max(0, int(math.ceil(min(xs) - 0.5)))
    last = min(width - 1, int(math.floor(max(xs) - 0.5)))
    return range(first, last + 1)


def luminance(p):
    return (p[0] + p[1] + p[2]) / 3.0


class Picture:
    def __init__(self, rows):
        self.rows = rows
        self.height, self.width = len(rows), len(rows[0])
        self.lum = [[luminance(p) for p in row] for row in rows]

    def screen(self, points):
        return [project(p, self.width, self.height) for p in points]

    def mark_outline(self, mask, polygon, radius):
        """Marks every pixel within `radius` of the polygon's outline."""
        r = int(math.ceil(radius))
        for i in range(len(polygon)):
            (ax, ay), (bx, by) = polygon[i], polygon[(i + 1) % len(polygon)]
            steps = int(max(abs(bx - ax), abs(by - ay)) * 2) + 1
            for s in range(steps + 1):
                x, y = ax + (bx - ax) * s / steps, ay + (by - ay) * s / steps
                for yy in range(int(y) - r, int(y) + r + 1):
                    for xx in range(int(x) - r, int(x) + r + 1):
                        if 0 <= xx < self.width and 0 <= yy < self.height:
                            mask[yy][xx] = True

    def new_mask(self):
        return [[False] * self.width for _ in range(self.height)]


def speckles(picture):
    """Pixels of the cube's lit faces darker than the mean of their eight neighbours by more than 12 levels."""
    found = []
    for name, corners in FACES.items():
        polygon = picture.screen(corners)
        edge = picture.new_mask()
        picture.mark_outline(edge, polygon, 2.5)
        for y in range(1, picture.height - 1):
            for x in row_span(polygon, y, picture.width):
                if x < 1 or x >= picture.width - 1 or edge[y][x]:
                    continue
                around = [picture.lum[y + dy][x + dx] for dy in (-1, 0, 1) for dx in (-1, 0, 1) if dx or dy]
                if picture.lum[y][x] < sum(around) / 8.0 - 12:
                    found.append("%s face (%d, %d)" % (name, x, y))
    return found


# The three lights by name: where each shines from, whether it is directional, and whether its soft edge
# spreads over pixels. The sun's and the spot's maps have texels finer than a pixel here, so their filter of
# a texel to either side stays within about a pixel; the point light's cube faces are coarser.
LIGHTS = {"sun": (SUN, True, False), "spot": (SPOT, False, False), "point light": (LAMP, False, True)}


def edge_faults(picture, name, soft):
    """Profiles across the named light's shadow outline on the floor, from inside to outside, where nothing
    else crosses them: each must brighten monotonically, and the edge's crossings of each outline side must lie
    on a straight line. A hard edge is point-sampled, nothing between shadow and light; a soft one that spreads
    is filtered, most profiles passing through values between the two."""
    faults = []
    light, directional, spreads = LIGHTS[name]
    outline = picture.screen(shadow_outline(light, directional))
    others = picture.new_mask()
    for other, (where, parallel, _) in LIGHTS.items():
        if other != name:
            picture.mark_outline(others, picture.screen(shadow_outline(where, parallel)), 3)
    picture.mark_outline(others, picture.screen(FLOOR), 3)
    cube = hull(picture.screen(CUBE))
    picture.mark_outline(others, cube, 3)
    reach = 4.0 if not soft else 6.0
    cx = sum(p[0] for p in outline) / len(outline)
    cy = sum(p[1] for p in outline) / len(outline)
    profiles = filtered = 0
    for i in range(len(outline)):
        (ax, ay), (bx, by) = outline[i], outline[(i + 1) % len(outline)]
        length = math.hypot(bx - ax, by - ay)
        if length < 12:
            continue
        ux, uy = (bx - ax) / length, (by - ay) / length
        nx, ny = -uy, ux
        mx, my = (ax + bx) / 2, (ay + by) / 2
        if (mx - cx) * nx + (my - cy) * ny < 0:
            nx, ny = -nx, -ny
        crossings = []
        along = 3.0
        while along < length - 3.0:
            px, py = ax + ux * along, ay + uy * along
            samples = []
            clear = True
            for k in range(int(-reach * 2), int(reach * 2) + 1):
                sx, sy = px + nx * k * 0.5, py + ny * k * 0.5
                ix, iy = int(math.floor(sx)), int(math.floor(sy))
                if not (0 <= ix < picture.width and 0 <= iy < picture.height) or others[iy][ix] or \
                        inside(cube, sx, sy):
                    clear = False
                    break
                samples.append((k * 0.5, picture.lum[iy][ix]))
            along += 1.0
            if not clear:
                continue
            values = [v for _, v in samples]
            low, high = values[0], values[-1]
            if high - low < 20:
                continue  # the shadow is not darker here (hidden, or under another shadow's interior)
            profiles += 1
            for j in range(1, len(values)):
                if values[j] < values[j - 1] - 3:
                    faults.append("the %s's shadow edge at (%.0f, %.0f) darkens outwards: %s" %
                                  (name, px, py, " ".join("%.0f" % v for v in values)))
                    break
            # A hard edge is the map's texels point-sampled: each pixel lit or shadowed, nothing between.
            # Where the edge runs along pixel centres this keeps the texel staircase's one-pixel teeth.
            between = [v for v in values if low + 0.15 * (high - low) < v < high - 0.15 * (high - low)]
            if between:
                filtered += 1
                if not soft:
                    faults.append("the %s's hard shadow edge at (%.0f, %.0f) is filtered: %s" %
                                  (name, px, py, " ".join("%.0f" % v for v in values)))
            middle = (low + high) / 2
            for j in range(1, len(samples)):
                (o0, v0), (o1, v1) = samples[j - 1], samples[j]
                if v0 < middle <= v1:
                    crossings.append((along - 1.0, o0 + (o1 - o0) * (middle - v0) / (v1 - v0)))
                    break
        if len(crossings) >= 5:
            n = len(crossings)
            sa = sum(a for a, _ in crossings) / n
            so = sum(o for _, o in crossings) / n
            var = sum((a - sa) ** 2 for a, _ in crossings)
            slope = sum((a - sa) * (o - so) for a, o in crossings) / var if var else 0.0
            worst = max(abs(o - (so + slope * (a - sa))) for a, o in crossings)
            if worst > (1.5 if soft else 1.0):
                faults.append("the %s's shadow edge from (%.0f, %.0f) to (%.0f, %.0f) is ragged: its crossings stray "
                              "%.1f pixels from a straight line" % (name, ax, ay, bx, by, worst))
    if profiles < 5:
        faults.append("only %d profiles cross the %s's shadow edge" % (profiles, name))
    elif soft and spreads and filtered * 2 < profiles:
        faults.append("the %s's soft shadow edge is hard: %d of %d profiles pass between shadow and light" %
                      (name, filtered, profiles))
    return faults


def floor_faults(picture):
    """Steps on the floor away from the shadows' outlines and the cube, and channels clipped at white."""
    faults = []
    floor = picture.screen(FLOOR)
    skip = picture.new_mask()
    picture.mark_outline(skip, floor, 3)
    for light, directional in ((SUN, True), (SPOT, False), (LAMP, False)):
        picture.mark_outline(skip, picture.screen(shadow_outline(light, directional)), 3)
    cube = hull(picture.screen(CUBE))
    picture.mark_outline(skip, cube, 3)
    clipped = 0
    steps = []
    rows = picture.rows
    for y in range(2, picture.height - 2):
        in_cube = row_span(cube, y, picture.width)
        for x in row_span(floor, y, picture.width):
            if x < 2 or x >= picture.width - 2 or skip[y][x] or x in in_cube:
                continue
            if max(rows[y][x]) >= 255:
                clipped += 1
            # The lighting changes smoothly: its change between neighbours a pixel further on either side
            # bounds the change here, to within 3 levels (the rounding of the values, and the 8-bit steps of
            # the lights' falloff textures).
            for dx, dy in ((1, 0), (0, 1)):
                if skip[y + dy][x + dx] or skip[y + 2 * dy][x + 2 * dx] or skip[y - dy][x - dx]:
                    continue
                p0, p1, p2, pm = rows[y][x], rows[y + dy][x + dx], rows[y + 2 * dy][x + 2 * dx], rows[y - dy][x - dx]
                for c in range(3):
                    here, before, after = p1[c] - p0[c], p0[c] - pm[c], p2[c] - p1[c]
                    if abs(here) > max(abs(before), abs(after)) + 3:
                        steps.append("(%d, %d) channel %d steps by %d between neighbours whose own steps are %d "
                                     "and %d" % (x, y, c, here, before, after))
    if clipped:
        faults.append("%d floor pixels clip a channel at white" % clipped)
    if steps:
        faults.append("%d steps on the floor away from the shadows, the first at %s" % (len(steps), steps[0]))
    return faults


def blur_reach(width, height):
    """The pre-pass blur's reach in pixels: the spread (0.8 of the light's softness 4, times the screen
    factor, 1 to 2) times the longest of its tap offsets (1.25)."""
    factor = min(max(width * 0.0015625 * height * 0.0020833334, 1.0), 2.0)
    return int(math.ceil(0.8 * 4.0 * factor * 1.25))


def prepass_faults(forward_rows, prepass_rows, soft):
    """The pre-pass picture against the forward one of the same level and size (see the module's notes)."""
    faults = []
    forward, prepass = Picture(forward_rows), Picture(prepass_rows)
    width, height = prepass.width, prepass.height
    if (forward.width, forward.height) != (width, height):
        return ["the pre-pass picture is %d x %d, the forward one %d x %d" % (width, height, forward.width,
                                                                            forward.height)]

    def apart(x, y):
        return max(abs(int(a) - int(b)) for a, b in zip(forward_rows[y][x][:3], prepass_rows[y][x][:3]))

    # The lit faces, away from their outlines.
    for name, corners, tolerance in (("front", FACES["front"], 1), ("top", FACES["top"], 5)):
        polygon = prepass.screen(corners)
        edge = prepass.new_mask()
        prepass.mark_outline(edge, polygon, 2.5)
        off = [(x, y) for y in range(height) for x in row_span(polygon, y, width)
               if not edge[y][x] and apart(x, y) > tolerance]
        if off:
            x, y = off[0]
            faults.append("%d pixels of the cube's %s face differ from the forward path by more than %d, the first at "
                          "(%d, %d): %s, forward %s" % (len(off), name, tolerance, x, y, prepass_rows[y][x][:3],
                                                        forward_rows[y][x][:3]))
    # The sun's outline: the blur's band; elsewhere the light buffer's rounding.
    reach = blur_reach(width, height) if soft else 1
    band = prepass.new_mask()
    prepass.mark_outline(band, prepass.screen(shadow_outline(SUN, True)), reach + 1)
    cube = hull(prepass.screen(CUBE))
    skip = prepass.new_mask()
    prepass.mark_outline(skip, cube, 2)
    prepass.mark_outline(skip, prepass.screen(FLOOR), 2)
    # The spot's and the point light's shadows are hard on both levels: along their outlines a pixel may fall
    # on either side, the pre-pass finding its position from the depth buffer.
    for light in (SPOT, LAMP):
        prepass.mark_outline(skip, prepass.screen(shadow_outline(light, False)), 2)
    off = []
    for y in range(height):
        in_cube = row_span(cube, y, width)
        for x in range(width):
            if not band[y][x] and not skip[y][x] and x not in in_cube and apart(x, y) > 5:
                off.append((x, y))
    if off:
        x, y = off[0]
        faults.append("%d pixels away from the sun's shadow outline differ from the forward path by more than 5, the "
                      "first at (%d, %d): %s, forward %s" % (len(off), x, y, prepass_rows[y][x][:3],
                                                            forward_rows[y][x][:3]))
    if not soft:
        return faults
    # Their outlines cross the band as steps of their own.
    for light in (SPOT, LAMP):
        prepass.mark_outline(skip, prepass.screen(shadow_outline(light, False)), 3)
    outside, grain = [], []
    for y in range(1, height - 1):
        for x in range(1, width - 1):
            if not band[y][x] or skip[y][x]:
                continue
            window = [forward_rows[yy][xx] for yy in range(max(0, y - reach), min(height, y + reach + 1))
                      for xx in range(max(0, x - reach), min(width, x + reach + 1))]
            for c in range(3):
                value = prepass_rows[y][x][c]
                if value < min(p[c] for p in window) - 4 or value > max(p[c] for p in window) + 4:
                    outside.append((x, y))
                    break
            around = [prepass.lum[y + dy][x + dx] for dy in (-1, 0, 1) for dx in (-1, 0, 1) if dx or dy]
            if abs(prepass.lum[y][x] - sum(around) / 8.0) > 6:
                grain.append((x, y))
    if outside:
        x, y = outside[0]
        faults.append("%d pixels along the sun's shadow outline lie outside what the forward path has within %d "
                      "pixels, the first at (%d, %d): %s" % (len(outside), reach, x, y, prepass_rows[y][x][:3]))
    if grain:
        x, y = grain[0]
        faults.append("%d pixels along the sun's shadow outline stand off their neighbours' mean (grain), the first at "
                      "(%d, %d)" % (len(grain), x, y))
    return faults


def judge(rows, soft):
    picture = Picture(rows)
    faults = ["speckle on the cube's %s" % s for s in speckles(picture)][:5]
    for name in LIGHTS:
        faults += edge_faults(picture, name, soft)[:5]
    faults += floor_faults(picture)
    return faults


def main():
    if sys.argv[1] in ("--judge", "--prepass"):
        if sys.argv[1] == "--judge":
            faults = judge(read_png(sys.argv[2]), sys.argv[3] == "soft")
        else:
            faults = prepass_faults(read_png(sys.argv[2]), read_png(sys.argv[3]), sys.argv[4] == "soft")
        print("\n".join(faults) if faults else "no faults")
        sys.exit(1 if faults else 0)
    velto_data, velto_player, scratch, expected_dir = sys.argv[1:5]
    gles = int(sys.argv[sys.argv.index("--gles") + 1])
    update = "--update" in sys.argv[5:]
    data = build_data(velto_data, "sample", scratch, "Sample")
    problems = []

    def shoot(level, name, size, what):
        """The level's screenshot at `size` against its reviewed picture `name`; its rows, or None."""
        shot = os.path.join(scratch, name + ".png")
        controls = os.path.join(scratch, name + ".txt")
        with open(controls, "w") as f:
            f.write("%d screenshot %s\n" % (SHOT_TICK, shot))
        code, log = run_player(velto_player, data, scratch, controls, gles, size, SHOT_TICK + 2,
                               ["--level", str(level), "--draw-shots-only"])
        if code != 0 or not os.path.exists(shot):
            problems.append("%s failed (exit %d):\n%s" % (what, code, log[-3000:]))
            return None
        errors = re.search(r"; (\d+) errors logged", log)
        if not errors or int(errors.group(1)) != 0:
            problems.append("%s logs errors:\n%s" % (what, log[-3000:]))
        rows = read_png(shot)
        expected = os.path.join(expected_dir, name + ".png")
        if update:
            shutil.copyfile(shot, expected)
        problems.extend(compare(read_png(expected), rows, "%s against %s" % (what, expected)))
        return rows

    # OpenGL ES 2.0 has no soft shadows: the soft level would draw what the hard one does.
    kinds = ["hard", "soft"] if gles == 3 else ["hard"]
    for kind in kinds:
        for width, height in SIZES:
            what = "level %d (%s shadows) on OpenGL ES %d at %d x %d" % (LEVELS[kind], kind, gles, width, height)
            rows = shoot(LEVELS[kind], "%s-es%d-%dx%d" % (kind, gles, width, height), (width, height), what)
            if rows is None:
                continue
            problems.extend("%s: %s" % (what, fault) for fault in judge(rows, kind == "soft"))
            if (width, height) != PREPASS_SIZE:
                continue
            level = PREPASS_LEVELS[kind]
            what = "level %d (%s shadows, light pre-pass) on OpenGL ES %d at %d x %d" % (level, kind, gles, width, height)
            prepass = shoot(level, "prepass-%s-es%d-%dx%d" % (kind, gles, width, height), (width, height), what)
            if prepass is not None:
                problems.extend("%s: %s" % (what, fault) for fault in prepass_faults(rows, prepass, kind == "soft"))
    if problems:
        sys.exit("\n".join(problems))
    print("shadow level: %s on OpenGL ES %d match their reviewed pictures, without speckles, ragged edges or "
          "lit patches, and through the light pre-pass as on the forward path" % (" and ".join(kinds), gles))


if __name__ == "__main__":
    main()
