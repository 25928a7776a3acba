// Native bindings of LayerMask: layer names from the tag manager's tables.
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingBackend.h"

namespace
{
ScriptingStringPtr LayerMask_CUSTOM_LayerToName(int layer)
{
    // A negative index becomes a huge unsigned one, so it takes the same out-of-bounds path as 32.
    const std::string& name = LayerToString(uint32_t(layer));
    return scripting_string_new(name.c_str(), unsigned(name.size()));
}

int LayerMask_CUSTOM_NameToLayer(ICallString layerName)
{
    return StringToLayer(layerName.AsUTF8());
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Export/ScriptBindings/LayerMaskInternalCalls.inc"
#undef INTERNAL_CALL
