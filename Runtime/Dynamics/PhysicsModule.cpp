// PhysicsModule: thin forwards to the manager, bodies, colliders, the cooking code and the kit's SDK.
// Everything tolerates a missing SDK (the no-op mode), so callers never need to know.
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/SkinnedCloth.h"

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/MeshCooking.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/ScriptingPhysicsRecords.h"
#include "Runtime/Dynamics/Collision.h"

namespace
{
// Hands calls on the IPhysics interface to bodies, colliders, global cooking functions and the
// physics SDK. The class keeps no data of its own; the one shared pointer here is the instance
// that InitializePhysicsModule registers and CleanupPhysicsModule withdraws. What a create call
// returns has to come back through its matching release: meshes and height fields go to the SDK,
// streams to DeleteMemoryStream. Arguments typed void* are cast without a check, so the caller
// must pass the type the method expects.
PhysicsModule* s_Module = nullptr;
}

void PhysicsModule::SetRigidBodyState(Rigidbody& body, const RigidBodyState& state)
{
    // Writes the same four values that GetRigidBodyState reads, pose first and then velocities, so
    // a state read from one body can be applied to another.
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

void PhysicsModule::GetRigidBodyState(const Rigidbody& body, RigidBodyState* state)
{
    // The record must exist already; all four of its values are overwritten.
    state->position = body.GetPosition();
    state->rotation = body.GetRotation();
    state->velocity = body.GetVelocity();
    state->angularVelocity = body.GetAngularVelocity();
}

Vector3f PhysicsModule::GetRigidBodyVelocity(const Rigidbody& body) { return body.GetVelocity(); }

Vector3f PhysicsModule::GetGravity() { return GetPhysicsManager().GetGravity(); }

void* PhysicsModule::CreateNxMeshFromNxStream(bool convex, const MemoryStream& stream)
{
    // The leading :: selects the global cooking function. Without it the name would resolve to
    // this method, which would call itself without end.
    return ::CreateNxMeshFromNxStream(convex, stream);
}

void PhysicsModule::ReleaseNxTriangleMesh(NxTriangleMesh& mesh)
{
    // The mesh goes back through the SDK, not through delete. With no SDK the call does nothing.
    if (NxPhysicsSDK* sdk = GetDynamicsSDK())
        sdk->releaseTriangleMesh(mesh);
}

void PhysicsModule::ReleaseNxConvexMesh(NxConvexMesh& mesh)
{
    if (NxPhysicsSDK* sdk = GetDynamicsSDK())
        sdk->releaseConvexMesh(mesh);
}

void PhysicsModule::CapsuleColliderSetHeight(CapsuleCollider& collider, float height) { collider.SetHeight(height); }

ScriptingObject* PhysicsModule::ConvertContactToMono(void* collision)
{
    // A null collision gives a null script object; anything else is read as a Collision.
    if (!collision)
        return nullptr;
    return reinterpret_cast<ScriptingObject*>(::ConvertContactToMono(*static_cast<const Collision*>(collision)));
}

int PhysicsModule::GetColliderMaterialInstanceID(Collider& collider) { return collider.GetMaterial().GetInstanceID(); }

int PhysicsModule::GetColliderSharedMeshInstanceID(Collider& collider)
{
    // The class ID has to be tested before the static_cast, which checks nothing itself. A box
    // collider, for example, gets 0.
    if (collider.GetClassID() != kMeshColliderClassID)
        return 0;
    return static_cast<MeshCollider&>(collider).GetSharedMesh().GetInstanceID();
}

bool PhysicsModule::CreateNxStreamFromVeltoMesh(Mesh* mesh, bool convex, const Matrix4x4f& transform,
                                                int transformType, MemoryStream& stream)
{
    return ::CreateNxStreamFromVeltoMesh(mesh, convex, transform, transformType, stream);
}

void* PhysicsModule::CreateNxMeshFromVeltoMesh(Mesh* mesh, bool convex, const Matrix4x4f& transform,
                                               int transformType)
{
    return ::CreateNxMeshFromVeltoMesh(mesh, convex, transform, transformType);
}

MemoryStream* PhysicsModule::CreateNxStreamFromVeltoMesh(Mesh* mesh, bool convex)
{
    // A null mesh still yields a heap-allocated stream, built with length 0, so the caller must
    // hand that one to DeleteMemoryStream too.
    return mesh ? ::CreateNxStreamFromVeltoMesh(*mesh, convex) : new MemoryStream(nullptr, 0);
}

void PhysicsModule::DeleteMemoryStream(MemoryStream* stream) { delete stream; }

void PhysicsModule::ReleaseHeightField(NxHeightField& field)
{
    if (NxPhysicsSDK* sdk = GetDynamicsSDK())
        sdk->releaseHeightField(field);
}

NxHeightField* PhysicsModule::CreateNxHeightField(void* description)
{
    NxPhysicsSDK* sdk = GetDynamicsSDK();
    // A missing SDK and a null description both give null, so callers must be ready for no height
    // field.
    if (!sdk || !description)
        return nullptr;
    return sdk->createHeightField(*static_cast<const NxHeightFieldDesc*>(description));
}

void PhysicsModule::SetUpSkinnedBuffersOnSkinnedCloth(SkinnedCloth& cloth, void* vertices, void* normals,
                                                     void* tangents, size_t stride)
{
    cloth.SetUpSkinnedBuffers(vertices, normals, tangents, stride);
}

void InitializePhysicsModule()
{
    // A second call keeps the existing instance and just registers it again.
    if (!s_Module)
        s_Module = new PhysicsModule();
    SetIPhysics(s_Module);
}

void CleanupPhysicsModule()
{
    // The module is unregistered before it is deleted, so the registered pointer never refers to
    // freed memory. Clearing s_Module lets a later InitializePhysicsModule build a new one.
    SetIPhysics(nullptr);
    delete s_Module;
    s_Module = nullptr;
}
