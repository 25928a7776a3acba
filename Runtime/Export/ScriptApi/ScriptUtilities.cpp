// Registration and bodies of the small script utilities.
#include "Runtime/Export/ScriptApi/ScriptUtilities.h"

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/NumberFormat.h"

namespace api
{

void VeltoString::Describe(zx::ClassBuilder<VeltoString>& b)
{
    // Abstract and sealed together are how the runtime's metadata expresses a static class: it can
    // be neither instantiated nor derived from.
    b.Abstract();
    b.Sealed();
    b.Method<&VeltoString::Format>("Format");
}

zx::Ref<zx::String> VeltoString::Format(zx::Ref<zx::String> format, zx::Ref<zx::Array<zx::Ref<zx::Object>>> args)
{
    return zx::Format(format, args);
}

void RegisterScriptUtilityClasses()
{
    zx::RegisterClass<VeltoString, zx::Object>(zx::kEngineImageName, "VeltoEngine", "VeltoString");
    // The parent given here matches the C++ base, and the namespace differs from the one used for
    // VeltoString.
    zx::RegisterClass<GenericStack, zx::ObjectStack>(zx::kEngineImageName, "VeltoEngineInternal", "GenericStack");
}
} // namespace api
