// `Light`, `RenderSettings`, `QualitySettings` and `ColorSpace`: the stubs of their internal calls and their
// registration.
#include "Runtime/Camera/ScriptApi/LightingClasses.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Obj = zx::Object*;

// The text names each parameter type, while the matching C++ signature is spelled out at the call
// further down; keep the two in step. Only the `Light` calls belong to an object and receive
// `this`; the remaining three are static.
ScriptCall s_LightGetColor("VeltoEngine.Light::INTERNAL_get_color(VeltoEngine.Color&)");
ScriptCall s_LightSetColor("VeltoEngine.Light::INTERNAL_set_color(VeltoEngine.Color&)");
ScriptCall s_GetFogEnd("VeltoEngine.RenderSettings::get_fogEndDistance()");
ScriptCall s_SetFogEnd("VeltoEngine.RenderSettings::set_fogEndDistance(System.Single)");
ScriptCall s_GetColorSpace("VeltoEngine.QualitySettings::get_activeColorSpace()");
} // namespace

Color Light::get_color()
{
    // The braces value-initialise the colour before it is handed out by reference to be filled.
    // The caller gets a copy, so changing it has no effect on the light until `set_color` is
    // called.
    Color value{};
    INTERNAL_get_color(value);
    return value;
}
void Light::set_color(Color value) { INTERNAL_set_color(value); }
void Light::INTERNAL_get_color(Color& value) { s_LightGetColor.Get<void (*)(Obj, Color&)>()(this, value); }
void Light::INTERNAL_set_color(Color& value) { s_LightSetColor.Get<void (*)(Obj, Color&)>()(this, value); }

void Light::DescribeMembers(zx::ClassBuilder<Light>& b)
{
    b.Method<&Light::get_color>("get_color");
    b.Method<&Light::set_color>("set_color");
    // The attribute sits on the by-reference pair, which goes straight to the slots, and not on
    // `get_color` and `set_color`, which do work of their own first.
    b.Method<&Light::INTERNAL_get_color>("INTERNAL_get_color").Private().Attribute<WrapperlessIcall>();
    b.Method<&Light::INTERNAL_set_color>("INTERNAL_set_color").Private().Attribute<WrapperlessIcall>();
}

float RenderSettings::get_fogEndDistance() { return s_GetFogEnd.Get<float (*)()>()(); }
void RenderSettings::set_fogEndDistance(float value) { s_SetFogEnd.Get<void (*)(float)>()(value); }

void RenderSettings::Describe(zx::ClassBuilder<RenderSettings>& b)
{
    b.Sealed();
    // A float needs no by-reference twin, so these accessors are themselves the internal calls and
    // carry the attribute directly.
    b.Method<&RenderSettings::get_fogEndDistance>("get_fogEndDistance").Attribute<WrapperlessIcall>();
    b.Method<&RenderSettings::set_fogEndDistance>("set_fogEndDistance").Attribute<WrapperlessIcall>();
}

// The slot returns a plain integer and the cast is unchecked: -1 becomes `Uninitialized`, so
// callers should not assume the answer is either `Gamma` or `Linear`.
ColorSpace QualitySettings::get_activeColorSpace() { return ColorSpace(s_GetColorSpace.Get<int32_t (*)()>()()); }

void QualitySettings::Describe(zx::ClassBuilder<QualitySettings>& b)
{
    b.Sealed();
    b.Method<&QualitySettings::get_activeColorSpace>("get_activeColorSpace").Attribute<WrapperlessIcall>();
}

void RegisterScriptClasses_Lighting()
{
    const char* image = zx::kEngineImageName;
    // Repeats the C++ enumeration by hand; a value added there needs an entry here too.
    zx::RegisterEnum<ColorSpace>(image, kEngineNamespace, "ColorSpace",
                                 {{"Uninitialized", -1}, {"Gamma", 0}, {"Linear", 1}});
    zx::RegisterClass<Light, Behaviour>(image, kEngineNamespace, "Light");
    DescribeMembersOf<Light>();
    zx::RegisterClass<RenderSettings, zx::Object>(image, kEngineNamespace, "RenderSettings");
    zx::RegisterClass<QualitySettings, zx::Object>(image, kEngineNamespace, "QualitySettings");
}
} // namespace api
