// Shared by the UI benchmarks that run scripts: the script manager over the engine's, the UI's and the game's
// images, loaded as from disk. Call once per program, after the script runtime has started.
#pragma once

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoManager.h"

namespace bench
{
inline void LoadUIScriptManager()
{
    MonoManager* manager = VELTO_NEW(MonoManager, kMemBaseObject)(kMemBaseObject, kCreateOnMainThread);
    Object::AllocateAndAssignInstanceID(manager);
    manager->GetAssemblyNames() = {"VeltoEngine.dll", zx::kEngineUIImageName, zx::kGameImageName};
    manager->AwakeFromLoad(kDidLoadFromDisk);
}
} // namespace bench
