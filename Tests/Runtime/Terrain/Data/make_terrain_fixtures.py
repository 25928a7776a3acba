#!/usr/bin/env python3
"""Writes the terrain tests' fixtures with Python's struct module, independently of the engine:

terrain_17.bin  the stored form of a 17 x 17 terrain asset (see TerrainDataTests.cpp for the recipe)
patch_oracle.bin  errors and height ranges of a pyramid and a seeded random heightmap of 65 x 65 samples
noise_oracle.bin  1,000 points and their improved-noise values
basemap_oracle.bin  the 32 x 32 base map of four checker splats over a 64 x 64 alpha map (BasemapCase below)

Float arithmetic is carried out in single precision: every operation is rounded to float32, which for
+, -, * and / equals the single-precision result.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


class Writer:
    def __init__(self):
        self.b = bytearray()

    def i32(self, v): self.b += struct.pack('<i', v)
    def u32(self, v): self.b += struct.pack('<I', v)
    def f(self, *vs):
        for v in vs:
            self.b += struct.pack('<f', v)
    def pptr(self, iid): self.b += struct.pack('<ii', iid, 0)
    def align(self):
        while len(self.b) % 4:
            self.b.append(0)
    def string(self, s):
        data = s.encode()
        self.i32(len(data)); self.b += data; self.align()


# ---- heightmap maths, as the engine does it in float32 ----

class Heightmap:
    def __init__(self, levels, heights, scale_y):
        self.levels = levels
        self.side = 16 * (1 << levels) + 1
        self.h = heights
        self.sy = f32(scale_y)

    def height(self, x, z):
        x = min(max(x, 0), self.side - 1)
        z = min(max(z, 0), self.side - 1)
        return f32(f32(float(self.h[x * self.side + z]) * self.sy) / 32766.0)

    def patch_index(self, x, z, l):
        return sum(4 ** (self.levels - i) for i in range(l)) + x + z * (1 << (self.levels - l))

    def patch_data(self, x, z, l):
        s = 1 << l
        return [self.height((x * 16 + i) * s, (z * 16 + j) * s) for i in range(17) for j in range(17)]

    @staticmethod
    def interpolate(d, u, v):
        r = f32(u * 17.0); c = f32(v * 17.0)
        ri = int(r); ci = int(c)
        r1 = min(ri + 1, 16); c1 = min(ci + 1, 16)
        fr = f32(r - ri); fc = f32(c - ci)
        a = f32(1.0 - fr)
        t1 = f32(f32(a * d[ri * 17 + ci]) + f32(fr * d[r1 * 17 + ci]))
        t2 = f32(f32(a * d[ri * 17 + c1]) + f32(fr * d[r1 * 17 + c1]))
        return f32(f32(f32(1.0 - fc) * t1) + f32(fc * t2))

    def error(self, x, z, l):
        if l == 0:
            return 0.0
        s = 1 << l
        d = self.patch_data(x, z, l)
        den = f32(17.0 * s)
        best = 0.0
        for i in range(16 * s + 1):
            u = f32(i / den)
            for j in range(16 * s + 1):
                full = self.height(x * 16 * s + i, z * 16 * s + j)
                patch = self.interpolate(d, u, f32(j / den))
                best = max(best, abs(f32(full - patch)))
        return best

    def arrays(self):
        count = (4 ** (self.levels + 1) - 1) // 3
        err = [0.0] * count
        mm = [0.0] * (2 * count)
        for l in range(self.levels + 1):
            n = 1 << (self.levels - l)
            for z in range(n):
                for x in range(n):
                    k = self.patch_index(x, z, l)
                    err[k] = self.error(x, z, l)
                    d = self.patch_data(x, z, l)
                    mm[2 * k] = f32(min(d) / self.sy)
                    mm[2 * k + 1] = f32(max(d) / self.sy)
        return err, mm


def pyramid(side):
    c = (side - 1) // 2
    return [(c - max(abs(x - c), abs(z - c))) * 900 for x in range(side) for z in range(side)]


def seeded_random(side, seed):
    # The same generator as the tests: a 32-bit linear congruential step, top 15 bits.
    out = []
    state = seed
    for _ in range(side * side):
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        out.append((state >> 16) & 0x7FFF)
    return [min(v, 32766) for v in out]


def write_patch_oracle():
    w = Writer()
    for heights in (pyramid(65), seeded_random(65, 7)):
        err, mm = Heightmap(2, heights, 600.0).arrays()
        w.f(*err)
        w.f(*mm)
    with open(os.path.join(HERE, 'patch_oracle.bin'), 'wb') as out:
        out.write(w.b)


# ---- the stored 17 x 17 asset ----

def write_terrain_17():
    w = Writer()
    w.string('Terrain17')
    # m_SplatDatabase: two splats, one alpha map, resolutions 64 and 32.
    w.i32(2)
    w.pptr(1002); w.pptr(0); w.f(8.0, 4.0); w.f(0.0, 0.0)
    w.pptr(1004); w.pptr(1006); w.f(15.0, 15.0); w.f(1.5, 2.5)
    w.i32(1); w.pptr(1008)
    w.i32(64); w.i32(32)
    # m_DetailDatabase: one patch (patch count 1, samples 2), one prototype.
    w.i32(1)
    w.f(8.0, 1.0, 8.0, 8.0, 1.0, 8.0)
    w.i32(1); w.b += bytes([0]); w.align()
    w.i32(4); w.b += bytes([1, 2, 3, 4]); w.align()
    w.i32(1)
    w.pptr(0); w.pptr(1010)
    w.f(1.0, 2.0, 1.0, 2.0, 10.0, 1.0)
    w.f(67 / 255.0, 249 / 255.0, 42 / 255.0, 1.0)
    w.f(205 / 255.0, 188 / 255.0, 26 / 255.0, 1.0)
    w.f(1.0); w.i32(2); w.i32(0)
    w.i32(1); w.i32(2)
    w.i32(0)
    w.f(0.7, 0.6, 0.5, 0.0)
    w.f(0.5, 0.5, 0.5)
    # two trees, colours as one "rgba" word (r in the lowest byte)
    w.i32(2)
    w.f(0.25, 0.0, 0.5, 1.0, 2.0); w.u32(0x04030201); w.u32(0xFFFFFFFF); w.i32(0)
    w.f(0.75, 0.5, 0.125, 0.5, 0.5); w.u32(0x80FF00FF); w.u32(0x11223344); w.i32(1)
    w.i32(2)
    w.pptr(1012); w.f(1.0)
    w.pptr(1014); w.f(0.5)
    w.i32(1); w.pptr(1010)
    # m_Heightmap: ramp x * 100 + z, scale (2, 600, 3), one level.
    heights = [x * 100 + z for x in range(17) for z in range(17)]
    w.i32(len(heights))
    for h in heights:
        w.b += struct.pack('<h', h)
    w.align()
    err, mm = Heightmap(0, heights, 600.0).arrays()
    w.i32(len(err)); w.f(*err)
    w.i32(len(mm)); w.f(*mm)
    w.pptr(0)
    w.i32(17); w.i32(17); w.i32(0)
    w.f(2.0, 600.0, 3.0)
    with open(os.path.join(HERE, 'terrain_17.bin'), 'wb') as out:
        out.write(w.b)


# ---- improved noise ----

P = [151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69, 142, 8, 99, 37,
     240, 21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, 32, 57, 177,
     33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146,
     158, 231, 83, 111, 229, 122, 60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25,
     63, 161, 1, 216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100,
     109, 198, 173, 186, 3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206,
     59, 227, 47, 16, 58, 17, 182, 189, 28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153,
     101, 155, 167, 43, 172, 9, 129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246,
     97, 228, 251, 34, 242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107, 49, 192,
     214, 31, 181, 199, 106, 157, 184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93, 222,
     114, 67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215, 61, 156, 180]
P2 = P + P


def improved_noise(x, y):
    # Perlin's 2002 reference, in double precision, at z = 0.
    x, y = abs(x), abs(y)
    X, Y = int(math.floor(x)) & 255, int(math.floor(y)) & 255
    x -= math.floor(x); y -= math.floor(y)
    fade = lambda t: t * t * t * (t * (t * 6 - 15) + 10)
    lerp = lambda t, a, b: a + t * (b - a)

    def grad(h, x, y, z=0.0):
        h &= 15
        u = x if h < 8 else y
        v = y if h < 4 else (x if h in (12, 14) else z)
        return (u if h & 1 == 0 else -u) + (v if h & 2 == 0 else -v)
    u, v = fade(x), fade(y)
    A = P2[X] + Y; AA = P2[A]; AB = P2[A + 1]
    B = P2[X + 1] + Y; BA = P2[B]; BB = P2[B + 1]
    return lerp(v, lerp(u, grad(P2[AA], x, y), grad(P2[BA], x - 1, y)),
                lerp(u, grad(P2[AB], x, y - 1), grad(P2[BB], x - 1, y - 1)))


def write_noise_oracle():
    w = Writer()
    state = 12345
    for _ in range(1000):
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        x = f32(((state >> 8) % 200000) / 1000.0 - 100.0)
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        y = f32(((state >> 8) % 200000) / 1000.0 - 100.0)
        w.f(x, y, improved_noise(x, y))
    with open(os.path.join(HERE, 'noise_oracle.bin'), 'wb') as out:
        out.write(w.b)


# ---- the base map of four checker splats ----

# Splat s: an 8 x 8 checker of two colours, tile size and offset; the terrain is 16 x 16 (17 x 17 samples).
BASEMAP_SPLATS = [
    ((0xFF2040C0, 0xFF102030), (4.0, 4.0), (0.0, 0.0)),
    ((0xFF00FF00, 0xFF0000FF), (8.0, 2.0), (1.0, 2.0)),
    ((0xFFFFFFFF, 0xFF808080), (16.0, 16.0), (0.5, 0.0)),
    ((0xFF7F3F1F, 0xFF0F7FFF), (5.0, 3.0), (3.0, 1.0)),
]


def checker_texel(colors, x, y):
    return colors[((x >> 1) + (y >> 1)) & 1]


def alpha_texel(x, y):
    # channels r, g, b, a of alpha-map pixel (x, y); sums above 255 exercise the saturation
    return ((x * 4) & 255, (y * 4) & 255, ((x + y) * 2) & 255, (255 - x * 3) & 255)


def write_basemap_oracle():
    R, r, S = 32, 64, (16.0, 16.0)
    samplers = []
    for colors, tile, offset in BASEMAP_SPLATS:
        w = h = 8
        tx = f32(S[0] / f32(tile[0])); tz = f32(S[1] / f32(tile[1]))
        xstep = int(math.floor(f32(f32(f32(tx * w) / R) * 65536.0)))
        ystep = int(math.floor(f32(f32(f32(tz * h) / R) * 65536.0)))
        xstart = int(math.floor(f32(f32(f32(tx * f32(f32(offset[0]) / S[0])) * w) * 65536.0)))
        ystart = int(math.floor(f32(f32(f32(tz * f32(f32(offset[1]) / S[1])) * h) * 65536.0)))
        xmask, ymask = (w << 16) - 1, (h << 16) - 1
        samplers.append(dict(colors=colors, w=w, xstep=xstep, ystep=ystep, xstart=xstart, xmask=xmask,
                             ymask=ymask, y=(ystart + ystep // 2) & ymask))
    astep = (r << 16) // R
    out = Writer()
    ay = 0
    for y in range(R):
        for sm in samplers:
            sm['x'] = (sm['xstart'] + sm['xstep'] // 2) & sm['xmask']
        ax = 0
        for x in range(R):
            weights = alpha_texel(ax >> 16, ay >> 16)
            rgb = [0, 0, 0]
            for s, sm in enumerate(samplers):
                t = checker_texel(sm['colors'], sm['x'] >> 16, sm['y'] >> 16)
                w8 = weights[s]
                for k in range(3):
                    rgb[k] += (((t >> (8 * k)) & 255) * w8) >> 8
                sm['x'] = (sm['x'] + sm['xstep']) & sm['xmask']
            out.u32(min(rgb[0], 255) | (min(rgb[1], 255) << 8) | (min(rgb[2], 255) << 16))
            ax += astep
        for sm in samplers:
            sm['y'] = (sm['y'] + sm['ystep']) & sm['ymask']
        ay += astep
    with open(os.path.join(HERE, 'basemap_oracle.bin'), 'wb') as f:
        f.write(out.b)


if __name__ == '__main__':
    write_basemap_oracle()
    write_terrain_17()
    write_patch_oracle()
    write_noise_oracle()
