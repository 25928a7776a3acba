// Registration of the engine image's math and colour types. They come before every other script class,
// since members of those classes take and return them.
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Export/ScriptApi/Quaternion.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
void RegisterScriptClasses_ValueTypes()
{
    RegisterVectorClasses();
    RegisterRotationClasses();
    RegisterGeometryClasses();
    RegisterColorClasses();
    zx::RegisterClass<Mathf, zx::Object>(zx::kEngineImageName, kEngineNamespace, "Mathf");
}
} // namespace api
