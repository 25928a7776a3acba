// `VeltoEngine.Texture`, `VeltoEngine.RenderTexture` and the `VeltoEngine.TextureFormat` enumeration: the
// script handles of textures and render targets.
#pragma once

#include <cstdint>

#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/Object.h"

namespace api
{
// Gives scripts thin handles on native textures: the short overloads fill in defaults and pass
// `this` on to static internal calls, which the texture bindings answer. Both Texture2D
// constructors end in Internal_Create, which builds the native texture and ties it to the script
// object. The format travels to native code as a plain integer and is cast there to the native
// enumeration, so the numbers here must stay equal to the native ones.
enum class TextureFormat : int32_t
{
    Alpha8 = 1, ARGB4444 = 2, RGB24 = 3, RGBA32 = 4, ARGB32 = 5, RGB565 = 7, DXT1 = 10, DXT5 = 12,
    RGBA4444 = 13, BGRA32 = 14, PVRTC_RGB2 = 30, PVRTC_RGBA2 = 31, PVRTC_RGB4 = 32, PVRTC_RGBA4 = 33,
    ETC_RGB4 = 34, ATC_RGB4 = 35, ATC_RGBA8 = 36, ATF_RGB_DXT1 = 38, ATF_RGBA_JPG = 39, ATF_RGB_JPG = 40,
    EAC_R = 41, EAC_R_SIGNED = 42, EAC_RG = 43, EAC_RG_SIGNED = 44, ETC2_RGB = 45, ETC2_RGBA1 = 46,
    ETC2_RGBA8 = 47, ASTC_RGB_4x4 = 48, ASTC_RGB_5x5 = 49, ASTC_RGB_6x6 = 50, ASTC_RGB_8x8 = 51,
    ASTC_RGB_10x10 = 52, ASTC_RGB_12x12 = 53, ASTC_RGBA_4x4 = 54, ASTC_RGBA_5x5 = 55, ASTC_RGBA_6x6 = 56,
    ASTC_RGBA_8x8 = 57, ASTC_RGBA_10x10 = 58, ASTC_RGBA_12x12 = 59,
};

class Texture : public Object
{
public:
    static void DescribeMembers(zx::ClassBuilder<Texture>& b);
    // Scripts dispatch by name, so RenderTexture's own pair answers for a render texture.
    int32_t get_width() { return Internal_GetWidth(this); }
    int32_t get_height() { return Internal_GetHeight(this); }
    static int32_t Internal_GetWidth(zx::Ref<Texture> t);
    static int32_t Internal_GetHeight(zx::Ref<Texture> t);
};

class Texture2D : public Texture
{
public:
    static void DescribeMembers(zx::ClassBuilder<Texture2D>& b);
    // The short form asks for ARGB32 with mipmaps, not linear, and passes 0 as the native texture.
    void Ctor(int32_t width, int32_t height) { Internal_Create(this, width, height, TextureFormat::ARGB32, true, false, 0); }
    void Ctor(int32_t width, int32_t height, TextureFormat format, bool mipmap)
    {
        Internal_Create(this, width, height, format, mipmap, false, 0);
    }
    // `mono` is the script object under construction; native code attaches the new texture to it,
    // and raises an exception if the parameters are refused.
    static void Internal_Create(zx::Ref<Texture2D> mono, int32_t width, int32_t height, TextureFormat format,
                                bool mipmap, bool linear, intptr_t nativeTex);
    static zx::Ref<Texture2D> get_whiteTexture();
    // `color` is taken by value, which gives the internal call a named object to bind its
    // reference to. The native side writes to mip level 0.
    void SetPixel(int32_t x, int32_t y, Color color) { INTERNAL_CALL_SetPixel(this, x, y, color); }
    static void INTERNAL_CALL_SetPixel(zx::Ref<Texture2D> self, int32_t x, int32_t y, Color& color);
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    // Rebuilds the mipmaps and keeps the texture readable, so that later pixel calls still pass
    // the native readability check.
    void Apply() { Apply(true, false); }
    void ReadPixels(Rect source, int32_t destX, int32_t destY)
    {
        INTERNAL_CALL_ReadPixels(this, source, destX, destY, true);
    }
    static void INTERNAL_CALL_ReadPixels(zx::Ref<Texture2D> self, Rect& source, int32_t destX, int32_t destY,
                                         bool recalculateMipMaps);
    // Null when the encoding fails; an unreadable texture raises an exception instead.
    zx::Ref<zx::Array<uint8_t>> EncodeToPNG();
    Color GetPixelBilinear(float u, float v);
    void SetPixels(zx::Ref<zx::Array<Color>> colors) { SetPixels(colors, 0); }
    // The whole level: its size is the texture's shifted down by the level, at least 1.
    void SetPixels(zx::Ref<zx::Array<Color>> colors, int32_t miplevel);
    void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, zx::Ref<zx::Array<Color>> colors,
                   int32_t miplevel);
    void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, zx::Ref<zx::Array<Color>> colors)
    {
        SetPixels(x, y, blockWidth, blockHeight, colors, 0);
    }
    // Needs no readable texture, unlike the pixel calls. Null data raises an exception, while a
    // failed load is reported by the result.
    bool LoadImage(zx::Ref<zx::Array<uint8_t>> data);
};

class RenderTexture : public Texture
{
public:
    static void DescribeMembers(zx::ClassBuilder<RenderTexture>& b);
    // Not virtual: C++ code calling through a Texture reference gets the base version, which asks
    // for the data width instead of the render target's width.
    int32_t get_width() { return Internal_GetWidth(this); }
    int32_t get_height() { return Internal_GetHeight(this); }
    static int32_t Internal_GetWidth(zx::Ref<RenderTexture> rt);
    static int32_t Internal_GetHeight(zx::Ref<RenderTexture> rt);
    static zx::Ref<RenderTexture> get_active();
    static void set_active(zx::Ref<RenderTexture> value);
    // Makes the texture's device surfaces now, rather than at its first use as a target; false on failure.
    bool Create();
    bool IsCreated();
};
} // namespace api
