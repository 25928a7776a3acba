// The shader module's record: materials and shaders.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Modules/ModuleRegistration.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
void RegisterShadersClasses(ClassRegistrationContext&)
{
    RegisterClass_Material();
    RegisterClass_Shader();
}
} // namespace

void RegisterEngineModule_Shaders()
{
    RegisterModuleInfo({&RegisterShadersClasses, nullptr});
}
