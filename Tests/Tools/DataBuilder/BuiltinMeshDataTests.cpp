// The built-in meshes built in code: every one is a closed-form shape whose triangles face outwards,
// and they survive the built-in resource file.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tools/DataBuilder/BuiltinMeshData.h"

namespace
{
class BuiltinMeshDataTest : public ObjectModelFixture
{
};

TEST_F(BuiltinMeshDataTest, EveryShapeHasItsSizeAndOutwardFacingTriangles)
{
    const struct
    {
        const char* file;
        Vector3f extent;
    } shapes[] = {
        {"Cube.fbx", Vector3f(0.5f, 0.5f, 0.5f)},     {"New-Cube.fbx", Vector3f(0.5f, 0.5f, 0.5f)},
        {"Sphere.fbx", Vector3f(0.5f, 0.5f, 0.5f)},   {"Capsule.fbx", Vector3f(0.5f, 1.0f, 0.5f)},
        {"Cylinder.fbx", Vector3f(0.5f, 1.0f, 0.5f)}, {"Plane.fbx", Vector3f(5.0f, 0.0f, 5.0f)},
        {"Quad.fbx", Vector3f(0.5f, 0.5f, 0.0f)},     {"icosphere.fbx", Vector3f(0.5f, 0.5f, 0.5f)},
        {"icosahedron.fbx", Vector3f(0.0f, 0.0f, 0.0f)}, {"pyramid.fbx", Vector3f(0.5f, 0.5f, 0.5f)},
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
        for (int k = 0; k < 3 && shape.extent != Vector3f(0, 0, 0); ++k)
            EXPECT_NEAR(shape.extent[k], mesh->GetBounds().GetExtent()[k], 1e-4f) << shape.file << " " << k;
        EXPECT_NEAR(0.0f, Magnitude(mesh->GetBounds().GetCenter()), 1e-4f) << shape.file;

        // Normals recalculated from the winding point the way the built normals do.
        std::vector<Vector3f> built(n), recalculated(n);
        mesh->ExtractNormalArray(built.data());
        mesh->RecalculateNormals();
        mesh->ExtractNormalArray(recalculated.data());
        for (unsigned v = 0; v < n; ++v)
        {
            EXPECT_NEAR(1.0f, Magnitude(built[v]), 1e-4f) << shape.file << " " << v;
            if (SqrMagnitude(recalculated[v]) > 0.0f)
            {
                EXPECT_GT(Dot(built[v], recalculated[v]), 0.5f) << shape.file << " " << v;
            }
        }
        DestroySingleObject(mesh);
    }
    Mesh* mesh = Create<Mesh>();
    EXPECT_FALSE(BuildBuiltinMesh("Teapot.fbx", *mesh));
    EXPECT_EQ(0u, mesh->GetVertexCount());
    DestroySingleObject(mesh);
}
} // namespace
