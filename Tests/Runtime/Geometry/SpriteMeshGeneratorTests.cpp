// The outline generator on pixel windows: contours, holes, extrusion, simplification limits, clipping,
// straight-point removal and the pixel window of a rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "Runtime/Geometry/SpriteMeshGenerator.h"

namespace
{
// A w x h window, opaque where `solid` answers true.
template<class F>
std::vector<ColorRGBA32> Window(int w, int h, F solid)
{
    std::vector<ColorRGBA32> pixels(size_t(w) * size_t(h), ColorRGBA32(255, 255, 255, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (solid(x, y))
                pixels[size_t(y) * w + x].a = 255;
    return pixels;
}

float SignedArea(const std::vector<Vector2f>& path)
{
    float area = 0.0f;
    for (size_t i = 0; i < path.size(); ++i)
    {
        const Vector2f& a = path[i];
        const Vector2f& b = path[(i + 1) % path.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area * 0.5f;
}

// Even-odd point-in-polygon test.
bool Contains(const std::vector<Vector2f>& path, const Vector2f& p)
{
    bool inside = false;
    for (size_t i = 0, j = path.size() - 1; i < path.size(); j = i++)
        if ((path[i].y > p.y) != (path[j].y > p.y) &&
            p.x < (path[j].x - path[i].x) * (p.y - path[i].y) / (path[j].y - path[i].y) + path[i].x)
            inside = !inside;
    return inside;
}

// Equal as closed paths: the same points in the same cyclic order, starting anywhere.
bool SameCycle(const std::vector<Vector2f>& a, const std::vector<Vector2f>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t start = 0; start < a.size(); ++start)
    {
        bool same = true;
        for (size_t i = 0; i < a.size() && same; ++i)
            same = a[(start + i) % a.size()] == b[i];
        if (same)
            return true;
    }
    return a.empty();
}

// A 20 x 20 opaque square with an 8 x 8 transparent hole in its middle.
std::vector<ColorRGBA32> Ring()
{
    return Window(20, 20, [](int x, int y) { return !(x >= 6 && x < 14 && y >= 6 && y < 14); });
}
} // namespace

TEST(SpriteMeshGenerator, OpaqueWindowGivesItsCornersCounterClockwise)
{
    const std::vector<ColorRGBA32> pixels = Window(4, 4, [](int, int) { return true; });
    SpriteMeshGenerator generator;
    generator.MakeShape(pixels.data(), 4, 4, 0.25f, 0, true, 1, 1.0f, 1);
    ASSERT_EQ(1u, generator.GetPathCount());
    const std::vector<Vector2f> path = generator.GetOptimizedPath(0);
    EXPECT_TRUE(SameCycle(path, {Vector2f(0, 0), Vector2f(4, 0), Vector2f(4, 4), Vector2f(0, 4)}));
    EXPECT_GT(SignedArea(path), 0.0f);
    Rectf bounds;
    ASSERT_TRUE(generator.FindBounds(bounds));
    EXPECT_EQ(Rectf(0, 0, 4, 4), bounds);
}

TEST(SpriteMeshGenerator, OpaqueOutlinesStayInsideTheWindow)
{
    // An irregular blob touching every edge: simplification pushes points outwards, clipping brings them back.
    const std::vector<ColorRGBA32> pixels = Window(32, 24, [](int x, int y) { return (x * 7 + y * 3) % 11 != 0; });
    SpriteMeshGenerator generator;
    generator.MakeShape(pixels.data(), 32, 24, 0.0f, 0, false, 1, 1.0f, 1);
    ASSERT_EQ(1u, generator.GetPathCount());
    for (const Vector2f& p : generator.GetOptimizedPath(0))
    {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 32.0f);
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, 24.0f);
    }
}

TEST(SpriteMeshGenerator, TransparentWindowsAndExtrusion)
{
    const auto none = [](int, int) { return false; };
    SpriteMeshGenerator generator;
    // Width plus height above the extrusion: nothing becomes solid.
    std::vector<ColorRGBA32> pixels = Window(6, 5, none);
    generator.MakeShape(pixels.data(), 6, 5, 0.25f, 0, true, 1, 1.0f, 1);
    EXPECT_EQ(0u, generator.GetPathCount());
    Rectf bounds(1, 2, 3, 4);
    EXPECT_FALSE(generator.FindBounds(bounds));
    EXPECT_EQ(Rectf(1, 2, 3, 4), bounds);

    // 10 + 10 <= 32: the whole window becomes solid.
    pixels = Window(10, 10, none);
    generator.MakeShape(pixels.data(), 10, 10, 0.25f, 0, true, 32, 1.0f, 1);
    ASSERT_EQ(1u, generator.GetPathCount());
    EXPECT_TRUE(SameCycle(generator.GetOptimizedPath(0), {Vector2f(0, 0), Vector2f(10, 0), Vector2f(10, 10), Vector2f(0, 10)}));

    // Extrude 100 grows a lone pixel exactly as extrude 32 does; 0 grows it as 1 does.
    pixels = Window(80, 80, [](int x, int y) { return x == 40 && y == 40; });
    SpriteMeshGenerator capped, wide, zero, one;
    capped.MakeShape(pixels.data(), 80, 80, 0.5f, 0, true, 32, 1.0f, 1);
    wide.MakeShape(pixels.data(), 80, 80, 0.5f, 0, true, 100, 1.0f, 1);
    zero.MakeShape(pixels.data(), 80, 80, 0.5f, 0, true, 0, 1.0f, 1);
    one.MakeShape(pixels.data(), 80, 80, 0.5f, 0, true, 1, 1.0f, 1);
    ASSERT_EQ(1u, capped.GetPathCount());
    ASSERT_EQ(1u, wide.GetPathCount());
    EXPECT_EQ(capped.GetOptimizedPath(0), wide.GetOptimizedPath(0));
    ASSERT_EQ(1u, zero.GetPathCount());
    ASSERT_EQ(1u, one.GetPathCount());
    EXPECT_EQ(one.GetOptimizedPath(0), zero.GetOptimizedPath(0));
    Rectf cappedBounds;
    capped.FindBounds(cappedBounds);
    EXPECT_GE(cappedBounds.width, 60.0f); // 32 pixels each way around the pixel
}

// The narrowest windows still outline: one pixel wide or one pixel high; a single pixel is below the smallest
// outline kept (4 square pixels), and no width or height gives nothing.
TEST(SpriteMeshGenerator, WindowsOfOnePixelAcrossGiveTheirBox)
{
    struct Case
    {
        int w, h;
        size_t paths;
    } const cases[] = {{1, 6, 1}, {6, 1, 1}, {1, 4, 1}, {1, 1, 0}, {0, 6, 0}, {6, 0, 0}, {-1, 6, 0}};
    for (const Case& c : cases)
    {
        const std::vector<ColorRGBA32> pixels =
            Window(std::max(c.w, 1), std::max(c.h, 1), [](int, int) { return true; });
        SpriteMeshGenerator generator;
        generator.MakeShape(pixels.data(), c.w, c.h, 1.0f, 0, true, 1, 1.0f, 1);
        ASSERT_EQ(c.paths, generator.GetPathCount()) << c.w << " x " << c.h;
        if (c.paths == 0)
            continue;
        Rectf bounds;
        ASSERT_TRUE(generator.FindBounds(bounds));
        EXPECT_EQ(Rectf(0, 0, float(c.w), float(c.h)), bounds) << c.w << " x " << c.h;
    }
}

TEST(SpriteMeshGenerator, HolesComeBackClockwiseOnlyWhenAsked)
{
    const std::vector<ColorRGBA32> pixels = Ring();
    SpriteMeshGenerator withHoles, withoutHoles, automatic;
    withHoles.MakeShape(pixels.data(), 20, 20, 0.5f, 0, true, 1, 1.0f, 1);
    withoutHoles.MakeShape(pixels.data(), 20, 20, 0.5f, 0, false, 1, 1.0f, 1);
    // Automatic detail drops holes under a quarter of the window (here 16 of 400 square pixels).
    automatic.MakeShape(pixels.data(), 20, 20, -1.0f, 0, true, 1, 1.0f, 1);

    ASSERT_EQ(2u, withHoles.GetPathCount());
    EXPECT_EQ('+', withHoles.GetPath(0).GetSign());
    EXPECT_EQ('-', withHoles.GetPath(1).GetSign());
    EXPECT_GT(SignedArea(withHoles.GetOptimizedPath(0)), 0.0f);
    const std::vector<Vector2f> hole = withHoles.GetOptimizedPath(1);
    EXPECT_LT(SignedArea(hole), 0.0f);
    // The outward shift moves the hole's outline into the hole (the dilated hole spans 7..13).
    for (const Vector2f& p : hole)
    {
        EXPECT_GT(p.x, 7.0f);
        EXPECT_LT(p.x, 13.0f);
    }
    ASSERT_EQ(1u, withoutHoles.GetPathCount());
    EXPECT_EQ('+', withoutHoles.GetPath(0).GetSign());
    EXPECT_EQ(1u, automatic.GetPathCount());
}

TEST(SpriteMeshGenerator, SimplificationLimits)
{
    // A four-point outline is never simplified, even at the lowest detail.
    std::vector<ColorRGBA32> pixels = Window(4, 4, [](int, int) { return true; });
    SpriteMeshGenerator square;
    square.MakeShape(pixels.data(), 4, 4, 0.0f, 0, true, 1, 1.0f, 1);
    ASSERT_EQ(1u, square.GetPathCount());
    EXPECT_EQ(4u, square.GetPath(0).GetVertices().size());

    // A disc has many points; the lowest detail leaves at least 4, full detail keeps more.
    pixels = Window(40, 40, [](int x, int y) { return (x - 20) * (x - 20) + (y - 20) * (y - 20) < 15 * 15; });
    SpriteMeshGenerator coarse, fine;
    coarse.MakeShape(pixels.data(), 40, 40, 0.0f, 0, true, 1, 1.0f, 1);
    fine.MakeShape(pixels.data(), 40, 40, 1.0f, 0, true, 1, 1.0f, 1);
    ASSERT_EQ(1u, coarse.GetPathCount());
    ASSERT_EQ(1u, fine.GetPathCount());
    EXPECT_GE(coarse.GetPath(0).GetVertices().size(), 4u);
    EXPECT_LE(coarse.GetPath(0).GetVertices().size(), 12u); // clipping may add a few back
    EXPECT_GT(fine.GetPath(0).GetVertices().size(), coarse.GetPath(0).GetVertices().size());
    // The simplified outline never cuts into an opaque pixel, and its points are on whole units.
    const std::vector<Vector2f> outline = coarse.GetOptimizedPath(0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
        {
            if (pixels[size_t(y) * 40 + x].a != 0)
            {
                EXPECT_TRUE(Contains(outline, Vector2f(x + 0.5f, y + 0.5f))) << x << ", " << y;
            }
        }
    for (const Vector2f& p : outline)
    {
        EXPECT_EQ(p.x, float(int(p.x)));
        EXPECT_EQ(p.y, float(int(p.y)));
    }
}

TEST(SpriteMeshGenerator, FarthestPointModeKeepsSavedOrder)
{
    const std::vector<ColorRGBA32> pixels =
        Window(40, 40, [](int x, int y) { return (x - 20) * (x - 20) + (y - 20) * (y - 20) < 15 * 15; });
    SpriteMeshGenerator generator;
    generator.MakeShape(pixels.data(), 40, 40, 0.5f, 0, true, 1, 1.0f, 0);
    ASSERT_EQ(1u, generator.GetPathCount());
    const std::vector<Vector2f> path = generator.GetOptimizedPath(0);
    EXPECT_GE(path.size(), 3u);
    EXPECT_GT(SignedArea(path), 0.0f);
}

TEST(SpriteMeshGenerator, StraightPointsAreRemovedAcrossTheSeam)
{
    std::vector<Vector2f> points = {Vector2f(2, 0), Vector2f(4, 0), Vector2f(4, 2), Vector2f(4, 4),
                                    Vector2f(0, 4), Vector2f(0, 0)};
    RemoveStraightLinePoints(points);
    EXPECT_TRUE(SameCycle(points, {Vector2f(4, 0), Vector2f(4, 4), Vector2f(0, 4), Vector2f(0, 0)}));
    std::vector<Vector2f> duplicate = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 0), Vector2f(1, 1)};
    RemoveStraightLinePoints(duplicate);
    EXPECT_EQ(3u, duplicate.size());
}

TEST(SpriteMeshGenerator, PixelWindowOfARectangle)
{
    struct Case
    {
        Rectf rect;
        int x0, y0, x1, y1;
        bool outside;
    };
    const Case cases[] = {
        {Rectf(0, 0, 64, 32), 0, 0, 64, 32, false},
        {Rectf(1.5f, 2.25f, 10, 10), 1, 2, 12, 13, false}, // fractional: floor and ceil
        {Rectf(-3, 0, 10, 10), -3, 0, 7, 10, true},        // left of the texture
        {Rectf(0, -1, 10, 10), 0, -1, 10, 9, true},        // below the texture
        {Rectf(60, 0, 10, 10), 60, 0, 64, 10, true},       // past the right edge by more than one
        {Rectf(60, 0, 5, 10), 60, 0, 64, 10, false},       // one pixel past is tolerated
    };
    for (const Case& c : cases)
    {
        int x0, y0, x1, y1;
        EXPECT_EQ(c.outside, GetSpriteMeshRectPixelBounds(64, 32, c.rect, x0, y0, x1, y1));
        EXPECT_EQ(c.x0, x0);
        EXPECT_EQ(c.y0, y0);
        EXPECT_EQ(c.x1, x1);
        EXPECT_EQ(c.y1, y1);
    }
    int x0, y0, x1, y1;
    GetSpriteMeshRectPixelBounds(64, 32, Rectf(std::numeric_limits<float>::quiet_NaN(), 1e30f, 5, 5), x0, y0, x1, y1);
    EXPECT_EQ(0, x0);
    EXPECT_EQ(32, y1);
}

TEST(SpriteMeshGenerator, CoarseOutlineIsClippedToTheTracedBox)
{
    // A disc well inside its window: simplification pushes points out past the traced outline's box on
    // every side, and clipping must bring each crossing back onto the box edge, between its neighbours.
    const std::vector<ColorRGBA32> pixels =
        Window(40, 40, [](int x, int y) { return (x - 17) * (x - 17) + (y - 22) * (y - 22) < 12 * 12; });
    SpriteMeshGenerator traced, coarse;
    traced.MakeShape(pixels.data(), 40, 40, 1.0f, 0, true, 1, 1.0f, 1);
    coarse.MakeShape(pixels.data(), 40, 40, 0.0f, 0, true, 1, 1.0f, 1);
    ASSERT_EQ(1u, traced.GetPathCount());
    ASSERT_EQ(1u, coarse.GetPathCount());
    Rectf box;
    ASSERT_TRUE(traced.FindBounds(box));
    // Points are rounded to whole units after clipping: half a unit either way.
    for (const Vector2f& p : coarse.GetOptimizedPath(0))
    {
        EXPECT_GE(p.x, box.x - 0.5f) << p.x << ", " << p.y;
        EXPECT_LE(p.x, box.x + box.width + 0.5f) << p.x << ", " << p.y;
        EXPECT_GE(p.y, box.y - 0.5f) << p.x << ", " << p.y;
        EXPECT_LE(p.y, box.y + box.height + 0.5f) << p.x << ", " << p.y;
    }
}

TEST(SpriteMeshGenerator, MaskIgnoresCellsOutsideItsGrid)
{
    const int cells[][2] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {3, 2}, {2, 2}};
    for (const auto& c : cells)
    {
        SpriteMeshGenerator::mask grid(3, 2);
        grid.set(c[0], c[1]);
        grid.inv(c[0], c[1]);
        grid.set(c[0], c[1]);
        EXPECT_FALSE(grid.tst(c[0], c[1])) << c[0] << ", " << c[1];
        int x = -1, y = -1;
        EXPECT_FALSE(grid.FindFirst(x, y)) << c[0] << ", " << c[1] << " landed at " << x << ", " << y;
    }
    // A full grid: the cells just past each edge still read as empty (not as the next row's first cell).
    SpriteMeshGenerator::mask full(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            full.set(x, y);
    for (const auto& c : cells)
        EXPECT_FALSE(full.tst(c[0], c[1])) << c[0] << ", " << c[1];
    EXPECT_TRUE(full.tst(2, 1));
    // A grid of no width (or a negative one) holds no cell at all.
    for (int width : {0, -3})
    {
        SpriteMeshGenerator::mask empty(width, 2);
        empty.set(0, 0);
        EXPECT_FALSE(empty.tst(0, 0)) << width;
        int x = -1, y = -1;
        EXPECT_FALSE(empty.FindFirst(x, y)) << width;
    }
    // Inside the grid the three writes act: set, flip, reset.
    SpriteMeshGenerator::mask grid(3, 2);
    grid.set(2, 1);
    int x = -1, y = -1;
    ASSERT_TRUE(grid.FindFirst(x, y));
    EXPECT_EQ(2, x);
    EXPECT_EQ(1, y);
    grid.inv(2, 1);
    EXPECT_FALSE(grid.tst(2, 1));
    grid.inv(0, 1);
    EXPECT_TRUE(grid.tst(0, 1));
    grid.rst(0, 1);
    EXPECT_FALSE(grid.FindFirst(x, y));
}

// Only pixels more opaque than the alpha tolerance count: a faint border is outlined under tolerance 0,
// left out under 128, and under 255 nothing is solid.
TEST(SpriteMeshGenerator, TheAlphaToleranceLeavesOutFainterPixels)
{
    std::vector<ColorRGBA32> pixels = Window(24, 24, [](int x, int y) { return x >= 8 && x < 16 && y >= 8 && y < 16; });
    for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 20; ++x)
            if (pixels[size_t(y) * 24 + x].a == 0)
                pixels[size_t(y) * 24 + x].a = 100;
    struct Case
    {
        uint8_t tolerance;
        float width; // of the solid square: the outline's bounds add the same growth to either
    };
    for (const Case& c : {Case{0, 16.0f}, Case{99, 16.0f}, Case{100, 8.0f}, Case{128, 8.0f}})
    {
        SpriteMeshGenerator generator;
        generator.MakeShape(pixels.data(), 24, 24, 0.0f, c.tolerance, false, 1, 1.0f, 1);
        ASSERT_EQ(1u, generator.GetPathCount()) << int(c.tolerance);
        Rectf bounds;
        ASSERT_TRUE(generator.FindBounds(bounds));
        EXPECT_GT(bounds.width, c.width) << int(c.tolerance);
        EXPECT_LT(bounds.width, c.width + 4.0f) << int(c.tolerance);
        EXPECT_NEAR(bounds.width, bounds.height, 1e-4f) << int(c.tolerance);
    }
    SpriteMeshGenerator none;
    none.MakeShape(pixels.data(), 24, 24, 0.0f, 255, false, 1, 1.0f, 1);
    EXPECT_EQ(0u, none.GetPathCount());
}

// Diamonds whose edges step one pixel across for every two down, or two across for every one down: each edge
// is one run of two step directions, so the cost-driven outline keeps every opaque pixel at every detail,
// and full detail gives the same few points each time.
TEST(SpriteMeshGenerator, DiagonalStaircasesKeepTheirDiamond)
{
    struct Case
    {
        const char* what;
        bool (*solid)(int, int);
        std::vector<Vector2f> fullDetail;
    } const cases[] = {
        {"square diamond", [](int x, int y) { return std::abs(x - 12) + std::abs(y - 12) <= 8; },
         {Vector2f(12, 2), Vector2f(13, 2), Vector2f(23, 12), Vector2f(23, 13), Vector2f(13, 23), Vector2f(12, 23),
          Vector2f(2, 13), Vector2f(2, 12)}},
        {"wide diamond", [](int x, int y) { return std::abs(x - 16) + 2 * std::abs(y - 12) <= 12; },
         {Vector2f(16, 4), Vector2f(31, 12), Vector2f(30, 15), Vector2f(16, 21), Vector2f(2, 13), Vector2f(3, 10)}},
        {"tall diamond", [](int x, int y) { return 2 * std::abs(x - 12) + std::abs(y - 16) <= 12; },
         {Vector2f(4, 14), Vector2f(11, 2), Vector2f(13, 2), Vector2f(15, 3), Vector2f(21, 17), Vector2f(13, 31),
          Vector2f(10, 30), Vector2f(4, 18)}},
    };
    for (const Case& c : cases)
    {
        const std::vector<ColorRGBA32> pixels = Window(32, 32, c.solid);
        for (float detail : {0.0f, 0.5f, 1.0f})
        {
            SpriteMeshGenerator generator;
            generator.MakeShape(pixels.data(), 32, 32, detail, 0, true, 1, 1.0f, 1);
            ASSERT_EQ(1u, generator.GetPathCount()) << c.what;
            const std::vector<Vector2f> outline = generator.GetOptimizedPath(0);
            EXPECT_GE(outline.size(), 4u) << c.what;
            int outside = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    outside += c.solid(x, y) && !Contains(outline, Vector2f(x + 0.5f, y + 0.5f));
            EXPECT_EQ(0, outside) << c.what << ", detail " << detail;
            if (detail == 1.0f)
            {
                EXPECT_TRUE(SameCycle(outline, c.fullDetail)) << c.what;
            }
        }
    }
}

// The simplified outlines of a disc and of a square with a notch at low and middle detail, in both modes: the
// cost-driven mode keeps the points whose removal would move the outline least (and never cuts into the
// shape), the farthest-point mode the points farthest from the chords; any change to either choice shows.
TEST(SpriteMeshGenerator, SimplifiedOutlinesAtLowAndMiddleDetail)
{
    const auto disc = [](int x, int y) { return (x - 20) * (x - 20) + (y - 20) * (y - 20) < 15 * 15; };
    const auto notch = [](int x, int y) {
        return x >= 4 && x < 28 && y >= 4 && y < 28 && !(x >= 12 && x < 20 && y >= 16);
    };
    const std::vector<ColorRGBA32> discPixels = Window(40, 40, disc), notchPixels = Window(40, 40, notch);
    struct Case
    {
        const char* what;
        const std::vector<ColorRGBA32>* pixels;
        float detail;
        int mode;
        std::vector<Vector2f> outline;
    } const cases[] = {
        {"disc, detail 0, mode 0", &discPixels, 0.0f, 0,
         {Vector2f(15, 4), Vector2f(37, 15), Vector2f(26, 37), Vector2f(4, 26)}},
        {"disc, detail 0, mode 1", &discPixels, 0.0f, 1,
         {Vector2f(4, 11), Vector2f(11, 4), Vector2f(35, 4), Vector2f(37, 12), Vector2f(37, 31), Vector2f(33, 36),
          Vector2f(26, 37), Vector2f(11, 37), Vector2f(5, 33), Vector2f(4, 26)}},
        {"disc, detail 0.6, mode 0", &discPixels, 0.6f, 0,
         {Vector2f(15, 4), Vector2f(26, 4), Vector2f(31, 7), Vector2f(37, 15), Vector2f(37, 26), Vector2f(34, 31),
          Vector2f(31, 34), Vector2f(26, 37), Vector2f(15, 37), Vector2f(7, 31), Vector2f(4, 26), Vector2f(4, 15),
          Vector2f(7, 10), Vector2f(10, 7)}},
        {"disc, detail 0.6, mode 1", &discPixels, 0.6f, 1,
         {Vector2f(15, 4), Vector2f(26, 4), Vector2f(32, 7), Vector2f(37, 14), Vector2f(37, 27), Vector2f(32, 34),
          Vector2f(26, 37), Vector2f(14, 37), Vector2f(7, 32), Vector2f(4, 26), Vector2f(4, 15), Vector2f(7, 10),
          Vector2f(10, 7)}},
        {"notch, detail 0.6, mode 0", &notchPixels, 0.6f, 0,
         {Vector2f(4, 2), Vector2f(30, 4), Vector2f(28, 30), Vector2f(18, 28), Vector2f(18, 18), Vector2f(14, 18),
          Vector2f(12, 30), Vector2f(2, 28), Vector2f(2, 4)}},
        {"notch, detail 0.6, mode 1", &notchPixels, 0.6f, 1,
         {Vector2f(4, 2), Vector2f(28, 2), Vector2f(30, 4), Vector2f(30, 28), Vector2f(28, 30), Vector2f(4, 30),
          Vector2f(2, 28), Vector2f(2, 4)}},
    };
    for (const Case& c : cases)
    {
        SpriteMeshGenerator generator;
        generator.MakeShape(c.pixels->data(), 40, 40, c.detail, 0, true, 1, 1.0f, c.mode);
        ASSERT_EQ(1u, generator.GetPathCount()) << c.what;
        EXPECT_TRUE(SameCycle(generator.GetOptimizedPath(0), c.outline)) << c.what;
    }
}
