// The filters module's record: meshes and fonts.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
void RegisterFiltersClasses(ClassRegistrationContext&)
{
    RegisterClass_Font();
    RegisterClass_Mesh();
}
} // namespace

void RegisterEngineModule_Filters()
{
    RegisterModuleInfo({&RegisterFiltersClasses, nullptr});
}
