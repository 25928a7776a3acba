// The terrain module's record: the engine's class list registers TerrainData only; the Tree component
// joins through the module's own class function (RegisterTerrainClasses), which is not run here.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Modules/ModuleRegistration.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
void RegisterTerrainDataClasses(ClassRegistrationContext&)
{
    RegisterClass_TerrainData();
    // The collider over the asset's height field lives here: the 3D physics folder must not need the terrain.
    RegisterClass_TerrainCollider();
}

void RegisterTerrainDataICalls()
{
}
} // namespace

void RegisterEngineModule_Terrain()
{
    RegisterModuleInfo({&RegisterTerrainDataClasses, &RegisterTerrainDataICalls});
}
