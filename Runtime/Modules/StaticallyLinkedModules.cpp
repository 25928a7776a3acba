// StaticallyLinkedModules: the records of navigation, animation, 3D physics, terrain, 2D physics, audio
// and UI. Both functions of each record are empty: classes come from the class list and internal calls
// from the script API's list, so the records only say which modules are linked.
#include "Runtime/Modules/StaticallyLinkedModules.h"

#include "Runtime/Modules/ModuleRegistration.h"

void RegisterNavMeshClasses(ClassRegistrationContext&) {}
void RegisterAnimationClasses(ClassRegistrationContext&) {}
void RegisterPhysicsClasses(ClassRegistrationContext&) {}
void RegisterTerrainClasses(ClassRegistrationContext&) {}
void RegisterPhysics2DClasses(ClassRegistrationContext&) {}
void RegisterAudioClasses(ClassRegistrationContext&) {}
void RegisterUIClasses(ClassRegistrationContext&) {}

void RegisterNavmeshICallModule() {}
void RegisterAnimationICallModule() {}
void RegisterPhysicsICallModule() {}
void RegisterTerrainICallModule() {}
void RegisterPhysics2DICallModule() {}
void RegisterAudioICallModule() {}
void RegisterUIICallModule() {}

void RegisterModule_Navigation()
{
    RegisterModuleInfo({&RegisterNavMeshClasses, &RegisterNavmeshICallModule});
}

void RegisterModule_Animation()
{
    RegisterModuleInfo({&RegisterAnimationClasses, &RegisterAnimationICallModule});
}

void RegisterModule_Physics()
{
    RegisterModuleInfo({&RegisterPhysicsClasses, &RegisterPhysicsICallModule});
}

void RegisterModule_Terrain()
{
    RegisterModuleInfo({&RegisterTerrainClasses, &RegisterTerrainICallModule});
}

void RegisterModule_Physics2D()
{
    RegisterModuleInfo({&RegisterPhysics2DClasses, &RegisterPhysics2DICallModule});
}

void RegisterModule_Audio()
{
    RegisterModuleInfo({&RegisterAudioClasses, &RegisterAudioICallModule});
}

void RegisterModule_UI()
{
    RegisterModuleInfo({&RegisterUIClasses, &RegisterUIICallModule});
}
