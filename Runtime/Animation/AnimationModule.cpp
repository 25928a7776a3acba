// The animation module's record: the avatar asset.
#include "Runtime/Animation/Avatar.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
void RegisterAnimationAssetClasses(ClassRegistrationContext&)
{
    RegisterClass_Avatar();
}
} // namespace

void RegisterEngineModule_Animation()
{
    RegisterModuleInfo({&RegisterAnimationAssetClasses, nullptr});
}
