// Mesh cooking: extraction of triangles (lists, strips, the errors for other topologies and bad indices),
// the one-triangle case, the heap stream and kit meshes read back from cooked streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/MeshCooking.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class MeshCookingTest : public DynamicsFixture
{
protected:
    // A unit quad in the xz plane, its sub-mesh given as `indices` of `topology`.
    Mesh* MakeQuad(std::initializer_list<uint32_t> indices, int topology)
    {
        Mesh* mesh = Create<Mesh>();
        const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1)};
        mesh->SetVertices(positions, 4);
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(std::data(indices), unsigned(indices.size()), 0, topology);
        return mesh;
    }

    static std::set<std::array<uint16_t, 3>> Triangles(Mesh& mesh)
    {
        dynamic_array<Vector3f> vertices;
        dynamic_array<uint16_t> indices, remap;
        EXPECT_TRUE(ExtractDataFromMesh(mesh, vertices, indices, remap));
        std::set<std::array<uint16_t, 3>> set;
        for (size_t i = 0; i + 3 <= indices.size(); i += 3)
        {
            // The same triangle in the same winding, whichever corner comes first.
            std::array<uint16_t, 3> t = {indices[i], indices[i + 1], indices[i + 2]};
            std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
            set.insert(t);
        }
        return set;
    }

    // Stored data can disagree with itself: an index naming a vertex the mesh does not have.
    static Mesh* WithStrayIndex(Mesh* mesh)
    {
        mesh->GetSubMeshBuffer16(0)[4] = 4;
        return mesh;
    }

    static NxTriangleMesh* Cook(Mesh* mesh)
    {
        return static_cast<NxTriangleMesh*>(
            CreateNxMeshFromVeltoMesh(mesh, false, Matrix4x4f::identity, 0));
    }
};

TEST_F(MeshCookingTest, AStripExtractsAsItsListAndOneTriangleCooksAsTwo)
{
    Mesh* list = MakeQuad({0, 2, 1, 1, 2, 3}, kPrimitiveTriangles);
    Mesh* strip = MakeQuad({0, 2, 1, 3}, kPrimitiveTriangleStripDeprecated);
    EXPECT_EQ(Triangles(*list), Triangles(*strip));
    EXPECT_EQ(2u, Triangles(*list).size());

    NxTriangleMesh* kitMesh = Cook(MakeQuad({0, 2, 1}, kPrimitiveTriangles));
    ASSERT_NE(nullptr, kitMesh);
    EXPECT_EQ(2u, kitMesh->getNbTriangles());
    GetDynamicsSDK()->releaseTriangleMesh(*kitMesh);
}

TEST_F(MeshCookingTest, MeshesThatCannotBeCookedLogAndGiveNothing)
{
    struct Case
    {
        const char* name;
        Mesh* mesh;
        const char* error;
    } cases[] = {
        {"lines", MakeQuad({0, 1, 2, 3}, kPrimitiveLines), "Failed to extract collision data: non-triangle mesh."},
        {"no vertices", Create<Mesh>(), nullptr},
        {"indices beyond the vertices", WithStrayIndex(MakeQuad({0, 2, 1, 1, 2, 3}, kPrimitiveTriangles)),
         "Failed to extract collision data: an index is beyond the mesh's vertices."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(nullptr, Cook(c.mesh)) << c.name;
        if (c.error)
            EXPECT_EQ(1u, log.CountContaining(c.error)) << c.name;
        else
            EXPECT_EQ(0u, log.Count()) << c.name;

        // The heap form hands back an empty stream, from which no kit mesh is made.
        log.Clear();
        std::unique_ptr<MemoryStream> stream(CreateNxStreamFromVeltoMesh(*c.mesh, false));
        ASSERT_NE(nullptr, stream) << c.name;
        EXPECT_EQ(0u, stream->GetLength()) << c.name;
        EXPECT_EQ(nullptr, CreateNxMeshFromNxStream(false, *stream)) << c.name;
        EXPECT_TRUE(log.Contains("Failed to cook the collision mesh")) << c.name;
    }
}

TEST_F(MeshCookingTest, TheHeapStreamBecomesAKitMeshLater)
{
    Mesh* quad = MakeQuad({0, 2, 1, 1, 2, 3}, kPrimitiveTriangles);
    std::unique_ptr<MemoryStream> triangles(CreateNxStreamFromVeltoMesh(*quad, false));
    ASSERT_GT(triangles->GetLength(), 0u);
    auto* mesh = static_cast<NxTriangleMesh*>(CreateNxMeshFromNxStream(false, *triangles));
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(2u, mesh->getNbTriangles());
    EXPECT_EQ(4u, mesh->getNbVertices());
    GetDynamicsSDK()->releaseTriangleMesh(*mesh);
}
} // namespace
