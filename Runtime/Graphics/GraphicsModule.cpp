// The graphics module's record: the texture classes.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
void RegisterGraphicsClasses(ClassRegistrationContext&)
{
    RegisterClass_Texture();
    RegisterClass_Texture2D();
}
} // namespace

void RegisterEngineModule_Graphics()
{
    RegisterModuleInfo({&RegisterGraphicsClasses, nullptr});
}
