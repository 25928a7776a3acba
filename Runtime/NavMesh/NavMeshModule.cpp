// The navigation module's record: its six classes, in the module's order. Navigation has no script-facing
// classes, so it registers no internal calls.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Modules/ModuleRegistration.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"

namespace
{
void RegisterNavMeshClasses(ClassRegistrationContext&)
{
    RegisterClass_NavMeshLayers();
    RegisterClass_NavMesh();
    RegisterClass_NavMeshAgent();
    RegisterClass_NavMeshSettings();
    RegisterClass_OffMeshLink();
    RegisterClass_NavMeshObstacle();
}

void RegisterNavmeshICallModule()
{
}
} // namespace

void RegisterEngineModule_NavMesh()
{
    RegisterModuleInfo({&RegisterNavMeshClasses, &RegisterNavmeshICallModule});
}
