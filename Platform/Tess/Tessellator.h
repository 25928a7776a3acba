// Tessellator: the polygon tessellation kit that sprite outlines and 2D collider outlines are cut with.
// Contours of 2D points go in; triangles, or convex polygons of a bounded size, come out under the
// non-zero or the odd winding rule, as indices into the returned vertex array (the input points first,
// then any point the kit had to add where edges cross).
#pragma once

#include <vector>

namespace tess
{
enum class WindingRule
{
    NonZero, // inside: a non-zero sum of the contours' windings around the point
    Odd,     // inside: an odd number of contours around the point
};

struct Result
{
    std::vector<float> vertices; // x, y per vertex
    std::vector<int> triangles;  // three vertex indices per triangle
};

struct PolygonResult
{
    std::vector<float> vertices; // x, y per vertex
    // maxVertices indices per polygon, counter-clockwise, padded with -1.
    std::vector<int> elements;
    int maxVertices = 0;
    int Count() const { return maxVertices > 0 ? int(elements.size()) / maxVertices : 0; }
};

class Tessellator
{
public:
    Tessellator();
    ~Tessellator();
    Tessellator(const Tessellator&) = delete;
    Tessellator& operator=(const Tessellator&) = delete;

    // `xy` holds `count` points, `stride` bytes apart, each starting with two floats.
    void AddContour(const void* xy, int stride, int count);
    int ContourCount() const { return int(m_Contours.size()); }
    // Triangles. False when the kit reported an error; the result is then empty.
    bool Tessellate(Result& out, WindingRule rule = WindingRule::NonZero);
    // Convex polygons of 3 to `maxVertices` (at least 3) vertices covering the same area as the
    // triangles: neighbouring triangles are merged while the union stays convex and small enough.
    bool TessellatePolygons(PolygonResult& out, WindingRule rule, int maxVertices);

private:
    std::vector<std::vector<double>> m_Contours;
};
} // namespace tess
