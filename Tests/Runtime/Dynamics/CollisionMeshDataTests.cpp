// CollisionMeshData: loading-thread streams that become kit meshes on the main thread, the shared mesh
// made once, the stale mark, and release when the mesh goes.
#include <gtest/gtest.h>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"

namespace
{
// Loading runs in two halves: AwakeFromLoadThreaded cooks streams, and AwakeFromLoad turns them
// into kit meshes. The shared getters then hand those out or cook on request, and Cleanup or the
// mesh's destruction releases them. The SDK's mesh counts are compared with values taken at the
// start of a test, since other meshes may already exist.
class CollisionMeshDataTest : public DynamicsFixture
{
protected:
    // Builds four corners and four faces, wound so that their normals point outwards: face 0, 2, 1
    // has its normal along -z. The usage flags decide what loading prepares: 4 | 2 yields a
    // triangle mesh and a hull, 0 yields nothing in advance.
    Mesh* MakeTetrahedron(int usageFlags)
    {
        Mesh* mesh = Create<Mesh>();
        const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
        const uint32_t triangles[] = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
        mesh->SetVertices(positions, 4);
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(triangles, 12, 0, kPrimitiveTriangles);
        mesh->SetMeshUsageFlags(usageFlags);
        return mesh;
    }

    static NxPhysicsSDK& Sdk() { return *GetDynamicsSDK(); }
};

TEST_F(CollisionMeshDataTest, LoadingThreadStreamsBecomeKitMeshesOnTheMainThread)
{
    const NxU32 meshesBefore = Sdk().getNbTriangleMeshes();
    const NxU32 hullsBefore = Sdk().getNbConvexMeshes();
    Mesh* mesh = MakeTetrahedron(4 | 2);
    CollisionMeshData& data = mesh->GetCollisionMesh();

    // Both halves run on the test's own thread; only their order imitates real loading.
    mesh->AwakeFromLoadThreaded();
    EXPECT_TRUE(data.HasPendingStreams());
    EXPECT_EQ(meshesBefore, Sdk().getNbTriangleMeshes()) << "the loading thread only cooks";

    mesh->AwakeFromLoad(AwakeFromLoadMode(kDidLoadFromDisk | kDidLoadThreaded));
    EXPECT_FALSE(data.HasPendingStreams());
    EXPECT_FALSE(data.IsStale());
    EXPECT_EQ(meshesBefore + 1, Sdk().getNbTriangleMeshes());
    EXPECT_EQ(hullsBefore + 1, Sdk().getNbConvexMeshes());
    auto* shared = static_cast<NxTriangleMesh*>(data.GetSharedNxMesh(*mesh));
    ASSERT_NE(nullptr, shared);
    // 12 indices make 4 triangles, so cooking dropped none.
    EXPECT_EQ(4u, shared->getNbTriangles());
    EXPECT_EQ(shared, data.GetSharedNxMesh(*mesh)) << "made once";
    EXPECT_NE(nullptr, data.GetSharedNxConvexMesh(*mesh));

    // Releases both kit meshes while the Mesh itself is still alive.
    data.Cleanup();
    EXPECT_EQ(meshesBefore, Sdk().getNbTriangleMeshes());
    EXPECT_EQ(hullsBefore, Sdk().getNbConvexMeshes());
}

TEST_F(CollisionMeshDataTest, NoUsageFlagsCookOnFirstRequestAndChangesMarkStale)
{
    const NxU32 meshesBefore = Sdk().getNbTriangleMeshes();
    Mesh* mesh = MakeTetrahedron(0);
    CollisionMeshData& data = mesh->GetCollisionMesh();
    mesh->AwakeFromLoadThreaded();
    EXPECT_FALSE(data.HasPendingStreams());

    // The stale mark concerns only a kit mesh already handed out. The request below cooks one, and
    // after that SetVertices sets the mark by itself.
    data.VertexDataHasChanged();
    EXPECT_FALSE(data.IsStale()) << "nothing was shared yet";
    ASSERT_NE(nullptr, data.GetSharedNxMesh(*mesh));
    const Vector3f moved[] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0), Vector3f(0, 0, 2)};
    mesh->SetVertices(moved, 4);
    EXPECT_TRUE(data.IsStale());

    // A stream left pending when the mesh goes is freed, never released as a mesh (asan checks).
    Mesh* pending = MakeTetrahedron(4);
    pending->AwakeFromLoadThreaded();
    // AwakeFromLoad never ran for this mesh, so its destruction meets a stream that was not turned
    // into a kit mesh.
    DestroyObjectHighLevel(pending);
    DestroyObjectHighLevel(mesh);
    EXPECT_EQ(meshesBefore, Sdk().getNbTriangleMeshes());
}
} // namespace
