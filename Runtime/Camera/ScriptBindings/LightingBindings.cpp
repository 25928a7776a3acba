// Native bindings of `Light` (the stored colour), `RenderSettings` (the linear fog end of the current scene)
// and `QualitySettings` (the validated colour space).
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"

namespace
{
using LightSelf = ReadOnlyScriptingObjectOfType<Light>;
static_assert(kIsSinglePointerArgument<LightSelf>);

void Light_CUSTOM_INTERNAL_get_color(LightSelf self, ColorRGBAf& value)
{
    value = self->GetColor();
}

void Light_CUSTOM_INTERNAL_set_color(LightSelf self, ColorRGBAf& value)
{
    self->SetColor(value);
}

// Without a loaded scene there are no render settings: the default end reads, and a set is dropped.
float RenderSettings_Get_Custom_PropFogEndDistance()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetLinearFogEnd() : 300.0f;
}

void RenderSettings_Set_Custom_PropFogEndDistance(float value)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetLinearFogEnd(value);
}

int QualitySettings_Get_Custom_PropActiveColorSpace()
{
    return GetLightingServices().GetValidatedColorSpace();
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Camera/ScriptBindings/LightingInternalCalls.inc"
#undef INTERNAL_CALL
