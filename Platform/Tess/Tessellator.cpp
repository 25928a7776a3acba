// Tessellator over the GLU tessellator: triangles only (an edge-flag callback keeps GLU from emitting
// fans and strips), merged into convex polygons on request.
#include "Platform/Tess/Tessellator.h"

#include <GL/glu.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace tess
{
namespace
{
// Reaches the callbacks as the polygon data pointer given to gluTessBeginPolygon, since plain C
// callbacks have no object of their own. It lives on Tessellate's stack, which holds because GLU
// calls back only before gluTessEndPolygon returns.
struct Session
{
    Result* out = nullptr;
    bool failed = false;
};

void TessBegin(GLenum, void*) {}
// The body is empty because registering the callback is what matters: it limits GLU to separate
// triangles, so TessBegin can ignore the primitive type.
void TessEdgeFlag(GLboolean, void*) {}
void TessEnd(void*) {}

// `vertexData` is a vertex index carried in a pointer, not an address, and must not be
// dereferenced. Three successive calls make one triangle.
void TessVertex(void* vertexData, void* user)
{
    Session& s = *static_cast<Session*>(user);
    s.out->triangles.push_back(int(reinterpret_cast<intptr_t>(vertexData)));
}

// GLU calls this where it needs a vertex of its own, such as at a crossing. The new index is the
// vertex count so far: with 8 floats stored it is 4. That index goes back through `outData` and
// later arrives in TessVertex like an input one. Only the position is kept, so the source vertices
// and weights are ignored.
void TessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** outData, void* user)
{
    Session& s = *static_cast<Session*>(user);
    const int index = int(s.out->vertices.size() / 2);
    s.out->vertices.push_back(float(coords[0]));
    s.out->vertices.push_back(float(coords[1]));
    *outData = reinterpret_cast<void*>(intptr_t(index));
}

// Only raises a flag; Tessellate checks it after GLU has finished and discards the partial output.
void TessError(GLenum, void* user)
{
    static_cast<Session*>(user)->failed = true;
}

using Callback = void (*)();

// Greedy merging of triangles over their shared edges into convex polygons.
class Merger
{
public:
    // Keeps a reference to `xy`, so the vertex array must stay alive and unmoved until Write is
    // done.
    Merger(const std::vector<float>& xy, int maxVertices) : m_Xy(xy), m_Max(maxVertices) {}

    // Stores each triangle counter-clockwise, swapping two corners when the signed area is
    // negative: (0,0), (0,1), (1,0) gives -1 and is flipped. With one orientation throughout,
    // neighbours run along their shared edge in opposite directions, which is what MergeOnce looks
    // up.
    void AddTriangle(int a, int b, int c)
    {
        const double area = Cross(a, b, c);
        if (area == 0)
            return; // a sliver GLU left on collinear points covers nothing
        if (area < 0)
            std::swap(b, c);
        m_Polygons.push_back({a, b, c});
        m_Alive.push_back(true);
        Link(int(m_Polygons.size()) - 1);
    }

    // Passes repeat until one merges nothing, because a union refused earlier may fit once a
    // neighbour has changed shape. It ends because every merge retires one polygon.
    void Merge()
    {
        for (bool merged = true; merged;)
        {
            merged = false;
            for (size_t p = 0; p < m_Polygons.size(); ++p)
                while (m_Alive[p] && MergeOnce(int(p)))
                    merged = true;
        }
    }

    void Write(PolygonResult& out) const
    {
        for (size_t p = 0; p < m_Polygons.size(); ++p)
        {
            if (!m_Alive[p])
                continue;
            const std::vector<int>& poly = m_Polygons[p];
            out.elements.insert(out.elements.end(), poly.begin(), poly.end());
            // The subtraction cannot wrap: MergeOnce refuses unions above m_Max, and m_Max is at
            // least 3. With a limit of 6, a quad writes four indices and two -1.
            out.elements.insert(out.elements.end(), size_t(m_Max) - poly.size(), -1);
        }
    }

private:
    // Direction matters: 1 to 2 and 2 to 1 give different keys.
    static uint64_t Key(int from, int to) { return (uint64_t(uint32_t(from)) << 32) | uint32_t(to); }

    // Twice the signed area of triangle o, a, b: positive when it turns counter-clockwise, zero
    // when the points are collinear.
    double Cross(int o, int a, int b) const
    {
        const double ox = m_Xy[2 * o], oy = m_Xy[2 * o + 1];
        return (m_Xy[2 * a] - ox) * (m_Xy[2 * b + 1] - oy) - (m_Xy[2 * a + 1] - oy) * (m_Xy[2 * b] - ox);
    }

    void Link(int p)
    {
        const std::vector<int>& poly = m_Polygons[p];
        for (size_t i = 0; i < poly.size(); ++i)
            m_Edges[Key(poly[i], poly[(i + 1) % poly.size()])] = p;
    }

    // Must run while the slot still holds the old boundary, since the keys to erase are rebuilt
    // from it.
    void Unlink(int p)
    {
        const std::vector<int>& poly = m_Polygons[p];
        for (size_t i = 0; i < poly.size(); ++i)
            m_Edges.erase(Key(poly[i], poly[(i + 1) % poly.size()]));
    }

    bool Convex(const std::vector<int>& poly) const
    {
        const size_t n = poly.size();
        // Only a clockwise turn fails; a zero turn passes, so a merged polygon may keep vertices
        // in the middle of a straight side.
        for (size_t i = 0; i < n; ++i)
            if (Cross(poly[i], poly[(i + 1) % n], poly[(i + 2) % n]) < 0)
                return false;
        return true;
    }

    // Two polygons touching along two separate edges would merge into one that visits a vertex twice.
    static bool Repeats(const std::vector<int>& poly)
    {
        for (size_t i = 0; i < poly.size(); ++i)
            for (size_t j = i + 1; j < poly.size(); ++j)
                if (poly[i] == poly[j])
                    return true;
        return false;
    }

    // Merges p with the first neighbour across one of its edges that keeps it convex and small enough.
    bool MergeOnce(int p)
    {
        const std::vector<int>& poly = m_Polygons[p];
        const size_t n = poly.size();
        for (size_t i = 0; i < n; ++i)
        {
            const int a = poly[i], b = poly[(i + 1) % n];
            const auto found = m_Edges.find(Key(b, a));
            if (found == m_Edges.end() || found->second == p)
                continue;
            const int q = found->second;
            const std::vector<int>& other = m_Polygons[q];
            // The two ends of the shared edge are counted in both polygons, hence the 2: two
            // triangles give 3 + 3 - 2 = 4.
            if (n + other.size() - 2 > size_t(m_Max))
                continue;
            // p from b round to a, then q's vertices between a and b.
            std::vector<int> merged;
            for (size_t k = 0; k < n; ++k)
                merged.push_back(poly[(i + 1 + k) % n]);
            // The search always ends, because the edge table says q contains the edge from b to a.
            size_t j = 0;
            while (other[j] != a)
                ++j;
            // Skips a at offset 0 and b, which sits just before it at the last offset. For p
            // {0,1,2} and q {2,1,3} sharing 1-2, p gives 2, 0, 1 and q adds 3.
            for (size_t k = 1; k + 1 < other.size(); ++k)
                merged.push_back(other[(j + k) % other.size()]);
            if (!Convex(merged) || Repeats(merged))
                continue;
            // Both old boundaries leave the table before p is overwritten, which drops the shared
            // edge; Link then points q's outer edges at p. Slot q is marked dead rather than
            // erased, so the polygon numbers in the table stay valid.
            Unlink(p);
            Unlink(q);
            m_Alive[q] = false;
            m_Polygons[p] = std::move(merged);
            Link(p);
            return true;
        }
        return false;
    }

    const std::vector<float>& m_Xy;
    const int m_Max;
    std::vector<std::vector<int>> m_Polygons;
    std::vector<bool> m_Alive;
    std::unordered_map<uint64_t, int> m_Edges; // directed edge -> polygon
};
} // namespace

Tessellator::Tessellator() = default;
Tessellator::~Tessellator() = default;

void Tessellator::AddContour(const void* xy, int stride, int count)
{
    if (xy == nullptr || count <= 0)
        return;
    // GLU reads three doubles per point; z stays 0.
    std::vector<double> contour(size_t(count) * 3, 0.0);
    const unsigned char* bytes = static_cast<const unsigned char*>(xy);
    for (int i = 0; i < count; ++i)
    {
        float p[2];
        // Copying bytes allows any stride, even one that leaves the floats unaligned.
        std::memcpy(p, bytes + size_t(i) * size_t(stride), sizeof(p));
        contour[size_t(i) * 3] = p[0];
        contour[size_t(i) * 3 + 1] = p[1];
    }
    m_Contours.push_back(std::move(contour));
}

bool Tessellator::Tessellate(Result& out, WindingRule rule)
{
    out.vertices.clear();
    out.triangles.clear();
    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr)
        return false;
    Session session;
    session.out = &out;
    // Input points must be stored before GLU runs, so that their indices match the counter below
    // and TessCombine appends after them.
    for (const std::vector<double>& contour : m_Contours)
        for (size_t i = 0; i < contour.size(); i += 3)
        {
            out.vertices.push_back(float(contour[i]));
            out.vertices.push_back(float(contour[i + 1]));
        }
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&TessBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&TessEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&TessVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Callback>(&TessEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&TessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&TessError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE,
                    rule == WindingRule::Odd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
    // A fixed +z normal stops GLU from deriving a plane from the points.
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    gluTessBeginPolygon(tess, &session);
    // Runs on across contours: after one of 4 points, the next starts at index 4.
    intptr_t index = 0;
    for (std::vector<double>& contour : m_Contours)
    {
        gluTessBeginContour(tess);
        for (size_t i = 0; i < contour.size(); i += 3, ++index)
            gluTessVertex(tess, &contour[i], reinterpret_cast<void*>(index));
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    if (session.failed || out.triangles.size() % 3 != 0)
    {
        out.vertices.clear();
        out.triangles.clear();
        return false;
    }
    return true;
}

bool Tessellator::TessellatePolygons(PolygonResult& out, WindingRule rule, int maxVertices)
{
    out.vertices.clear();
    out.elements.clear();
    out.maxVertices = std::max(3, maxVertices);
    Result triangles;
    if (!Tessellate(triangles, rule))
        return false;
    Merger merger(triangles.vertices, out.maxVertices);
    for (size_t i = 0; i + 2 < triangles.triangles.size(); i += 3)
        merger.AddTriangle(triangles.triangles[i], triangles.triangles[i + 1], triangles.triangles[i + 2]);
    merger.Merge();
    merger.Write(out);
    // Moved only now, because the merger reads this array through its reference.
    out.vertices = std::move(triangles.vertices);
    return true;
}
} // namespace tess
