// The script-facing `VeltoEngine.Light` (its colour), `VeltoEngine.RenderSettings` (the linear fog end) and
// `VeltoEngine.QualitySettings` (the active colour space) with the `ColorSpace` enumeration. Every member
// forwards to an internal call.
#pragma once

#include <cstdint>

#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Component.h"

namespace api
{
enum class ColorSpace : int32_t
{
    Uninitialized = -1,
    Gamma = 0,
    Linear = 1,
};

class Light : public Behaviour
{
public:
    static void DescribeMembers(zx::ClassBuilder<Light>& b);
    Color get_color();
    void set_color(Color value);
    void INTERNAL_get_color(Color& value);
    void INTERNAL_set_color(Color& value);
};

class RenderSettings : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<RenderSettings>& b);
    static float get_fogEndDistance();
    static void set_fogEndDistance(float value);
};

class QualitySettings : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<QualitySettings>& b);
    static ColorSpace get_activeColorSpace();
};

void RegisterScriptClasses_Lighting();
} // namespace api
