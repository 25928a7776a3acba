// The physics module interface: registered by the manager's class, forwarding to bodies, the manager and
// the cooking code, and harmless with nothing to act on.
#include <gtest/gtest.h>

#include <memory>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"

namespace
{
// Drives the physics module through its interface pointer, as callers outside the physics code
// would. Body state and gravity are written and read back through it, and a small mesh is cooked
// into a stream that then becomes a kit mesh. The interface pointer is global, so a test that
// clears it must register it again.
class PhysicsModuleTest : public DynamicsFixture
{
protected:
    static IPhysics& Physics() { return *GetIPhysics(); }
};

TEST_F(PhysicsModuleTest, ForwardsBodyStateAndGravity)
{
    ASSERT_NE(nullptr, GetIPhysics()) << "registered with the manager's class";
    manager->SetGravity(Vector3f(0, -3, 1));
    EXPECT_EQ(Vector3f(0, -3, 1), Physics().GetGravity());

    Rigidbody* body = MakeBody("Body");
    // The quaternion is the identity, with w last; position and both velocities are distinct so
    // that a mix-up between them would show.
    const RigidBodyState state{Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(4, 5, 6), Vector3f(0, 1, 0)};
    Physics().SetRigidBodyState(*body, state);
    RigidBodyState read{};
    Physics().GetRigidBodyState(*body, &read);
    EXPECT_TRUE(CompareApproximately(state.position, read.position));
    EXPECT_TRUE(CompareApproximately(state.velocity, read.velocity));
    EXPECT_TRUE(CompareApproximately(state.angularVelocity, read.angularVelocity));
    EXPECT_TRUE(CompareApproximately(state.velocity, Physics().GetRigidBodyVelocity(*body)));
}

TEST_F(PhysicsModuleTest, CooksMeshesAndIgnoresMissingInput)
{
    Mesh* mesh = Create<Mesh>();
    const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)};
    const uint32_t triangle[] = {0, 2, 1};
    mesh->SetVertices(positions, 3);
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles);

    // The stream belongs to the caller and goes back through DeleteMemoryStream, while the kit
    // mesh made from it is released separately.
    MemoryStream* stream = Physics().CreateNxStreamFromVeltoMesh(mesh, false);
    ASSERT_GT(stream->GetLength(), 0u);
    auto* kitMesh = static_cast<NxTriangleMesh*>(Physics().CreateNxMeshFromNxStream(false, *stream));
    ASSERT_NE(nullptr, kitMesh);
    Physics().ReleaseNxTriangleMesh(*kitMesh);
    Physics().DeleteMemoryStream(stream);
    Physics().DeleteMemoryStream(nullptr);

    // A null mesh still yields a stream, only an empty one, so it needs an owner; the two calls
    // below return null instead.
    std::unique_ptr<MemoryStream> none(Physics().CreateNxStreamFromVeltoMesh(nullptr, false));
    EXPECT_EQ(0u, none->GetLength());
    EXPECT_EQ(nullptr, Physics().CreateNxMeshFromVeltoMesh(nullptr, false, Matrix4x4f::identity, 0));
    EXPECT_EQ(nullptr, Physics().CreateNxHeightField(nullptr));
}

TEST_F(PhysicsModuleTest, CleanupRegistersNone)
{
    CleanupPhysicsModule();
    EXPECT_EQ(nullptr, GetIPhysics());
    // Registers the module again, since other tests dereference the pointer unchecked.
    InitializePhysicsModule();
    EXPECT_NE(nullptr, GetIPhysics());
}
} // namespace
