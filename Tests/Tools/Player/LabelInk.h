// What a UI label's glyphs must look like in a screenshot: the player's glyph cache as kept during the run,
// the label's generator quads moved into view pixels, and the check that every pixel of a span is the
// background with the cache's coverage at the quads blended over it in the label's colour.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "ScriptApi/UI/Text.h"
#include "Tests/Support/PictureCompare.h"

namespace labelink
{
struct GlyphCache
{
    std::vector<uint8_t> texels;
    int width = 0, height = 0;
    bool bilinear = true;
};

// The dynamic font's Alpha8 glyph texture as it is now.
inline GlyphCache KeepGlyphCache()
{
    GlyphCache cache;
    std::vector<Object*> fonts;
    Object::FindObjectsOfType(kFontClassID, &fonts, false);
    for (Object* object : fonts)
        if (auto* texture = dynamic_cast<Texture2D*>(static_cast<Texture*>(static_cast<Font*>(object)->m_Texture)))
        {
            cache.width = texture->GetDataWidth();
            cache.height = texture->GetDataHeight();
            cache.bilinear = texture->GetFilterMode() != 0;
            const uint8_t* data = texture->GetRawImageData();
            if (texture->GetTextureFormat() == kTexFormatAlpha8 && data)
                cache.texels.assign(data, data + size_t(cache.width) * size_t(cache.height));
        }
    return cache;
}

// The label's quads as its generator holds them, moved by the label's position (view pixels on an overlay
// canvas of scale 1, bottom-left origin).
inline std::vector<api::UIVertex> KeepLabelQuads(const zx::Ref<api::ui::Text>& label)
{
    std::vector<api::UIVertex> quads;
    zx::Ref<zx::List<api::UIVertex>> verts = label->get_cachedTextGenerator()->get_verts();
    const api::Vector3 origin = label->get_rectTransform()->get_position();
    for (int32_t i = 0; i < verts->Count(); ++i)
    {
        api::UIVertex v = (*verts)[i];
        v.position.x += origin.x;
        v.position.y += origin.y;
        quads.push_back(v);
    }
    return quads;
}

// The cache's coverage at (u, v), sampled as the device does.
inline float Coverage(const GlyphCache& cache, float u, float v)
{
    auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, cache.width - 1);
        y = std::clamp(y, 0, cache.height - 1);
        return cache.texels[size_t(y) * size_t(cache.width) + size_t(x)] / 255.0f;
    };
    const float x = u * float(cache.width), y = v * float(cache.height);
    if (!cache.bilinear)
        return texel(int(std::floor(x)), int(std::floor(y)));
    const float fx = x - 0.5f, fy = y - 0.5f;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float ax = fx - float(x0), ay = fy - float(y0);
    return (texel(x0, y0) * (1 - ax) + texel(x0 + 1, y0) * ax) * (1 - ay) +
           (texel(x0, y0 + 1) * (1 - ax) + texel(x0 + 1, y0 + 1) * ax) * ay;
}

struct InkResult
{
    int inked = 0;     // pixels away from the background
    int wrong = 0;     // pixels away from the expected blend
    int outside = 0;   // quads reaching out of the span
    std::string firstWrong;
};

inline bool Near(const uint8_t* pixel, const int (&rgb)[3], int tolerance)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(pixel[c]) - rgb[c]) > tolerance)
            return false;
    return true;
}

// Pixels [x0, x1) x [y0, y1) (bottom-left origin) of `shot` against `background` with the quads' coverage
// blended in `ink`; pixels on a quad's edge are skipped (the rasteriser may give them to either side).
inline InkResult CompareInk(const picture::Image& shot, const std::vector<api::UIVertex>& verts, const GlyphCache& cache,
                            int x0, int y0, int x1, int y1, const int (&background)[3], const int (&ink)[3],
                            int tolerance)
{
    struct Quad
    {
        float x0, y0, x1, y1;
        api::UIVertex corner[4];
    };
    InkResult result;
    std::vector<Quad> quads;
    for (size_t q = 0; q + 3 < verts.size(); q += 4)
    {
        Quad quad{1e9f, 1e9f, -1e9f, -1e9f, {}};
        for (int k = 0; k < 4; ++k)
        {
            const api::UIVertex& v = verts[q + k];
            quad.corner[k] = v;
            quad.x0 = std::min(quad.x0, v.position.x);
            quad.y0 = std::min(quad.y0, v.position.y);
            quad.x1 = std::max(quad.x1, v.position.x);
            quad.y1 = std::max(quad.y1, v.position.y);
        }
        if (quad.x0 < float(x0) || quad.y0 < float(y0) || quad.x1 > float(x1) || quad.y1 > float(y1))
            ++result.outside;
        quads.push_back(quad);
    }
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
            float colour[3] = {float(background[0]), float(background[1]), float(background[2])};
            bool onEdge = false;
            for (const Quad& quad : quads)
            {
                if (cx < quad.x0 || cx > quad.x1 || cy < quad.y0 || cy > quad.y1)
                    continue;
                if (std::fabs(cx - quad.x0) < 0.01f || std::fabs(cx - quad.x1) < 0.01f ||
                    std::fabs(cy - quad.y0) < 0.01f || std::fabs(cy - quad.y1) < 0.01f)
                    onEdge = true;
                // The UVs interpolated across the quad from whichever corners hold its extremes.
                const float s = (cx - quad.x0) / (quad.x1 - quad.x0), t = (cy - quad.y0) / (quad.y1 - quad.y0);
                float u = 0, v = 0;
                for (const api::UIVertex& corner : quad.corner)
                {
                    const float ws = corner.position.x == quad.x0 ? 1 - s : s;
                    const float wt = corner.position.y == quad.y0 ? 1 - t : t;
                    u += corner.uv0.x * ws * wt;
                    v += corner.uv0.y * ws * wt;
                }
                const float a = Coverage(cache, u, v);
                for (int c = 0; c < 3; ++c)
                    colour[c] = colour[c] * (1 - a) + float(ink[c]) * a;
            }
            if (onEdge)
                continue;
            const uint8_t* pixel = shot.At(x, y);
            const int want[3] = {int(std::lround(colour[0])), int(std::lround(colour[1])), int(std::lround(colour[2]))};
            if (!Near(pixel, background, 24))
                ++result.inked;
            if (!Near(pixel, want, tolerance) && result.wrong++ == 0)
                result.firstWrong = "pixel " + std::to_string(x) + ", " + std::to_string(y) + " reads (" +
                                    std::to_string(pixel[0]) + ", " + std::to_string(pixel[1]) + ", " +
                                    std::to_string(pixel[2]) + "), expected (" + std::to_string(want[0]) + ", " +
                                    std::to_string(want[1]) + ", " + std::to_string(want[2]) + ")";
        }
    return result;
}
} // namespace labelink
