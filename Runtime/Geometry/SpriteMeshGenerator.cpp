// SpriteMeshGenerator: masks and distance growth, contour tracing and interior inversion, path
// construction (direction runs, chord fitting, outward shift), the two simplification modes, clipping and
// straight-point removal.
//
// Sections: pixel bounds and straight points; masks; contours; path construction; simplification (mode 1
// costs, selection and crossing test, mode 0, clipping); the generator.
#include "Runtime/Geometry/SpriteMeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <queue>

namespace
{
// ---- small vector helpers --------------------------------------------------------------------------
Vector2f Sub(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
float Length(const Vector2f& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Unit perpendicular (-v, u) of a difference; the zero vector for a difference shorter than 1e-5.
Vector2f UnitPerp(const Vector2f& d)
{
    const float len = Length(d);
    // Guards the division. Coinciding points give a zero vector, which dec then treats as an edge
    // without a say in the normal.
    if (len < 1e-5f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(-d.y / len, d.x / len);
}

// Whether two floats are within `ulps` units in the last place of each other.
bool WithinUlps(float a, float b, int ulps)
{
    if (a == b)
        return true;
    if (std::isnan(a) || std::isnan(b))
        return false;
    int32_t ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    // Negative floats have bit patterns that grow as the value falls. Mirroring them puts both
    // signs on one rising integer scale, where -0 and +0 both land on 0 and neighbouring floats
    // differ by 1.
    if (ia < 0)
        ia = int32_t(0x80000000u) - ia;
    if (ib < 0)
        ib = int32_t(0x80000000u) - ib;
    // Taken in 64 bits because the gap between a large negative and a large positive float does
    // not fit in 32.
    const int64_t diff = int64_t(ia) - int64_t(ib);
    return (diff < 0 ? -diff : diff) <= ulps;
}

// One of the 8 directions of a step, in the tracing order W, SW, S, SE, E, NE, N, NW; -1 for no step.
int StepDirection(const Vector2f& from, const Vector2f& to)
{
    // Only the signs of the differences count, so a step of any length or slope gets a direction:
    // (5, 1) is NE just as (1, 1) is.
    const int dx = (to.x > from.x) - (to.x < from.x);
    const int dy = (to.y > from.y) - (to.y < from.y);
    static const int kTable[3][3] = {
        // dy = -1, 0, +1 for dx = -1, 0, +1
        {1, 0, 7},
        {2, -1, 6},
        {3, 4, 5},
    };
    return kTable[dx + 1][dy + 1];
}

// Offsets in the same W, SW, S, SE, E, NE, N, NW order. Opposite directions are 4 entries apart,
// and trace depends on that when it turns around.
const int kNeighbourX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
const int kNeighbourY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

float DistanceToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f ab = Sub(b, a);
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = 0.0f;
    // Clamping keeps the nearest point between a and b. When a and b coincide, t stays 0 and the
    // result is the distance to a.
    if (len2 > 0.0f)
        t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f);
    return Length(Vector2f(p.x - (a.x + ab.x * t), p.y - (a.y + ab.y * t)));
}

// Measures against the segment rather than the endless line, so the tip of a spike survives: (5,
// 0) between (0, 0) and (3, 0) is 2 away. A point that repeats a neighbour is at distance 0 and
// counts as straight.
bool IsStraightLine(const Vector2f& a, const Vector2f& p, const Vector2f& b)
{
    return DistanceToSegment(p, a, b) <= 1e-4f;
}
} // namespace

// ---- pixel bounds and straight points --------------------------------------------------------------

bool GetSpriteMeshRectPixelBounds(int width, int height, const Rectf& rect, int& x0, int& y0, int& x1, int& y1)
{
    // Values a float rectangle may hold but an int cannot (NaN, huge) are held to a safe range first.
    auto toInt = [](double v) { return v != v ? 0 : int(std::clamp(v, -1073741824.0, 1073741824.0)); };
    // The low corner is floored and the high corner is ceiled, so partly covered pixels are
    // included. The sums are done in double to avoid float rounding at the far edge.
    x0 = toInt(std::floor(double(rect.x)));
    y0 = toInt(std::floor(double(rect.y)));
    const int fullX1 = toInt(std::ceil(double(rect.x) + double(rect.width)));
    const int fullY1 = toInt(std::ceil(double(rect.y) + double(rect.height)));
    x1 = std::min(fullX1, width);
    y1 = std::min(fullY1, height);
    // Reports a rectangle that leaves the image, with one pixel of slack at the high end: in a
    // width of 64 an end at 64.5 ceils to 65 and passes, while 65.5 ceils to 66 and is reported.
    // x0 and y0 are not clamped and can come back negative.
    return x0 < 0 || y0 < 0 || fullX1 > width + 1 || fullY1 > height + 1;
}

void RemoveStraightLinePoints(std::vector<Vector2f>& points)
{
    // After a removal i stays put, so the next point is tested against the same predecessor. The
    // points form a closed ring, and the first and last points are handled after the loop because
    // their neighbours wrap around.
    for (size_t i = 1; i + 1 < points.size();)
    {
        if (IsStraightLine(points[i - 1], points[i], points[i + 1]))
            points.erase(points.begin() + i);
        else
            ++i;
    }
    if (points.size() >= 3 && IsStraightLine(points.back(), points[0], points[1]))
        points.erase(points.begin());
    if (points.size() >= 3 && IsStraightLine(points[points.size() - 2], points.back(), points[0]))
        points.pop_back();
}

// ---- masks -----------------------------------------------------------------------------------------

void SpriteMeshGenerator::mask::Resize(int w, int h)
{
    m_Width = std::max(w, 0);
    m_Height = std::max(h, 0);
    // Rounds up to whole 64-bit words and clears the bits, so earlier contents are lost even when
    // the size stays the same.
    m_Bits.assign((size_t(m_Width) * size_t(m_Height) + 63) / 64, 0);
}

// An op of 0 clears the bit, 1 sets it and other values toggle it. Coordinates outside the grid
// are ignored, so callers may write past the border.
void SpriteMeshGenerator::mask::Write(int x, int y, int op)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    const size_t i = size_t(x) + size_t(y) * size_t(m_Width);
    const uint64_t bit = uint64_t(1) << (i & 63);
    if (op == 0)
        m_Bits[i >> 6] &= ~bit;
    else if (op == 1)
        m_Bits[i >> 6] |= bit;
    else
        m_Bits[i >> 6] ^= bit;
}

// Scans in row order, so the bit found has no set bit in a lower row or to its left in its own
// row. trace relies on this when it takes the point west of the start as empty.
bool SpriteMeshGenerator::mask::FindFirst(int& x, int& y) const
{
    for (size_t word = 0; word < m_Bits.size(); ++word)
    {
        // Skipping empty words is also required for correctness: __builtin_ctzll has no defined
        // result for 0.
        if (m_Bits[word] == 0)
            continue;
        const size_t i = word * 64 + size_t(__builtin_ctzll(m_Bits[word]));
        x = int(i % size_t(m_Width));
        y = int(i / size_t(m_Width));
        return true;
    }
    return false;
}

void SpriteMeshGenerator::mask::Build(const ColorRGBA32* pixels, int w, int h, uint8_t alphaTolerance, int extrude)
{
    // The grid holds pixel corners, not pixels, hence one more column and row than the image. A
    // covered pixel sets its four corners, so a lone pixel at (3, 2) with extrude 0 sets columns 3
    // to 4 in rows 2 to 3.
    Resize(w + 1, h + 1);
    if (w <= 0 || h <= 0)
        return;
    // City-block distance to the nearest solid pixel, two passes.
    const uint32_t far = uint32_t(w) + uint32_t(h);
    // The first pass carries distances from lower rows and from the left, the second from higher
    // rows and from the right. In a row of 5 with one solid pixel at x = 2, the first pass settles
    // 0 1 2 from that pixel on and the second completes 2 1 0 1 2. The start value w + h is above
    // the longest possible distance, (w - 1) + (h - 1).
    std::vector<uint32_t> dist(size_t(w) * size_t(h));
    for (size_t i = 0; i < dist.size(); ++i)
        dist[i] = pixels[i].a > alphaTolerance ? 0u : far;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint32_t& d = dist[size_t(x) + size_t(y) * w];
            if (y > 0)
                d = std::min(d, dist[size_t(x) + size_t(y - 1) * w] + 1);
            if (x > 0)
                d = std::min(d, dist[size_t(x - 1) + size_t(y) * w] + 1);
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
        {
            uint32_t& d = dist[size_t(x) + size_t(y) * w];
            if (y + 1 < h)
                d = std::min(d, dist[size_t(x) + size_t(y + 1) * w] + 1);
            if (x + 1 < w)
                d = std::min(d, dist[size_t(x + 1) + size_t(y) * w] + 1);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (dist[size_t(x) + size_t(y) * w] <= uint32_t(extrude))
            {
                set(x, y);
                set(x + 1, y);
                set(x, y + 1);
                set(x + 1, y + 1);
            }
}

// ---- contours --------------------------------------------------------------------------------------

void SpriteMeshGenerator::trace(int x, int y, std::vector<Vector2f>& points, float& area) const
{
    // Walks the border by sweeping the 8 neighbours of the current point, starting just past the
    // one it came from, and stepping to the first set one. The start must come from FindFirst. The
    // mask is only read here; invmask changes it afterwards.
    int cx = x, cy = y;
    int prevDir = 0; // the previous point is taken to lie west of the start
    points.push_back(Vector2f(float(x), float(y)));
    // A contour never has more points than the grid has corners; the bound only guards the loop.
    const size_t limit = size_t(m_Working.width()) * size_t(m_Working.height()) + 1;
    while (points.size() <= limit)
    {
        int found = -1;
        // k = 8 looks at the previous point itself, so at the end of a one-wide line the walk
        // turns back instead of stopping.
        for (int k = 1; k <= 8; ++k)
        {
            const int d = (prevDir + k) & 7;
            if (m_Working.tst(cx + kNeighbourX[d], cy + kNeighbourY[d]))
            {
                found = d;
                break;
            }
        }
        // An isolated point has no neighbour to step to; the contour is then that one point with
        // area 0.
        if (found < 0)
            return;
        const int nx = cx + kNeighbourX[found];
        const int ny = cy + kNeighbourY[found];
        // Shoelace sum: half the cross product of each step, with the closing step added before
        // the return. The corners (0, 0), (1, 0), (1, 1), (0, 1) add 0, 0.5, 0.5 and 0, which is
        // 1. With y up, counter-clockwise is positive.
        area += (float(cx) * float(ny) - float(cy) * float(nx)) * 0.5f;
        if (nx == x && ny == y)
            return;
        points.push_back(Vector2f(float(nx), float(ny)));
        prevDir = (found + 4) & 7; // seen from the new point, the old one lies the opposite way
        cx = nx;
        cy = ny;
    }
}

void SpriteMeshGenerator::invmask(const std::vector<Vector2f>& points)
{
    // Flips the inside of the contour in the working mask. Each border crossing toggles its row
    // between the border column and one common reference column; the left and right crossings of a
    // row overlap so that just the part between them stays flipped. Solid cells turn clear and
    // enclosed gaps turn set, so the gaps are found as contours next. The points must still be in
    // trace order, and there must be at least one.
    const int refColumn = int(points[0].x);
    // Runs of consecutive points on one row: [first, end).
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t i = 0; i < points.size();)
    {
        size_t j = i + 1;
        while (j < points.size() && points[j].y == points[i].y)
            ++j;
        runs.push_back({i, j});
        i = j;
    }
    auto flipSpan = [&](int row, int column) {
        for (int x = std::min(column, refColumn); x < std::max(column, refColumn); ++x)
            m_Working.inv(x, row);
    };
    for (size_t r = 0; r < runs.size(); ++r)
    {
        const float row = points[runs[r].first].y;
        const float prevY = r == 0 ? points.back().y : points[runs[r - 1].first].y;
        int column = int(points[runs[r].first].x);
        for (size_t k = runs[r].first + 1; k < runs[r].second; ++k)
        {
            // One column stands for a whole horizontal run: the largest x when the contour arrives
            // from below, the smallest when it arrives from above. This picks the outer end on
            // both the rising and the falling side.
            const int px = int(points[k].x);
            if ((px > column && prevY < row) || (px < column && prevY > row))
                column = px;
        }
        flipSpan(int(row), column);
        const bool last = r + 1 == runs.size();
        // A run entered from and left towards the same row is a turning point, not a crossing.
        // Flipping its span a second time cancels the first flip.
        if (!last && prevY != row && points[runs[r + 1].first].y == prevY)
            flipSpan(int(row), column);
    }
    // Clears the border itself, so the next search does not start on the same contour again.
    for (const Vector2f& p : points)
        m_Working.rst(int(p.x), int(p.y));
}

bool SpriteMeshGenerator::contour(std::vector<Vector2f>& points, char& sign, float& area)
{
    for (;;)
    {
        int x, y;
        if (!m_Working.FindFirst(x, y))
            return false;
        // The pristine mask tells what was found: a bit set there is solid ('+'), a bit that is
        // set only through inversion is a gap ('-'). An island inside a gap is inverted twice and
        // comes out as '+' again.
        sign = m_Pristine.tst(x, y) ? '+' : '-';
        points.clear();
        area = 0.0f;
        trace(x, y, points, area);
        // Must run before small contours are skipped, or FindFirst would return the same start
        // again, and before the reversal below, since it reads the tracing direction.
        invmask(points);
        // Area is measured between corner points: a block of 2 x 2 covered pixels has area 4 and
        // is kept, a single pixel has area 1 and is dropped.
        if (std::fabs(area) < 4.0f)
            continue;
        // Leaves '+' contours counter-clockwise and '-' contours clockwise with y up, so the solid
        // side is on the left in both. dec and inf depend on this.
        if ((sign == '+' && area < 0.0f) || (sign == '-' && area > 0.0f))
            std::reverse(points.begin(), points.end());
        area = std::fabs(area);
        return true;
    }
}

// ---- path construction -----------------------------------------------------------------------------

SpriteMeshGenerator::path::path(const std::vector<Vector2f>& points, int w, int h, char sign, float area)
    : m_Width(w), m_Height(h), m_Sign(sign), m_Area(area)
{
    m_Vertices.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        m_Vertices[i].p = points[i];
}

void SpriteMeshGenerator::path::fit(std::vector<int>& kept, int i, int j) const
{
    // Keeps j when the chord from i to j follows the points between them closely enough; otherwise
    // it splits at the worst point and fits both halves. Only the end j is added, because i is the
    // end of the neighbouring chord.
    const int n = int(m_Vertices.size());
    if (j == i || j == (i + 1) % n)
    {
        kept.push_back(j);
        return;
    }
    const Vector2f& a = m_Vertices[i].p;
    const Vector2f& b = m_Vertices[j].p;
    float worst = -1.0f;
    int worstIndex = i;
    for (int k = i;; k = (k + 1) % n)
    {
        const Vector2f& p = m_Vertices[k].p;
        const float dev = std::fabs((a.y - b.y) * (p.x - a.x) + (b.x - a.x) * (p.y - a.y));
        if (dev > worst)
        {
            worst = dev;
            worstIndex = k;
        }
        if (k == j)
            break;
    }
    // dev divided by the longer axis of the chord is the offset along the other axis, so the limit
    // is half a pixel. For the chord (0, 0) to (10, 2) the point (5, 2) gives dev 10 against a
    // limit of 5: it lies 1 off the chord and forces a split.
    if (worst <= std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)) * 0.5f)
    {
        kept.push_back(j);
        return;
    }
    fit(kept, i, worstIndex);
    fit(kept, worstIndex, j);
}

void SpriteMeshGenerator::path::opt(float shift)
{
    // Turns the traced steps into fitted corners, gives them normals, shifts them and stores the
    // result in m_Saved, from which simplify starts. It has to run before simplify. Paths under 3
    // points are saved unshifted.
    const int n = int(m_Vertices.size());
    if (n < 3)
    {
        m_Saved = m_Vertices;
        bbox();
        return;
    }
    // Direction runs: a run holds at most two different directions, neighbours of its first one.
    std::vector<int> breaks;
    int base = -1;
    int seen[2] = {-1, -1};
    for (int i = 0; i < n; ++i)
    {
        const int d = StepDirection(m_Vertices[i].p, m_Vertices[(i + 1) % n].p);
        if (d < 0)
            continue;
        if (base < 0)
        {
            base = d;
            seen[0] = d;
            seen[1] = -1;
            continue;
        }
        const bool neighbour = d == base || d == ((base + 1) & 7) || d == ((base + 7) & 7);
        const bool known = d == seen[0] || d == seen[1];
        // Steps 4, 5, 4, 5 form one run. In 4, 5, 3 the last step breaks it, since 3 is next to 4
        // but is a third direction. The breaking step is not recorded; the following step becomes
        // the base of the new run.
        if (!neighbour || (!known && seen[1] >= 0))
        {
            breaks.push_back(i);
            base = -1;
            continue;
        }
        if (!known)
            seen[1] = d;
    }
    if (!breaks.empty())
    {
        std::vector<int> kept;
        for (size_t b = 0; b < breaks.size(); ++b)
            fit(kept, breaks[b], breaks[(b + 1) % breaks.size()]);
        // Chords report their ends in ring order from the first break, which can wrap past index
        // 0. Sorting restores contour order, and duplicates are dropped.
        std::sort(kept.begin(), kept.end());
        kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
        std::vector<vertex> fitted;
        fitted.reserve(kept.size());
        for (int k : kept)
            fitted.push_back(m_Vertices[k]);
        m_Vertices.swap(fitted);
    }
    // Normals are finished for the whole ring before a vertex moves, because dec reads the
    // positions of both neighbours.
    for (int i = 0; i < int(m_Vertices.size()); ++i)
        dec(i);
    for (vertex& v : m_Vertices)
    {
        v.p.x += v.n.x * shift;
        v.p.y += v.n.y * shift;
    }
    bbox();
    m_Saved = m_Vertices;
}

// The box is cut to the image, while the vertices may lie beyond it after the shift. clip later
// uses this box as its limits.
void SpriteMeshGenerator::path::bbox()
{
    if (m_Vertices.empty())
    {
        m_MinX = m_MinY = m_MaxX = m_MaxY = 0.0f;
        return;
    }
    m_MinX = m_MaxX = m_Vertices[0].p.x;
    m_MinY = m_MaxY = m_Vertices[0].p.y;
    for (const vertex& v : m_Vertices)
    {
        m_MinX = std::min(m_MinX, v.p.x);
        m_MaxX = std::max(m_MaxX, v.p.x);
        m_MinY = std::min(m_MinY, v.p.y);
        m_MaxY = std::max(m_MaxY, v.p.y);
    }
    const float w = float(m_Width), h = float(m_Height);
    m_MinX = std::clamp(m_MinX, 0.0f, w);
    m_MaxX = std::clamp(m_MaxX, 0.0f, w);
    m_MinY = std::clamp(m_MinY, 0.0f, h);
    m_MaxY = std::clamp(m_MaxY, 0.0f, h);
}

// Sets the unit normal at a vertex from the perpendiculars of its two edges. With the winding set
// by contour it points away from the solid side, so into the gap for a '-' path. A right-angled
// corner moves by the full shift along the diagonal, and its edges by about 0.707 of it. Where the
// perpendiculars cancel, as at the tip of a spike, the normal is zero and the vertex stays put.
void SpriteMeshGenerator::path::dec(int i)
{
    const Vector2f& prev = m_Vertices[Wrap(i - 1)].p;
    const Vector2f& cur = m_Vertices[i].p;
    const Vector2f& next = m_Vertices[Wrap(i + 1)].p;
    const Vector2f a = UnitPerp(Sub(prev, cur));
    const Vector2f b = UnitPerp(Sub(cur, next));
    const Vector2f sum(a.x + b.x, a.y + b.y);
    const float len = Length(sum);
    m_Vertices[i].n = len < 1e-5f ? Vector2f(0.0f, 0.0f) : Vector2f(sum.x / len, sum.y / len);
}

// ---- simplification, mode 1 -------------------------------------------------------------------------

void SpriteMeshGenerator::path::inf(int i)
{
    const Vector2f& P = m_Vertices[Wrap(i - 1)].p;
    const Vector2f& F = m_Vertices[i].p;
    const Vector2f& N = m_Vertices[Wrap(i + 1)].p;
    // Cross product of the chord P to N with P to F: positive when F lies on the solid side, which
    // is a concave corner. With P = (0, 0) and N = (4, 0), F = (2, 1) gives 4 and is concave,
    // while F = (2, -1) gives -4 and is convex. Exact zeros are decided by the direction of the
    // chord.
    const float s = (P.y - N.y) * (F.x - P.x) + (N.x - P.x) * (F.y - P.y);
    const bool positive = s > 0.0f || (s == 0.0f && (P.y - N.y) == 0.0f && (N.x - P.x) < 0.0f) ||
                          (s == 0.0f && (P.y - N.y) < 0.0f);
    m_Vertices[i].s = positive ? 1 : -1;
}

// Cost of dropping a concave vertex: twice the area of the triangle P, F, N, which the shape gains
// when the chord replaces the corner. Neighbours do not move, so push is 0. A cost of -1 marks a
// vertex that select must pass over.
void SpriteMeshGenerator::path::cve_cost(int i)
{
    if (m_Vertices.size() < 3)
        return;
    const Vector2f& P = m_Vertices[Wrap(i - 1)].p;
    const Vector2f& F = m_Vertices[i].p;
    const Vector2f& N = m_Vertices[Wrap(i + 1)].p;
    const float c = (N.x - P.x) * (F.y - P.y) - (P.x - F.x) * (P.y - N.y);
    m_Vertices[i].cost = (c >= 0.0f || WithinUlps(c, 0.0f, 10)) ? c : -1.0f;
    m_Vertices[i].push = 0.0f;
}

// Cost of dropping a convex vertex. Cutting the corner would lose solid area, so both neighbours
// are pushed along their normals by a distance L at which the line between them passes through F.
// Both neighbour normals must be up to date. Vertices without a usable L keep cost -1.
void SpriteMeshGenerator::path::cvx_cost(int i)
{
    if (m_Vertices.size() < 5)
        return;
    vertex& f = m_Vertices[i];
    f.cost = -1.0f;
    f.push = 0.0f;
    const vertex& vp = m_Vertices[Wrap(i - 1)];
    const vertex& vn = m_Vertices[Wrap(i + 1)];
    const Vector2f& P = vp.p;
    const Vector2f& N = vn.p;
    const Vector2f& F = f.p;
    const Vector2f& nP = vp.n;
    const Vector2f& nN = vn.n;
    const float dot = nP.x * nN.x + nP.y * nN.y;
    // Neighbour normals at right angles or wider apart, or equal ones, are refused. A zero normal
    // gives dot 0 and is refused as well.
    if (dot < 0.0f || WithinUlps(dot, 0.0f, 10) || WithinUlps(dot, 1.0f, 10))
        return;
    const float A = nP.y * nN.x - nN.y * nP.x;
    const float B = nP.y * (P.x - N.x) - (P.y - N.y) * nP.x + (nN.x - nP.x) * (F.y - P.y) - (nN.y - nP.y) * (F.x - P.x);
    const float C = (P.x - N.x) * (F.y - P.y) - (P.y - N.y) * (F.x - P.x);
    float L;
    if (std::fabs(A) < 1e-5f)
    {
        if (std::fabs(B) <= 1e-5f)
            return;
        L = C / B;
        if (!(L > -1.0f))
            L = -1.0f;
    }
    else
    {
        // L solves A * L^2 - B * L + C = 0, or B * L = C when A is near 0. Take P = (0, 0), N =
        // (4, 0), F = (2, -1) with normals (-0.6, -0.8) and (0.6, -0.8): A = -0.96, B = 2, C = 4,
        // the roots are about -3.33 and 1.25, and L = 1.25 moves the neighbours to (-0.75, -1) and
        // (4.75, -1), level with F.
        const float D = B * B - 4.0f * A * C;
        if (D < 0.0f)
            return;
        const float root = std::sqrt(D);
        const float r1 = (B + root) / (2.0f * A);
        const float r2 = (B - root) / (2.0f * A);
        L = (r1 > 0.0f && r2 > 0.0f) ? std::min(r1, r2) : std::max(r1, r2);
    }
    // Written as a negation so that NaN is refused together with negative distances.
    if (!(L >= 0.0f))
        return;
    const Vector2f& PP = m_Vertices[Wrap(i - 2)].p;
    const Vector2f& NN = m_Vertices[Wrap(i + 2)].p;
    const Vector2f Pp(P.x + L * nP.x, P.y + L * nP.y);
    const Vector2f Np(N.x + L * nN.x, N.y + L * nN.y);
    const float t1 = (N.y - F.y) * (Np.x - F.x) - (F.x - N.x) * (F.y - Np.y);
    const float t2 = (F.x - Pp.x) * (P.y - Pp.y) - (Pp.x - P.x) * (Pp.y - F.y);
    const float t3 = (Pp.x - PP.x) * (P.y - PP.y) - (PP.x - P.x) * (PP.y - Pp.y);
    const float t4 = (N.y - Np.y) * (NN.x - Np.x) - (Np.x - N.x) * (Np.y - NN.y);
    // The four terms are twice the areas of the triangles added beside F and along the two outer
    // edges, which makes this cost comparable with that of cve_cost.
    f.cost = t1 + t2 + t3 + t4;
    f.push = L;
}

bool SpriteMeshGenerator::path::self_intersect(const Vector2f& a, const Vector2f& b) const
{
    const int n = int(m_Vertices.size());
    for (int e = 0; e < n; ++e)
    {
        const Vector2f& c = m_Vertices[e].p;
        const Vector2f& d = m_Vertices[(e + 1) % n].p;
        // Edges that share an end point with a-b would meet it there, so they are left out. The
        // comparison is exact, and so works only for points copied from the ring.
        if (c == a || c == b || d == a || d == b)
            continue;
        const double den = double(b.x - a.x) * double(d.y - c.y) - double(b.y - a.y) * double(d.x - c.x);
        // Parallel and nearly parallel edges count as not crossing, which also avoids dividing by
        // a value near 0.
        if (std::fabs(den) < 1e-5)
            continue;
        const double t = (double(c.x - a.x) * double(d.y - c.y) - double(c.y - a.y) * double(d.x - c.x)) / den;
        const double u = (double(c.x - a.x) * double(b.y - a.y) - double(c.y - a.y) * double(b.x - a.x)) / den;
        if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0)
            return true;
    }
    return false;
}

// Removes the cheapest vertex whose removal passes the crossing test and lists in m_Recompute the
// vertices whose costs went stale. Returns false, with the ring unchanged, when none qualifies or
// fewer than 5 vertices are left.
bool SpriteMeshGenerator::path::select()
{
    const int n = int(m_Vertices.size());
    if (n < 5)
        return false;
    for (int attempt = 0; attempt <= n; ++attempt)
    {
        int best = -1;
        for (int i = 0; i < n; ++i)
        {
            const vertex& v = m_Vertices[i];
            if (v.cost < 0.0f)
                continue;
            // c holds the costs of neighbours removed earlier, so repeated removals at one place
            // grow dearer and the loss is spread along the contour. On a tie the lower index wins.
            if (best < 0 || v.cost + v.c < m_Vertices[best].cost + m_Vertices[best].c)
                best = i;
        }
        if (best < 0)
            return false;
        vertex& f = m_Vertices[best];
        const int ip = Wrap(best - 1), in = Wrap(best + 1);
        const Vector2f P = m_Vertices[ip].p, N = m_Vertices[in].p;
        const bool convex = f.s < 0;
        Vector2f Pp = P, Np = N;
        bool crosses;
        if (convex)
        {
            Pp = Vector2f(P.x + f.push * m_Vertices[ip].n.x, P.y + f.push * m_Vertices[ip].n.y);
            Np = Vector2f(N.x + f.push * m_Vertices[in].n.x, N.y + f.push * m_Vertices[in].n.y);
            crosses = self_intersect(m_Vertices[Wrap(best - 2)].p, Pp) || self_intersect(Pp, Np) ||
                      self_intersect(Np, m_Vertices[Wrap(best + 2)].p);
        }
        else
            crosses = self_intersect(P, N);
        if (crosses)
        {
            // Disables this candidate so that the next attempt picks another; it stays disabled
            // until its cost is computed again. Each failed attempt uses up one vertex, which is
            // why n + 1 attempts are enough.
            f.cost = -1.0f;
            continue;
        }
        const float cost = f.cost;
        m_Vertices[ip].c += cost;
        m_Vertices[in].c += cost;
        if (convex)
        {
            m_Vertices[ip].p = Pp;
            m_Vertices[in].p = Np;
        }
        m_Vertices.erase(m_Vertices.begin() + best);
        // Indices after the removal: the old neighbours sit at best - 1 and best.
        const int m = int(m_Vertices.size());
        auto at = [m](int i) { return ((i % m) + m) % m; };
        // A concave removal changes the surroundings of the two old neighbours. A convex one also
        // moves them, so the vertices beyond are listed too. With 6 vertices left and best = 0 the
        // convex list is 4, 5, 0, 1.
        m_Recompute.clear();
        if (convex)
            m_Recompute = {at(best - 2), at(best - 1), at(best), at(best + 1)};
        else
            m_Recompute = {at(best - 1), at(best)};
        std::sort(m_Recompute.begin(), m_Recompute.end());
        m_Recompute.erase(std::unique(m_Recompute.begin(), m_Recompute.end()), m_Recompute.end());
        return true;
    }
    return false;
}

// ---- simplification, mode 0 and clipping -------------------------------------------------------------

namespace
{
// A stretch of the ring from first to last, wrapping past the end. span is its length in index
// steps, and farthest is the point at which it will be split.
struct path_segment
{
    int first;
    int last;
    int farthest;
    int span;
};

// Puts the segment with the most index steps on top of the queue, regardless of how far its points
// deviate.
struct compare_path_segment
{
    bool operator()(const path_segment& a, const path_segment& b) const { return a.span < b.span; }
};

float Distance2(const Vector2f& a, const Vector2f& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}
} // namespace

void SpriteMeshGenerator::path::simplify_farthest(int target)
{
    // Picks two distant points as seeds, then keeps splitting the longest stretch at its farthest
    // point. It reads m_Saved, so m_Vertices can be rebuilt from scratch at the end.
    const std::vector<vertex>& pts = m_Saved;
    const int n = int(pts.size());
    auto farthestFrom = [&](int from) {
        int best = 0;
        float bestD = -1.0f;
        for (int i = 0; i < n; ++i)
        {
            const float d = Distance2(pts[i].p, pts[from].p);
            if (d >= bestD)
            {
                bestD = d;
                best = i;
            }
        }
        return best;
    };
    const int d = farthestFrom(0);
    const int e = farthestFrom(d);
    std::vector<char> keep(size_t(n), 0);
    keep[size_t(d)] = keep[size_t(e)] = 1;
    auto makeSegment = [&](int first, int last, path_segment& out) {
        out.first = first;
        out.last = last;
        out.span = ((last - first) % n + n) % n;
        out.farthest = -1;
        float bestD = -1.0f;
        const Vector2f& a = pts[first].p;
        const Vector2f& b = pts[last].p;
        for (int k = first; k != last; k = (k + 1) % n)
        {
            const float dist = DistanceToSegment(pts[k].p, a, b);
            // With >= a later point wins a tie, so a stretch of collinear points still yields an
            // inner one. Only adjacent ends leave farthest at first.
            if (dist >= bestD)
            {
                bestD = dist;
                out.farthest = k;
            }
        }
        // Only a point strictly inside the segment splits it.
        if (out.farthest == first)
            out.farthest = -1;
        return out.farthest >= 0;
    };
    std::priority_queue<path_segment, std::vector<path_segment>, compare_path_segment> queue;
    path_segment s;
    if (d != e)
    {
        if (makeSegment(d, e, s))
            queue.push(s);
        if (makeSegment(e, d, s))
            queue.push(s);
    }
    // The two seeds are kept already, so target - 2 splits give up to target points: a target of
    // 10 means 8 splits. Targets below 5 are held to 2 splits, at most 4 points.
    const int pops = target >= 5 ? target - 2 : 2;
    for (int p = 0; p < pops && !queue.empty(); ++p)
    {
        const path_segment top = queue.top();
        queue.pop();
        keep[size_t(top.farthest)] = 1;
        if (p + 1 == pops)
            break;
        if (makeSegment(top.first, top.farthest, s))
            queue.push(s);
        if (makeSegment(top.farthest, top.last, s))
            queue.push(s);
    }
    // Walking the flags in index order restores the contour order, whatever the order of the
    // splits.
    m_Vertices.clear();
    for (int i = 0; i < n; ++i)
        if (keep[size_t(i)])
            m_Vertices.push_back(pts[i]);
}

void SpriteMeshGenerator::path::clip()
{
    // Sutherland-Hodgman against the box: minimum x, maximum x, minimum y, maximum y.
    for (int edge = 0; edge < 4; ++edge)
    {
        if (m_Vertices.empty())
            return;
        auto inside = [&](const Vector2f& p) {
            switch (edge)
            {
            case 0: return p.x >= m_MinX;
            case 1: return p.x <= m_MaxX;
            case 2: return p.y >= m_MinY;
            default: return p.y <= m_MaxY;
            }
        };
        // Called only with one end inside and the other outside, so for the x edges q.x differs
        // from p.x and the slope is finite. From (-2, 0) to (2, 4) with minimum x 0 the slope is 1
        // and the crossing is (0, 2). For the y edges a vertical line has no finite slope and is
        // handled apart.
        auto crossing = [&](const Vector2f& p, const Vector2f& q) {
            if (edge < 2)
            {
                const float x = edge == 0 ? m_MinX : m_MaxX;
                const float slope = (q.y - p.y) / (q.x - p.x);
                return Vector2f(x, p.y + slope * (x - p.x));
            }
            const float y = edge == 2 ? m_MinY : m_MaxY;
            if (q.x == p.x)
                return Vector2f(p.x, y);
            const float slope = (q.y - p.y) / (q.x - p.x);
            return Vector2f(p.x + (y - p.y) / slope, y);
        };
        std::vector<vertex> out;
        const size_t n = m_Vertices.size();
        for (size_t i = 0; i < n; ++i)
        {
            const Vector2f P = m_Vertices[(i + n - 1) % n].p;
            const Vector2f Q = m_Vertices[i].p;
            const bool pin = inside(P), qin = inside(Q);
            vertex v;
            if (pin && qin)
                out.push_back(m_Vertices[i]);
            else if (pin && !qin)
            {
                v.p = crossing(P, Q);
                out.push_back(v);
            }
            else if (!pin && qin)
            {
                v.p = crossing(P, Q);
                out.push_back(v);
                out.push_back(m_Vertices[i]);
            }
        }
        // Each edge works on the output of the previous one. A path wholly outside ends up empty.
        m_Vertices.swap(out);
    }
}

void SpriteMeshGenerator::path::simplify(float tolerance, int mode)
{
    // Starting from the saved ring makes the call repeatable with another tolerance or mode. Rings
    // under 5 vertices skip the reduction but are still rounded.
    m_Vertices = m_Saved;
    const int n = int(m_Vertices.size());
    if (n >= 5)
    {
        const int target = int(float(n) * (1.0f - std::clamp(tolerance, 0.0f, 1.0f)));
        if (mode == 1)
        {
            const int limit = std::max(target, 5);
            m_Recompute.resize(size_t(n));
            for (int i = 0; i < n; ++i)
                m_Recompute[size_t(i)] = i;
            for (;;)
            {
                // Normals and signs of the listed vertices are refreshed first, in a loop of their
                // own, because cvx_cost reads the normals of both neighbours.
                for (int i : m_Recompute)
                {
                    dec(i);
                    inf(i);
                }
                for (int i : m_Recompute)
                {
                    if (m_Vertices[i].s > 0)
                        cve_cost(i);
                    else
                        cvx_cost(i);
                }
                m_Recompute.clear();
                const int before = int(m_Vertices.size());
                // The count is taken before select removes a vertex, so the loop ends after the
                // removal made at limit vertices: a limit of 10 ends at 9, unless select runs out
                // of candidates sooner.
                if (!select() || before <= limit)
                    break;
            }
            m_Recompute.clear();
        }
        else
            simplify_farthest(target);
    }
    // Convex removals push vertices outward, which can carry them past the box.
    if (mode == 1 && m_Sign == '+')
        clip();
    // Halves round up, also below zero: 2.5 becomes 3 and -0.5 becomes 0. Rounding can make
    // neighbours coincide; GetOptimizedPath drops such repeats.
    for (vertex& v : m_Vertices)
        v.p = Vector2f(std::floor(v.p.x + 0.5f), std::floor(v.p.y + 0.5f));
}

// ---- the generator -----------------------------------------------------------------------------------

float SpriteMeshGenerator::evaluateLOD(float signedArea) const
{
    // Derives a tolerance from the area per triangle. A solid path of v vertices counts v - 2
    // triangles, a hole counts 2. One solid path with 10 vertices and area 10000 gives 1 - 4.069 /
    // 8, about 0.49. More area per triangle lowers the tolerance and so keeps more vertices.
    float count = 0.0f;
    for (const path& p : m_Paths)
        count += p.GetSign() == '-' ? 2.0f : float(int(p.GetVertices().size()) - 2);
    if (count == 0.0f)
        return 1.0f;
    return std::clamp(1.0f - 0.00040690103f * signedArea / count, 0.0f, 1.0f);
}

// Builds the masks, collects contours until none is left, fits and shifts the paths, then
// simplifies them. A negative detail selects the tolerance automatically; otherwise 1 keeps the
// most vertices and 0 the fewest. Earlier paths are discarded even when the input is empty or
// null.
void SpriteMeshGenerator::MakeShape(const ColorRGBA32* pixels, int w, int h, float detail, uint8_t alphaTolerance,
                                    bool holeDetection, unsigned extrude, float outwardShift, int mode)
{
    m_Paths.clear();
    if (w <= 0 || h <= 0 || pixels == nullptr)
        return;
    const bool automatic = detail < 0.0f;
    const float tolerance = automatic ? detail : 1.0f - std::clamp(detail, 0.0f, 1.0f);
    // An extrude of 0 still grows the shape by one pixel, and values above 32 act as 32.
    const int grow = extrude == 0 ? 1 : int(std::min(extrude, 32u));
    m_Pristine.Build(pixels, w, h, alphaTolerance, grow);
    // contour consumes the working copy, while the pristine one stays intact to tell solid areas
    // from gaps.
    m_Working = m_Pristine;

    float signedArea = 0.0f;
    std::vector<Vector2f> points;
    char sign;
    float area;
    while (contour(points, sign, area))
    {
        // Skipped only after contour has inverted the gap, so islands inside it are still found.
        if (sign == '-' && !holeDetection)
            continue;
        // Automatic mode drops gaps under a quarter of the image: below 2500 for 100 x 100. Their
        // area is not subtracted either.
        if (sign == '-' && automatic && area < float(w) * float(h) * 0.25f)
            continue;
        m_Paths.emplace_back(points, w, h, sign, area);
        signedArea += sign == '+' ? area : -area;
    }
    for (path& p : m_Paths)
        p.opt(outwardShift);
    // evaluateLOD counts the vertices that opt has fitted, so it must run after opt and before
    // simplify reduces them.
    const float finalTolerance = automatic ? evaluateLOD(signedArea) : tolerance;
    for (path& p : m_Paths)
        p.simplify(finalTolerance, mode);
}

// i must be below the number of paths; it is not checked. Straight points are removed from a copy,
// and the stored path keeps them.
std::vector<Vector2f> SpriteMeshGenerator::GetOptimizedPath(size_t i) const
{
    std::vector<Vector2f> points;
    points.reserve(m_Paths[i].GetVertices().size());
    for (const vertex& v : m_Paths[i].GetVertices())
        points.push_back(v.p);
    RemoveStraightLinePoints(points);
    return points;
}

// Joins the boxes that opt computed after the shift, so later simplification does not change the
// result. Without paths, bounds is left untouched.
bool SpriteMeshGenerator::FindBounds(Rectf& bounds) const
{
    if (m_Paths.empty())
        return false;
    float minX = m_Paths[0].GetMinX(), minY = m_Paths[0].GetMinY();
    float maxX = m_Paths[0].GetMaxX(), maxY = m_Paths[0].GetMaxY();
    for (const path& p : m_Paths)
    {
        minX = std::min(minX, p.GetMinX());
        minY = std::min(minY, p.GetMinY());
        maxX = std::max(maxX, p.GetMaxX());
        maxY = std::max(maxY, p.GetMaxY());
    }
    bounds = Rectf(minX, minY, maxX - minX, maxY - minY);
    return true;
}
