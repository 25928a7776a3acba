// Pieces the image widgets (UISprite, UI2DSprite, UITexture) share: the default shader, the premultiplied
// test, the trimmed drawn rectangle, the kept-aspect region and the texel-to-UV step of their fills.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Export/ScriptApi/Mathf.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "WidgetKit/Internal/KitShaderProperties.h"
#include "WidgetKit/Widgets/UISpriteFill.h"

namespace kit::spriteparts
{
// The material's shader; without a material the cached shader, looked up as the kit's default on first use.
inline zx::Ref<api::Shader> MaterialOrDefaultShader(const zx::Ref<api::Material>& mat, zx::Ref<api::Shader>& cached)
{
    if (mat)
        return ShaderOf(mat);
    if (!cached)
        cached = api::Shader::Find(zx::Str("Unlit/Transparent Colored"));
    return cached;
}

// Premultiplied-alpha shaders say so in their name.
inline bool ShaderIsPremultiplied(const zx::Ref<api::Shader>& s)
{
    return s && zx::ToUtf8(s->get_name()).find("Premultiplied") != std::string::npos;
}

inline float RegionLerp(float a, float b, float t)
{
    return a + (b - a) * api::Mathf::Clamp01(t);
}

// The widget's own rectangle around its pivot: corners (x0, y0) and (x1, y1).
inline void PivotRectangle(const api::Vector2& pivotOffset, int32_t width, int32_t height, float& x0, float& y0,
                           float& x1, float& y1)
{
    x0 = -pivotOffset.x * static_cast<float>(width);
    y0 = -pivotOffset.y * static_cast<float>(height);
    x1 = x0 + static_cast<float>(width);
    y1 = y0 + static_cast<float>(height);
}

// Moves the widget rectangle's edges in by the image's transparent margins (scaled to the widget for simple
// and filled images, which also round odd image sizes up), mirrored with the flip.
inline void InsetByPadding(float& x0, float& y0, float& x1, float& y1, int32_t padL, int32_t padB, int32_t padR,
                           int32_t padT, int32_t imageW, int32_t imageH, SpriteType type, SpriteFlip flip,
                           int32_t widgetW, int32_t widgetH)
{
    float sx = 1.0f;
    float sy = 1.0f;
    if (imageW > 0 && imageH > 0 && (type == SpriteType::Simple || type == SpriteType::Filled))
    {
        if ((imageW & 1) != 0)
            ++padR;
        if ((imageH & 1) != 0)
            ++padT;
        sx = static_cast<float>(widgetW) / static_cast<float>(imageW);
        sy = static_cast<float>(widgetH) / static_cast<float>(imageH);
    }
    if (flip == SpriteFlip::Horizontally || flip == SpriteFlip::Both)
    {
        x0 += static_cast<float>(padR) * sx;
        x1 -= static_cast<float>(padL) * sx;
    }
    else
    {
        x0 += static_cast<float>(padL) * sx;
        x1 -= static_cast<float>(padR) * sx;
    }
    if (flip == SpriteFlip::Vertically || flip == SpriteFlip::Both)
    {
        y0 += static_cast<float>(padT) * sy;
        y1 -= static_cast<float>(padB) * sy;
    }
    else
    {
        y0 += static_cast<float>(padB) * sy;
        y1 -= static_cast<float>(padT) * sy;
    }
}

// The drawn rectangle: the part of (x0,y0)-(x1,y1) the draw region selects, keeping room for the border sums.
inline api::Vector4 DrawnRectangle(float x0, float y0, float x1, float y1, float borderW, float borderH,
                                   const api::Vector4& region)
{
    return api::Vector4(RegionLerp(x0, x1 - borderW, region.x), RegionLerp(y0, y1 - borderH, region.y),
                        RegionLerp(x0 + borderW, x1, region.z), RegionLerp(y0 + borderH, y1, region.w));
}

// The draw region that centres an image of aspect ratio imageAspect in a widget of the given (positive) size.
inline api::Vector4 AspectDrawRegion(float imageAspect, int32_t widgetW, int32_t widgetH)
{
    const float w = static_cast<float>(widgetW);
    const float h = static_cast<float>(widgetH);
    if (imageAspect < w / h)
    {
        const float x = (w - h * imageAspect) / w * 0.5f;
        return api::Vector4(x, 0.0f, 1.0f - x, 1.0f);
    }
    const float y = (h - w / imageAspect) / h * 0.5f;
    return api::Vector4(0.0f, y, 1.0f, 1.0f - y);
}

// Turns an outer texel rectangle into outer and inner (border-inset) UV rectangles of a tw x th texture.
inline void TexelRectsToUV(const api::Rect& outerTexels, const api::Vector4& border, float tw, float th,
                           api::Rect& outerUV, api::Rect& innerUV)
{
    api::Rect inner = outerTexels;
    inner.set_xMin(inner.get_xMin() + border.x);
    inner.set_yMin(inner.get_yMin() + border.y);
    inner.set_xMax(inner.get_xMax() - border.z);
    inner.set_yMax(inner.get_yMax() - border.w);
    const auto toUV = [tw, th](api::Rect r) {
        const float x0 = r.get_xMin() / tw;
        const float y0 = r.get_yMin() / th;
        const float x1 = r.get_xMax() / tw;
        const float y1 = r.get_yMax() / th;
        return api::Rect(x0, y0, x1 - x0, y1 - y0);
    };
    outerUV = toUV(outerTexels);
    innerUV = toUV(inner);
}

// Image sizes are rounded up to even so the widget's centre stays on a pixel.
inline int32_t EvenUp(int32_t v)
{
    return (v & 1) == 1 ? v + 1 : v;
}
} // namespace kit::spriteparts
