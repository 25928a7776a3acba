// The 2D physics module's record: its classes, and the player-loop steps of the fixed and per-frame update.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
void RegisterPhysics2DClasses(ClassRegistrationContext&)
{
    RegisterClass_Physics2DSettings();
    RegisterClass_Rigidbody2D();
    RegisterClass_Collider2D();
    RegisterClass_CircleCollider2D();
    RegisterClass_BoxCollider2D();
    RegisterClass_PhysicsMaterial2D();
}

// The 2D internal calls join the script API's one list.
void RegisterPhysics2DICallModule() {}

void Physics2DFixedUpdate()
{
    if (IPhysics2D* physics = GetIPhysics2D())
        physics->FixedUpdate();
}

void Physics2DUpdate()
{
    if (IPhysics2D* physics = GetIPhysics2D())
        physics->DynamicUpdate();
}
} // namespace

void RegisterEngineModule_Physics2D()
{
    RegisterModuleInfo({&RegisterPhysics2DClasses, &RegisterPhysics2DICallModule});
    ModuleHooks& hooks = GetModuleHooks();
    hooks.playerLoop[kPlayerLoopHookPhysics2DFixedUpdate] = &Physics2DFixedUpdate;
    hooks.playerLoop[kPlayerLoopHookPhysics2DUpdate] = &Physics2DUpdate;
}
