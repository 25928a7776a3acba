// BuiltinMeshData: the primitive shapes, gathered vertex by vertex and handed to the mesh through its
// editing operations. Every triangle winds so that (b - a) x (c - a) points out of the shape, as the
// mesh's own normal calculation expects. Sizes follow the usual primitives: unit cube, sphere of radius 0.5, cylinder and
// capsule 2 high with radius 0.5, a 10 x 10 plane of 11 x 11 vertices, a unit quad facing -z.
#include "Tools/DataBuilder/BuiltinMeshData.h"

#include <cmath>
#include <map>
#include <vector>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Math/MathUtility.h"

namespace
{
struct ShapeBuilder
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    std::vector<uint32_t> triangles;

    uint32_t Vertex(const Vector3f& p, const Vector3f& n, const Vector2f& uv)
    {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return uint32_t(positions.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) { triangles.insert(triangles.end(), {a, b, c}); }
    // Four corners in order around the face; the triangles keep that order.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A flat face of three corners with its own normal.
    void FlatTriangle(const Vector3f& a, const Vector3f& b, const Vector3f& c)
    {
        const Vector3f n = Normalize(Cross(b - a, c - a));
        const uint32_t i = Vertex(a, n, Vector2f(0, 0));
        Vertex(b, n, Vector2f(1, 0));
        Vertex(c, n, Vector2f(0.5f, 1));
        Triangle(i, i + 1, i + 2);
    }

    void Commit(Mesh& mesh) const
    {
        mesh.Clear(false);
        mesh.SetVertices(positions.data(), positions.size());
        mesh.SetNormals(normals.data(), normals.size());
        mesh.SetUv(0, uvs.data(), uvs.size());
        // Tangents along the surface, perpendicular to the normal, handedness +1.
        std::vector<Vector4f> tangents(normals.size());
        for (size_t i = 0; i < normals.size(); ++i)
        {
            const Vector3f& n = normals[i];
            Vector3f t = Cross(Vector3f(0, 1, 0), n);
            if (SqrMagnitude(t) < 1e-6f)
                t = Cross(n, Vector3f(0, 0, 1));
            t = Normalize(t);
            tangents[i] = Vector4f(t.x, t.y, t.z, 1.0f);
        }
        mesh.SetTangents(tangents.data(), tangents.size());
        mesh.SetIndices(triangles.data(), unsigned(triangles.size()), 0, kPrimitiveTriangles);
        mesh.RecalculateBounds();
    }
};

void Cube(ShapeBuilder& s)
{
    const Vector3f axes[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                              Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};
    for (const Vector3f& n : axes)
    {
        // Two directions across the face: u and v = n x u.
        const Vector3f u = std::fabs(n.y) > 0.5f ? Vector3f(1, 0, 0) : Cross(Vector3f(0, 1, 0), n);
        const Vector3f v = Cross(n, u);
        const Vector3f c = n * 0.5f;
        const uint32_t a = s.Vertex(c - u * 0.5f - v * 0.5f, n, Vector2f(0, 0));
        s.Vertex(c + u * 0.5f - v * 0.5f, n, Vector2f(1, 0));
        s.Vertex(c + u * 0.5f + v * 0.5f, n, Vector2f(1, 1));
        s.Vertex(c - u * 0.5f + v * 0.5f, n, Vector2f(0, 1));
        s.Quad(a, a + 1, a + 2, a + 3);
    }
}

// Rings from the top (latitude 0) to the bottom; vertices on the seam are doubled for the uvs. A capsule
// (halfHeight > 0) pulls the two halves apart and repeats the equator ring for each.
void Sphere(ShapeBuilder& s, float radius, float halfHeight, int segments, int rings)
{
    std::vector<std::pair<float, float>> rows; // latitude, vertical offset
    for (int r = 0; r <= rings; ++r)
    {
        const float theta = kPI * float(r) / float(rings);
        if (halfHeight > 0.0f && r * 2 == rings)
        {
            rows.emplace_back(theta, halfHeight);
            rows.emplace_back(theta, -halfHeight);
        }
        else
            rows.emplace_back(theta, r * 2 < rings ? halfHeight : -halfHeight);
    }
    const uint32_t first = uint32_t(s.positions.size());
    for (size_t r = 0; r < rows.size(); ++r)
    {
        const float y = std::cos(rows[r].first), ring = std::sin(rows[r].first);
        for (int g = 0; g <= segments; ++g)
        {
            const float phi = kTwoPI * float(g) / float(segments);
            const Vector3f n(ring * std::cos(phi), y, ring * std::sin(phi));
            s.Vertex(n * radius + Vector3f(0, rows[r].second, 0), n,
                     Vector2f(float(g) / float(segments), 1.0f - float(r) / float(rows.size() - 1)));
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (uint32_t r = 0; r + 1 < rows.size(); ++r)
        for (int g = 0; g < segments; ++g)
        {
            // At the poles one of the two triangles has no area.
            const uint32_t a = first + r * row + uint32_t(g);
            if (r > 0)
                s.Triangle(a, a + 1, a + row + 1);
            if (r + 2 < rows.size())
                s.Triangle(a, a + row + 1, a + row);
        }
}

void Cylinder(ShapeBuilder& s, int segments)
{
    const uint32_t first = uint32_t(s.positions.size());
    for (int g = 0; g <= segments; ++g)
    {
        const float phi = kTwoPI * float(g) / float(segments);
        const Vector3f n(std::cos(phi), 0, std::sin(phi));
        s.Vertex(n * 0.5f + Vector3f(0, 1, 0), n, Vector2f(float(g) / float(segments), 1));
        s.Vertex(n * 0.5f - Vector3f(0, 1, 0), n, Vector2f(float(g) / float(segments), 0));
    }
    for (int g = 0; g < segments; ++g)
    {
        const uint32_t a = first + uint32_t(g) * 2;
        s.Triangle(a, a + 2, a + 3);
        s.Triangle(a, a + 3, a + 1);
    }
    for (float y : {1.0f, -1.0f})
    {
        const Vector3f n(0, y, 0);
        const uint32_t centre = s.Vertex(n, n, Vector2f(0.5f, 0.5f));
        for (int g = 0; g <= segments; ++g)
        {
            const float phi = kTwoPI * float(g) / float(segments);
            s.Vertex(Vector3f(std::cos(phi) * 0.5f, y, std::sin(phi) * 0.5f), n,
                     Vector2f(0.5f + std::cos(phi) * 0.5f, 0.5f + std::sin(phi) * 0.5f));
        }
        for (int g = 0; g < segments; ++g)
        {
            const uint32_t a = centre + 1 + uint32_t(g);
            if (y > 0)
                s.Triangle(centre, a + 1, a);
            else
                s.Triangle(centre, a, a + 1);
        }
    }
}

void FlatPlane(ShapeBuilder& s, int cells, float size)
{
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            s.Vertex(Vector3f(size * (float(x) / float(cells) - 0.5f), 0, size * (float(z) / float(cells) - 0.5f)),
                     Vector3f(0, 1, 0), Vector2f(1.0f - float(x) / float(cells), 1.0f - float(z) / float(cells)));
    const uint32_t row = uint32_t(cells + 1);
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x)
        {
            const uint32_t a = uint32_t(z) * row + uint32_t(x);
            s.Triangle(a, a + row, a + row + 1);
            s.Triangle(a, a + row + 1, a + 1);
        }
}

void Quad(ShapeBuilder& s)
{
    const Vector3f n(0, 0, -1);
    const uint32_t a = s.Vertex(Vector3f(-0.5f, -0.5f, 0), n, Vector2f(0, 0));
    s.Vertex(Vector3f(0.5f, -0.5f, 0), n, Vector2f(1, 0));
    s.Vertex(Vector3f(0.5f, 0.5f, 0), n, Vector2f(1, 1));
    s.Vertex(Vector3f(-0.5f, 0.5f, 0), n, Vector2f(0, 1));
    s.Triangle(a, a + 2, a + 1);
    s.Triangle(a, a + 3, a + 2);
}

// The twelve corners and twenty faces of an icosahedron of radius 1.
void Icosahedron(std::vector<Vector3f>& corners, std::vector<uint32_t>& faces)
{
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    const Vector3f raw[12] = {Vector3f(-1, t, 0), Vector3f(1, t, 0),  Vector3f(-1, -t, 0), Vector3f(1, -t, 0),
                              Vector3f(0, -1, t), Vector3f(0, 1, t),  Vector3f(0, -1, -t), Vector3f(0, 1, -t),
                              Vector3f(t, 0, -1), Vector3f(t, 0, 1),  Vector3f(-t, 0, -1), Vector3f(-t, 0, 1)};
    corners.clear();
    for (const Vector3f& p : raw)
        corners.push_back(Normalize(p));
    faces = {0, 11, 5, 0, 5, 1,  0, 1, 7,   0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4,  11, 10, 2, 10, 7, 6, 7, 1, 8,
             3, 9, 4, 3, 4, 2,   3, 2, 6,   3, 6, 8,  3, 8, 9,   4, 9, 5, 2, 4, 11,  6, 2, 10,  8, 6, 7, 9, 8, 1};
}

// The smallest distance from the origin to the plane of a face.
float InnerRadius(const std::vector<Vector3f>& corners, const std::vector<uint32_t>& faces)
{
    float inner = 1.0f;
    for (size_t f = 0; f < faces.size(); f += 3)
    {
        const Vector3f& a = corners[faces[f]];
        const Vector3f n = Normalize(Cross(corners[faces[f + 1]] - a, corners[faces[f + 2]] - a));
        inner = std::min(inner, std::fabs(Dot(n, a)));
    }
    return inner;
}

void Icosphere(ShapeBuilder& s, int subdivisions)
{
    std::vector<Vector3f> corners;
    std::vector<uint32_t> faces;
    Icosahedron(corners, faces);
    for (int level = 0; level < subdivisions; ++level)
    {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> middles;
        auto middle = [&](uint32_t a, uint32_t b) {
            const auto key = std::minmax(a, b);
            auto found = middles.find(key);
            if (found != middles.end())
                return found->second;
            corners.push_back(Normalize(corners[a] + corners[b]));
            return middles[key] = uint32_t(corners.size() - 1);
        };
        std::vector<uint32_t> finer;
        for (size_t f = 0; f < faces.size(); f += 3)
        {
            const uint32_t a = faces[f], b = faces[f + 1], c = faces[f + 2];
            const uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            finer.insert(finer.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        faces.swap(finer);
    }
    // Light volumes: every face lies at distance 1 or more, so the mesh holds the whole unit sphere.
    const float scale = 1.0f / InnerRadius(corners, faces);
    for (const Vector3f& p : corners)
        s.Vertex(p * scale, p, Vector2f(0.5f + std::atan2(p.z, p.x) / kTwoPI, 0.5f + std::asin(p.y) / kPI));
    for (size_t f = 0; f < faces.size(); f += 3)
        s.Triangle(faces[f], faces[f + 1], faces[f + 2]);
}

void FlatIcosahedron(ShapeBuilder& s)
{
    std::vector<Vector3f> corners;
    std::vector<uint32_t> faces;
    Icosahedron(corners, faces);
    // The coarse light volume: its faces touch the unit sphere from outside (inner radius 1).
    const float scale = 1.0f / InnerRadius(corners, faces);
    for (size_t f = 0; f < faces.size(); f += 3)
        s.FlatTriangle(corners[faces[f]] * scale, corners[faces[f + 1]] * scale, corners[faces[f + 2]] * scale);
}

void Pyramid(ShapeBuilder& s)
{
    // The spot-light volume: apex at the origin, the base square (±1, ±1) at z = 1.
    const Vector3f apex(0, 0, 0);
    const Vector3f base[4] = {Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1)};
    for (int i = 0; i < 4; ++i)
        s.FlatTriangle(base[i], apex, base[(i + 1) % 4]);
    const Vector3f back(0, 0, 1);
    const uint32_t a = s.Vertex(base[0], back, Vector2f(0, 0));
    s.Vertex(base[1], back, Vector2f(1, 0));
    s.Vertex(base[2], back, Vector2f(1, 1));
    s.Vertex(base[3], back, Vector2f(0, 1));
    s.Triangle(a, a + 1, a + 2);
    s.Triangle(a, a + 2, a + 3);
}
} // namespace

void BuildCubeMesh(Mesh& mesh)
{
    ShapeBuilder s;
    Cube(s);
    s.Commit(mesh);
}

bool BuildBuiltinMesh(const std::string& fileName, Mesh& mesh)
{
    const std::string name = fileName.rfind("New-", 0) == 0 ? fileName.substr(4) : fileName;
    ShapeBuilder s;
    if (name == "Cube.fbx")
        Cube(s);
    else if (name == "Sphere.fbx")
        Sphere(s, 0.5f, 0.0f, 24, 16);
    else if (name == "Capsule.fbx")
        Sphere(s, 0.5f, 0.5f, 24, 16);
    else if (name == "Cylinder.fbx")
        Cylinder(s, 24);
    else if (name == "Plane.fbx")
        FlatPlane(s, 10, 10.0f);
    else if (name == "Quad.fbx")
        Quad(s);
    else if (name == "icosphere.fbx")
        Icosphere(s, 2);
    else if (name == "icosahedron.fbx")
        FlatIcosahedron(s);
    else if (name == "pyramid.fbx")
        Pyramid(s);
    else
        return false;
    s.Commit(mesh);
    return true;
}
