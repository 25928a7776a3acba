// The camera module's record: the lightmap settings.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
void RegisterCameraClasses(ClassRegistrationContext&)
{
    RegisterClass_LightmapSettings();
}
} // namespace

void RegisterEngineModule_Camera()
{
    RegisterModuleInfo({&RegisterCameraClasses, nullptr});
}
