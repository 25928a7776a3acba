// The 3D physics module's record: the physics manager, the rigid body, the physic material, the box,
// sphere and mesh colliders and the spring joint. The manager's class initialisation creates the kit's world and
// fills the physics hooks of the pass.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Misc/UnusedAssets/GarbageCollectSharedAssets.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
void RegisterDynamicsClasses(ClassRegistrationContext&)
{
    RegisterClass_PhysicsManager();
    RegisterClass_Rigidbody();
    RegisterClass_PhysicMaterial();
    RegisterClass_Collider();
    RegisterClass_BoxCollider();
    RegisterClass_SphereCollider();
    RegisterClass_MeshCollider();
    RegisterClass_Joint();
    RegisterClass_SpringJoint();
}

// The unused-asset pass's direct path for box colliders: they refer to their game object and material.
void MarkBoxCollider(Object& object, GarbageCollectorState& state)
{
    BoxCollider& box = static_cast<BoxCollider&>(object);
    MarkInstanceIDAsRoot(box.GetGameObjectInstanceID(), state);
    MarkInstanceIDAsRoot(box.GetMaterial().GetInstanceID(), state);
}

// Mesh colliders refer to their game object, material and mesh.
void MarkMeshCollider(Object& object, GarbageCollectorState& state)
{
    MeshCollider& collider = static_cast<MeshCollider&>(object);
    MarkInstanceIDAsRoot(collider.GetGameObjectInstanceID(), state);
    MarkInstanceIDAsRoot(collider.GetMaterial().GetInstanceID(), state);
    MarkInstanceIDAsRoot(collider.GetSharedMesh().GetInstanceID(), state);
}
} // namespace

void RegisterEngineModule_Dynamics()
{
    RegisterModuleInfo({&RegisterDynamicsClasses, nullptr});
    RegisterGarbageCollectorFastPath(kBoxColliderClassID, &MarkBoxCollider);
    RegisterGarbageCollectorFastPath(kMeshColliderClassID, &MarkMeshCollider);
}
