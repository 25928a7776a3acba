// SpriteMeshGenerator: turns the alpha of a pixel window into closed outlines (counter-clockwise around
// opaque areas, clockwise around holes, y up), simplified without cutting into opaque pixels and clipped
// to the window. Triangulation of the result lives with its caller (it needs the tessellator kit).
//
// Coordinates are mask coordinates: pixel corners of the window, x right, y up from its lower-left corner.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

// The pixel window of a rectangle in a width x height texture: floor of its corner, ceil of its far corner,
// the far corner limited to the texture. True when the rectangle reaches outside the texture.
bool GetSpriteMeshRectPixelBounds(int width, int height, const Rectf& rect, int& x0, int& y0, int& x1, int& y1);

// Removes every point that lies within 1e-4 of the segment joining its neighbours (also across the seam
// between the last and the first point).
void RemoveStraightLinePoints(std::vector<Vector2f>& points);

class SpriteMeshGenerator
{
public:
    // A bit per cell, row-major (x + y * width); reads outside the grid answer false, writes do nothing.
    class mask
    {
    public:
        mask() = default;
        mask(int w, int h) { Resize(w, h); }
        void Resize(int w, int h);
        bool tst(int x, int y) const
        {
            if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
                return false;
            const size_t i = size_t(x) + size_t(y) * size_t(m_Width);
            return (m_Bits[i >> 6] >> (i & 63)) & 1u;
        }
        void inv(int x, int y) { Write(x, y, 2); }
        void rst(int x, int y) { Write(x, y, 0); }
        void set(int x, int y) { Write(x, y, 1); }
        int width() const { return m_Width; }
        int height() const { return m_Height; }
        // The first set cell in index order; false when none is set.
        bool FindFirst(int& x, int& y) const;

        // The corner grid ((w + 1) x (h + 1)) of the pixels whose alpha is above the tolerance, grown by
        // `extrude` pixels (city-block distance) first.
        void Build(const ColorRGBA32* pixels, int w, int h, uint8_t alphaTolerance, int extrude);

    private:
        void Write(int x, int y, int op);
        int m_Width = 0;
        int m_Height = 0;
        std::vector<uint64_t> m_Bits;
    };

    struct vertex
    {
        Vector2f p = Vector2f(0.0f, 0.0f);
        Vector2f n = Vector2f(0.0f, 0.0f);
        int s = 0;          // turn sign, +1 or -1
        float c = 0.0f;     // accumulated cost
        float cost = 0.0f;  // removal cost, -1 when the point cannot go now
        float push = 0.0f;  // outward push of the neighbours when a convex point goes
    };

    class path
    {
    public:
        path() = default;
        path(const std::vector<Vector2f>& points, int w, int h, char sign, float area);

        // Direction runs, fitting, normals, the outward shift and the bounding box; the result is saved.
        void opt(float shift);
        // From the saved points, in the given mode (1: cost-driven removal and clipping, else farthest-point
        // selection), then rounded to whole units.
        void simplify(float tolerance, int mode);

        const std::vector<vertex>& GetVertices() const { return m_Vertices; }
        char GetSign() const { return m_Sign; }
        float GetArea() const { return m_Area; }
        float GetMinX() const { return m_MinX; }
        float GetMinY() const { return m_MinY; }
        float GetMaxX() const { return m_MaxX; }
        float GetMaxY() const { return m_MaxY; }

    private:
        void fit(std::vector<int>& kept, int i, int j) const;
        void bbox();
        void dec(int i);
        void inf(int i);
        void cve_cost(int i);
        void cvx_cost(int i);
        bool select();
        bool self_intersect(const Vector2f& a, const Vector2f& b) const;
        void clip();
        void simplify_farthest(int target);
        int Wrap(int i) const
        {
            const int n = int(m_Vertices.size());
            return ((i % n) + n) % n;
        }

        std::vector<vertex> m_Vertices;
        std::vector<vertex> m_Saved;
        std::vector<int> m_Recompute;
        int m_Width = 0;
        int m_Height = 0;
        char m_Sign = '+';
        float m_Area = 0.0f;
        float m_MinX = 0.0f, m_MinY = 0.0f, m_MaxX = 0.0f, m_MaxY = 0.0f;
    };

    // Masks, contours, filtering, path construction and simplification of a w x h window. A negative
    // detail asks for the automatic tolerance; extrude 0 acts as 1 and values above 32 as 32.
    void MakeShape(const ColorRGBA32* pixels, int w, int h, float detail, uint8_t alphaTolerance, bool holeDetection,
                   unsigned extrude, float outwardShift, int mode);

    size_t GetPathCount() const { return m_Paths.size(); }
    const path& GetPath(size_t i) const { return m_Paths[i]; }
    // The path's points with straight-line points removed.
    std::vector<Vector2f> GetOptimizedPath(size_t i) const;
    // Union of the paths' boxes as x, y, width, height; false without a path.
    bool FindBounds(Rectf& bounds) const;

private:
    bool contour(std::vector<Vector2f>& points, char& sign, float& area);
    void trace(int x, int y, std::vector<Vector2f>& points, float& area) const;
    void invmask(const std::vector<Vector2f>& points);
    float evaluateLOD(float signedArea) const;

    std::vector<path> m_Paths;
    mask m_Pristine;
    mask m_Working;
};
