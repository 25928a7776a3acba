// The built-in meshes built in code: every one is a closed-form shape whose triangles face outwards,
// and they survive the built-in resource file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tools/DataBuilder/BuiltinMeshData.h"

namespace
{
// Builds each built-in mesh by its file name into a fresh Mesh and checks the geometry that comes
// back rather than a stored list of vertices. The first test compares bounds, normals and areas
// with a table of expected sizes and ends with a name the builder does not know. The second
// measures the light volumes face by face. Each mesh is destroyed once its checks are done, so
// nothing is shared between the shapes.
class BuiltinMeshDataTest : public ObjectModelFixture
{
};

TEST_F(BuiltinMeshDataTest, EveryShapeHasItsSizeAndOutwardFacingTriangles)
{
    const struct
    {
        const char* file;
        // Half the size along each axis, as bounds store it: the cube's 0.5 is an edge of 1. A
        // zero vector means the extent is not compared.
        Vector3f extent;
        float area; // of the whole surface; 0: not checked
    } shapes[] = {
        {"Cube.fbx", Vector3f(0.5f, 0.5f, 0.5f), 6},     {"New-Cube.fbx", Vector3f(0.5f, 0.5f, 0.5f), 6},
        {"Sphere.fbx", Vector3f(0.5f, 0.5f, 0.5f), 0},   {"Capsule.fbx", Vector3f(0.5f, 1.0f, 0.5f), 0},
        {"Cylinder.fbx", Vector3f(0.5f, 1.0f, 0.5f), 0}, {"Plane.fbx", Vector3f(5.0f, 0.0f, 5.0f), 100},
        {"Quad.fbx", Vector3f(0.5f, 0.5f, 0.0f), 1},     {"icosphere.fbx", Vector3f(0.0f, 0.0f, 0.0f), 0},
        {"icosahedron.fbx", Vector3f(0.0f, 0.0f, 0.0f), 0}, {"pyramid.fbx", Vector3f(1.0f, 1.0f, 0.5f), 0},
    };
    for (const auto& shape : shapes)
    {
        Mesh* mesh = Create<Mesh>();
        ASSERT_TRUE(BuildBuiltinMesh(shape.file, *mesh)) << shape.file;
        const unsigned n = mesh->GetVertexCount();
        ASSERT_GT(n, 0u) << shape.file;
        EXPECT_EQ(unsigned(kVertexChannelMaskVertex | kVertexChannelMaskNormal | kVertexChannelMaskTexCoord0 |
                           kVertexChannelMaskTangent),
                  mesh->GetAvailableChannels());
        // Comparing with the zero vector skips the two ico shapes, whose bounds are not given in
        // closed form here; their distance from the origin is measured in the next test.
        for (int k = 0; k < 3 && shape.extent != Vector3f(0, 0, 0); ++k)
            EXPECT_NEAR(shape.extent[k], mesh->GetBounds().GetExtent()[k], 1e-4f) << shape.file << " " << k;
        // The pyramid runs from z 0 at its apex to z 1 at its base, so its centre lies at 0.5; the
        // other shapes are centred on the origin.
        const Vector3f centre = std::string(shape.file) == "pyramid.fbx" ? Vector3f(0, 0, 0.5f) : Vector3f(0, 0, 0);
        EXPECT_NEAR(0.0f, Magnitude(mesh->GetBounds().GetCenter() - centre), 1e-4f) << shape.file;

        // Normals recalculated from the winding point the way the built normals do.
        std::vector<Vector3f> built(n), recalculated(n);
        // The built normals must be copied out first, since RecalculateNormals replaces them in
        // the mesh.
        mesh->ExtractNormalArray(built.data());
        mesh->RecalculateNormals();
        mesh->ExtractNormalArray(recalculated.data());
        for (unsigned v = 0; v < n; ++v)
        {
            EXPECT_NEAR(1.0f, Magnitude(built[v]), 1e-4f) << shape.file << " " << v;
            // A vertex whose recalculated normal is zero gives no direction to compare: its dot
            // product would be 0 and fail the check below.
            if (SqrMagnitude(recalculated[v]) > 0.0f)
            {
                // Both being unit length, a dot product above 0.5 means less than 60 degrees
                // apart. Smooth and faceted normals may differ that much, while a triangle wound
                // the wrong way gives a negative value.
                EXPECT_GT(Dot(built[v], recalculated[v]), 0.5f) << shape.file << " " << v;
            }
        }
        // Boxes and flats cover their faces whole, each triangle once.
        if (shape.area > 0)
        {
            std::vector<Vector3f> at(n);
            mesh->ExtractVertexArray(at.data());
            std::vector<uint32_t> triangles;
            mesh->GetTriangles(triangles);
            float area = 0;
            for (size_t t = 0; t + 2 < triangles.size(); t += 3)
            {
                // Half the length of the cross product of two edges is the triangle's area. A quad
                // of side 1 gives two triangles of 0.5, and the cube's six faces add up to 6.
                const float one =
                    0.5f * Magnitude(Cross(at[triangles[t + 1]] - at[triangles[t]], at[triangles[t + 2]] - at[triangles[t]]));
                EXPECT_GT(one, 0.0f) << shape.file << " triangle " << t / 3;
                area += one;
            }
            EXPECT_NEAR(shape.area, area, 1e-3f) << shape.file;
        }
        DestroySingleObject(mesh);
    }
    Mesh* mesh = Create<Mesh>();
    // An unknown name returns false and leaves the mesh without vertices.
    EXPECT_FALSE(BuildBuiltinMesh("Teapot.fbx", *mesh));
    EXPECT_EQ(0u, mesh->GetVertexCount());
    DestroySingleObject(mesh);
}

// The light volumes: both spheres hold the unit sphere (the coarse one touches it with every face), and the
// pyramid has its apex at the origin and its base corners at (±1, ±1, 1).
TEST_F(BuiltinMeshDataTest, TheLightVolumesHoldTheUnitSphereAndTheSpotPyramid)
{
    for (const char* file : {"icosphere.fbx", "icosahedron.fbx"})
    {
        Mesh* mesh = Create<Mesh>();
        ASSERT_TRUE(BuildBuiltinMesh(file, *mesh));
        std::vector<Vector3f> positions(mesh->GetVertexCount());
        mesh->ExtractVertexArray(positions.data());
        std::vector<uint32_t> indices;
        mesh->GetTriangles(indices);
        // Starts far above any distance met here, so the first face replaces it.
        float inner = 1e9f;
        for (size_t t = 0; t + 2 < indices.size(); t += 3)
        {
            const Vector3f& a = positions[indices[t]];
            // The normal follows the winding, so its dot product with a corner is the signed
            // distance of the face's plane from the origin. A face turned inwards gives a negative
            // distance and pulls the minimum below 1.
            const Vector3f n = Normalize(Cross(positions[indices[t + 1]] - a, positions[indices[t + 2]] - a));
            inner = std::min(inner, Dot(n, a));
        }
        EXPECT_GE(inner, 1.0f - 1e-4f) << file << ": every face lies outside the unit sphere, facing out";
        if (std::string(file) == "icosahedron.fbx")
        {
            EXPECT_NEAR(1.0f, inner, 1e-4f);
        }
        DestroySingleObject(mesh);
    }
    Mesh* pyramid = Create<Mesh>();
    ASSERT_TRUE(BuildBuiltinMesh("pyramid.fbx", *pyramid));
    std::vector<Vector3f> positions(pyramid->GetVertexCount());
    pyramid->ExtractVertexArray(positions.data());
    int apex = 0;
    // One counter for each base corner, indexed by the signs of x and y: (-1, -1) is 0, (1, -1) is
    // 1, (-1, 1) is 2 and (1, 1) is 3.
    int corners[4] = {0, 0, 0, 0};
    for (const Vector3f& p : positions)
    {
        if (p == Vector3f(0, 0, 0))
            ++apex;
        else
        {
            EXPECT_EQ(1.0f, p.z);
            EXPECT_EQ(1.0f, std::fabs(p.x));
            EXPECT_EQ(1.0f, std::fabs(p.y));
            ++corners[(p.x > 0 ? 1 : 0) + (p.y > 0 ? 2 : 0)];
        }
    }
    // The apex is stored four times, once for each sloping side, so that each side can keep its
    // own normal.
    EXPECT_EQ(4, apex);
    for (int count : corners)
        EXPECT_GT(count, 0);
    // The base (facing +z) maps the texture once across its square.
    std::vector<Vector3f> normals(positions.size());
    std::vector<Vector2f> uvs(positions.size());
    pyramid->ExtractNormalArray(normals.data());
    pyramid->ExtractUvArray(0, uvs.data());
    int baseVertices = 0;
    // Picks the base by its exact normal, since the sloping sides share the corner positions but
    // not the direction.
    for (size_t v = 0; v < positions.size(); ++v)
        if (normals[v] == Vector3f(0, 0, 1))
        {
            ++baseVertices;
            // Moves -1..1 to 0..1: the corner (-1, 1) gets the coordinate (0, 1).
            EXPECT_EQ(Vector2f((positions[v].x + 1) * 0.5f, (positions[v].y + 1) * 0.5f), uvs[v]) << v;
        }
    EXPECT_EQ(4, baseVertices);
    DestroySingleObject(pyramid);
}
} // namespace
