// Mesh colliders: the shared kit mesh of unscaled colliders, private meshes under scale, flipped normals
// under a mirror, the mesh's deletion, setting a mesh, taking the mesh filter's on reset, and the stored form.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/MeshCooking.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class MeshColliderTest : public DynamicsFixture
{
protected:
    // A 2 x 2 plane in the xz plane around the origin, facing +y.
    Mesh* MakePlane()
    {
        Mesh* mesh = Create<Mesh>();
        const Vector3f positions[] = {Vector3f(-1, 0, -1), Vector3f(1, 0, -1), Vector3f(-1, 0, 1), Vector3f(1, 0, 1)};
        const uint32_t triangles[] = {0, 2, 1, 1, 2, 3};
        mesh->SetVertices(positions, 4);
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(triangles, 6, 0, kPrimitiveTriangles);
        return mesh;
    }

    MeshCollider* AddMeshCollider(const char* name, Mesh* mesh, const Vector3f& position = Vector3f(0, 0, 0))
    {
        Velto::GameObject* go = MakeGameObject(name);
        go->GetTransform().SetPosition(position);
        MeshCollider* collider = Create<MeshCollider>();
        collider->Reset();
        go->AddComponentInternal(collider);
        collider->SetSharedMesh(mesh);
        return collider;
    }

    static NxTriangleMesh* KitMeshOf(MeshCollider* collider)
    {
        NxTriangleMeshShape* shape = collider->GetShape() ? collider->GetShape()->isTriangleMesh() : nullptr;
        return shape ? &shape->getTriangleMesh() : nullptr;
    }

    static NxU32 KitMeshCount() { return GetDynamicsSDK()->getNbTriangleMeshes(); }
};

// A mesh collider on a mesh of no triangles let its body fall through it without a word.
TEST_F(MeshColliderTest, AnEmptyMeshSaysItCannotCollideOnce)
{
    Mesh* empty = Create<Mesh>();
    empty->SetName("Empty");
    LogCapture log;
    MeshCollider* collider = AddMeshCollider("Mesh floor", empty);
    collider->SetSharedMesh(empty);
    EXPECT_EQ(nullptr, collider->GetShape());
    EXPECT_EQ(1u, log.CountContaining("The MeshCollider of 'Mesh floor' cannot collide: its mesh 'Empty' has no "
                                      "triangles"))
        << log.All();
    EXPECT_EQ(1u, log.Count()) << log.All();
}

TEST_F(MeshColliderTest, UnscaledCollidersShareOneKitMeshAndScaledOnesCookTheirOwn)
{
    const NxU32 before = KitMeshCount();
    Mesh* mesh = MakePlane();
    MeshCollider* a = AddMeshCollider("A", mesh);
    MeshCollider* b = AddMeshCollider("B", mesh, Vector3f(5, 0, 0));
    ASSERT_NE(nullptr, KitMeshOf(a));
    EXPECT_EQ(KitMeshOf(a), KitMeshOf(b));
    EXPECT_TRUE(a->UsesSharedMesh());
    EXPECT_EQ(before + 1, KitMeshCount());

    Transform& transform = b->GetGameObject().GetTransform();
    transform.SetLocalScale(Vector3f(2, 1, 1));
    EXPECT_FALSE(b->UsesSharedMesh());
    EXPECT_NE(KitMeshOf(a), KitMeshOf(b));
    EXPECT_EQ(before + 2, KitMeshCount());
    // The private mesh carries the scale: a ray at x = 5 + 1.5 hits it.
    RaycastHit hit{};
    EXPECT_TRUE(manager->Raycast(Ray(Vector3f(6.5f, 1, 0), Vector3f(0, -1, 0)), 10, hit, -1));

    transform.SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_TRUE(b->UsesSharedMesh());
    EXPECT_EQ(KitMeshOf(a), KitMeshOf(b));
    EXPECT_EQ(before + 1, KitMeshCount()) << "the private mesh went with its shape";

    DestroyObjectHighLevel(&a->GetGameObject());
    EXPECT_TRUE(manager->Raycast(Ray(Vector3f(5, 1, 0), Vector3f(0, -1, 0)), 10, hit, -1));
}

// A scaled collider's own kit mesh, of triangles or a hull, goes when it is cooked again and with its shape.
TEST_F(MeshColliderTest, AScaledCollidersOwnMeshOfEitherKindGoesWithItsShape)
{
    Mesh* mesh = Create<Mesh>();
    const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0)};
    const uint32_t triangles[] = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
    mesh->SetVertices(positions, 4);
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(triangles, 12, 0, kPrimitiveTriangles);
    NxPhysicsSDK* sdk = GetDynamicsSDK();
    for (bool convex : {false, true})
    {
        SCOPED_TRACE(convex ? "hull" : "triangles");
        auto count = [&] { return convex ? sdk->getNbConvexMeshes() : sdk->getNbTriangleMeshes(); };
        const NxU32 before = count();
        LogCapture log;
        Velto::GameObject* go = MakeGameObject("Scaled");
        go->GetTransform().SetLocalScale(Vector3f(2, 2, 2));
        MeshCollider* collider = Create<MeshCollider>();
        collider->Reset();
        collider->SetConvexForLoad(convex);
        go->AddComponentInternal(collider);
        collider->SetSharedMesh(mesh);
        ASSERT_NE(nullptr, collider->GetShape());
        EXPECT_FALSE(collider->UsesSharedMesh());
        EXPECT_EQ(convex, collider->GetShape()->isConvexMesh() != nullptr);
        EXPECT_EQ(before + 1, count());
        go->GetTransform().SetLocalScale(Vector3f(3, 3, 3));
        EXPECT_EQ(before + 1, count()) << "cooked again, the old mesh goes";
        EXPECT_EQ(0u, log.Count()) << log.All();
        DestroyObjectHighLevel(go);
        EXPECT_EQ(before, count());
    }
}

TEST_F(MeshColliderTest, AMirroredTransformFlipsTheCookedNormals)
{
    Mesh* mesh = MakePlane();
    MeshCollider* mirrored = AddMeshCollider("Mirrored", mesh);
    Transform& transform = mirrored->GetGameObject().GetTransform();
    transform.SetLocalScale(Vector3f(-1, 1, 1));
    EXPECT_FALSE(mirrored->UsesSharedMesh());

    // Cooked as the collider cooks it: mirroring reverses the winding, the flip restores it.
    Matrix4x4f scaleDelta;
    const int type = transform.CalculateTransformMatrixScaleDelta(scaleDelta);
    ASSERT_TRUE(type & kTransformTypeMirrored);
    MemoryStream stream(nullptr, 0);
    ASSERT_TRUE(CreateNxStreamFromVeltoMesh(mesh, false, scaleDelta, type, stream));
    stream.Rewind();
    stream.readDword(); // magic
    stream.readDword(); // version
    const NxU32 vertexCount = stream.readDword();
    stream.readDword(); // triangle count
    std::vector<Vector3f> points(vertexCount);
    for (Vector3f& p : points)
    {
        p.x = stream.readFloat();
        p.y = stream.readFloat();
        p.z = stream.readFloat();
    }
    const Vector3f a = points.at(stream.readDword());
    const Vector3f b = points.at(stream.readDword());
    const Vector3f c = points.at(stream.readDword());
    EXPECT_LT(0.0f, Cross(b - a, c - a).y);
}

TEST_F(MeshColliderTest, DeletingTheMeshRemovesItsShapesAndSettingAMeshBuildsOne)
{
    Mesh* mesh = MakePlane();
    MeshCollider* a = AddMeshCollider("A", mesh);
    MeshCollider* scaled = AddMeshCollider("Scaled", mesh, Vector3f(4, 0, 0));
    scaled->GetGameObject().GetTransform().SetLocalScale(Vector3f(3, 1, 1));
    ASSERT_NE(nullptr, a->GetShape());
    ASSERT_NE(nullptr, scaled->GetShape());
    DestroyObjectHighLevel(mesh);
    EXPECT_EQ(nullptr, a->GetShape());
    EXPECT_EQ(nullptr, scaled->GetShape());
    EXPECT_EQ(0u, KitMeshCount());

    // Setting a mesh builds a shape on an active game object even when the collider is disabled.
    Mesh* other = MakePlane();
    a->SetEnabled(false);
    a->SetSharedMesh(other);
    ASSERT_NE(nullptr, a->GetShape());
    NxShape* shape = a->GetShape();
    a->SetSharedMesh(other);
    EXPECT_EQ(shape, a->GetShape()) << "the same mesh again does nothing";

    // A mesh without triangles gives no shape but is recorded.
    Mesh* empty = Create<Mesh>();
    a->SetSharedMesh(empty);
    EXPECT_EQ(nullptr, a->GetShape());
    EXPECT_EQ(empty->GetInstanceID(), a->GetBuiltMeshInstanceID());
}

TEST_F(MeshColliderTest, ResetTakesTheMeshFiltersMeshWhenItHoldsNone)
{
    Mesh* plane = MakePlane();
    Velto::GameObject* shown = MakeGameObject("Shown");
    AddComponent<MeshFilter>(shown)->SetSharedMesh(plane);
    MeshCollider* collider = AddComponent<MeshCollider>(shown);
    collider->Reset();
    EXPECT_EQ(PPtr<Mesh>(plane), collider->GetSharedMesh());
    ASSERT_NE(nullptr, KitMeshOf(collider)) << "an active object gets its shape at once";
    RaycastHit hit{};
    EXPECT_TRUE(manager->Raycast(Ray(Vector3f(0.5f, 1, 0.5f), Vector3f(0, -1, 0)), 10, hit, -1));

    // A mesh already held is kept.
    Mesh* other = MakePlane();
    collider->SetSharedMesh(other);
    collider->Reset();
    EXPECT_EQ(PPtr<Mesh>(other), collider->GetSharedMesh());

    // An inactive object takes the mesh but builds no shape until it wakes; without a filter nothing is taken.
    Velto::GameObject* idle = MakeGameObject("Idle", nullptr, false);
    AddComponent<MeshFilter>(idle)->SetSharedMesh(plane);
    MeshCollider* idleCollider = AddComponent<MeshCollider>(idle);
    idleCollider->Reset();
    EXPECT_EQ(PPtr<Mesh>(plane), idleCollider->GetSharedMesh());
    EXPECT_EQ(nullptr, idleCollider->GetShape());
    MeshCollider* bare = AddComponent<MeshCollider>(MakeGameObject("Bare"));
    bare->Reset();
    EXPECT_TRUE(bare->GetSharedMesh().IsNull());
}

TEST_F(MeshColliderTest, StoredFormRoundTrips)
{
    Mesh* mesh = MakePlane();
    MeshCollider* collider = AddMeshCollider("A", mesh);
    collider->SetConvexForLoad(true);
    collider->SetSmoothSphereCollisionsForLoad(true);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*collider, &bytes);
    // component and material references, two flags and padding, two flags and padding, the mesh reference
    EXPECT_EQ(8u + 8u + 4u + 4u + 8u, bytes.size());
    MeshCollider* copy = Create<MeshCollider>();
    ReadObjectFromVector(copy, bytes);
    EXPECT_TRUE(copy->GetConvex());
    EXPECT_TRUE(copy->GetSmoothSphereCollisions());
    EXPECT_EQ(mesh->GetInstanceID(), copy->GetSharedMesh().GetInstanceID());
}
} // namespace
