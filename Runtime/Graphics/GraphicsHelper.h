// GraphicsHelper: clearing the current target (with the device, or with a quad when only part of it
// is in the viewport) and fixed-function pass state resolved from property references.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace Tintforge
{
class PropertySheet;
struct FloatVal;
struct VectorVal;
} // namespace Tintforge

namespace GraphicsHelper
{
void Clear(unsigned clearFlags, const float color[4], float depth, int stencil);
// Draws a full-screen quad with the screen-clear shader's pass clearFlags & 7.
void ClearByDrawingQuad(unsigned clearFlags, const float color[4], float depth, int stencil);

void SetBlendState(const DeviceBlendState* state, const Tintforge::FloatVal& alphaRef,
                   const Tintforge::PropertySheet* props);
void SetMaterial(const Tintforge::VectorVal& ambient, const Tintforge::VectorVal& diffuse,
                 const Tintforge::VectorVal& specular, const Tintforge::VectorVal& emissive,
                 const Tintforge::FloatVal& shininess, const Tintforge::PropertySheet* props);
void SetColor(const Tintforge::VectorVal& color, const Tintforge::PropertySheet* props);
void EnableFog(FogMode fogMode, const Tintforge::FloatVal& fogStart, const Tintforge::FloatVal& fogEnd,
               const Tintforge::FloatVal& fogDensity, const Tintforge::VectorVal& fogColor,
               const Tintforge::PropertySheet* props);
} // namespace GraphicsHelper
