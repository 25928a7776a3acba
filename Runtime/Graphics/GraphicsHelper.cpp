// GraphicsHelper: clears and resolved fixed-function state.
#include "Runtime/Graphics/GraphicsHelper.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenClearShader.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace GraphicsHelper
{
namespace
{
// Gives the literal number when the value carries no valid property name; otherwise props is
// searched for the name and the literal in val is ignored.
float Resolve(const Tintforge::FloatVal& value, const Tintforge::PropertySheet* props)
{
    if (!value.name.IsValid())
        return value.val;
    Tintforge::shaderprops::PropertyLocation location;
    return *Tintforge::shaderprops::GetFloat(props, value.name, location);
}

// A valid name on the vector as a whole wins over its four components. Without one, each component
// goes through the overload above, so a colour can mix literals with separately named properties,
// such as a fixed red and a named alpha.
void Resolve(const Tintforge::VectorVal& value, const Tintforge::PropertySheet* props, float out[4])
{
    if (value.name.IsValid())
    {
        Tintforge::shaderprops::PropertyLocation location;
        const Vector4f* v = Tintforge::shaderprops::GetVector(props, value.name, location);
        out[0] = v->x;
        out[1] = v->y;
        out[2] = v->z;
        out[3] = v->w;
        return;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = Resolve(value.val[i], props);
}
} // namespace

void Clear(unsigned clearFlags, const float color[4], float depth, int stencil)
{
    GfxDevice& device = GetGfxDevice();
    int viewport[4];
    device.GetViewport(viewport);
    // Only a viewport at 0,0 with exactly the target's size counts as whole: (0, 0, 640, 360) on a
    // 1280 by 720 target does not.
    const bool whole = viewport[0] == 0 && viewport[1] == 0 && viewport[2] == device.GetCurrentTargetWidth() &&
                       viewport[3] == device.GetCurrentTargetHeight();
    if (gGraphicsCaps.clearIgnoresViewport || whole)
        device.Clear(clearFlags, color, depth, stencil);
    else
        ClearByDrawingQuad(clearFlags, color, depth, stencil);
}

void ClearByDrawingQuad(unsigned clearFlags, const float color[4], float, int)
{
    ScreenClearShader* shader = GetScreenClearShader();
    // The pass index below runs from 0 to 7, so the shader must offer exactly eight passes; with
    // another count, or no shader, nothing is drawn.
    if (shader == nullptr || shader->GetActiveSubShaderPassCount() != 8)
        return;
    GfxDevice& device = GetGfxDevice();
    // The mask keeps the low three flag bits, so flags 9 pick pass 1.
    shader->ApplyPass(int(clearFlags & 7), nullptr);
    // In wireframe the quad's interior would stay unfilled, so the mode is switched off for the
    // draw and put back at the end.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    {
        // The matrices are captured before the next call replaces them, and the inner block ends
        // the object's life once the quad is out.
        DeviceMVPMatricesState saved(device);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
        device.ImmediateBegin(kPrimitiveQuads);
        device.ImmediateColor(color[0], color[1], color[2], color[3]);
        device.ImmediateVertex(0.0f, 0.0f, -100.0f);
        device.ImmediateVertex(0.0f, 1.0f, -100.0f);
        device.ImmediateVertex(1.0f, 1.0f, -100.0f);
        device.ImmediateVertex(1.0f, 0.0f, -100.0f);
        device.ImmediateEnd();
    }
    device.SetWireframe(wireframe);
}

void SetBlendState(const DeviceBlendState* state, const Tintforge::FloatVal& alphaRef,
                   const Tintforge::PropertySheet* props)
{
    GfxDevice& device = GetGfxDevice();
    // A recording device gets the reference and props unresolved; otherwise the number is looked
    // up now. The material, colour and fog setters below follow the same split.
    if (device.IsRecording())
        device.RecordSetBlendState(state, alphaRef, props);
    else
        device.SetBlendState(state, Resolve(alphaRef, props));
}

void SetMaterial(const Tintforge::VectorVal& ambient, const Tintforge::VectorVal& diffuse,
                 const Tintforge::VectorVal& specular, const Tintforge::VectorVal& emissive,
                 const Tintforge::FloatVal& shininess, const Tintforge::PropertySheet* props)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordSetMaterial(ambient, diffuse, specular, emissive, shininess, props);
        return;
    }
    float a[4], d[4], s[4], e[4];
    Resolve(ambient, props, a);
    Resolve(diffuse, props, d);
    Resolve(specular, props, s);
    Resolve(emissive, props, e);
    device.SetMaterial(a, d, s, e, Resolve(shininess, props));
}

void SetColor(const Tintforge::VectorVal& color, const Tintforge::PropertySheet* props)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordSetColor(color, props);
        return;
    }
    float c[4];
    Resolve(color, props, c);
    device.SetColor(c);
}

void EnableFog(FogMode fogMode, const Tintforge::FloatVal& fogStart, const Tintforge::FloatVal& fogEnd,
               const Tintforge::FloatVal& fogDensity, const Tintforge::VectorVal& fogColor,
               const Tintforge::PropertySheet* props)
{
    GfxDevice& device = GetGfxDevice();
    if (device.IsRecording())
    {
        device.RecordEnableFog(fogMode, fogStart, fogEnd, fogDensity, fogColor, props);
        return;
    }
    GfxFogParams fog;
    fog.mode = fogMode;
    // The colour is resolved straight into the struct, which needs room for four floats; the mode
    // is never a property reference.
    Resolve(fogColor, props, fog.color);
    fog.start = Resolve(fogStart, props);
    fog.end = Resolve(fogEnd, props);
    fog.density = Resolve(fogDensity, props);
    device.EnableFog(fog);
}
} // namespace GraphicsHelper
