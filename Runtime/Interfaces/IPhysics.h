// IPhysics: what code outside the 3D physics module may ask of it; null until the module registers.
#pragma once

#include <cstddef>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// Gives outside code rigid body state, collider queries and collision mesh building through pure
// virtual calls on one registered object. A mesh is built either straight from a Mesh or by way of
// a MemoryStream, and the release methods take the results back. Module types are only declared
// here, so callers can pass them along by pointer or reference but not look inside.
class Rigidbody;
class Collider;
class CapsuleCollider;
class Mesh;
class MemoryStream;
class SkinnedCloth;

// A body's pose and motion, as network views read and write it.
struct RigidBodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};
class NxTriangleMesh;
class NxConvexMesh;
class NxHeightField;
struct ScriptingObject;

class IPhysics
{
public:
    virtual ~IPhysics() {}
    virtual void SetRigidBodyState(Rigidbody& body, const RigidBodyState& state) = 0;
    virtual void GetRigidBodyState(const Rigidbody& body, RigidBodyState* state) = 0;
    virtual Vector3f GetRigidBodyVelocity(const Rigidbody& body) = 0;
    virtual Vector3f GetGravity() = 0;
    // Untyped because one call serves both kinds: the caller must remember convex to choose
    // between ReleaseNxConvexMesh and ReleaseNxTriangleMesh.
    virtual void* CreateNxMeshFromNxStream(bool convex, const MemoryStream& stream) = 0;
    virtual void ReleaseNxTriangleMesh(NxTriangleMesh& mesh) = 0;
    virtual void ReleaseNxConvexMesh(NxConvexMesh& mesh) = 0;
    virtual void CapsuleColliderSetHeight(CapsuleCollider& collider, float height) = 0;
    virtual ScriptingObject* ConvertContactToMono(void* collision) = 0;
    virtual int GetColliderMaterialInstanceID(Collider& collider) = 0;
    virtual int GetColliderSharedMeshInstanceID(Collider& collider) = 0;
    virtual bool CreateNxStreamFromVeltoMesh(Mesh* mesh, bool convex, const Matrix4x4f& transform,
                                             int transformType, MemoryStream& stream) = 0;
    virtual void* CreateNxMeshFromVeltoMesh(Mesh* mesh, bool convex, const Matrix4x4f& transform,
                                            int transformType) = 0;
    virtual MemoryStream* CreateNxStreamFromVeltoMesh(Mesh* mesh, bool convex) = 0;
    // Takes back a stream by pointer, so callers need not run delete on a type that is incomplete
    // here.
    virtual void DeleteMemoryStream(MemoryStream* stream) = 0;
    virtual void ReleaseHeightField(NxHeightField& field) = 0;
    virtual NxHeightField* CreateNxHeightField(void* heightmap) = 0;
    // One stride serves all three pointers, so vertices, normals and tangents must share the same
    // spacing.
    virtual void SetUpSkinnedBuffersOnSkinnedCloth(SkinnedCloth& cloth, void* vertices, void* normals,
                                                   void* tangents, size_t stride) = 0;
};

IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* physics);
