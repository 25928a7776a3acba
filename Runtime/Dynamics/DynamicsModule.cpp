// The 3D physics module's record: the physics manager, the rigid body, the physic material, the box and
// sphere colliders and the spring joint. The manager's class initialisation creates the kit's world and
// fills the physics hooks of the pass.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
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
    RegisterClass_Joint();
    RegisterClass_SpringJoint();
}
} // namespace

void RegisterEngineModule_Dynamics()
{
    RegisterModuleInfo({&RegisterDynamicsClasses, nullptr});
}
